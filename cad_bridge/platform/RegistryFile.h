#pragma once

#include <filesystem>
#include <memory>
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
// in turn lose nothing of each other's and a crash never leaves half a file. A write changes only
// the line of its value: comments, values of other kinds ("hex:") and any line the bridge does
// not understand stay as written, as does an export saved as UTF-16. A file that cannot be read
// raises, naming it, and is never replaced.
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

    // The file as lines; defined in the source.
    struct Document;

  private:
    Document load() const;

    std::filesystem::path file_;
    std::shared_ptr<Document> memory_;
};

}  // namespace welmar
