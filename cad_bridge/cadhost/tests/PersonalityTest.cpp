/*
 * Installs personalities into temporary folders and checks what a driver would find there:
 * registry values, ini entries and a program file that links to the host. The first test runs a
 * table of expected values over four personalities. The second follows a support path from the
 * place where a driver writes it to ConfiguredSupportPath, once through the registry and once
 * through an ini file. Value and Text open the registry file anew on each call, so they see what
 * has reached the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <automation/TextCompare.h>
#include "HostFixture.h"
#include "Personality.h"

#include "platform/IniText.h"
#include "platform/RegistryFile.h"

namespace welmar::cadhost::test {
namespace {

// A registry value named by its full key path, root first, as the registry file shows it.
std::optional<automation::Variant> Value(const std::string& registryPath,
                                         const std::string& fullKey, const std::string& name) {
    const std::pair<const char*, RegistryRoot> roots[] = {
        {"HKEY_LOCAL_MACHINE\\", RegistryRoot::LocalMachine},
        {"HKEY_CURRENT_USER\\", RegistryRoot::CurrentUser},
        {"HKEY_CLASSES_ROOT\\", RegistryRoot::ClassesRoot}};
    for (const auto& [prefix, root] : roots)
        if (automation::FoldCase(fullKey).rfind(automation::FoldCase(prefix), 0) == 0)
            return RegistryFile(std::filesystem::path(registryPath))
                .Read(root, fullKey.substr(std::string(prefix).size()), name);
    return std::nullopt;
}

// A value that exists but holds no text also gives "<missing>", so a wrong type fails the
// comparison with a readable message.
std::string Text(const std::string& registryPath, const std::string& fullKey,
                 const std::string& name) {
    const auto value = Value(registryPath, fullKey, name);
    const std::string* text = value ? value->Get<std::string>() : nullptr;
    return text ? *text : "<missing>";
}

// The values the drivers read, per personality: key, value name, text.
struct InstallCase {
    const char* personality;
    // $F stands for the program folder, which is known only once the test has made its temporary
    // folder.
    std::vector<std::array<std::string, 3>> values;
};

TEST(PersonalityTest, InstallWritesTheDriversValuesAndLinksTheProgramFile) {
    const std::vector<InstallCase> cases = {
        {"lt3",
         {{"HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD LT", "CurVer", "R3"},
          {"HKEY_CLASSES_ROOT\\.dwg", "", "AutoCADLT.Drawing"},
          {"HKEY_CLASSES_ROOT\\AutoCADLT.Drawing\\Shell\\Open\\Command", "",
           "\"$F/aclt.exe\" \"%1\""}}},
        {"lt2000",
         {{"HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD LT", "CurVer", "R2000"},
          {"HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD LT\\R2000", "CurVer", "ACLT-6001:409"},
          {"HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD LT\\R2000\\ACLT-6001:409", "Location",
           "$F"},
          {"HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD LT\\R2000\\ACLT-6001:409\\Profiles", "",
           "ORVANE"}}},
        {"acad14",
         {{"HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD", "CurVer", "R14.0"},
          {"HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD\\R14.0\\ACAD-1:409", "AcadLocation",
           "$F"},
          {"HKEY_CLASSES_ROOT\\AutoCAD.Application\\LocalServer32", "", "$F/Acad.exe"}}},
        {"icad98",
         {{"HKEY_LOCAL_MACHINE\\Software\\Visio\\IntelliCAD 98\\1.0", "InstallDir", "$F"},
          {"HKEY_CLASSES_ROOT\\Icad.Application\\LocalServer32", "", "$F/Icad.exe"}}},
    };
    for (const InstallCase& c : cases) {
        // A fresh folder and registry per case keep one personality's values from satisfying the
        // checks of the next.
        TempFolder folder;
        const std::string programs = folder / "programs";
        const std::string registryPath = folder / "registry.reg";
        folder.Write("cadhost", "#!/bin/sh\n");
        const Personality& p = *FindPersonality(c.personality);
        InstallPersonality(p, programs, registryPath, "/data/", folder / "cadhost");
        for (const auto& [key, name, expected] : c.values) {
            std::string value = expected;
            // Only the first $F is replaced, so an expected text may hold one at most.
            if (const auto at = value.find("$F"); at != std::string::npos)
                value.replace(at, 2, programs);
            EXPECT_EQ(Text(registryPath, key, name), value)
                << c.personality << " " << key << " " << name;
        }
        const std::string program = programs + "/" + p.programFile;
        EXPECT_TRUE(std::filesystem::is_symlink(program));
        EXPECT_EQ(std::filesystem::read_symlink(program), folder / "cadhost");
        // Only the path of the link is passed in. The file it points to is the same small script
        // in each case and says nothing about the personality.
        EXPECT_EQ(InstalledPersonality(program), c.personality);
    }
}

TEST(PersonalityTest, SupportPathIsReadWhereTheDriverWritesIt) {
    TempFolder folder;
    const std::string registryPath = folder / "registry.reg";
    folder.Write("cadhost", "");
    const Personality& lt4 = *FindPersonality("lt4");
    InstallPersonality(lt4, folder / "lt", registryPath, "/data/", folder / "cadhost");
    RegistryFile registry{std::filesystem::path(registryPath)};
    // The text starts with an empty entry, which ConfiguredSupportPath leaves out: three parts are
    // written, and two are expected back.
    registry.Write(RegistryRoot::CurrentUser,
                   "Software\\Autodesk\\AutoCAD LT\\4\\ACLT-4001:409\\Profiles\\ORVANE\\General",
                   "Support", ";/data/;/data/Symbols");
    registry.Write(RegistryRoot::CurrentUser, "Software\\x", "Window Open", 0);
    EXPECT_EQ(ConfiguredSupportPath(lt4, folder / "lt", registryPath),
              (std::vector<std::string>{"/data/", "/data/Symbols"}));
    // The key was written as Software\x with the name Window Open; both are looked up here in
    // another case.
    EXPECT_EQ(Value(registryPath, "hkey_current_user\\software\\X", "window open"),
              automation::Variant(0));
    // The file is the registry export the host's install writes and a person can edit.
    const std::string file = folder.Read("registry.reg");
    EXPECT_EQ(file.rfind("REGEDIT4\r\n", 0), 0u);
    EXPECT_NE(file.find("\"Window Open\"=dword:00000000\r\n"), std::string::npos);
    EXPECT_NE(file.find("\"Support\"=\";/data/;/data/Symbols\"\r\n"), std::string::npos);

    const Personality& r13 = *FindPersonality("r13");
    InstallPersonality(r13, folder / "r13", registryPath, "/data/", folder / "cadhost");
    // This personality keeps its support path in acad.ini beside the program, under the name ACAD,
    // although it was installed with the same registry file as lt4.
    WriteIniValue(folder / "r13/acad.ini", "General", "ACAD", "/a;/data/Symbols");
    EXPECT_EQ(ConfiguredSupportPath(r13, folder / "r13", registryPath),
              (std::vector<std::string>{"/a", "/data/Symbols"}));
    // Installing again keeps the support path the driver extended.
    InstallPersonality(r13, folder / "r13", registryPath, "/data/", folder / "cadhost");
    EXPECT_EQ(ReadIniValue(folder / "r13/acad.ini", "General", "ACAD"), "/a;/data/Symbols");
}

}  // namespace
}  // namespace welmar::cadhost::test
