/*
 * The tests follow a street list through its stages: quoted names in map export files are compiled
 * into one sorted list, which is then cached in a binary file, exported as delimited text, or
 * searched. Names are UTF-8 in memory and single-byte code page text in the files, so expected
 * file contents are spelled as raw bytes. Tests that touch files work in a temporary folder that
 * the fixture empties before and removes after each test.
 */
#include "engines/StreetList.h"
#include "engines/StreetListFiles.h"

#include <automation/Error.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fennick {
namespace {

namespace fs = std::filesystem;

class StreetListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("streets-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same id may have left. The compile table also
        // relies on this when it calls SetUp again between cases.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const std::string& name, const std::string& bytes) const {
        // Binary mode keeps line ends and code page bytes as given. The temporary stream closes at
        // the end of the statement, so the file is complete before anything reads it.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

// Each item loses its first and last character, and items shorter than three characters are
// skipped: '' and ab give nothing, 'X' gives X. The map name is the file name without its
// extension, in upper case. Equal names merge into one row with their maps in order, and a street
// listed twice in one map repeats it as "M, M". "MAIN  ST" sorts before "MAIN ST" because a blank
// comes before S.
TEST_F(StreetListTest, CompileSortsMergesAndRebuildsFromTheChosenFiles) {
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<std::string> chosen;
        std::vector<Street> expected;
    } cases[] = {
        {"two lines of one map",
         {{"MAP7.txt", "'MAIN ST'\r\n'OAK ST'\r\n"}},
         {"MAP7.txt"},
         {{"MAIN ST", "MAP7"}, {"OAK ST", "MAP7"}}},
        {"maps in order whatever the reading order",
         {{"B.txt", "'ELM'"}, {"A.txt", "'ELM'"}, {"C.txt", "'ELM'"}},
         {"B.txt", "A.txt", "C.txt"},
         {{"ELM", "A, B, C"}}},
        {"the example: merged and sorted",
         {{"MAP2.txt", "'OAK ST','MAIN ST'"}, {"MAP1.txt", "'OAK ST'"}},
         {"MAP2.txt", "MAP1.txt"},
         {{"MAIN ST", "MAP2"}, {"OAK ST", "MAP1, MAP2"}}},
        {"short items skipped, three characters give one",
         {{"m.txt", "'',ab,'X'\r\n\"''\",  'Y'"}},
         {"m.txt"},
         {{"X", "M"}, {"Y", "M"}}},
        {"blanks keep names apart, case does not",
         {{"m.txt", "'MAIN ST'\n'MAIN  ST'\n'main st'\n"}},
         {"m.txt"},
         {{"MAIN  ST", "M"}, {"MAIN ST", "M, M"}}},
        {"a quoted item holds its commas",
         {{"m.txt", "\"'SMITH, JOHN RD'\",'ASH'"}},
         {"m.txt"},
         {{"ASH", "M"}, {"SMITH, JOHN RD", "M"}}},
        {"the code page's letters in upper case",
         {{"rue.txt", "'rue \xe9t\xe9'"}},
         {"rue.txt"},
         {{"RUE ÉTÉ", "RUE"}}},
        {"a subset drops the other maps' streets",
         {{"A.txt", "'ELM'"}, {"B.txt", "'OAK'"}},
         {"B.txt"},
         {{"OAK", "B"}}},
        {"nothing read is an empty list", {{"A.txt", "ab\r\n"}}, {"A.txt"}, {}},
    };
    for (const auto& c : cases) {
        // Empties the folder, so no case sees the files of the one before.
        SetUp();
        for (const auto& [name, bytes] : c.files)
            write(name, bytes);
        const auto result = StreetList::Compile(folder, c.chosen);
        EXPECT_FALSE(result.overflow) << c.what;
        EXPECT_EQ(result.streets, c.expected) << c.what;
    }
}

// The limit counts entries across all chosen files. The names S0 to S14999 all differ, so the full
// list keeps 15000 rows. One entry more sets the overflow flag and gives an empty list, not the
// first 15000.
TEST_F(StreetListTest, FifteenThousandEntriesCompileAndOneMoreOverflows) {
    std::string text;
    for (int i = 0; i < 15000; ++i)
        text += "'S" + std::to_string(i) + "'\r\n";
    write("big.txt", text);
    write("one.txt", "'ONE MORE'");
    const auto full = StreetList::Compile(folder, {"big.txt"});
    EXPECT_FALSE(full.overflow);
    EXPECT_EQ(full.streets.size(), 15000u);
    const auto over = StreetList::Compile(folder, {"big.txt", "one.txt"});
    EXPECT_TRUE(over.overflow);
    EXPECT_TRUE(over.streets.empty());
    EXPECT_EQ(StreetList::OverflowMessage(), "over limit of 15000 streets.");
}

TEST_F(StreetListTest, AnUnreadableExportNamesItself) {
    try {
        StreetList::Compile(folder, {"GONE.txt"});
        FAIL();
    } catch (const automation::Error& e) {
        EXPECT_NE(e.Description().find("GONE.txt"), std::string::npos);
    }
}

TEST_F(StreetListTest, CacheIsWrittenByteForByteAndReadBack) {
    const std::vector<Street> streets{{"ELM ST", "A, B"}, {"RUE ÉTÉ", ""}};
    StreetListFiles::WriteCache(folder / "Street2.lst", streets);
    // The file starts with a 16-bit count, low byte first; each street follows as two texts, each
    // with a 16-bit length before it. Lengths count code page bytes, so RUE ÉTÉ has 7, not the 9
    // it takes in UTF-8. The explicit sizes are needed because a string built from a plain literal
    // would end at its first zero byte.
    const std::string expected = std::string("\x02\x00", 2) + std::string("\x06\x00", 2) +
                                 "ELM ST" + std::string("\x04\x00", 2) + "A, B" +
                                 std::string("\x07\x00", 2) + "RUE \xc9T\xc9" +
                                 std::string("\x00\x00", 2);
    EXPECT_EQ(read("Street2.lst"), expected);
    EXPECT_EQ(StreetListFiles::ReadCache(folder / "Street2.lst"), streets);

    // The tail of an older, longer list is not part of the list.
    write("tail.lst", std::string("\x01\x00\x01\x00X\x00\x00", 7) + "old bytes");
    // Reading stops after the counted streets, so the bytes behind them do no harm.
    EXPECT_EQ(StreetListFiles::ReadCache(folder / "tail.lst"), (std::vector<Street>{{"X", ""}}));
    write("empty.lst", std::string("\x00\x00", 2));
    EXPECT_TRUE(StreetListFiles::ReadCache(folder / "empty.lst").empty());
}

TEST_F(StreetListTest, AFolderInPlaceOfAFileIsNamed) {
    fs::create_directory(folder / "Street2.lst");
    fs::create_directory(folder / "MAP1.txt");
    try {
        StreetListFiles::ReadCache(folder / "Street2.lst");
        ADD_FAILURE() << "a folder was read as the cache";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Description(), "Could not read the street list: the file \"" +
                                       (folder / "Street2.lst").string() +
                                       "\" is a folder, not a file.");
    }
    try {
        StreetList::Compile(folder, {"MAP1.txt"});
        ADD_FAILURE() << "a folder was compiled";
    } catch (const automation::Error& e) {
        // Only the end of the message is compared, since the text before it differs from that of
        // the cache.
        EXPECT_NE(e.Description().find("MAP1.txt\" is a folder, not a file."), std::string::npos)
            << e.Description();
    }
}

TEST_F(StreetListTest, ADamagedCacheGivesNothing) {
    // Count and length are signed 16-bit values, so ff ff is -1, and 99 3a is 0x3A99 = 15001, one
    // above the limit. Other cases promise more data than follows, such as a length of 5 with two
    // bytes left. The literal before "AB" is split because A and B are hex digits and would
    // otherwise join the escape.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"negative count", std::string("\xff\xff", 2)},
        {"count above the limit", std::string("\x99\x3a", 2)},  // 15001
        {"negative length", std::string("\x01\x00\xff\xff", 4)},
        {"shorter than its count", std::string("\x02\x00\x01\x00X\x00\x00", 7)},
        {"shorter than a length", std::string("\x01\x00\x05\x00"
                                              "AB",
                                              6)},
        {"no count at all", std::string("\x01", 1)},
    };
    for (const auto& c : cases) {
        write("bad.lst", c.bytes);
        try {
            StreetListFiles::ReadCache(folder / "bad.lst");
            ADD_FAILURE() << c.what;
        } catch (const automation::Error& e) {
            // Every kind of damage is reported under the same error number, so a caller need not
            // tell them apart.
            EXPECT_EQ(e.Number(), 321u) << c.what;
        }
    }
}

// A length of 40000 does not fit the signed 16-bit field, whose largest value is 32767. The failed
// write must leave the earlier cache byte for byte as it was, with no partial file beside it.
TEST_F(StreetListTest, ATextTooLongForTheCacheKeepsThePreviousFile) {
    StreetListFiles::WriteCache(folder / "Street2.lst", {{"ELM", "A"}});
    const std::string before = read("Street2.lst");
    EXPECT_THROW(
        StreetListFiles::WriteCache(folder / "Street2.lst", {{"ELM", std::string(40000, 'M')}}),
        automation::Error);
    EXPECT_EQ(read("Street2.lst"), before);
    EXPECT_FALSE(fs::exists(folder / "Street2.lst.part"));
}

TEST_F(StreetListTest, DelimitedExportQuotesEachFieldAndDoublesInnerQuotes) {
    StreetListFiles::WriteDelimited(folder / "Strtlist.del",
                                    {{"ELM ST", "A, B"}, {"THE \"LOOP\"", "CAFÉ"}});
    // Each street ends with a carriage return and line feed, and É is written as the single byte
    // C9.
    EXPECT_EQ(read("Strtlist.del"), "\"ELM ST\",\"A, B\"\r\n\"THE \"\"LOOP\"\"\",\"CAF\xc9\"\r\n");
    StreetListFiles::WriteDelimited(folder / "none.del", {});
    EXPECT_EQ(read("none.del"), "");
}

TEST(StreetFind, SearchesBelowTheActiveRowThenWraps) {
    const std::vector<Street> rows{
        {"MAIN ST", "MAP1"}, {"OAK ST", "MAP2"}, {"MAIN AVE", "MAP1, MAP3"}, {"ELM", "MAP3"}};
    const struct {
        // Rows count from 1, and 0 means that no row is active, so the search starts at the first.
        std::size_t active;
        const char* text;
        bool matchCase;
        // The number of the matching row, also counted from 1; empty when no row matches.
        std::optional<std::size_t> found;
    } cases[] = {
        {0, "main", false, 1},  // lower case finds upper case without Match Case
        {0, "main", true, {}},  // and nothing with it
        {1, "MAIN", false, 3},  // starts below the active row
        {3, "MAIN", false, 1},  // wraps to the top
        {2, "OAK", false, 2},   // the only match: round to itself
        {0, "MAP3", false, 3},  // found in the maps column
        {3, "MAP3", false, 4}, {4, "PINE", false, {}},  // nowhere
        {9, "ELM", false, 4},  // an active row past the end searches from the top
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreetList::FindRow(rows, c.active, c.text, c.matchCase), c.found)
            << c.active << " " << c.text;
}

}  // namespace
}  // namespace fennick
