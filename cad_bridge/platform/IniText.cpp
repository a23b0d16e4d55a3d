#include "IniText.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/TextEncoding.h>
#include <zemtra/WholeFile.h>

namespace welmar {

void ReplaceFile(const std::string& path, const std::string& content, const std::string& source) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    // Renaming over a file ignores its mode: a file its owner made read-only is checked here.
    if (std::filesystem::exists(std::filesystem::status(path, error)) &&
        ::access(path.c_str(), W_OK) != 0)
        throw automation::Error(automation::platform_error::PathFileAccess, source,
                                "Cannot write \"" + path + "\": the file is read-only.");
    // Written beside and renamed over, keeping the file's mode, owner and link.
    if (const auto failure = zemtra::WholeFile::Replace(path, content))
        throw automation::Error(automation::platform_error::PathFileAccess, source,
                                "Cannot write \"" + path + "\": the file " + failure->what + ".");
}

namespace {

std::string trimmedBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Whether the line is "key=value" for `key`, blanks around the "=" allowed as Windows allows them.
bool isKeyLine(const std::string& line, const std::string& key, std::size_t& equals) {
    equals = line.find('=');
    return equals != std::string::npos &&
           automation::EqualsNoCase(trimmedBlanks(std::string_view(line).substr(0, equals)), key);
}

bool isSectionLine(const std::string& line, const std::string& section) {
    return automation::EqualsNoCase(trimmedBlanks(line), "[" + section + "]");
}

// The file's lines, its encoding kept for the write; a missing file has none. A file that cannot
// be read raises naming it, so that no write replaces it.
std::vector<std::string> iniLines(const std::string& path, zemtra::TextEncoding& encoding) {
    const zemtra::WholeFile read = zemtra::WholeFile::Read(path);
    std::vector<std::string> lines;
    if (read.problem == zemtra::WholeFile::Problem::Missing)
        return lines;
    if (!read.Ok())
        throw automation::Error(
            automation::platform_error::PathFileAccess, "Welmar.IniFile",
            "The settings file cannot be read: " + read.Describe(path) + ". It is left as it is.");
    const zemtra::DecodedText decoded = zemtra::DecodeText(read.bytes);
    encoding = decoded.encoding;
    std::size_t start = 0;
    while (start < decoded.text.size()) {
        std::size_t end = decoded.text.find('\n', start);
        if (end == std::string::npos)
            end = decoded.text.size();
        std::string line = decoded.text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// A UTF-16 file holds only characters: a name that is no UTF-8 is matched and written as it
// reads back, so that it is found again by the name it was written with.
std::string storable(const std::string& text, zemtra::TextEncoding encoding) {
    const bool utf16 =
        encoding == zemtra::TextEncoding::Utf16Le || encoding == zemtra::TextEncoding::Utf16Be;
    return utf16 ? zemtra::ValidUtf8(text) : text;
}

}  // namespace

std::optional<std::string> ReadIniValue(const std::string& path, const std::string& givenSection,
                                        const std::string& givenKey) {
    zemtra::TextEncoding encoding = zemtra::TextEncoding::Utf8;
    std::vector<std::string> lines;
    try {
        lines = iniLines(path, encoding);
    } catch (const automation::Error&) {
        return std::nullopt;  // as for a missing file; a write names the problem
    }
    const std::string section = storable(givenSection, encoding);
    const std::string key = storable(givenKey, encoding);
    bool inSection = false;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '[') {
            inSection = isSectionLine(line, section);
            continue;
        }
        std::size_t equals = 0;
        if (inSection && isKeyLine(line, key, equals))
            return trimmedBlanks(std::string_view(line).substr(equals + 1));
    }
    return std::nullopt;
}

void WriteIniValue(const std::string& path, const std::string& givenSection,
                   const std::string& givenKey, const std::string& value) {
    zemtra::TextEncoding encoding = zemtra::TextEncoding::Utf8;
    std::vector<std::string> lines = iniLines(path, encoding);
    const std::string section = storable(givenSection, encoding);
    const std::string key = storable(givenKey, encoding);
    bool inSection = false;
    std::size_t sectionEnd = std::string::npos;
    bool written = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        if (!lines[i].empty() && lines[i][0] == '[') {
            if (inSection)
                break;
            inSection = isSectionLine(lines[i], section);
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (!trimmedBlanks(lines[i]).empty())
            sectionEnd = i + 1;
        std::size_t equals = 0;
        if (isKeyLine(lines[i], key, equals)) {
            lines[i] = key + "=" + value;
            written = true;
        }
    }
    if (!written) {
        if (sectionEnd == std::string::npos) {
            if (!lines.empty() && !trimmedBlanks(lines.back()).empty())
                lines.emplace_back();
            lines.push_back("[" + section + "]");
            sectionEnd = lines.size();
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), key + "=" + value);
    }
    std::string content;
    for (const std::string& line : lines)
        content += line + "\r\n";
    ReplaceFile(path, zemtra::EncodeText(content, encoding), "Welmar.IniFile");
}

}  // namespace welmar
