// Any bytes as one of the bridge's files: the command, layer and menu files, the bridge's
// settings, the registry file and another program's ini file. A file may be refused with an
// error, but nothing may crash; a value written to the registry or an ini file must read back,
// and so must every value that read before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include "FuzzFolder.h"
#include "controller/CadMenu.h"
#include "controller/CadOptions.h"
#include "controller/CommandTables.h"
#include "controller/MenuItem.h"
#include "platform/IniText.h"
#include "platform/RegistryFile.h"

namespace {

namespace fuzzing = brannoc::fuzzing;
using namespace welmar;

void registryFile(const std::string& path) {
    RegistryFile registry{std::filesystem::path(path)};
    const auto before = registry.Read(RegistryRoot::CurrentUser, "Software\\X", "Name");
    const auto other = registry.Read(RegistryRoot::LocalMachine, "Software\\Y", "");
    registry.Write(RegistryRoot::CurrentUser, "Software\\X", "Count", 7);
    if (registry.Read(RegistryRoot::CurrentUser, "Software\\X", "Count") != automation::Variant(7) ||
        registry.Read(RegistryRoot::CurrentUser, "Software\\X", "Name") != before ||
        registry.Read(RegistryRoot::LocalMachine, "Software\\Y", "") != other) {
        std::abort();
    }
}

void iniFile(const std::string& path) {
    const auto before = ReadIniValue(path, "General", "Other");
    WriteIniValue(path, "General", "ACAD", "/new");
    if (ReadIniValue(path, "general", "acad") != "/new" ||
        ReadIniValue(path, "General", "Other") != before) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const bool folders = [] {
        ::setenv("ORVANE_DATA_DIR", fuzzing::FuzzFolder().c_str(), 1);
        ::setenv("ORVANE_CONFIG_DIR", fuzzing::FuzzFolder().c_str(), 1);
        return true;
    }();
    (void)folders;
    const int kind = data[0] % 6;
    static const char* const names[] = {"Commands.txt", "Layers.txt",   "CADMenu.txt",
                                        "settings.ini", "registry.reg", "acad.ini"};
    const std::string path = fuzzing::WriteInput(names[kind], data + 1, size - 1);
    try {
        switch (kind) {
            case 0: {
                std::unique_ptr<CommandTable> commands;
                LoadCommands(commands, path);
                break;
            }
            case 1: {
                std::unique_ptr<LayerTable> layers;
                LoadLayers(layers, path);
                break;
            }
            case 2: {
                auto tree = std::make_shared<MenuItem>();
                ReadMenuFile(path, *tree);
                break;
            }
            case 3: {
                // Read at creation, written back whole at release.
                CadOptions options{zemtra::ZemtraSettings(path)};
                break;
            }
            case 4:
                registryFile(path);
                break;
            default:
                iniFile(path);
                break;
        }
    } catch (const automation::Error&) {
    }
    return 0;
}
