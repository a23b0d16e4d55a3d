#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <automation/Variant.h>

#include "Platform.h"

namespace welmar {

// The registry of the desktop the bridge runs on, shared with the stand-in CAD hosts (which read
// and write it as their own registry, and whose "--install" fills it): one text file in the
// layout of a registry export, so that one can read and edit it by hand:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Autodesk\AutoCAD LT]
//   "CurVer"="R3"
//   @="the unnamed value"
//   "Window Open"=dword:00000000
//
// Keys and value names match regardless of letter case, as the registry's do. Numbers are 32-bit
// ("dword"). Every write re-reads the file and replaces it whole, so that two programs writing
// in turn lose nothing of each other's and a crash never leaves half a file.
class RegistryFile {
  public:
    // ORVANE_REGISTRY_FILE when set, else "registry.reg" in the per-user folder
    // (zemtra::ZemtraSettings::UserFolder()).
    static std::string DefaultPath();

    // The file at DefaultPath().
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
