#include <gtest/gtest.h>

#include <filesystem>

#include "HostFixture.h"
#include "Personality.h"
#include "RegistryFile.h"

namespace welmar::cadhost::test {
namespace {

// The values the drivers read, per personality: key, value name, text.
struct InstallCase {
    const char* personality;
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
        TempFolder folder;
        const std::string programs = folder / "programs";
        const std::string registryPath = folder / "registry.reg";
        folder.Write("cadhost", "#!/bin/sh\n");
        const Personality& p = *FindPersonality(c.personality);
        InstallPersonality(p, programs, registryPath, "/data/", folder / "cadhost");
        const RegistryFile registry = RegistryFile::Load(registryPath);
        for (const auto& [key, name, expected] : c.values) {
            std::string value = expected;
            if (const auto at = value.find("$F"); at != std::string::npos)
                value.replace(at, 2, programs);
            EXPECT_EQ(registry.Text(key, name).value_or("<missing>"), value)
                << c.personality << " " << key << " " << name;
        }
        const std::string program = programs + "/" + p.programFile;
        EXPECT_TRUE(std::filesystem::is_symlink(program));
        EXPECT_EQ(std::filesystem::read_symlink(program), folder / "cadhost");
        EXPECT_EQ(InstalledPersonality(program), c.personality);
    }
}

TEST(PersonalityTest, SupportPathIsReadWhereTheDriverWritesIt) {
    TempFolder folder;
    const std::string registryPath = folder / "registry.reg";
    folder.Write("cadhost", "");
    const Personality& lt4 = *FindPersonality("lt4");
    InstallPersonality(lt4, folder / "lt", registryPath, "/data/", folder / "cadhost");
    RegistryFile registry = RegistryFile::Load(registryPath);
    registry.Set(
        "HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD LT\\4\\ACLT-4001:409\\Profiles"
        "\\ORVANE\\General",
        "Support", ";/data/;/data/Symbols");
    registry.Set("HKEY_CURRENT_USER\\Software\\x", "Window Open", std::uint32_t{0});
    registry.Save(registryPath);
    EXPECT_EQ(ConfiguredSupportPath(lt4, folder / "lt", registryPath),
              (std::vector<std::string>{"/data/", "/data/Symbols"}));
    EXPECT_EQ(
        std::get<std::uint32_t>(
            *RegistryFile::Load(registryPath).Get("hkey_current_user\\software\\X", "window open")),
        0u);

    const Personality& r13 = *FindPersonality("r13");
    InstallPersonality(r13, folder / "r13", registryPath, "/data/", folder / "cadhost");
    WriteIniValue(folder / "r13/acad.ini", "General", "ACAD", "/a;/data/Symbols");
    EXPECT_EQ(ConfiguredSupportPath(r13, folder / "r13", registryPath),
              (std::vector<std::string>{"/a", "/data/Symbols"}));
    // Installing again keeps the support path the driver extended.
    InstallPersonality(r13, folder / "r13", registryPath, "/data/", folder / "cadhost");
    EXPECT_EQ(ReadIniValue(folder / "r13/acad.ini", "General", "ACAD"), "/a;/data/Symbols");
}

}  // namespace
}  // namespace welmar::cadhost::test
