/*
 * Checks the two ways MapStatList presents a MapStatRecord: Build makes the rows of a list, and
 * WriteDelimited writes quoted names and counts to a file. Both filter by the record's view and a
 * flag for zeros and round quantities to whole counts, but Build sorts longer lists while the file
 * keeps the record's order. The records are made in memory by record(), so no statistics file is
 * read.
 */
#include <gtest/gtest.h>

#include <automation/Error.h>

#include <zemtra/tests/InChild.h>

#include "MapStatFixtures.h"
#include "engines/MapStatList.h"

namespace fennick {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using C = ItemCategory;

MapStatRecord record(std::vector<MapStatEntry> entries, int view = ViewAll) {
    MapStatRecord r;
    r.entries = std::move(entries);
    r.view = view;
    return r;
}

std::vector<std::string> names(const std::vector<MapStatListRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        out.push_back(row.name);
    }
    return out;
}

TEST(MapStatListTest, MoreThanThreeRowsSortInCharacterCodesThreeOrFewerKeepFileOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(names(MapStatList::Build(record({{"C", 1}, {"A", 1}, {"B", 1}}), false)),
              V({"C", "A", "B"}));
    EXPECT_EQ(names(MapStatList::Build(record({{"D", 1}, {"C", 1}, {"B", 1}, {"A", 1}}), false)),
              V({"A", "B", "C", "D"}));
    // Comparing UTF-8 bytes would put C3 before E2, and so the accented word before the euro sign;
    // in the code page they are E9 and 80, which gives the order expected here. Digits come before
    // capitals, and capitals before small letters.
    EXPECT_EQ(names(MapStatList::Build(record({{"apple", 1},
                                               {"Zebra", 1},
                                               {"banana", 1},
                                               {"Apple", 1},
                                               {"\xC3\xA9t\xC3\xA9", 1},
                                               {"\xE2\x82\xAC", 1},
                                               {"10", 1}}),
                                       false)),
              V({"10", "Apple", "Zebra", "apple", "banana", "\xE2\x82\xAC", "\xC3\xA9t\xC3\xA9"}))
        << "the euro sign is 0x80 in the files' code page, before the accented letters";
    // Counts travel with their names.
    const auto rows =
        MapStatList::Build(record({{"d", 4}, {"c", 3}, {"b", 2}, {"a", 1}, {"e", 5}}), false);
    // Counts equal the letter's place, a = 1 to e = 5, so a name sorted without its count would
    // show.
    for (const auto& row : rows) {
        EXPECT_EQ(row.count, row.name[0] - 'a' + 1);
    }
}

TEST(MapStatListTest, ViewsAndShowZerosFilterAndCountsRoundHalfToEven) {
    const MapStatRecord all = record({{"Zero", 0, C::Base},
                                      {"Small", 0.4f, C::Base},
                                      {"Half", 0.5f, C::Strand},
                                      {"OneHalf", 1.5f, C::Strand},
                                      {"TwoHalf", 2.5f, C::Other},
                                      {"Minus", -1.5f, C::Other}});
    struct Case {
        int view;
        bool showZeros;
        std::vector<std::pair<std::string, int>> rows;  // file order, three or fewer
    };
    // Views 1, 2 and 5 pick Base, Strand and Other; no entry here belongs to view 3, and the graph
    // views list no rows. Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 give 2, and
    // -1.5 gives -2. Without zeros a row is dropped by its quantity, not by its rounded count.
    const Case cases[] = {
        {1, false, {{"Small", 0}}},  // 0.4 is listed as 0 without Show Zeros
        {1, true, {{"Zero", 0}, {"Small", 0}}},
        {2, false, {{"Half", 0}, {"OneHalf", 2}}},
        {5, false, {{"TwoHalf", 2}, {"Minus", -2}}},
        {3, true, {}},
        {ViewGraphFeet, true, {}},
        {ViewGraphMetres, false, {}},
    };
    for (const Case& c : cases) {
        MapStatRecord r = all;
        r.view = c.view;
        std::vector<std::pair<std::string, int>> got;
        for (const auto& row : MapStatList::Build(r, c.showZeros)) {
            got.emplace_back(row.name, row.count);
        }
        EXPECT_EQ(got, c.rows) << "view " << c.view << " zeros " << c.showZeros;
    }
    EXPECT_EQ(MapStatList::Build(all, false).size(), 5u);
    // 3e9 is more than a 32-bit int holds (2147483647), so it raises an error instead of giving a
    // wrong count.
    EXPECT_THROW(MapStatList::Count(3e9f), automation::Error);
}

TEST(MapStatListTest, DelimitedFileKeepsFileOrderQuotesNamesAndDropsZeroCounts) {
    TempFolder folder;
    const MapStatRecord r = record({{"Zebra", 3, C::Base},
                                    {"Airport", 2.5f, C::Base},
                                    {"Small", 0.4f, C::Base},
                                    {"Zero", 0, C::Base},
                                    {"12\" riser", 1, C::Strand},
                                    {"Caf\xC3\xA9", -7, C::Other}});
    MapStatList::WriteDelimited(r, false, folder / "BOM.DEL", "src");
    // Here the rounded count decides, so Small (0.4) is dropped although Build lists it as 0.
    // Quotes inside a name are doubled, and names are written in Windows-1252, with the accented
    // letter as the single byte E9.
    EXPECT_EQ(ReadBytes(folder / "BOM.DEL"),
              "\"Zebra\",3\r\n\"Airport\",2\r\n\"12\"\" riser\",1\r\n\"Caf\xE9\",-7\r\n");

    MapStatRecord base = r;
    base.view = 1;
    MapStatList::WriteDelimited(base, true, folder / "BOM.DEL", "src");
    EXPECT_EQ(ReadBytes(folder / "BOM.DEL"),
              "\"Zebra\",3\r\n\"Airport\",2\r\n\"Small\",0\r\n\"Zero\",0\r\n");

    // Both ways to no rows, a graph view and a record without entries, must leave an empty file
    // and not the rows written above.
    for (int view : {int(ViewGraphFeet), 1}) {
        MapStatRecord empty = view == 1 ? record({}, 1) : r;
        empty.view = view;
        MapStatList::WriteDelimited(empty, false, folder / "BOM.DEL", "src");
        EXPECT_EQ(ReadBytes(folder / "BOM.DEL"), "") << view;
    }
}

TEST(MapStatListTest, AFailedDelimitedSaveLeavesTheOldFile) {
    TempFolder folder;
    testing::BomFixture::WriteBytes(folder / "BOM.DEL", "old");
    std::filesystem::create_directory(folder / "BOM.DEL.tmp");  // the user's, in the way of none
    // No room for a single byte, as on a full disk.
    EXPECT_EQ(zemtra::testing::OnAFullDisk(0,
                                           [&]() -> std::string {
                                               // The returned text carries the result out: empty
                                               // when the save raised the error, "written" when it
                                               // went through.
                                               try {
                                                   MapStatList::WriteDelimited(
                                                       record({{"A", 1}}), false,
                                                       folder / "BOM.DEL", "src");
                                               } catch (const automation::Error&) {
                                                   return {};
                                               }
                                               return "written";
                                           }),
              "");
    // The new text must not go straight into BOM.DEL, or its old content would already be gone
    // when the write fails.
    EXPECT_EQ(ReadBytes(folder / "BOM.DEL"), "old");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "BOM.DEL.tmp"));
}

}  // namespace
}  // namespace fennick
