/*
 * Holds the table of products the host can appear as, and writes and reads the configuration that
 * goes with each. InstallPersonality records a product in the registry file, and for the INI
 * styles in an INI file, then links the product's program name to the host program and leaves a
 * marker file beside the link. InstalledPersonality reads the key back from that marker, and
 * FindPersonality turns a key into its table entry. ConfiguredSupportPath looks where the
 * installation wrote, so both must build the same keys; the helpers at the top serve both for that
 * reason.
 */
#include "Personality.h"

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/WholeFile.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/IniText.h"
#include "platform/RegistryFile.h"

namespace welmar::cadhost {

namespace fs = std::filesystem;

namespace {

constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr RegistryRoot kClasses = RegistryRoot::ClassesRoot;
constexpr const char* kLtFamily = "Software\\Autodesk\\AutoCAD LT";
constexpr const char* kAcadFamily = "Software\\Autodesk\\AutoCAD";
constexpr const char* kR13 = "Software\\Autodesk\\AutoCAD R13";
constexpr const char* kIcad = "Software\\Visio\\IntelliCAD 98\\1.0";
constexpr const char* kProfile = "ORVANE";

// Matters for the two registry styles only; the branches for the other styles name their root keys
// directly.
std::string family(const Personality& p) {
    return p.config == ConfigStyle::LtRegistry || p.config == ConfigStyle::LtIni ? kLtFamily
                                                                                 : kAcadFamily;
}
// For lt98 this is R5.0\ACLT-5001:409 below the family key.
std::string productKey(const Personality& p) {
    return family(p) + "\\" + p.release + "\\" + p.productKey;
}
// Every style but AcadIni gets aclt.ini, so callers ask for it only with the two INI styles.
std::string iniFile(const Personality& p, const std::string& folder) {
    return (fs::path(folder) / (p.config == ConfigStyle::AcadIni ? "acad.ini" : "aclt.ini"))
        .string();
}
// The name under which the support folders are stored, the same in the INI file and in the
// registry profile.
std::string supportValue(const Personality& p) {
    return p.config == ConfigStyle::AcadIni || p.config == ConfigStyle::AcadRegistry ? "ACAD"
                                                                                     : "Support";
}
std::string programPath(const Personality& p, const std::string& folder) {
    return (fs::path(folder) / p.programFile).string();
}

// Gives nothing when the value is missing. A value that is not text is taken as a number and loses
// its fraction, so a stored 1.0 reads as "1".
std::optional<std::string> storedText(const RegistryFile& registry, RegistryRoot root,
                                      const std::string& key, const std::string& name) {
    const auto value = registry.Read(root, key, name);
    if (!value)
        return std::nullopt;
    if (const auto* t = value->Get<std::string>())
        return *t;
    return std::to_string(static_cast<std::int64_t>(*value->Get<double>()));
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> folders;
    std::stringstream parts(path);
    std::string part;
    // Empty parts are dropped: "a;;b;" gives two folders and an empty path gives none.
    while (std::getline(parts, part, ';'))
        if (!part.empty())
            folders.push_back(part);
    return folders;
}

}  // namespace

const std::vector<Personality>& Personalities() {
    // Built once and kept until the program ends, so pointers and references to entries stay
    // valid. The entries are filled by position, so their values must follow the field order of
    // Personality.
    static const std::vector<Personality> all = {
        {"lt3", "AutoCAD LT", false, "CadHostFrame", "CadHostDocument", "CadHostView", "aclt.exe",
         "", "R3", "AutoCAD LT", ConfigStyle::LtIni, "R3", "", ""},
        {"lt4", "AutoCAD LT", true, "CadHostFrame", "CadHostDocument", "CadHostView", "Aclt.exe",
         "", "4", "AutoCAD LT Release 4", ConfigStyle::LtRegistry, "4", "ACLT-4001:409",
         "AcltLocation"},
        {"lt98", "AutoCAD LT", false, "CadHostFrame", "CadHostDocument", "CadHostView", "Aclt.exe",
         "", "R5.0", "AutoCAD LT 98", ConfigStyle::LtRegistry, "R5.0", "ACLT-5001:409",
         "AcltLocation"},
        {"lt2000", "AutoCAD LT", false, "CadHostFrame", "CadHostDocument", "CadHostView",
         "Aclt.exe", "", "R2000", "AutoCAD LT 2000", ConfigStyle::LtRegistry, "R2000",
         "ACLT-6001:409", "Location"},
        {"r13", "AutoCAD", false, "CadHostFrame", "CadHostDocument", "CadHostView", "acad.exe", "",
         "13", "AutoCAD R13", ConfigStyle::AcadIni, "", "", ""},
        {"acad14", "AutoCAD", false, "CadHostFrame", "CadHostDocument", "CadHostView", "Acad.exe",
         "AutoCAD.Application", "14.0", "AutoCAD R14", ConfigStyle::AcadRegistry, "R14.0",
         "ACAD-1:409", "AcadLocation"},
        {"acad2000", "AutoCAD 2000", false, "CadHostFrame", "CadHostDocument", "CadHostView",
         "Acad.exe", "AutoCAD.Application", "15.0", "AutoCAD 2000", ConfigStyle::AcadRegistry,
         "R15.0", "ACAD-1:409", "AcadLocation"},
        {"icad98", "IntelliCAD 98", false, "IntelliCADApplicationWindow", "CadHostDocument",
         "afxFrameOrView42", "Icad.exe", "Icad.Application", "1.0", "IntelliCAD 98",
         ConfigStyle::Icad, "1.0", "", "InstallDir"},
    };
    return all;
}

// Ignores letter case and returns null for an unknown key, which callers have to test.
const Personality* FindPersonality(const std::string& key) {
    for (const Personality& p : Personalities())
        if (automation::EqualsNoCase(p.key, key))
            return &p;
    return nullptr;
}

std::string MainTitle(const Personality& personality, const std::string& drawing) {
    return personality.titlePrefix + " - [" + drawing + "]";
}

// Facts about the installation are overwritten on each run, while settings a user may have changed
// are written only when absent. Installing again therefore refreshes the paths and keeps the
// chosen profile and support folders.
void InstallPersonality(const Personality& p, const std::string& folder,
                        const std::string& registryPath, const std::string& dataFolder,
                        const std::string& hostProgram) {
    RegistryFile registry{std::filesystem::path(registryPath)};
    const std::string program = programPath(p, folder);
    // Ties the .dwg extension to a class and the class to its open command. Program and file are
    // quoted separately, so a path with spaces remains one argument.
    auto registerDrawings = [&](const std::string& className) {
        registry.Write(kClasses, ".dwg", "", className);
        registry.Write(kClasses, className + "\\Shell\\Open\\Command", "",
                       "\"" + program + "\" \"%1\"");
    };
    auto keepOrSet = [&](RegistryRoot root, const std::string& key, const std::string& name,
                         const std::string& value) {
        if (!registry.Read(root, key, name))
            registry.Write(root, key, name, value);
    };
    switch (p.config) {
        case ConfigStyle::LtIni:
            registry.Write(kMachine, kLtFamily, "CurVer", p.release);
            registerDrawings("AutoCADLT.Drawing");
            break;
        case ConfigStyle::AcadIni:
            registry.Write(kMachine, kR13, "Location", folder);
            registerDrawings("AutoCAD.Drawing.13");
            break;
        case ConfigStyle::LtRegistry:
        case ConfigStyle::AcadRegistry: {
            // The CurVer values form a chain: the family key names the release, and the release
            // key names the product key. A reader can follow it down to the product without
            // knowing either.
            const std::string machine = family(p);
            registry.Write(kMachine, machine, "CurVer", p.release);
            registry.Write(kMachine, machine + "\\" + p.release, "CurVer", p.productKey);
            registry.Write(kMachine, productKey(p), p.locationValue, folder);
            registry.Write(kMachine, productKey(p), "ProductName", p.productName);
            const std::string profiles = productKey(p) + "\\Profiles";
            keepOrSet(kUser, profiles, "", kProfile);
            // Read back instead of assumed, because keepOrSet may have left another profile in
            // place, and the support value has to go below the one in force.
            const std::string profile =
                storedText(registry, kUser, profiles, "").value_or(kProfile);
            keepOrSet(kUser, profiles + "\\" + profile + "\\General", supportValue(p), "");
            break;
        }
        case ConfigStyle::Icad:
            // This style keeps its support path with the machine, not in a user profile. The
            // default is the data folder and its Symbols subfolder, joined by the ';' at which
            // split cuts.
            registry.Write(kMachine, kIcad, p.locationValue, folder);
            keepOrSet(kMachine, kIcad, "SupportPath",
                      dataFolder + ";" + (fs::path(dataFolder) / "Symbols").string());
            break;
    }
    if (!p.progId.empty())
        registry.Write(kClasses, p.progId + "\\LocalServer32", "", program);
    // The INI styles have no registry profile, so their support value goes to the file, and one
    // already there is kept.
    if (p.config == ConfigStyle::LtIni || p.config == ConfigStyle::AcadIni) {
        if (!ReadIniValue(iniFile(p, folder), "General", supportValue(p)))
            WriteIniValue(iniFile(p, folder), "General", supportValue(p), "");
    }

    std::error_code error;
    fs::create_directories(folder, error);
    // An old link has to go first, since creating a link fails when the name is taken. Each call
    // resets the shared error code, so the test below sees the result of the link step alone; a
    // missing folder or a leftover file makes that step fail.
    fs::remove(program, error);
    // The target is made absolute because a relative one would be resolved from the link's own
    // folder, not from the current directory.
    fs::create_symlink(fs::absolute(hostProgram), program, error);
    if (error)
        throw automation::Error(automation::platform_error::PathFileAccess, "cadhost.Install",
                                "Cannot link \"" + program + "\": " + error.message());
    // Written after the link has succeeded, so a failed link throws before the marker is touched.
    if (const auto failure = zemtra::WholeFile::Replace(program + ".personality", p.key + "\n"))
        throw automation::Error(
            automation::platform_error::PathFileAccess, "cadhost.Install",
            "Cannot write \"" + program + ".personality\": the file " + failure->what + ".");
}

// Takes the path of the program link, not its folder. Reading one word drops the line end, and a
// missing or blank marker gives an empty key.
std::string InstalledPersonality(const std::string& programPath) {
    std::ifstream in(programPath + ".personality");
    std::string key;
    in >> key;
    return key;
}

// Changes nothing: where no value is stored the result is an empty list.
std::vector<std::string> ConfiguredSupportPath(const Personality& p, const std::string& folder,
                                               const std::string& registryPath) {
    const RegistryFile registry{std::filesystem::path(registryPath)};
    switch (p.config) {
        case ConfigStyle::LtIni:
        case ConfigStyle::AcadIni:
            return split(ReadIniValue(iniFile(p, folder), "General", supportValue(p)).value_or(""));
        case ConfigStyle::LtRegistry:
        case ConfigStyle::AcadRegistry: {
            const std::string profiles = productKey(p) + "\\Profiles";
            // Must choose the profile exactly as the installation does, with the same fallback, or
            // the two would use different keys.
            const std::string profile =
                storedText(registry, kUser, profiles, "").value_or(kProfile);
            return split(storedText(registry, kUser, profiles + "\\" + profile + "\\General",
                                    supportValue(p))
                             .value_or(""));
        }
        case ConfigStyle::Icad:
            return split(storedText(registry, kMachine, kIcad, "SupportPath").value_or(""));
    }
    // Reached only when no case matches, as each case returns.
    return {};
}

}  // namespace welmar::cadhost
