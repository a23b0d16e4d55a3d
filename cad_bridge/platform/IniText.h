#pragma once

#include <optional>
#include <string>

namespace welmar {

// Values of another program's ini file ("[section]" lines, "key=value" lines), sections and keys
// matched regardless of case. Nothing when the file, section or key is missing.
std::optional<std::string> ReadIniValue(const std::string& path, const std::string& section,
                                        const std::string& key);
// Writes the value, keeping the rest of the file; makes the file and the section when missing.
// Throws automation::Error when the file cannot be written; the previous file stays then.
void WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value);

// Replaces a file whole: written beside it and renamed over it, so a reader never sees half a
// file; the file keeps its mode and owner, and a symbolic link stays a link whose target gets the
// new contents. Throws automation::Error naming the file, `source` as its source.
void ReplaceFile(const std::string& path, const std::string& content, const std::string& source);

}  // namespace welmar
