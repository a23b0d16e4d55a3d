/*
 * Checks how MapStatFile::Read turns a map statistics file into a MapStatRecord. The file has a
 * heading, a date line and then pairs of an item line and a quantity line; the item gives name,
 * category and graph slot, and ReadValue shows how a quantity line becomes a number. Tests write
 * their input into a TempFolder, through BomFixture or as raw bytes, and expect refused files to
 * throw automation::Error.
 */
#include <gtest/gtest.h>

#include <automation/Error.h>

#include "MapStatFixtures.h"
#include "engines/MapStatFile.h"

namespace fennick {
namespace {

using testing::BomFixture;
using testing::TempFolder;

TEST(MapStatFileTest, QuantityLinesReadTheNumberAtTheirStart) {
    // Reading stops at the first character that can't continue the number, skips blanks and tabs,
    // accepts D as an exponent and takes &H and &O as hexadecimal and octal. &HFFFF counts as a
    // signed 16-bit value, hence -1. Text with no number at its start gives 0, not an error.
    const std::pair<const char*, double> cases[] = {
        {"12", 12},    {"2.5", 2.5},    {" 1 2 . 5 ", 12.5}, {"\t-3", -3},
        {".5", 0.5},   {"1.5E3", 1500}, {"2e-2", 0.02},      {"1D2", 100},
        {"12abc", 12}, {"1,5", 1},      {"abc", 0},          {"", 0},
        {"-", 0},      {"&H1F", 31},    {"&HFFFF", -1},      {"&O17", 15},
        {"&h10", 16},  {"3E", 3},       {"+7", 7},           {"1.2.3", 1.2},
    };
    for (const auto& [line, value] : cases) {
        EXPECT_DOUBLE_EQ(MapStatFile::ReadValue(line), value) << '"' << line << '"';
    }
}

TEST(MapStatFileTest, ReadsEntriesInFileOrderWithNamesCategoriesAndGraphSlots) {
    TempFolder folder;
    BomFixture bom;
    bom.quantities = {{"AIR", "2"}, {"AHS", "120"}, {"AHSP", "140"}, {"FM-AR", "1500.5"}};
    bom.valued = {{"PAD 3", "4"}, {"AHS", "7"}};  // a second homes line takes over the chart
    bom.Write(folder / "Map1.bom");

    const MapStatRecord record = MapStatFile::Read(folder / "Map1.bom", "src");
    EXPECT_EQ(record.compiled, "Data was last compiled: " + bom.date);
    // The 102 fixed pairs come first, so the two valued pairs land at 102 and 103, and AHSP, the
    // last but one fixed line, at 100.
    ASSERT_EQ(record.EntryCount(), 104);
    EXPECT_EQ(record.entries[0].name, "Airport");
    EXPECT_FLOAT_EQ(record.entries[0].quantity, 2);
    EXPECT_EQ(record.entries[100].name, "Aerial homes passed");
    EXPECT_EQ(record.entries[102].name, "PAD 3");
    EXPECT_EQ(record.entries[102].category, ItemCategory::Electronics);
    EXPECT_FLOAT_EQ(record.GraphValue(0), 7);  // the later AHS, never AHSP
    EXPECT_FLOAT_EQ(record.GraphValue(2), 1500.5f);
    EXPECT_FLOAT_EQ(record.GraphValue(5), 0);
}

TEST(MapStatFileTest, EachReadStartsFromAFreshRecord) {
    // A slot read again from a shorter file without homes must not keep the earlier file's
    // entries or its homes value.
    TempFolder folder;
    BomFixture first;
    first.quantities = {{"AHS", "50"}};
    first.Write(folder / "a.bom");
    BomFixture::WriteBytes(folder / "b.bom", "Orvane Map Stat File\r\ndate\r\nAIR\r\n1\r\n");

    MapStatRecord slot = MapStatFile::Read(folder / "a.bom", "src");
    EXPECT_FLOAT_EQ(slot.GraphValue(0), 50);
    slot = MapStatFile::Read(folder / "b.bom", "src");
    EXPECT_EQ(slot.EntryCount(), 1);
    EXPECT_FLOAT_EQ(slot.GraphValue(0), 0);
}

TEST(MapStatFileTest, HeadersEmptyFilesAndAMissingLastQuantity) {
    TempFolder folder;
    // The total file's heading is accepted too, and a file with no pairs is valid with zero
    // entries.
    BomFixture::WriteBytes(folder / "BOM.TOT", "Orvane Map Stat Total File\r\n5/1/26\r\n");
    const MapStatRecord totals = MapStatFile::Read(folder / "BOM.TOT", "src");
    EXPECT_EQ(totals.EntryCount(), 0);
    EXPECT_EQ(totals.compiled, "Data was last compiled: 5/1/26");

    // LF-only lines read as well; an item line without its quantity reads its own text.
    BomFixture::WriteBytes(folder / "lf.bom", "Orvane Map Stat File\nd\nUS1\n3\n12 Oak\n");
    const MapStatRecord lf = MapStatFile::Read(folder / "lf.bom", "src");
    ASSERT_EQ(lf.EntryCount(), 2);
    EXPECT_FLOAT_EQ(lf.entries[0].quantity, 3);
    EXPECT_EQ(lf.entries[1].name, "12 Oak");
    EXPECT_FLOAT_EQ(lf.entries[1].quantity, 12);

    // Windows-1252 names come out as UTF-8.
    BomFixture::WriteBytes(folder / "ansi.bom", "Orvane Map Stat File\r\nd\r\nCaf\xE9\r\n1\r\n");
    EXPECT_EQ(MapStatFile::Read(folder / "ansi.bom", "src").entries[0].name, "Caf\u00E9");
}

TEST(MapStatFileTest, FilesThatAreNoMapStatisticsAreRefused) {
    TempFolder folder;
    // The heading is compared with case, so a lower-case one is refused.
    BomFixture::WriteBytes(folder / "x.bom", "orvane map stat file\r\nd\r\n");
    BomFixture::WriteBytes(folder / "empty.bom", "");
    std::string big = "Orvane Map Stat File\r\nd\r\n";
    // The loop includes MaxEntries itself and so writes one pair too many, the smallest count that
    // must be refused.
    for (int i = 0; i <= MapStatRecord::MaxEntries; ++i) {
        big += "US1\r\n1\r\n";
    }
    BomFixture::WriteBytes(folder / "big.bom", big);
    for (const char* name : {"x.bom", "empty.bom", "big.bom"}) {
        try {
            MapStatFile::Read(folder / name, "Fennicks.frmBOM.OpenStat");
            ADD_FAILURE() << name << " was read";
        } catch (const automation::Error& error) {
            EXPECT_EQ(error.Number(), MapStatFile::ErrNotValid) << name;
            // Searching backwards from position 0 can match only at the start, so the description
            // may go on after the fixed text.
            EXPECT_EQ(error.Description().rfind(MapStatFile::NotValid, 0), 0u) << name;
        }
    }
    // Exactly the most entries fit.
    big.resize(big.size() - std::string("US1\r\n1\r\n").size());
    BomFixture::WriteBytes(folder / "full.bom", big);
    EXPECT_EQ(MapStatFile::Read(folder / "full.bom", "src").EntryCount(), MapStatRecord::MaxEntries);
}

TEST(MapStatFileTest, FilesThatCannotBeReadAreNamedWithTheirProblem) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder.bom");
    const std::pair<const char*, std::string> cases[] = {
        {"missing.bom", "53 The file \"" + (folder / "missing.bom").string() + "\" does not exist."},
        {"folder.bom",
         "75 The file \"" + (folder / "folder.bom").string() + "\" is a folder, not a file."},
    };
    for (const auto& [name, says] : cases) {
        try {
            MapStatFile::Read(folder / name, "src");
            ADD_FAILURE() << name << " was read";
        } catch (const automation::Error& error) {
            // Number and description are joined into one string, so a single comparison covers
            // both.
            EXPECT_EQ(std::to_string(error.Number()) + " " + error.Description(), says);
        }
    }
}

// A byte-order mark says the file is UTF-8; a quantity too large for a Single is named and read
// as 0 while the rest of the file is read.
TEST(MapStatFileTest, AByteOrderMarkIsReadAndAnOverflowingQuantityIsNamedAndSkipped) {
    TempFolder folder;
    // The mark must be taken off before the heading is compared. 1E39 fits a double but not a
    // Single, whose largest value is about 3.4E38; -1e400 is beyond a double as well.
    BomFixture::WriteBytes(folder / "bom.bom", "\xEF\xBB\xBFOrvane Map Stat File\r\nd\r\n"
                                               "Caf\xC3\xA9\r\n1E39\r\nAIR\r\n-1e400\r\nUS1\r\n3\r\n");
    const MapStatRecord record = MapStatFile::Read(folder / "bom.bom", "src");
    ASSERT_EQ(record.EntryCount(), 3);
    EXPECT_EQ(record.entries[0].name, "Caf\u00E9");
    EXPECT_EQ(record.entries[0].quantity, 0);
    EXPECT_EQ(record.entries[1].quantity, 0);
    EXPECT_EQ(record.entries[2].quantity, 3);
    EXPECT_EQ(record.notes,
              (std::vector<std::string>{
                  "Line 4: the quantity \"1E39\" of Caf\u00E9 is too large and reads as 0.",
                  "Line 6: the quantity \"-1e400\" of AIR is too large and reads as 0."}));
}

}  // namespace
}  // namespace fennick
