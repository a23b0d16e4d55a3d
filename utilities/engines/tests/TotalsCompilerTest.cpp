/*
 * Checks the totals file compiled from several map statistics files: its date line, the text of
 * its quantities, how entries add up and what a failed compile leaves behind. The first tests call
 * the formatting functions with fixed times and numbers. The fixture tests write small source
 * files into a temporary folder, compile them into BOM.TOT and look at the result. The time of
 * compiling is passed in, not taken from the clock, so the expected bytes can be written out in
 * full.
 */
#include <gtest/gtest.h>

#include <automation/Error.h>
#include <zemtra/testing/ProgramLocale.h>

#include <langinfo.h>

#include "MapStatFixtures.h"
#include "engines/MapStatFile.h"
#include "engines/TotalsCompiler.h"

namespace fennick {
namespace {

using testing::BomFixture;
using testing::FixedItemLines;
using testing::ReadBytes;
using testing::TempFolder;

// Takes dates as people write them: std::tm counts years from 1900 and months from 0. The day of
// the week and of the year stay zero, so the result suits only forms that do not use them.
std::tm when(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// The date line reads as the user reads dates: the locale's order of day, month and year with
// its marks, so that 13 December is never "12.13.26" to a German reader.
TEST(TotalsCompilerTest, DateLineFollowsTheLocalesOrderAndMarks) {
    // Only the order and the marks come from the locale's forms. "%Y" still gives the two digits
    // 26, and "%r" adds no AM or PM. Empty forms fall back to month, day, year with slashes and
    // colons.
    const struct {
        const char* dateForm;
        const char* timeForm;
        const char* line;
    } cases[] = {
        {"%m/%d/%Y", "%r", "12/13/26      09:05:03"},        // en_US
        {"%d.%m.%Y", "%T", "13.12.26      09:05:03"},        // de_DE
        {"%d/%m/%y", "%H:%M:%S", "13/12/26      09:05:03"},  // en_GB
        {"%Y-%m-%d", "%H.%M.%S", "26-12-13      09.05.03"},  // sv_SE, fi_FI times
        {"%F", "%T", "26-12-13      09:05:03"},
        {"%D", "%T", "12/13/26      09:05:03"},           // C
        {"%Ey %Om %Od", "%T", "26/12/13      09:05:03"},  // blanks only: the usual mark
        {"", "", "12/13/26      09:05:03"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TotalsCompiler::DateLine(when(2026, 12, 13, 9, 5, 3),
                                           DateMarks::FromForms(c.dateForm, c.timeForm)),
                  c.line)
            << c.dateForm;
    }
}

TEST(TotalsCompilerTest, DateLineAndQuantitiesInTheTotalsFileForm) {
    // The date is padded to 14 characters so that the time starts in the same column: six blanks
    // follow "12/12/26" and eight follow "1/2/27".
    EXPECT_EQ(TotalsCompiler::DateLine(when(2026, 12, 12, 9, 5, 3)), "12/12/26      09:05:03");
    EXPECT_EQ(TotalsCompiler::DateLine(when(2027, 1, 2, 23, 0, 0)), "1/2/27        23:00:00");
    EXPECT_EQ(TotalsCompiler::DateLine(when(2026, 12, 12, 9, 5, 3), {'.', '.'}),
              "12.12.26      09.05.03")
        << "the system's marks";
    // A number takes a blank or a minus in front and a blank behind, with no zero before the
    // point. Seven significant digits are kept: 1234567 is written out, while 12345678 becomes
    // 1.234568E+07.
    const std::pair<float, const char*> cases[] = {
        {0, " 0 "},         {2.5f, " 2.5 "},         {-3, "-3 "},
        {0.5f, " .5 "},     {1234567, " 1234567 "},  {12345678, " 1.234568E+07 "},
        {1e-5f, " 1E-05 "}, {1500.25f, " 1500.25 "}, {-0.25f, "-.25 "},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(TotalsCompiler::QuantityText(value), text) << value;
    }
}

TEST(TotalsCompilerTest, TotalsKeepThePointUnderACommaDecimalLocale) {
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed()) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    // Quantities are written and read with a point whatever the locale, so a totals file made
    // under one locale can be read under another. Only the date line follows the user's form.
    EXPECT_EQ(TotalsCompiler::QuantityText(1500.25f), " 1500.25 ");
    EXPECT_DOUBLE_EQ(MapStatFile::ReadValue("1500.25"), 1500.25);
    EXPECT_EQ(
        TotalsCompiler::DateLine(when(2026, 12, 13, 9, 5, 3),
                                 DateMarks::FromForms(nl_langinfo(D_FMT), nl_langinfo(T_FMT))),
        "13.12.26      09:05:03")
        << "the date as the German reader reads it";
}

// Starts each test with two source files that overlap in part: some items are in both, some in
// one, and T2 17 is a named item in both.
class TotalsCompilerFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        BomFixture a;
        a.quantities = {{"AIR", "2"}, {"AHS", "120.5"}, {"FM-AR", "1500.25"}, {"TLEN", "30"}};
        a.valued = {{"PAD 3", "4"}, {"T2 17", "2"}, {"", "5"}};
        a.Write(folder / "north.bom");
        BomFixture b;
        b.date = "Friday, December 11, 2026 at 4:00:00 PM";
        b.quantities = {{"AIR", "3"}, {"AHS", ".25"}, {"TLEN", "-10"}};
        b.valued = {{"T2 17", "1"}, {"EQ 10", "6"}};
        std::string text = b.Text();
        // The line ends in the pattern make it match COMM only as a whole line, 2 + 4 + 2 = 8
        // characters. The renamed item keeps its place among the fixed positions, so it still adds
        // to the same total.
        text.replace(text.find("\r\nCOMM\r\n"), 8, "\r\nCOMMX\r\n");  // the second file names it
        BomFixture::WriteBytes(folder / "south.bom", text);
    }

    std::filesystem::path totals() const { return folder / "BOM.TOT"; }

    TempFolder folder;
};

TEST_F(TotalsCompilerFiles, TwoFilesAddUpByPositionThenByName) {
    // A totals file and a file of another kind among the chosen add nothing.
    BomFixture::WriteBytes(folder / "old.tot", "Orvane Map Stat Total File\r\nx\r\nAIR\r\n100\r\n");
    BomFixture::WriteBytes(folder / "notes.bom", "Notes\r\n");
    TotalsCompiler::Compile(
        {folder / "north.bom", folder / "old.tot", folder / "south.bom", folder / "notes.bom"},
        totals(), when(2026, 12, 12, 14, 30, 0));

    // AIR is 2 + 3, AHS 120.5 + .25 and TLEN 30 - 10; FM-AR is in the first file only.
    const std::map<std::string, std::string> sums = {
        {"AIR", " 5 "}, {"AHS", " 120.75 "}, {"FM-AR", " 1500.25 "}, {"TLEN", " 20 "}};
    std::string expected = "Orvane Map Stat Total File\r\n12/12/26      14:30:00\r\n";
    for (std::size_t p = 0; p < 100; ++p) {
        const std::string& item = FixedItemLines()[p];
        const auto sum = sums.find(item);
        // The position called COMM in north.bom ends up as COMMX, because the name from the later
        // file replaces the earlier one.
        expected += (item == "COMM" ? "COMMX" : item) + "\r\n" +
                    (sum == sums.end() ? " 0 " : sum->second) + "\r\n";
    }
    // Only the 101st and 102nd pairs of the files (AHSP, UHSP) open the named part, then the
    // valued items; the empty name adds to the unwritten position and is lost.
    expected += "AHSP\r\n 0 \r\nUHSP\r\n 0 \r\nPAD 3\r\n 4 \r\nT2 17\r\n 3 \r\nEQ 10\r\n 6 \r\n";
    EXPECT_EQ(ReadBytes(totals()), expected);

    const MapStatRecord read = MapStatFile::Read(totals(), "src");
    // The 100 fixed positions and the five named entries AHSP, UHSP, PAD 3, T2 17 and EQ 10.
    EXPECT_EQ(read.EntryCount(), 105);
    EXPECT_FLOAT_EQ(read.GraphValue(0), 120.75f);
}

// The fixed part is written in full even when no file has given its positions a name: each becomes
// an empty line and a 0.
TEST_F(TotalsCompilerFiles, NoFileChosenWritesAHundredEmptyEntries) {
    TotalsCompiler::Compile({}, totals(), when(2026, 1, 1, 0, 0, 0));
    std::string expected = "Orvane Map Stat Total File\r\n1/1/26        00:00:00\r\n";
    for (int p = 0; p < 100; ++p) {
        expected += "\r\n 0 \r\n";
    }
    EXPECT_EQ(ReadBytes(totals()), expected);
}

TEST_F(TotalsCompilerFiles, AFailedCompileLeavesTheOldTotalsWhole) {
    BomFixture::WriteBytes(totals(), "old totals");
    // Ends after its first pair, so the compiler runs out of lines while it still expects fixed
    // positions.
    BomFixture::WriteBytes(folder / "short.bom", "Orvane Map Stat File\r\nd\r\nAIR\r\n1\r\n");
    std::string many = BomFixture().Text();
    // With AHSP and UHSP, one named entry more than the totals file may hold.
    const int named = TotalsCompiler::MaxPositions - TotalsCompiler::FixedPositions + 1;
    // AHSP and UHSP already take two of the named entries, hence named - 2 more. Each name
    // differs, as equal names would be added together and take up one place.
    for (int i = 0; i < named - 2; ++i) {
        many += "T2 " + std::to_string(i) + "\r\n1\r\n";
    }
    BomFixture::WriteBytes(folder / "many.bom", many);
    std::filesystem::create_directory(folder / "blocked");
    std::filesystem::create_directory(folder / "folder.bom");
    // 1E39 is beyond the largest float, about 3.4E38, so this file fails while it is read. The
    // 3E38 below fits by itself and fails only when the same file is added twice.
    BomFixture huge;
    huge.quantities = {{"AIR", "1E39"}};
    huge.Write(folder / "huge.bom");
    BomFixture big;
    big.quantities = {{"AIR", "3E38"}};
    big.Write(folder / "big.bom");

    struct Case {
        std::vector<std::filesystem::path> files;
        std::filesystem::path target;
        std::uint32_t number;
        std::string says;
    };
    const Case cases[] = {
        {{folder / "north.bom", folder / "missing.bom"}, totals(), 53, "missing.bom"},
        {{folder / "folder.bom"}, totals(), 75, "folder.bom\" is a folder"},
        {{folder / "north.bom", folder / "huge.bom"},
         totals(),
         automation::platform_error::Overflow,
         "\"1E39\" on line 4 of huge.bom is too large"},
        {{folder / "big.bom", folder / "big.bom"},
         totals(),
         automation::platform_error::Overflow,
         "the total of AIR is too large"},
        {{folder / "short.bom"}, totals(), automation::platform_error::InputPastEndOfFile, ""},
        {{folder / "many.bom"}, totals(), automation::platform_error::SubscriptOutOfRange, ""},
        {{folder / "north.bom"},
         folder / "blocked",
         automation::platform_error::PathFileAccess,
         ""},
    };
    // The old totals are compared after every case, including the one that aims at a folder
    // instead, so a failure names the case that touched them.
    for (const Case& c : cases) {
        try {
            TotalsCompiler::Compile(c.files, c.target, when(2026, 1, 1, 0, 0, 0));
            ADD_FAILURE() << "compiled into " << c.target;
        } catch (const automation::Error& error) {
            EXPECT_EQ(error.Number(), c.number) << error.Description();
            EXPECT_EQ(error.Source(), TotalsCompiler::Source);
            EXPECT_NE(error.Description().find(c.says), std::string::npos) << error.Description();
        }
        EXPECT_EQ(ReadBytes(totals()), "old totals");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "BOM.TOT.tmp"));

    // One fewer still fits, and the totals file it makes can be read.
    many.resize(many.rfind("T2 " + std::to_string(named - 3)));
    BomFixture::WriteBytes(folder / "many.bom", many);
    // The last name, numbered named - 3, has been cut off with its quantity, so the entries now
    // fill the table exactly.
    TotalsCompiler::Compile({folder / "many.bom"}, totals(), when(2026, 1, 1, 0, 0, 0));
    EXPECT_EQ(MapStatFile::Read(totals(), "src").EntryCount(), TotalsCompiler::MaxPositions);
}

}  // namespace
}  // namespace fennick
