#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <automation/Error.h>

#include "AsOtherUser.h"

namespace zemtra {
namespace {

namespace fs = std::filesystem;

class ZemtraSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("zemtra-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        ::setenv("ORVANE_CONFIG_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ORVANE_CONFIG_DIR");
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(ZemtraSettingsTest, ValuesPersistPerSectionAndKeyWithDefaultsForTheRest) {
    {
        ZemtraSettings settings;
        settings.WriteText(8, "Memory 0", "3.5");
        settings.WriteNumber(8, "Left", -1500);
        settings.WriteNumber(9, "Left", 900);
        settings.WriteText(4, "Odd = key", "line one\nline two \\ end");
    }
    const ZemtraSettings again;
    EXPECT_EQ(again.File(), folder_ / "settings.ini");
    EXPECT_EQ(again.ReadText(8, "Memory 0", "0"), "3.5");
    EXPECT_EQ(again.ReadText(8, "Memory 1", "0"), "0");
    EXPECT_EQ(again.ReadNumber(8, "Left", 1500), -1500);
    EXPECT_EQ(again.ReadNumber(9, "Left", 1500), 900);
    EXPECT_EQ(again.ReadNumber(7, "Left", 1500), 1500);
    EXPECT_EQ(again.ReadNumber(8, "Memory 0", 42), 42) << "not a whole number";
    EXPECT_EQ(again.ReadText(4, "Odd = key", ""), "line one\nline two \\ end");
}

// A key that opens with "[" next to a value that ends with "]" once made a line that read as a
// section header, and the entries after it were lost at the next write.
TEST_F(ZemtraSettingsTest, AnyKeyAndValueReadBackAndKeepTheEntriesAfterThem) {
    const std::pair<const char*, const char*> entries[] = {
        {"[key", "value]"}, {"[7", "]"}, {"[", "]"}, {"a", "b"}, {"[x]", ""}};
    {
        ZemtraSettings settings;
        for (const auto& [key, value] : entries) {
            settings.WriteText(3, key, value);
        }
        settings.WriteText(4, "later", "kept");
    }
    const ZemtraSettings again;
    for (const auto& [key, value] : entries) {
        EXPECT_EQ(again.ReadText(3, key, "missing"), value) << key;
    }
    EXPECT_EQ(again.ReadText(4, "later", ""), "kept");
}

TEST_F(ZemtraSettingsTest, TwoStoresOnOneFileKeepEachOthersWrites) {
    ZemtraSettings calculator;
    ZemtraSettings chart;
    calculator.WriteNumber(8, "Top", 10);
    chart.WriteNumber(9, "System", 3);
    calculator.WriteNumber(8, "Left", 20);
    EXPECT_EQ(chart.ReadNumber(8, "Left", 0), 20);
    EXPECT_EQ(calculator.ReadNumber(9, "System", 0), 3);
    chart.DeleteKey(9, "System");
    EXPECT_EQ(calculator.ReadNumber(9, "System", -1), -1);
    EXPECT_EQ(calculator.ReadNumber(8, "Top", 0), 10);
}

TEST_F(ZemtraSettingsTest, PlacementsRoundTripAndBadOnesAreIgnored) {
    ZemtraSettings settings;
    EXPECT_FALSE(settings.RestorePlacement(9, "").has_value());
    settings.SavePlacement(9, "", {60, 70, 500, 380, true});
    const auto placement = settings.RestorePlacement(9, "");
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->left, 60);
    EXPECT_EQ(placement->height, 380);
    EXPECT_TRUE(placement->maximized);
    settings.WriteText(9, "gridPlacement", "1,2,0,4,0");
    EXPECT_FALSE(settings.RestorePlacement(9, "grid").has_value());
}

TEST_F(ZemtraSettingsTest, FoldersEndInASeparator) {
    EXPECT_EQ(ZemtraSettings::UserFolder(), folder_.string() + "/");
    ::setenv("ORVANE_DATA_DIR", "/opt/orvane/data", 1);
    EXPECT_EQ(ZemtraSettings::ProgramFolder(), "/opt/orvane/data/");
    ::unsetenv("ORVANE_DATA_DIR");
    EXPECT_EQ(ZemtraSettings::ProgramFolder().back(), '/');
}

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string utf16(std::string_view ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
}

std::string utf16Units(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// Another program's sections, comments and unknown lines, the encoding and the line ends all
// survive a write that changes one key.
TEST_F(ZemtraSettingsTest, AWriteKeepsEverythingElseOfTheFileAsItWas) {
    const std::string original =
        "; written by hand\r\n[General]\r\nTheme=dark\r\n\r\n[8]\r\nLeft=10\r\nTop=20\r\n";
    const std::string changed =
        "; written by hand\r\n[General]\r\nTheme=dark\r\n\r\n[8]\r\nLeft=15\r\nTop=20\r\n"
        "Width=300\r\n\r\n[9]\r\nShown=1\r\n";
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"plain", original, changed},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + original, "\xEF\xBB\xBF" + changed},
        {"UTF-16 little-endian", utf16(original, false), utf16(changed, false)},
        {"UTF-16 big-endian", utf16(original, true), utf16(changed, true)},
    };
    for (const auto& c : cases) {
        const fs::path file = folder_ / "settings.ini";
        writeBytes(file, c.before);
        ZemtraSettings settings;
        EXPECT_EQ(settings.ReadNumber(8, "Top", 0), 20) << c.name;
        settings.WriteNumber(8, "Left", 15);
        settings.WriteNumber(8, "Width", 300);
        settings.WriteNumber(9, "Shown", 1);
        EXPECT_EQ(fileBytes(file), c.after) << c.name;
    }
}

// A text that is no UTF-8 (a Latin-1 file name) written into a UTF-16 file once took the line end
// and the start of the next line with it.
TEST_F(ZemtraSettingsTest, TextThatIsNoUtf8BecomesReplacementCharactersAndTakesNothingElse) {
    const fs::path file = folder_ / "settings.ini";
    for (const bool bigEndian : {false, true}) {
        writeBytes(file, utf16("[1]\r\nLast File=x\r\nOther=keep\r\n", bigEndian));
        ZemtraSettings settings;
        settings.WriteText(1, "Last File", "Caf\xe9");
        EXPECT_EQ(settings.ReadText(1, "Last File", ""), "Caf\xEF\xBF\xBD");
        EXPECT_EQ(settings.ReadText(1, "Other", ""), "keep");
        // A lone lead byte, a sequence cut short, a lone continuation byte, an overlong form: each
        // is replaced, and the byte after it is read as what it is.
        settings.WriteText(1, "Mixed", "\xC3(\xE2\x82)\xF0\x9F\x98\x80\x80\xC0\xAF\xC3\xA9");
        EXPECT_EQ(settings.ReadText(1, "Mixed", ""),
                  "\xEF\xBF\xBD(\xEF\xBF\xBD)\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                  "\xC3\xA9");
        EXPECT_EQ(fileBytes(file),
                  utf16Units(u"[1]\r\nLast File=Caf\uFFFD\r\nOther=keep\r\n"
                             u"Mixed=\uFFFD(\uFFFD)\U0001F600\uFFFD\uFFFD\uFFFD\u00E9\r\n",
                             bigEndian));
    }
}

// Hand-edited files put blanks around "=" and mix line ends; a write matches the key as the
// reads do and leaves every other line's end as it was.
TEST_F(ZemtraSettingsTest, BlanksAroundTheEqualsSignAndEachLinesEndAreKept) {
    const fs::path file = folder_ / "settings.ini";
    writeBytes(file, "[1]\r\nAutoSave = 1\nName =\t Feeder\r\n  Indented\t= 3\nLast=x");
    ZemtraSettings settings;
    EXPECT_EQ(settings.ReadNumber(1, "AutoSave", 0), 1);
    EXPECT_EQ(settings.ReadText(1, "Name", ""), "Feeder");
    EXPECT_EQ(settings.ReadNumber(1, "Indented", 0), 3);
    settings.WriteNumber(1, "AutoSave", 0);
    settings.WriteNumber(1, "Added", 5);
    EXPECT_EQ(fileBytes(file),
              "[1]\r\nAutoSave=0\nName =\t Feeder\r\n  Indented\t= 3\nLast=x\r\nAdded=5\r\n");
    // Blanks that belong to a key or a value are kept as they were given.
    const std::pair<const char*, const char*> blanks[] = {
        {" lead", "  two"}, {"trail\t", "end  "}, {" ", " "}, {"in side", "\t"}};
    for (const auto& [key, value] : blanks) {
        settings.WriteText(2, key, value);
    }
    const ZemtraSettings again;
    for (const auto& [key, value] : blanks) {
        EXPECT_EQ(again.ReadText(2, key, "missing"), value) << "[" << key << "]";
    }
    EXPECT_EQ(again.ReadText(2, "lead", "missing"), "missing");
}

TEST_F(ZemtraSettingsTest, AWriteKeepsTheFilesModeAndWritesThroughALink) {
    fs::create_directories(folder_ / "elsewhere");
    const fs::path target = folder_ / "elsewhere" / "real.ini";
    writeBytes(target, "[10]\nPOP Account=me\n");
    ::chmod(target.c_str(), 0600);
    fs::create_symlink("elsewhere/real.ini", folder_ / "settings.ini");
    ZemtraSettings settings;
    settings.WriteText(10, "POP Server", "pop.example.net");
    EXPECT_TRUE(fs::is_symlink(folder_ / "settings.ini"));
    EXPECT_EQ(fileBytes(target), "[10]\nPOP Account=me\nPOP Server=pop.example.net\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_FALSE(fs::exists(target.string() + ".new"));

    // A plain file keeps its mode too, whatever the umask.
    fs::remove(folder_ / "settings.ini");
    writeBytes(folder_ / "settings.ini", "[1]\nA=1\n");
    ::chmod((folder_ / "settings.ini").c_str(), 0640);
    // Root writing another user's file leaves it that user's.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((folder_ / "settings.ini").c_str(), 65534, 65534), 0);
    }
    settings.WriteNumber(1, "A", 2);
    ASSERT_EQ(::stat((folder_ / "settings.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    EXPECT_EQ(settings.ReadNumber(1, "A", 0), 2);
}

// Blanks after a value are layout as blanks before it are. Writing back what was read, as a
// program does at exit, leaves the user's lines as written, a value the store could not take
// included: its default replaces it only when the setting is changed.
TEST_F(ZemtraSettingsTest, BlanksAfterAValueAreLayoutAndWritingBackWhatWasReadKeepsTheFile) {
    const fs::path file = folder_ / "settings.ini";
    const std::string written =
        "[1]\nDecimal Display = 3 \nAutoSave=1 \t\nName = Feeder  \nDigits=abc\nWide=99\n";
    writeBytes(file, written);
    ZemtraSettings settings;
    const std::int32_t decimals = settings.ReadNumberWithin(1, "Decimal Display", 2, 0, 4);
    const std::int32_t autoSave = settings.ReadNumber(1, "AutoSave", 0);
    const std::string name = settings.ReadText(1, "Name", "");
    const std::int32_t digits = settings.ReadNumber(1, "Digits", 5);
    const std::int32_t wide = settings.ReadNumberWithin(1, "Wide", 7, 0, 10);
    EXPECT_EQ(decimals, 3);
    EXPECT_EQ(autoSave, 1);
    EXPECT_EQ(name, "Feeder");
    EXPECT_EQ(digits, 5);
    EXPECT_EQ(wide, 7);
    settings.WriteNumber(1, "Decimal Display", decimals);
    settings.WriteNumber(1, "AutoSave", autoSave);
    settings.WriteText(1, "Name", name);
    settings.WriteNumber(1, "Digits", digits);
    settings.WriteNumber(1, "Wide", wide);
    EXPECT_EQ(fileBytes(file), written);

    settings.WriteNumber(1, "Digits", 4);
    settings.WriteNumber(1, "Decimal Display", 1);
    EXPECT_EQ(fileBytes(file),
              "[1]\nDecimal Display=1\nAutoSave=1 \t\nName = Feeder  \nDigits=4\nWide=99\n");
    // Another program's change is read at once, though nothing was parsed between.
    writeBytes(file, "[1]\nDecimal Display=4\n");
    EXPECT_EQ(settings.ReadNumberWithin(1, "Decimal Display", 2, 0, 4), 4);
}

// The writes of a batch reach the file together, when it ends, and are read back meanwhile;
// what another program wrote in the meantime stays, and a batch that changes nothing leaves the
// file as it was.
TEST_F(ZemtraSettingsTest, ABatchReplacesTheFileOnceAndKeepsWhatOthersWroteMeanwhile) {
    const fs::path file = folder_ / "settings.ini";
    writeBytes(file, "[1]\nKept=1\nChanged=1\nGone=1\n");
    const auto inode = [&] {
        struct stat info {};
        ::stat(file.c_str(), &info);
        return info.st_ino;
    };
    ZemtraSettings settings;
    ZemtraSettings other;
    {
        ZemtraSettings::Batch batch(settings);
        settings.WriteNumber(1, "Changed", 2);
        settings.WriteText(10, "Added", "new");
        settings.DeleteKey(1, "Gone");
        settings.WriteNumber(1, "Kept", 1);
        EXPECT_EQ(settings.ReadNumber(1, "Changed", 0), 2);
        EXPECT_EQ(settings.ReadText(10, "Added", ""), "new");
        EXPECT_EQ(settings.ReadNumber(1, "Gone", 7), 7);
        EXPECT_EQ(fileBytes(file), "[1]\nKept=1\nChanged=1\nGone=1\n");
        other.WriteText(1, "Theirs", "x");
        batch.End();
    }
    EXPECT_EQ(fileBytes(file), "[1]\nKept=1\nChanged=2\nTheirs=x\n\n[10]\nAdded=new\n");
    // A replaced file is a new one: its number differs from the one it replaced.
    const auto after = inode();
    {
        ZemtraSettings::Batch batch(settings);
        settings.WriteNumber(1, "Changed", 2);
        settings.DeleteKey(1, "Absent");
    }
    EXPECT_EQ(inode(), after);
}

// A file rewritten in place to the same size right after a read is read again: its times may
// not have moved.
TEST_F(ZemtraSettingsTest, ASameSizedRewriteRightAfterAReadIsSeen) {
    const fs::path file = folder_ / "settings.ini";
    writeBytes(file, "[1]\nA=1\n");
    ZemtraSettings settings;
    EXPECT_EQ(settings.ReadNumber(1, "A", 0), 1);
    writeBytes(file, "[1]\nA=2\n");
    EXPECT_EQ(settings.ReadNumber(1, "A", 0), 2);
}

// A write goes to a new file of its own beside the settings: a "settings.ini.new" the user
// keeps is not taken for one left behind, and a file with a second name (a hard link) is changed
// under both names.
TEST_F(ZemtraSettingsTest, TheUsersFilesBesideAndHardLinksAreLeftAlone) {
    fs::create_directories(folder_);
    const fs::path file = folder_ / "settings.ini";
    writeBytes(file, "[1]\nA=1\n");
    writeBytes(folder_ / "settings.ini.new", "mine");
    fs::create_hard_link(file, folder_ / "shared.ini");
    ZemtraSettings settings;
    settings.WriteNumber(1, "A", 2);
    settings.WriteText(1, "B", "longer than before");
    settings.DeleteKey(1, "B");
    EXPECT_EQ(fileBytes(folder_ / "settings.ini.new"), "mine");
    EXPECT_EQ(fileBytes(folder_ / "shared.ini"), "[1]\nA=2\n");
    EXPECT_TRUE(fs::equivalent(file, folder_ / "shared.ini"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.ini", "settings.ini.lock",
                                               "settings.ini.new", "shared.ini"}));
    // Once its other name is gone it is replaced whole again, and nothing is left beside it.
    fs::remove(folder_ / "shared.ini");
    settings.WriteNumber(1, "A", 3);
    EXPECT_EQ(fileBytes(file), "[1]\nA=3\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3);
}

class ZemtraSettingsProblemTest : public ZemtraSettingsTest {
  protected:
    void SetUp() override {
        ZemtraSettingsTest::SetUp();
        fs::create_directories(folder_);
        // Open to the other user that the permission cases run as.
        ::chmod(folder_.c_str(), 0777);
        ZemtraSettings::SetProblemHandler([this](const std::string& m) { told_.push_back(m); });
    }
    void TearDown() override {
        ZemtraSettings::SetProblemHandler({});
        ZemtraSettingsTest::TearDown();
    }
    std::vector<std::string> told_;
};

// A file that cannot be read is never replaced by defaults: reads fall back, writes raise naming
// the file, and the user is told once.
TEST_F(ZemtraSettingsProblemTest, AFolderInPlaceOfTheFileIsLeftAloneAndNamedOnce) {
    fs::create_directories(folder_ / "settings.ini" / "inside");
    ZemtraSettings settings;
    EXPECT_EQ(settings.ReadNumber(8, "Left", 7), 7);
    try {
        settings.WriteNumber(8, "Left", 1);
        FAIL() << "the write must fail";
    } catch (const automation::Error& error) {
        EXPECT_NE(error.Description().find((folder_ / "settings.ini").string()), std::string::npos);
        EXPECT_NE(error.Description().find("is a folder"), std::string::npos);
    }
    EXPECT_THROW(settings.WriteNumber(8, "Top", 1), automation::Error);
    EXPECT_TRUE(fs::is_directory(folder_ / "settings.ini" / "inside"));
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_NE(told_[0].find("is a folder"), std::string::npos);
}

TEST_F(ZemtraSettingsProblemTest, ANamedPipeInPlaceOfTheFileIsRefusedAtOnce) {
    const fs::path file = folder_ / "settings.ini";
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    ZemtraSettings settings;
    // Nothing writes to the pipe: a reader that waited for it would hang the test.
    EXPECT_EQ(settings.ReadNumber(1, "AutoSave", 7), 7);
    try {
        settings.WriteNumber(1, "AutoSave", 1);
        FAIL() << "the write must fail";
    } catch (const automation::Error& error) {
        EXPECT_NE(error.Description().find("\"" + file.string() +
                                           "\" cannot be read: it is a named "
                                           "pipe, not a file"),
                  std::string::npos)
            << error.Description();
    }
    EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo);
    ASSERT_EQ(told_.size(), 1u);
}

// A number outside its range is named with its setting and file, and reads as the default.
TEST_F(ZemtraSettingsProblemTest, ANumberOutsideItsRangeIsNamedAndReadsAsTheDefault) {
    const fs::path file = folder_ / "settings.ini";
    writeBytes(file, "[1]\nDecimals=-5\nWide=99999999999\nWord=two\nGood=4\n");
    ZemtraSettings settings;
    EXPECT_EQ(settings.ReadNumberWithin(1, "Decimals", 2, 0, 4), 2);
    EXPECT_EQ(settings.ReadNumberWithin(1, "Wide", 0, 0, 99), 0);
    EXPECT_EQ(settings.ReadNumberWithin(1, "Word", 1, 0, 9), 1);
    EXPECT_EQ(settings.ReadNumberWithin(1, "Good", 2, 0, 4), 4);
    EXPECT_EQ(settings.ReadNumberWithin(1, "Absent", 2, 0, 4), 2);
    ASSERT_EQ(told_.size(), 3u);
    EXPECT_EQ(told_[0], "The setting \"Decimals\" in section 1 of \"" + file.string() +
                            "\" holds \"-5\", which is not a whole number from 0 to 4. The "
                            "default 2 is used until it is corrected.");
    EXPECT_NE(
        told_[1].find("\"Wide\" in section 1 of \"" + file.string() + "\" holds \"99999999999\""),
        std::string::npos);
    EXPECT_NE(told_[2].find("\"Word\""), std::string::npos);
}

// Once the user accepts the default that stands in for a value the store could not take, writing
// it replaces the stored text, and the next start reads it without a word.
TEST_F(ZemtraSettingsProblemTest, AnAcceptedDefaultIsWrittenAndNoLongerReported) {
    const fs::path file = folder_ / "settings.ini";
    writeBytes(file, "[1]\nDecimal Display=9\n");
    ZemtraSettings settings;
    EXPECT_EQ(settings.ReadNumberWithin(1, "Decimal Display", 2, 0, 4), 2);
    settings.WriteNumber(1, "Decimal Display", 2);
    EXPECT_EQ(fileBytes(file), "[1]\nDecimal Display=9\n") << "not the user's choice yet";
    settings.Accept(1, "Decimal Display");
    settings.WriteNumber(1, "Decimal Display", 2);
    EXPECT_EQ(fileBytes(file), "[1]\nDecimal Display=2\n");
    ASSERT_EQ(told_.size(), 1u);
    ZemtraSettings::SetProblemHandler([this](const std::string& m) { told_.push_back(m); });
    EXPECT_EQ(ZemtraSettings().ReadNumberWithin(1, "Decimal Display", 2, 0, 4), 2);
    EXPECT_EQ(told_.size(), 1u);
}

TEST_F(ZemtraSettingsProblemTest, UnreadableAndReadOnlyFilesAreNeverReplaced) {
    const fs::path file = folder_ / "settings.ini";
    const std::string failure = testing::AsOtherUser([&]() -> std::string {
        const std::string kept = "[8]\nLeft=10\n[Other]\nKey=1\n";
        const struct {
            mode_t mode;
            const char* problem;
            std::int32_t read;  // what ReadNumber(8, "Left", -1) gives
        } cases[] = {{0000, "permission denied", -1}, {0444, "read-only", 10}};
        for (const auto& c : cases) {
            std::vector<std::string> told;
            ZemtraSettings::SetProblemHandler([&](const std::string& m) { told.push_back(m); });
            fs::remove(file);
            writeBytes(file, kept);
            ::chmod(file.c_str(), c.mode);
            ZemtraSettings settings;
            if (settings.ReadNumber(8, "Left", -1) != c.read) {
                return std::string(c.problem) + ": read the wrong value";
            }
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    settings.WriteNumber(8, "Left", 99);
                    return std::string(c.problem) + ": the write did not fail";
                } catch (const automation::Error& error) {
                    if (error.Description().find(file.string()) == std::string::npos ||
                        error.Description().find(c.problem) == std::string::npos) {
                        return "unclear message: " + error.Description();
                    }
                }
            }
            ::chmod(file.c_str(), 0644);
            if (fileBytes(file) != kept) {
                return std::string(c.problem) + ": the file was changed";
            }
            if (told.size() != 1) {
                return std::string(c.problem) + ": told " + std::to_string(told.size()) + " times";
            }
        }
        return {};
    });
    EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace zemtra
