/*
 * Checks the registry file, the registry key and ini objects, and the free ini functions. The
 * fixture gives a test its own configuration folder, in which files are written byte by byte, read
 * and changed through the bridge, then compared as bytes. A second RegistryFile on the same path
 * shows that a value reached the disk and not just the first object. RegistryKey and IniFile run
 * on a FakePlatform instead. Much of the checking is about what a write must leave alone: layout,
 * encoding, file mode, links and files it cannot read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <iterator>

#include <automation/Error.h>
#include <zemtra/tests/AsOtherUser.h>

#include "platform/FakePlatform.h"
#include "platform/IniText.h"
#include "platform/RegistryFile.h"
#include "platform/RegistryKey.h"

namespace welmar {
namespace {

namespace fs = std::filesystem;

// Both environment variables are process-wide. SetUp points the configuration folder at folder_
// and clears the file override, so neither the user's real settings nor an earlier test decides
// which file a RegistryFile opens.
class RegistryFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel test runs apart, and the test name keeps the tests of one
        // run apart.
        folder_ = fs::temp_directory_path() /
                  ("welmar_registry_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that crashed may have left this folder behind. It is removed but not created
        // again, so a test that writes its own file must create the folder first.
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
    // The folder does not exist yet, so this first write also has to create it.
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
    // The root and the key are part of the lookup: CurVer was written under LocalMachine, so
    // CurrentUser has no value, and Read reports that by an empty result and not by an exception.
    EXPECT_FALSE(again.Read(RegistryRoot::CurrentUser, "Software\\Autodesk\\AutoCAD", "CurVer"));
    // Writing a value makes the keys above it.
    EXPECT_TRUE(again.KeyExists(RegistryRoot::LocalMachine, "Software\\Autodesk"));
    EXPECT_FALSE(again.KeyExists(RegistryRoot::LocalMachine, "Software\\Visio"));
    // The file keeps one value to a line, so text with a line break is refused instead of being
    // written as two lines.
    EXPECT_THROW(again.Write(RegistryRoot::CurrentUser, "K", "V", "two\nlines"), automation::Error);
}

TEST_F(RegistryFileTest, ReadsTheRegistryExportTheCadHostWritesAndKeepsItsLayout) {
    // ORVANE_REGISTRY_FILE names the file itself and wins over the folder in ORVANE_CONFIG_DIR,
    // which SetUp has also set.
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
    // The digits after dword: are hexadecimal, so 0000000a reads as 10.
    EXPECT_EQ(registry.Read(RegistryRoot::CurrentUser, "Software\\X", "window open"),
              automation::Variant(10));
    // Names and values are both unescaped: \" in the file gives a quote, and the doubled backslash
    // in C:\\ACAD gives one.
    EXPECT_EQ(registry.Read(RegistryRoot::CurrentUser, "Software\\X", "Quoted \"name\""),
              automation::Variant("C:\\ACAD"));
    // zz is no hexadecimal number. The damaged line counts as a missing value and does not stop
    // the rest of the file from being read.
    EXPECT_FALSE(registry.Read(RegistryRoot::CurrentUser, "Software\\X", "Broken"));

    // A dword holds 32 bits, so -1 is stored as ffffffff and must come back as -1, not as
    // 4294967295.
    registry.Write(RegistryRoot::CurrentUser, "Software\\X", "Count", -1);
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the header is still the first line.
    EXPECT_EQ(text.rfind("REGEDIT4\r\n", 0), 0u);
    EXPECT_NE(text.find("\"Count\"=dword:ffffffff\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Quoted \\\"name\\\"\"=\"C:\\\\ACAD\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"/opt/acad/Acad.exe\""), std::string::npos);
    EXPECT_EQ(RegistryFile().Read(RegistryRoot::CurrentUser, "Software\\X", "Count"),
              automation::Variant(-1));
    ::unsetenv("ORVANE_REGISTRY_FILE");
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Builds a UTF-16 little-endian file: the mark FF FE, then each character followed by a zero byte,
// so "A" becomes 41 00. This holds for ASCII input only. The braces in std::string{c, '\0'}
// matter: they make a string of two characters, where parentheses would take c as a repeat count.
std::string utf16le(std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii)
        out += std::string{c, '\0'};
    return out;
}

// The file is documented as editable by hand: what the bridge does not read stays as written.
TEST_F(RegistryFileTest, AWriteKeepsCommentsOtherValueKindsAndAUtf16Export) {
    // The hex value runs over two lines by its trailing backslash, so a writer that handles lines
    // one at a time could tear it apart.
    const std::string head =
        "Windows Registry Editor Version 5.00\r\n\r\n; exported by hand\r\n"
        "[HKEY_CURRENT_USER\\Software\\X]\r\n\"Bin\"=hex:01,02,\\\r\n  03,04\r\n"
        "\"Path\"=hex(2):25,00,00,00\r\n\"Name\"=\"old\"\r\n";
    const std::string tail = "\r\n[-HKEY_CURRENT_USER\\Software\\Gone]\r\n";
    for (const bool utf16 : {false, true}) {
        const fs::path file = folder_ / "registry.reg";
        fs::create_directories(folder_);
        // Opening the stream empties the file, so the second round starts from fresh UTF-16
        // content and not from the result of the first.
        std::ofstream(file, std::ios::binary) << (utf16 ? utf16le(head + tail) : head + tail);
        RegistryFile registry(file);
        EXPECT_EQ(registry.Read(RegistryRoot::CurrentUser, "Software\\X", "name"),
                  automation::Variant("old"));
        // A hex value is of a kind the bridge does not read, so it reads as missing although its
        // lines stay in the file.
        EXPECT_FALSE(registry.Read(RegistryRoot::CurrentUser, "Software\\X", "Bin"));
        registry.Write(RegistryRoot::CurrentUser, "Software\\X", "Count", 3);
        registry.Write(RegistryRoot::CurrentUser, "Software\\X", "Name", "new");
        // Count is new and goes after the last value of its section, before the blank line that
        // opens the tail. Name exists and is changed where it stands. The keys above Software\X
        // had no headers of their own, so the first write adds them at the end of the file, and
        // the second write adds nothing more.
        const std::string expected =
            "Windows Registry Editor Version 5.00\r\n\r\n; exported by hand\r\n"
            "[HKEY_CURRENT_USER\\Software\\X]\r\n\"Bin\"=hex:01,02,\\\r\n  03,04\r\n"
            "\"Path\"=hex(2):25,00,00,00\r\n\"Name\"=\"new\"\r\n\"Count\"=dword:00000003\r\n" +
            tail + "\r\n[HKEY_CURRENT_USER]\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n";
        EXPECT_EQ(bytesOf(file), utf16 ? utf16le(expected) : expected) << utf16;
        EXPECT_EQ(RegistryFile(file).Read(RegistryRoot::CurrentUser, "Software\\X", "Count"),
                  automation::Variant(3));
    }
}

// A UTF-16 file can hold no byte that is not UTF-8: a name written with one is stored with
// U+FFFD in its place, and is found again by the name it was written with.
TEST_F(RegistryFileTest, InAUtf16FileANameThatIsNoUtf8IsFoundAgain) {
    fs::create_directories(folder_);
    const fs::path file = folder_ / "registry.reg";
    std::ofstream(file, std::ios::binary) << utf16le("REGEDIT4\r\n");
    RegistryFile registry(file);
    // The lone byte E9 is not valid UTF-8 and is stored as U+FFFD. The second write must match its
    // name in that stored form; comparing the raw bytes would miss the first entry and add
    // another.
    registry.Write(RegistryRoot::CurrentUser, "Software\\Caf\xE9", "Nam\xE9", "one");
    registry.Write(RegistryRoot::CurrentUser, "Software\\Caf\xE9", "Nam\xE9", "two");
    RegistryFile again(file);
    EXPECT_EQ(again.Read(RegistryRoot::CurrentUser, "Software\\Caf\xE9", "Nam\xE9"),
              automation::Variant("two"));
    EXPECT_TRUE(again.KeyExists(RegistryRoot::CurrentUser, "Software\\Caf\xE9"));
    const std::string bytes = bytesOf(file);
    // The length is given because the literal contains zero bytes, at the first of which a plain
    // conversion would stop. FD FF is U+FFFD in little-endian order.
    const std::string name = std::string("N\0a\0m\0\xFD\xFF", 8);
    EXPECT_NE(bytes.find(name), std::string::npos);
    // The first and the last match are at the same place only when the name occurs once.
    EXPECT_EQ(bytes.find(name), bytes.rfind(name)) << "written twice";

    // The ini functions follow the same rule, here for the section name as well as the key.
    const fs::path ini = folder_ / "acad.ini";
    std::ofstream(ini, std::ios::binary) << utf16le("[General]\r\n");
    WriteIniValue(ini.string(), "Gen\xE9ral", "K\xE9y", "1");
    WriteIniValue(ini.string(), "Gen\xE9ral", "K\xE9y", "2");
    EXPECT_EQ(ReadIniValue(ini.string(), "Gen\xE9ral", "K\xE9y"), "2");
    const std::string iniBytes = bytesOf(ini);
    const std::string key = std::string("K\0\xFD\xFFy\0=\0", 8);
    EXPECT_NE(iniBytes.find(key), std::string::npos);
    EXPECT_EQ(iniBytes.find(key), iniBytes.rfind(key)) << "written twice";
}

// Blanks after a header, around "=" and after a value are layout in a hand-edited file.
TEST_F(RegistryFileTest, BlanksAroundHandEditedValuesAreLayout) {
    fs::create_directories(folder_);
    const fs::path file = folder_ / "registry.reg";
    // The three lines differ in where the blanks stand: on both sides of "=" and after the number,
    // only after "=" with a tab at the end, and between the @ of the default value and "=".
    std::ofstream(file, std::ios::binary)
        << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\X] \t\r\n\"Count\" = dword:0000000a "
           "\r\n\"Name\"=  \"Main St\"\t\r\n@ =\"plain\" \r\n";
    RegistryFile registry(file);
    EXPECT_EQ(registry.Read(RegistryRoot::CurrentUser, "Software\\X", "Count"),
              automation::Variant(10));
    EXPECT_EQ(registry.Read(RegistryRoot::CurrentUser, "Software\\X", "Name"),
              automation::Variant("Main St"));
    EXPECT_EQ(registry.Read(RegistryRoot::CurrentUser, "Software\\X", ""),
              automation::Variant("plain"));
}

TEST_F(RegistryFileTest, AFileThatCannotBeReadIsNamedAndNeverReplaced) {
    const fs::path file = folder_ / "registry.reg";
    // This makes registry.reg itself a folder with something in it. A writer that treated the
    // failed read as an empty file, or cleared the path first, would show up in the last check.
    fs::create_directories(file / "inside");
    try {
        RegistryFile(file).Write(RegistryRoot::CurrentUser, "Software\\X", "Count", 3);
        FAIL() << "the write must fail";
    } catch (const automation::Error& error) {
        EXPECT_NE(error.Description().find(file.string()), std::string::npos);
        EXPECT_NE(error.Description().find("is a folder"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(file / "inside"));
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
        // 0x80070002 is the Windows error code for a file that was not found. The description has
        // to carry the value's name, as the number alone does not say what is missing.
        EXPECT_EQ(e.Number(), 0x80070002u);
        EXPECT_NE(e.Description().find("InstallDir"), std::string::npos);
    }
    key.SetValue("C:\\ICAD");
    EXPECT_TRUE(key.KeyExists());
    EXPECT_EQ(key.Value(), automation::Variant("C:\\ICAD"));

    key.ValueName = "Startup";
    key.ValueType = RegistryKey::TypeNumber;
    // ValueType decides the conversion on both sides: the text "0" is stored as a number, and with
    // TypeText set the same stored value reads back as "0".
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
    // Unlike RegistryKey, a missing ini value gives an empty string and raises nothing.
    EXPECT_EQ(ini.Value(), "");
    ini.SetValue("C:\\ACLT;C:\\Orvane\\");
    ini.Key = "acltprefix";
    EXPECT_EQ(ini.Value(), "C:\\ACLT;C:\\Orvane\\");
}

// Another program's ini file: blanks around "=" are its own key, and a file that cannot be read
// or is read-only is never replaced.
TEST_F(RegistryFileTest, IniValuesAroundBlanksAndFilesThatMustStay) {
    fs::create_directories(folder_);
    const fs::path ini = folder_ / "acad.ini";
    std::ofstream(ini, std::ios::binary) << "[General]\r\nACAD = /old \r\nOther=1\r\n";
    EXPECT_EQ(ReadIniValue(ini.string(), "general", "acad"), "/old");
    WriteIniValue(ini.string(), "General", "ACAD", "/new");
    // The changed line is written without the blanks it had, while the lines around it keep their
    // bytes.
    EXPECT_EQ(bytesOf(ini), "[General]\r\nACAD=/new\r\nOther=1\r\n");

    std::ofstream(ini, std::ios::binary) << utf16le("[General]\r\nOther=1\r\n");
    WriteIniValue(ini.string(), "General", "ACAD", "/new");
    // A key that is not there yet is added at the end of its section, in the encoding the file
    // already has.
    EXPECT_EQ(bytesOf(ini), utf16le("[General]\r\nOther=1\r\nACAD=/new\r\n"));

    ::chmod(folder_.c_str(), 0777);
    // Mode bits do not stop root, so the denied cases run as another user, for whom the folder was
    // opened with 0777. The lambda hands back a text instead of using EXPECT, and an empty text
    // means success.
    const std::string failure = zemtra::testing::AsOtherUser([&]() -> std::string {
        const fs::path own = folder_ / "own.ini";
        // With 0000 the file cannot be read, with 0444 it can be read but not written. The folder
        // is writable in both cases, so swapping in a new file would succeed; the write has to
        // refuse by itself.
        for (const mode_t mode : {0000, 0444}) {
            fs::remove(own);
            std::ofstream(own, std::ios::binary) << "[General]\r\nOther=1\r\n";
            ::chmod(own.c_str(), mode);
            try {
                WriteIniValue(own.string(), "General", "ACAD", "/new");
                // The mode is printed in decimal, so 0444 appears as 292.
                return "mode " + std::to_string(mode) + ": the write did not fail";
            } catch (const automation::Error& error) {
                if (error.Description().find(own.string()) == std::string::npos)
                    return "the message names no file: " + error.Description();
            }
            ::chmod(own.c_str(), 0644);
            // The mode was set back to 0644 just before this, as the file could not be read for
            // the comparison under 0000.
            if (bytesOf(own) != "[General]\r\nOther=1\r\n")
                return "mode " + std::to_string(mode) + ": the file was changed";
        }
        return {};
    });
    EXPECT_EQ(failure, "");
}

// Another program's private file, reached through a link, stays private and a link.
TEST_F(RegistryFileTest, AnIniWriteKeepsTheFilesModeAndItsLink) {
    fs::create_directories(folder_ / "real");
    const fs::path target = folder_ / "real" / "acad.ini";
    std::ofstream(target, std::ios::binary) << "[General]\r\nOther=1\r\n";
    ::chmod(target.c_str(), 0600);
    // Renaming a finished temporary file over this path would replace the link with a plain file
    // and leave the target unchanged. The write has to follow the link, and the target must keep
    // its 0600.
    fs::create_symlink(target, folder_ / "acad.ini");
    WriteIniValue((folder_ / "acad.ini").string(), "General", "ACAD", "/new");
    EXPECT_TRUE(fs::is_symlink(folder_ / "acad.ini"));
    EXPECT_EQ(bytesOf(target), "[General]\r\nOther=1\r\nACAD=/new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace welmar
