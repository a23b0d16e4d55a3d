#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <automation/Error.h>

#include "platform/FakePlatform.h"
#include "platform/RegistryFile.h"
#include "platform/RegistryKey.h"

namespace welmar {
namespace {

namespace fs = std::filesystem;

class RegistryFileTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("welmar_registry_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        ::setenv("ORVANE_CONFIG_DIR", folder_.c_str(), 1);
        ::unsetenv("ORVANE_REGISTRY_FILE");
    }
    void TearDown() override {
        ::unsetenv("ORVANE_CONFIG_DIR");
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(RegistryFileTest, ValuesLiveInTheConfigurationFolderAndMatchRegardlessOfCase) {
    RegistryFile registry;
    EXPECT_EQ(registry.File(), folder_ / "registry.reg");
    registry.Write(RegistryRoot::LocalMachine, "Software\\Autodesk\\AutoCAD", "CurVer", "R15.0");
    registry.Write(RegistryRoot::ClassesRoot, ".dwg", "", "AutoCAD.Drawing");
    registry.Write(RegistryRoot::CurrentUser, "Software\\Orvane", "Count", 5);

    RegistryFile again;  // another process reading the same file
    EXPECT_EQ(again.Read(RegistryRoot::LocalMachine, "software\\autodesk\\autocad", "curver"),
              automation::Variant("R15.0"));
    EXPECT_EQ(again.Read(RegistryRoot::ClassesRoot, ".DWG", ""),
              automation::Variant("AutoCAD.Drawing"));
    EXPECT_EQ(again.Read(RegistryRoot::CurrentUser, "Software\\Orvane", "Count"),
              automation::Variant(5));
    EXPECT_FALSE(again.Read(RegistryRoot::CurrentUser, "Software\\Autodesk\\AutoCAD", "CurVer"));
    // Writing a value makes the keys above it.
    EXPECT_TRUE(again.KeyExists(RegistryRoot::LocalMachine, "Software\\Autodesk"));
    EXPECT_FALSE(again.KeyExists(RegistryRoot::LocalMachine, "Software\\Visio"));
    EXPECT_THROW(again.Write(RegistryRoot::CurrentUser, "K", "V", "two\nlines"), automation::Error);
}

TEST_F(RegistryFileTest, ReadsTheRegistryExportTheCadHostWritesAndKeepsItsLayout) {
    const fs::path file = folder_ / "own.reg";
    ::setenv("ORVANE_REGISTRY_FILE", file.c_str(), 1);
    fs::create_directories(folder_);
    std::ofstream(file, std::ios::binary)
        << "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\AutoCAD.Application\\LocalServer32]\r\n"
           "@=\"/opt/acad/Acad.exe\"\r\n\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n"
           "\"Window Open\"=dword:0000000a\r\n\"Quoted \\\"name\\\"\"=\"C:\\\\ACAD\"\r\n"
           "\"Broken\"=dword:zz\r\n";
    RegistryFile registry;
    EXPECT_EQ(registry.File(), file);
    EXPECT_EQ(registry.Read(RegistryRoot::ClassesRoot, "AutoCAD.Application\\LocalServer32", ""),
              automation::Variant("/opt/acad/Acad.exe"));
    EXPECT_EQ(registry.Read(RegistryRoot::CurrentUser, "Software\\X", "window open"),
              automation::Variant(10));
    EXPECT_EQ(registry.Read(RegistryRoot::CurrentUser, "Software\\X", "Quoted \"name\""),
              automation::Variant("C:\\ACAD"));
    EXPECT_FALSE(registry.Read(RegistryRoot::CurrentUser, "Software\\X", "Broken"));

    registry.Write(RegistryRoot::CurrentUser, "Software\\X", "Count", -1);
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text.rfind("REGEDIT4\r\n", 0), 0u);
    EXPECT_NE(text.find("\"Count\"=dword:ffffffff\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Quoted \\\"name\\\"\"=\"C:\\\\ACAD\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"/opt/acad/Acad.exe\""), std::string::npos);
    EXPECT_EQ(RegistryFile().Read(RegistryRoot::CurrentUser, "Software\\X", "Count"),
              automation::Variant(-1));
    ::unsetenv("ORVANE_REGISTRY_FILE");
}

TEST(RegistryKeyTest, ReadsAndWritesTextAndNumbersAndNamesAMissingValue) {
    FakePlatform desktop;
    RegistryKey key(desktop);
    key.Root = RegistryRoot::LocalMachine;
    key.Key = "Software\\Visio\\IntelliCAD 98\\1.0";
    key.ValueName = "InstallDir";
    EXPECT_FALSE(key.KeyExists());
    try {
        key.Value();
        FAIL() << "a missing value must raise";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 0x80070002u);
        EXPECT_NE(e.Description().find("InstallDir"), std::string::npos);
    }
    key.SetValue("C:\\ICAD");
    EXPECT_TRUE(key.KeyExists());
    EXPECT_EQ(key.Value(), automation::Variant("C:\\ICAD"));

    key.ValueName = "Startup";
    key.ValueType = RegistryKey::TypeNumber;
    key.SetValue("0");
    EXPECT_EQ(key.Value(), automation::Variant(0));
    key.ValueType = RegistryKey::TypeText;
    EXPECT_EQ(key.Value(), automation::Variant("0"));
}

TEST(IniFileTest, MissingValuesReadEmptyAndWrittenOnesReadBack) {
    FakePlatform desktop;
    IniFile ini(desktop);
    ini.FileName = "/opt/acadlt/aclt.ini";
    ini.Section = "General";
    ini.Key = "ACLTPREFIX";
    EXPECT_EQ(ini.Value(), "");
    ini.SetValue("C:\\ACLT;C:\\Orvane\\");
    ini.Key = "acltprefix";
    EXPECT_EQ(ini.Value(), "C:\\ACLT;C:\\Orvane\\");
}

}  // namespace
}  // namespace welmar
