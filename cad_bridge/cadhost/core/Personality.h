#pragma once

#include <string>
#include <vector>

namespace welmar::cadhost {

// Where a CAD program of the personality keeps its configuration.
enum class ConfigStyle { LtIni, LtRegistry, AcadIni, AcadRegistry, Icad };

// One CAD program that the host stands in for: its titles and window classes, its program
// file, its automation server and where its registry and ini values live.
struct Personality {
    std::string key;          // the --personality word
    std::string titlePrefix;  // the main title before " - [<drawing>]"
    bool startupPrompt;       // titled with the prefix alone until one Enter dismisses a prompt
    std::string mainClass;
    std::string frameClass;
    std::string viewClass;
    std::string programFile;  // the file the driver starts, linked to cadhost on install
    std::string progId;       // the automation server; empty for the keystroke-only programs
    std::string version;      // the automation object's Version
    std::string productName;
    ConfigStyle config;
    std::string release;        // the release value ("CurVer") of the product family key
    std::string productKey;     // the product's own key name under the release
    std::string locationValue;  // the registry value holding the program folder
};

const std::vector<Personality>& Personalities();
const Personality* FindPersonality(const std::string& key);

// "AutoCAD LT - [Drawing1.dxf]"
std::string MainTitle(const Personality& personality, const std::string& drawing);

inline constexpr const char* kCommandLineClass = "CadHostCommandLine";
inline constexpr const char* kCommandLineTitle = "Headlands";
inline constexpr const char* kMdiClass = "MDIClient";
inline constexpr const char* kDialogClass = "CadHostDialog";
inline constexpr const char* kDialogTitle = "Edit Attributes";

// Writes the personality's registry values (into the registry file at `registryPath`) and ini
// file, and links `folder`/<program file> to `hostProgram`, with a note beside it that names the
// personality. Support path values that exist are kept. Throws automation::Error.
void InstallPersonality(const Personality& personality, const std::string& folder,
                        const std::string& registryPath, const std::string& dataFolder,
                        const std::string& hostProgram);

// The personality that the program file `programPath` was installed for, empty when none.
std::string InstalledPersonality(const std::string& programPath);

// The folders of the program's support path as its configuration holds them now.
std::vector<std::string> ConfiguredSupportPath(const Personality& personality,
                                               const std::string& folder,
                                               const std::string& registryPath);

}  // namespace welmar::cadhost
