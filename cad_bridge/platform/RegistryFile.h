#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <automation/Variant.h>

#include "Platform.h"

namespace welmar {

// The registry of the desktop the bridge runs on: keys and values kept in one file in the
// per-user configuration folder ("Registry.ini"), which the stand-in CAD programs read and write
// as their own registry. Keys and value names match regardless of letter case, as the registry's
// do. Every write re-reads the file and replaces it whole, so a crash never leaves half a file.
//
// File layout: a "[ROOT\key path]" line opens a key; "name=s:text" and "name=d:number" are its
// values, "@" naming the unnamed value.
class RegistryFile {
  public:
    // The file in the per-user folder.
    RegistryFile();
    // Kept in memory only when `file` is empty.
    explicit RegistryFile(std::filesystem::path file);

    std::optional<automation::Variant> Read(RegistryRoot root, std::string_view key,
                                            std::string_view name) const;
    void Write(RegistryRoot root, std::string_view key, std::string_view name,
               const automation::Variant& value);
    bool KeyExists(RegistryRoot root, std::string_view key) const;

    const std::filesystem::path& File() const { return file_; }

  private:
    struct Value {
        std::string name;
        automation::Variant value;
    };
    struct Key {
        std::string path;
        std::map<std::string, Value> values;  // by folded name
    };
    using Keys = std::map<std::string, Key>;  // by folded "ROOT\path"

    Keys load() const;
    void save(const Keys& keys) const;

    std::filesystem::path file_;
    Keys memory_;
};

}  // namespace welmar
