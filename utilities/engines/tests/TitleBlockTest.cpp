/*
 * Checks how stored title block settings and a map's statistics become a list of 51 text values,
 * and how the settings are loaded, checked and saved. The tests write texts and offsets into
 * section 4 of a settings file, pass in a map name and a record, and read the values back by
 * index. Index 3 is the map name, 5 to 13 are the neighbours, 16 is the scale and the totals start
 * at 21, so a change of order fails here. The number format is set through static calls, so the
 * test that follows other locales puts the point and comma back at its end.
 */
#include "engines/NumberFormat.h"
#include "engines/TitleBlock.h"

#include <automation/Error.h>
#include <gtest/gtest.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/testing/ProgramLocale.h>

#include <unistd.h>
#include <filesystem>

namespace fennick {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty store. The file is named by process id, so test programs running side
// by side do not share it; within one program the name repeats, and the removal in the destructor
// keeps one test's settings out of the next.
class TitleBlockTest : public ::testing::Test {
  protected:
    TitleBlockTest()
        : file(fs::temp_directory_path() / ("titleblock-" + std::to_string(::getpid()) + ".ini")),
          settings(file) {}
    ~TitleBlockTest() override { fs::remove(file); }

    // Repeated names stay separate entries in the order given, which the test of rounding after
    // each addition depends on.
    MapStatRecord record(std::initializer_list<std::pair<const char*, float>> entries) {
        MapStatRecord r;
        for (const auto& [name, quantity] : entries)
            r.entries.push_back(MapStatEntry{name, quantity});
        return r;
    }
    // Writes all eight offsets, blanks included, so a second call in the same test leaves nothing
    // of the first behind.
    void offsets(std::array<const char*, 8> texts) {
        for (int i = 0; i < 8; ++i)
            settings.WriteText(4, TitleBlockSettings::AdjacentKey(i),
                               texts[static_cast<std::size_t>(i)]);
    }
    // Picks the nine values of the three by three block around the map, read row by row. The
    // record is empty because neighbours come from the map name and the offsets alone.
    std::vector<std::string> neighbours(const std::string& map) {
        const auto v = TitleBlockValues(settings, map, MapStatRecord{});
        return {v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]};
    }

    // Must stay ahead of settings: members are constructed in the order they are declared, and
    // settings is built from this path.
    fs::path file;
    zemtra::ZemtraSettings settings;
};

// An empty store loads as scale "0" with a default dialog title. The first offset's key carries no
// number while the last ends in 7, so the keys cannot be built by simply appending the index.
TEST_F(TitleBlockTest, SettingsKeepTheirKeysAndRefuseAScaleThatIsNoNumber) {
    const TitleBlockSettings first = TitleBlockSettings::Load(settings);
    EXPECT_EQ(first.mapScale, "0");
    EXPECT_EQ(first.dialogTitle, "Edit Attributes");
    EXPECT_EQ(TitleBlockSettings::AdjacentKey(0), "Titlteblock Adjacent");
    EXPECT_EQ(TitleBlockSettings::AdjacentKey(7), "Titlteblock Adjacent7");

    TitleBlockSettings s = first;
    // The blanks around the name must come back untouched; text settings are not trimmed.
    s.system = "  North  ";
    s.mapScale = "12.5";
    s.adjacent[7] = "-1";
    s.Save(settings);
    const TitleBlockSettings back = TitleBlockSettings::Load(settings);
    EXPECT_EQ(back.system, "  North  ");
    EXPECT_EQ(back.mapScale, "12") << "halves go to the even number";
    EXPECT_EQ(settings.ReadText(4, "Titlteblock Adjacent7", ""), "-1");

    // Changed together with each bad scale, so that finding the old name afterwards proves the
    // scale is checked before the first setting is written.
    s.system = "changed";
    for (const char* scale : {"1:250", ""}) {
        s.mapScale = scale;
        EXPECT_THROW(s.Save(settings), automation::Error) << scale;
    }
    EXPECT_EQ(TitleBlockSettings::Load(settings).system, "  North  ") << "nothing written";
}

// The map scale is typed in the locale's form of numbers: its decimal mark alone, and no grouping,
// which is refused with the note every number box gives, where "2.500" under German and "2,500"
// under English were stored as 2 without a word and "1.234,5" refused without one.
TEST_F(TitleBlockTest, TheMapScaleIsReadAsTheLocaleWritesNumbers) {
    constexpr const char* kGrouped = " Grouping marks are not read: type the number without them.";
    const struct {
        const char* locale;
        const char* typed;
        int stored;  // -1: refused
        bool grouped = false;
    } cases[] = {
        {"C", "2500", 2500},
        {"C", "2,500", -1, true},
        {"C", "2.5", 2},
        {"C", "1.234,5", -1, true},
        {"C", "2,5", -1},
        {"de_DE.UTF-8", "2.500", -1, true},
        {"de_DE.UTF-8", "2,5", 2},
        {"de_DE.UTF-8", "1.234,5", -1, true},
        {"de_DE.UTF-8", "2.5", -1},
        {"de_DE.UTF-8", " 2500 ", 2500},
        {"fr_FR.UTF-8", "2 500", -1, true},
        {"fr_FR.UTF-8", "2\u202F500", -1, true},
        {"fr_FR.UTF-8", "3,5", 4},
        {"fr_FR.UTF-8", "2.500", -1, true},
    };
    // Each case types one scale under one locale. The note about grouping is expected only where
    // grouped is set: under C, "2,500" gets it, while "2,5" is refused without it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.typed + "\"");
        // Stops the test if the locale is missing, since the case would otherwise be read with the
        // marks of another one.
        ASSERT_TRUE(NumberFormat::FollowLocale(c.locale)) << "scripts/install-deps.sh";
        // A known scale goes in first, so that a refusal can be seen to leave 100 in place and not
        // the result of an earlier case.
        settings.WriteNumber(4, "Titlteblock Map Scale", 100);
        TitleBlockSettings s;
        s.mapScale = c.typed;
        if (c.stored >= 0) {
            // Ties go to the even number here too: "2,5" under German is stored as 2 and "3,5"
            // under French as 4.
            s.Save(settings);
            EXPECT_EQ(settings.ReadNumber(4, "Titlteblock Map Scale", -1), c.stored);
            continue;
        }
        try {
            s.Save(settings);
            ADD_FAILURE() << "stored";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Description(), "The map scale \"" + std::string(c.typed) +
                                           "\" is not a number." + (c.grouped ? kGrouped : ""));
        }
        EXPECT_EQ(settings.ReadNumber(4, "Titlteblock Map Scale", -1), 100);
    }
    // The last case leaves the French marks in force, and tests that run later in the same process
    // type numbers with a point.
    NumberFormat::UseSeparators('.', ',');
}

// With map 12 the offsets -11 to 11 give 1, 2, 3, 11, then 12 itself in the middle, then 13, 21,
// 22, 23.
TEST_F(TitleBlockTest, NeighboursAreTheMapNumberPlusTheOffsetRoundedDown) {
    offsets({"-11", "-10", "-9", "-1", "1", "9", "10", "11"});
    EXPECT_EQ(neighbours("12"),
              (std::vector<std::string>{"1", "2", "3", "11", "12", "13", "21", "22", "23"}));
    // For map 5: 5 - 5 is 0 and shows as blank, 5 - 10 stays -5, 5 + 1.7 goes down to 6 and 5 -
    // 1.5 down to 3. A blank offset gives a blank neighbour.
    offsets({"-5", "-10", "1.7", "-1.5", "", "", "", ""});
    EXPECT_EQ(neighbours("5"), (std::vector<std::string>{"", "-5", "6", "3", "5", "", "", "", ""}));
    offsets({"1", "", "", "", "", "", "", ""});
    // The name is read as the number 102 for the neighbour, 102 + 1 = 103, but is itself shown
    // with its leading zero.
    const auto v = TitleBlockValues(settings, "0102", MapStatRecord{});
    EXPECT_EQ(v[3], "0102");
    EXPECT_EQ(v[5], "103");
    // The offset of 1 is still stored, so the name has to be read as a number, and "TOTALS" is not
    // one.
    EXPECT_THROW(TitleBlockValues(settings, "TOTALS", MapStatRecord{}), automation::Error);
    offsets({"", "", "", "", "", "", "", ""});
    EXPECT_NO_THROW(TitleBlockValues(settings, "TOTALS", MapStatRecord{}))
        << "no offset: the name is never read as a number";
    EXPECT_EQ(TitleBlockValues(settings, "TOTALS", MapStatRecord{})[16], "100")
        << "a scale never saved is typed as 100";
}

TEST_F(TitleBlockTest, TotalsRoundAfterEachAdditionAndHomesPerMileUseTheRecordsUnit) {
    const auto empty = TitleBlockValues(settings, "7", MapStatRecord{});
    ASSERT_EQ(empty.size(), 51u);
    EXPECT_EQ(empty[21], "0");
    EXPECT_EQ(empty[37], "0.0");

    // Each step rounds to a whole number, so 0 + 0.4 falls back to 0 three times over. Adding
    // first and rounding once would turn 1.2 into 1.
    EXPECT_EQ(TitleBlockTotals::Of(record({{"Vault", 0.4f}, {"Vault", 0.4f}, {"Vault", 0.4f}}))
                  .totals[21],
              0);
    // The tie at 2.5 goes to 2 and the one at 3.5 to 4, both even.
    EXPECT_EQ(TitleBlockTotals::Of(record({{"Riser", 2.5f}})).totals[23], 2);
    EXPECT_EQ(TitleBlockTotals::Of(record({{"Riser", 3.5f}})).totals[23], 4);

    // 10560 feet are two miles, so 120 homes make 60.0 a mile.
    const auto feet = TitleBlockValues(
        settings, "7", record({{"Aerial homes", 120}, {"Aerial meas. (ft)", 10560}, {"Riser", 3}}));
    EXPECT_EQ(feet[21], "10560");
    EXPECT_EQ(feet[31], "120");
    EXPECT_EQ(feet[37], "60.0");
    EXPECT_EQ(feet[50], "3");

    const auto metres =
        TitleBlockTotals::Of(record({{"Aerial homes", 100}, {"Aerial meas. (m)", 1609.344f}}));
    EXPECT_TRUE(metres.metres);
    EXPECT_EQ(metres.HomesPerMile(), "100.0") << "a mile of metres";

    // 100 m are 328.08 ft, and 1000 + 328.08 rounds to 1328. Once feet are present the total is in
    // feet, so the metres flag must be off or homes per mile would use the wrong mile.
    const auto both =
        TitleBlockTotals::Of(record({{"Aerial meas. (ft)", 1000}, {"Aerial meas. (m)", 100}}));
    EXPECT_FALSE(both.metres);
    EXPECT_EQ(both.totals[0], 1328) << "metres turned into feet before adding";
}

// The values are typed into the CAD program's title block, whose attributes read a point.
TEST_F(TitleBlockTest, HomesPerMileKeepThePointUnderACommaDecimalLocale) {
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed()) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    // 125 homes over two miles give 62.5, chosen because its fraction puts the decimal mark to the
    // test.
    const auto values = TitleBlockValues(
        settings, "7", record({{"Aerial homes", 125}, {"Aerial meas. (ft)", 10560}}));
    EXPECT_EQ(values[37], "62.5");
}

TEST_F(TitleBlockTest, AWholeRecordGivesTheFiftyOneValuesWorkedOutByHand) {
    settings.WriteText(4, "Titlteblock System", "North");
    settings.WriteText(4, "Titlteblock City", "Lakeside");
    settings.WriteText(4, "Titlteblock State", "ON");
    settings.WriteText(4, "Titlteblock DrawnBy", "JD");
    settings.WriteText(4, "Titlteblock Date", "2026-12-01");
    settings.WriteNumber(4, "Titlteblock Map Scale", 250);
    settings.WriteText(4, "Titlteblock D-Cable1", "500 QR");
    settings.WriteText(4, "Titlteblock T-Cable1", "750 P3");
    // The sixth offset is blank, which leaves a gap at index 11, between 13 and 22.
    offsets({"-11", "-10", "-9", "-1", "1", "", "10", "11"});
    // Some values gather several entries: the anchors give 2 + 1 = 3 and the two pedestal names 3
    // + 4 = 7. The vaults' 2.5 rounds to 2, and the amplifiers reach no value.
    const MapStatRecord r = record({{"Aerial meas. (ft)", 1000.4f},
                                    {"Strand meas. (ft)", 200.4f},
                                    {"Guy measure (ft)", 50},
                                    {"UG measure (ft)", 300},
                                    {"Conduit meas. (ft)", 140},
                                    {"Distribution (ft)", 900},
                                    {"Trunk (ft)", 400},
                                    {"Fiber (ft)", 120},
                                    {"Aerial homes", 100},
                                    {"Underground homes", 32},
                                    {"Commercial units", 4},
                                    {"Institutional units", 1},
                                    {"Anchor-3", 2},
                                    {"Tree anchor", 1},
                                    {"Pole-to-pole guy", 5},
                                    {"Overhead guy", 6},
                                    {"Joint-use pole", 7},
                                    {"Telephone pole", 0},
                                    {"Power pole", 8},
                                    {"Cable pole", 9},
                                    {"Steel pole", 1},
                                    {"Concrete pole", 2},
                                    {"Pedestal - /\\", 3},
                                    {"Pedestal", 4},
                                    {"Vault", 2.5f},
                                    {"Lockbox", 1},
                                    {"Riser", 3},
                                    {"Amplifier", 9}});
    // Aerial and strand: 1000.4 rounds to 1000, then 1200.4 to 1200. Homes per mile:
    // 132 homes over 1200 + 300 + 140 = 1640 ft, 132 / (1640 / 5280) = 424.98.
    const std::vector<std::string>
        expected =
            {
                "North", "Lakeside",   "ON",  "12",     "",  // 1-5
                "1",     "2",          "3",   "11",     "12",  "13",     "",
                "22",    "23",                                                // 6-14 neighbours
                "JD",    "2026-12-01", "250", "500 QR", "",    "750 P3", "",  // 15-21
                "1200",  "50",         "300", "140",    "900", "0",      "400",
                "0",     "120",        "0",                                        // 22-31
                "100",   "32",         "0",   "0",      "4",   "1",      "425.0",  // 32-38
                "3",     "5",          "6",   "7",      "0",   "8",      "9",
                "1",     "2",          "7",   "2",      "1",   "3",  // 39-51
            };
    EXPECT_EQ(TitleBlockValues(settings, "12", r), expected);
}

}  // namespace
}  // namespace fennick
