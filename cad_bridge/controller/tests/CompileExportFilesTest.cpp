/*
 * Drives CompileExportFiles from three extract files, A, B and D, to the two files it writes for a
 * drawing: map statistics under BOM and a street list under Streets. The fixture writes the
 * extracts under a common stem, and ReadBom parses the statistics back while checking their
 * format, so a test that reads them through it also checks the layout. The failure tests first
 * compile a good drawing, then break the input and compare the earlier output byte for byte. Two
 * further tests cover the folder for the extracts and the date line.
 */
#include <gtest/gtest.h>

#include <locale.h>
#include <sys/stat.h>

#include <ctime>
#include <map>
#include <sstream>

#include <automation/Error.h>

#include "BridgeFolders.h"
#include "controller/CompileExportFiles.h"
#include "engines/MapStatRecord.h"
#include "engines/TotalsCompiler.h"

namespace welmar {
namespace {

namespace fs = std::filesystem;

// The item names every map statistics file lists first, in the readers' order.
std::vector<std::string> FixedItems() {
    std::vector<std::string> items;
    std::istringstream codes(
        "AIR AM1 AM2 AM3 AMP ANC ANH ANK ANN APT BSP BUA BUI CEM CHC CON DCR DIR DL1 DL2 EQ1 EQ2 "
        "EXT FIG FUS GRO HEA HOS HTT HUB JOI LE1 LE2 LIG LOC MAN NOD OHG PAN PEA PED PIN POL POW "
        "PPG PSN PSP PSS PUS REC RIS ROA ROC SCL SP2 SP3 SPL SPM STE SWA SWN TER TOW TRA TRE TRF "
        "TVP US0 US1 US2 US3 US4 US5 US6 US7 US8 US9 VLT");
    for (std::string code; codes >> code;)
        items.push_back(code);
    for (const char* prefix : {"FM-", "MM-"}) {
        for (const char* code : {"AR", "CO", "UG", "GU", "ST", "RE"})
            items.push_back(std::string(prefix) + code);
    }
    for (const char* code : {"AHS", "COMM", "INST", "UHS", "DFTG", "DLEN", "LFTG", "LLEN", "TFTG",
                             "TLEN", "AHSP", "UHSP"})
        items.push_back(code);
    return items;
}

// A record of extract B: 22 fields, quoted character fields empty and numbers 0 unless given.
std::string Record(std::map<int, std::string> given) {
    std::string line;
    for (int i = 0; i < 22; ++i) {
        // Fields count from 0: field 0 and fields 13 to 19 hold characters, the other fourteen
        // hold numbers.
        const bool character = i == 0 || (i >= 13 && i <= 19);
        const auto found = given.find(i);
        line += (i ? "," : "") + (found != given.end() ? found->second : character ? "''" : "0");
    }
    return line + "\r\n";
}

// The pairs of a map statistics file, checked against what its readers rely on: the header,
// lines ended by CR LF, item and quantity lines in pairs, the fixed items first and in order,
// quantities in plain decimal notation with ".", at most 750 pairs.
std::vector<std::pair<std::string, std::string>> ReadBom(const fs::path& file) {
    const std::string text = testing_support::BridgeFolders::ReadFile(file);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        // The expectation above does not end the function. Going on with npos would wrap end + 2
        // round to 1 and scan the same text again without end.
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    EXPECT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.at(0), "Orvane Map Stat File");
    EXPECT_EQ(lines.size() % 2, 0u);
    std::vector<std::pair<std::string, std::string>> pairs;
    // Pairs start at the third line; the title and the line after it come first.
    for (std::size_t i = 2; i + 1 < lines.size(); i += 2) {
        const std::string& quantity = lines[i + 1];
        EXPECT_EQ(quantity.find_first_not_of("-0123456789."), std::string::npos) << quantity;
        // The first digit must stand at position 0, so a quantity such as "-5" or ".5" fails here
        // although the check above lets its characters pass.
        EXPECT_EQ(quantity.find_first_of("0123456789"), 0u) << quantity;
        pairs.emplace_back(lines[i], quantity);
    }
    const auto fixed = FixedItems();
    EXPECT_GE(pairs.size(), fixed.size());
    EXPECT_LE(pairs.size(), static_cast<std::size_t>(fennick::MapStatRecord::MaxEntries));
    // Bounded by both lists, because a file that is too short has only been reported above, not
    // stopped.
    for (std::size_t i = 0; i < fixed.size() && i < pairs.size(); ++i)
        EXPECT_EQ(pairs[i].first, fixed[i]);
    return pairs;
}

class CompileExportFilesTest : public testing_support::BridgeFolders {
  protected:
    std::string Stem() const { return (Root() / "extracts" / "ORVExtract_").string(); }
    // Rewrites all three extracts, which also brings back one that an earlier step removed.
    void Extracts(const std::string& a, const std::string& b, const std::string& d) {
        WriteFile(Stem() + "A.txt", a);
        WriteFile(Stem() + "B.txt", b);
        WriteFile(Stem() + "D.txt", d);
    }
    void Compile(const std::string& drawing) { CompileExportFiles(drawing, Stem(), Data()); }
    fs::path Bom(const std::string& name) const { return Data("BOM/" + name + ".bom"); }
    fs::path Streets(const std::string& name) const { return Data("Streets/" + name + ".txt"); }
};

TEST_F(CompileExportFilesTest, ADrawingGivesTheMapStatisticsTheReadersExpect) {
    // Extract A counts whole names: blanks around TRF are dropped, while "amp" and "XYZ" count for
    // nothing. In B, 'M-AR' and 'm-AR' both feed FM-AR, 120.5 + 1 = 121.5, but 'M-ar' and 'M-xx'
    // do not. Field 1 goes to the FM items and field 2 to the MM items.
    Extracts("AMP\r\n  TRF \r\nAMP\r\namp\r\nXYZ\r\n",
             Record({{0, "'M-AR'"}, {1, "120.5"}}) + Record({{0, "'m-AR'"}, {1, "1"}}) +
                 Record({{0, "'M-UG'"}, {2, "30.25"}}) + Record({{0, "'M-ST'"}}) +
                 Record({{0, "'M-xx'"}, {1, "5"}}) + Record({{0, "'M-ar'"}, {1, "5"}}) +
                 Record({{3, "4"}, {7, "250"}}) + Record({{7, "100.75"}}) +
                 Record({{13, "'16'"}, {14, "'X'"}}) + Record({{13, "'16'"}}) +
                 Record({{13, "'8'"}}) + Record({{17, "'Tap'"}}) + Record({{17, "'tap'"}}) +
                 Record({{20, "3"}, {21, "9"}}) + Record({{21, "2"}}) +
                 Record({{15, "'P6'"}, {16, "'E12'"}}) + Record({{15, "'P'"}}),
             "'MAIN ST'\r\n'OAK AVE'\r\n");
    Compile("Town.dwg");

    // DFTG is expected to be 100.75 and not the sum 350.75, and UHSP 2 and not 11, so these fields
    // do not add up over records. The zeros in later records leave AHSP at 3.
    std::map<std::string, std::string> values = {
        {"AMP", "2"}, {"TRF", "1"},       {"FM-AR", "121.5"}, {"MM-UG", "30.25"},
        {"AHS", "4"}, {"DFTG", "100.75"}, {"AHSP", "3"},      {"UHSP", "2"},
    };
    std::string expected = "Orvane Map Stat File\r\n";
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& item : FixedItems())
        pairs.emplace_back(item, values.count(item) ? values[item] : "0");
    // One pair for each distinct value, with the number of records that hold it. Fields 13, 15, 16
    // and 17 give DCVAL, PAD, EQ and T2, in that order; 'X' in field 14 gives no pair. Within a
    // group the values stand as first met, 'P6' before 'P', and case keeps 'Tap' and 'tap' apart.
    const std::vector<std::pair<std::string, std::string>> groups = {
        {"DCVAL '16'", "2"}, {"DCVAL '8'", "1"}, {"PAD 'P6'", "1"}, {"PAD 'P'", "1"},
        {"EQ 'E12'", "1"},   {"T2 'Tap'", "1"},  {"T2 'tap'", "1"},
    };
    pairs.insert(pairs.end(), groups.begin(), groups.end());
    const auto read = ReadBom(Bom("Town"));
    for (std::size_t i = 0; i < read.size() && i < pairs.size(); ++i)
        EXPECT_EQ(read[i], pairs[i]) << i;
    // The loop stops at the shorter list, so only this check notices missing or surplus pairs.
    EXPECT_EQ(read.size(), pairs.size());
    EXPECT_EQ(ReadFile(Streets("Town")), "'MAIN ST'\r\n'OAK AVE'\r\n");
}

// A character field is filled from three characters on, counted as the extract stores them, one
// byte each: a letter beyond ASCII is one character, however many bytes it takes once read.
TEST_F(CompileExportFilesTest, AFieldIsFilledByItsCharactersNotItsBytes) {
    // The first and third values have two characters each and must not count, though in UTF-8 they
    // would take three and four bytes. Only the quoted letter reaches three characters, and it is
    // written back as the single byte it came from.
    Extracts("", Record({{13, "'\xE9"}}) + Record({{13, "'\xE9'"}}) + Record({{15, "\xDF\xE9"}}),
             "");
    Compile("Town.dwg");
    const auto read = ReadBom(Bom("Town"));
    const std::vector<std::pair<std::string, std::string>> groups(
        read.begin() + static_cast<std::ptrdiff_t>(FixedItems().size()), read.end());
    EXPECT_EQ(groups, (std::vector<std::pair<std::string, std::string>>{{"DCVAL '\xE9'", "1"}}));
}

TEST_F(CompileExportFilesTest, EmptyExtractsGiveZeroForEveryFixedItem) {
    Extracts("", "", "");
    Compile("Untitled");
    const auto pairs = ReadBom(Bom("Untitled"));
    EXPECT_EQ(pairs.size(), 102u);
    for (const auto& [item, quantity] : pairs)
        EXPECT_EQ(quantity, "0") << item;
    EXPECT_TRUE(fs::exists(Streets("Untitled")));
}

TEST_F(CompileExportFilesTest, OnlyTheBaseNameOfTheDrawingNamesTheFiles) {
    Extracts("AMP\r\n", "", "'ELM'\r\n");
    // Both backslash and slash separate folders, and the extension is dropped, so this call and
    // the later Compile("North") write the same file.
    Compile("C:\\Maps\\North.dwg");
    Compile("/home/maps/South.dwg");
    EXPECT_TRUE(fs::exists(Bom("North")));
    EXPECT_TRUE(fs::exists(Streets("South")));

    WriteFile(Stem() + "A.txt", "");
    Compile("North");
    EXPECT_EQ(ReadBom(Bom("North"))[4].second, "0");  // replaced
    EXPECT_EQ(ReadBom(Bom("South"))[4].second, "1");  // left alone
    // Without an entry in the folder, the loop below would pass without checking anything.
    EXPECT_EQ(fs::directory_iterator(Data("BOM")) == fs::directory_iterator(), false);
    for (const auto& entry : fs::directory_iterator(Data("BOM")))
        EXPECT_EQ(entry.path().extension(), ".bom") << "no half-written file stays behind";
}

TEST_F(CompileExportFilesTest, AFailedCompilationNamesItsCauseAndKeepsThePreviousFiles) {
    Extracts("AMP\r\n", Record({{3, "1"}}), "'OLD ST'\r\n");
    Compile("Town");
    const std::string bomBefore = ReadFile(Bom("Town"));
    const std::string streetsBefore = ReadFile(Streets("Town"));

    struct Case {
        const char* broken;
        std::string description;
    };
    const Case cases[] = {
        {"A", "File \"" + Stem() + "A.txt\" not found."},
        {"B", "File \"" + Stem() + "B.txt\" not found."},
        {"D", "File \"" + Stem() + "D.txt\" not found."},
        {"short", "Record 2 of \"" + Stem() + "B.txt\" has no field 10; nothing was written."},
    };
    for (const Case& c : cases) {
        // Each round restores the extracts before it breaks one. The second record of B has only
        // fields 0 to 9 in every round, yet a missing A, B or D is what gets reported, so missing
        // files must be noticed before a short record. Records are numbered from 1 and fields from
        // 0.
        Extracts("AMP\r\nAMP\r\n", Record({{4, "1"}}) + "'X',0,0,0,0,0,0,0,0,0\r\n",
                 "'NEW ST'\r\n");
        if (std::string(c.broken) != "short") {
            fs::remove(Stem() + c.broken + ".txt");
        }
        try {
            Compile("Town");
            ADD_FAILURE() << c.broken << " must fail";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Source(), "WelmarclsCAD.CompileExportFiles");
            EXPECT_EQ(e.Description(), c.description);
        }
        EXPECT_EQ(ReadFile(Bom("Town")), bomBefore) << c.broken;
        EXPECT_EQ(ReadFile(Streets("Town")), streetsBefore) << c.broken;
    }
}

// The bridge never writes a map statistics file that the map tools refuse to open.
static_assert(kMaxMapStatPairs == fennick::MapStatRecord::MaxEntries);

TEST_F(CompileExportFilesTest, WhatTheMapToolsCouldNotOpenIsRefusedWithWhy) {
    Extracts("AMP\r\n", "", "'ELM'\r\n");
    Compile("Town");
    const std::string before = ReadFile(Bom("Town"));
    // The quotes give even a one-digit value its three characters, so each number makes a filled,
    // distinct tap value and thus one pair.
    const auto taps = [](int count) {
        std::string records;
        for (int i = 0; i < count; ++i)
            records += Record({{17, "'" + std::to_string(i) + "'"}});
        return records;
    };
    // The 102 fixed pairs and the distinct tap values.
    Extracts("AMP\r\n", taps(kMaxMapStatPairs - 102), "'ELM'\r\n");
    Compile("Full");
    EXPECT_EQ(ReadBom(Bom("Full")).size(), static_cast<std::size_t>(kMaxMapStatPairs));

    // The first case is one pair over the limit: with 10000 pairs, 9898 taps beside the 102 fixed
    // items fill the file and 9899 are too many. In the second, 252 characters and ".bom" make
    // 256, one more than the 255 that Linux file systems commonly allow for a name.
    const struct {
        std::string drawing;
        int taps;
        const char* says;
    } cases[] = {
        {"Town", kMaxMapStatPairs - 101, "more than the 10000 that the map tools can open"},
        {std::string(252, 'N'), 0, "(at most 251 characters)"},
    };
    for (const auto& c : cases) {
        Extracts("", taps(c.taps), "'OAK'\r\n");
        try {
            Compile(c.drawing);
            ADD_FAILURE() << c.says;
        } catch (const automation::Error& e) {
            EXPECT_NE(e.Description().find(c.says), std::string::npos) << e.Description();
            EXPECT_NE(e.Description().find("Nothing was written."), std::string::npos);
        }
    }
    EXPECT_EQ(ReadFile(Bom("Town")), before);
    // The longest name that fits names both files.
    Extracts("", "", "'OAK'\r\n");
    Compile(std::string(251, 'N'));
    EXPECT_TRUE(fs::exists(Bom(std::string(251, 'N'))));
}

// Every quantity written is one the totals compile can add up; a sum past the map tools' range
// is refused with its item, and the drawing's earlier statistics stay.
TEST_F(CompileExportFilesTest, AQuantityTheTotalsCannotReadIsRefusedWithItsItem) {
    // 3e38 still lies below the largest single-precision number, about 3.4e38, and must be
    // accepted; the -4e38 further down lies beyond it and must be refused, so the sign does not
    // matter.
    Extracts("AMP\r\n", Record({{3, "3e38"}}), "'ELM'\r\n");
    Compile("Town");
    const std::string before = ReadFile(Bom("Town"));
    std::tm now{};
    // tm_year counts from 1900, so 126 is 2026; the month stays 0, January.
    now.tm_year = 126;
    now.tm_mday = 1;
    // Hands the written file to the real totals compiler, so the accepted value is tested by its
    // reader and not only by the bridge's own limit.
    fennick::TotalsCompiler::Compile({Bom("Town")}, Data("BOM/BOM.TOT"), now);
    EXPECT_TRUE(fs::exists(Data("BOM/BOM.TOT")));

    // The first sum is still a number and is quoted in the message. 1e308 + 1e308 passes the
    // largest double, about 1.8e308, and has no digits to show, hence "beyond any number". The
    // double nearest to -4e38 begins with -3999 when written out in full.
    const struct {
        std::string records;
        const char* says;
    } cases[] = {
        {Record({{3, "444444444444444444444444444444444444444"}}) +
             Record({{3, "444444444444444444444444444444444444444"}}),
         "AHS adds up to more than the map tools can total (888888888888888"},
        {Record({{0, "'M-AR'"}, {1, "1e308"}}) + Record({{0, "'M-AR'"}, {1, "1e308"}}),
         "FM-AR adds up to more than the map tools can total (beyond any number)"},
        {Record({{12, "-4e38"}}), "TLEN adds up to more than the map tools can total (-3999"},
    };
    for (const auto& c : cases) {
        Extracts("AMP\r\n", c.records, "'OAK'\r\n");
        try {
            Compile("Town");
            ADD_FAILURE() << c.says;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), 6u);
            EXPECT_NE(e.Description().find(c.says), std::string::npos) << e.Description();
            EXPECT_NE(e.Description().find("Nothing was written."), std::string::npos);
        }
        EXPECT_EQ(ReadFile(Bom("Town")), before);
    }
}

TEST_F(CompileExportFilesTest, AFolderThatCannotBeMadeStopsBeforeWriting) {
    Extracts("", "", "");
    // A plain file named BOM makes it impossible to create the folder, and the street list must
    // not appear either: both folders have to be ready before anything is written.
    WriteFile(Data("BOM"), "a file where the folder should be");
    EXPECT_THROW(Compile("Town"), automation::Error);
    EXPECT_FALSE(fs::exists(Streets("Town")));
}

TEST_F(CompileExportFilesTest, ExtractsGoToAPrivateFolderOfTheUser) {
    const std::string stem = ExtractStem();
    const fs::path folder = fs::path(stem).parent_path();
    EXPECT_EQ(fs::path(stem).filename(), "ORVExtract_");
    EXPECT_EQ(folder.parent_path(), Root() / "config");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask keeps only the permission bits, as st_mode also holds the file type. 0700 leaves
    // access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder someone loosened is tightened again.
    fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
    // Called for its effect on the folder; the returned stem is not needed here.
    ExtractStem();
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The date line names the day and month in the user's language and in that language's order;
// a locale that is not installed falls back to the classic English form.
TEST(MapStatDateLine, IsTheLongDateAndTimeOfOneLocale) {
    // Months count from 0, so 11 is December. The weekday is set by hand, since formatting a tm
    // does not work it out from the date; 13 December 2026 is a Sunday.
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 13;
    when.tm_wday = 0;
    when.tm_hour = 14;
    when.tm_min = 3;
    when.tm_sec = 12;
    const struct {
        const char* locale;
        const char* line;
    } cases[] = {
        {"C", "Sunday, December 13, 2026 at 14:03:12"},
        {"de_DE.UTF-8", "Sonntag, 13. Dezember 2026 at 14:03:12"},
        {"xx_NOT_INSTALLED", "Sunday, December 13, 2026 at 14:03:12"},
    };
    for (const auto& c : cases) {
        // Asks only whether the locale exists and frees it at once. A missing German locale skips
        // its case, while the made-up name goes on to the check, because the fallback is what it
        // tests.
        if (locale_t installed = newlocale(LC_ALL_MASK, c.locale, nullptr)) {
            freelocale(installed);
        } else if (std::string(c.locale) == "de_DE.UTF-8") {
            continue;  // scripts/install-deps.sh installs it; without it there is nothing to see
        }
        EXPECT_EQ(MapStatDateLine(when, c.locale), c.line) << c.locale;
    }
}

}  // namespace
}  // namespace welmar
