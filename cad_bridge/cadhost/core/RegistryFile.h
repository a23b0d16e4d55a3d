#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace welmar::cadhost {

// The per-user stand-in for the platform registry, kept as a text file in the registry
// export layout, so that one can read and edit it by hand:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Autodesk\AutoCAD LT]
//   "CurVer"="R3"
//   @="unnamed value"
//   "Window Open"=dword:00000000
//
// Key paths and value names compare regardless of letter case. The file is
// ORVANE_REGISTRY_FILE when set, else "registry.reg" in the per-user folder.
class RegistryFile {
  public:
    using Value = std::variant<std::string, std::uint32_t>;

    static std::string DefaultPath();
    // A missing file reads as an empty registry; throws automation::Error when unreadable.
    static RegistryFile Load(const std::string& path);
    void Save(const std::string& path) const;  // throws automation::Error

    bool KeyExists(const std::string& key) const;
    void CreateKey(const std::string& key);
    std::optional<Value> Get(const std::string& key, const std::string& name) const;
    std::optional<std::string> Text(const std::string& key, const std::string& name) const;
    void Set(const std::string& key, const std::string& name, Value value);

  private:
    struct Key {
        std::string path;
        std::vector<std::pair<std::string, Value>> values;
    };
    Key* find(const std::string& key);
    const Key* find(const std::string& key) const;

    std::vector<Key> keys_;
};

// One value of an ini file ("[section]", "key=value" lines); nullopt when missing.
std::optional<std::string> ReadIniValue(const std::string& path, const std::string& section,
                                        const std::string& key);
// Writes the value, keeping the rest of the file; creates the file when missing.
void WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value);

}  // namespace welmar::cadhost
