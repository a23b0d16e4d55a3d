/*
 * Checks the text pages that DARawDataPages builds from a DA project and its spec files, from the
 * format of one line up to whole pages. The static helpers are tested on plain values; for Build,
 * the fixture writes spec files and a project into a temporary folder and loads them. A line that
 * cannot be built is left out of its page and logged, so the tests look at both the pages and the
 * log. The log is not emptied between tests, which is why its count is taken before each Build and
 * compared afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <brannoc/Brannoc.h>

#include "DAImportFixture.h"
#include "presenters/DARawDataPages.h"

namespace orvdesk {
namespace {

using automation::Currency;
using brannoc::testing::DABinaryProject;
using brannoc::testing::DASpecSet;
using brannoc::testing::TempFolder;

// Counts how often the source occurs in the whole log file, read afresh on each call.
// ORVANE_LOG_FILE must be set, as a null name cannot be opened; a file that does not open counts
// as 0.
std::size_t logged(const std::string& source) {
    std::ifstream in(std::getenv("ORVANE_LOG_FILE"));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::size_t count = 0;
    for (auto at = text.find(source); at != std::string::npos; at = text.find(source, at + 1))
        ++count;
    return count;
}

// The lines of a page without their CR LF ends.
std::vector<std::string> lines(const std::string& page) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (auto end = page.find("\r\n"); end != std::string::npos; end = page.find("\r\n", start)) {
        out.push_back(page.substr(start, end - start));
        start = end + 2;
    }
    // Text after the last CR LF would be lost from the result, so it fails here: "a\r\nb" stops at
    // 3 with a size of 4. An empty page passes and gives no lines.
    EXPECT_EQ(start, page.size()) << "every line ends in CR LF";
    return out;
}

// The " _" after the label makes it match whole, not as the start of a longer one. "(none)" is
// shorter than 27 characters, so a caller's substr(27) throws when the line is missing.
std::string lineOf(const std::string& page, const std::string& label) {
    for (const auto& line : lines(page))
        if (line.rfind(label + " _", 0) == 0)
            return line;
    return "(none)";
}

TEST(DARawDataPages, FormatsOfLinesAndLevels) {
    // Label and underscores fill 26 columns with the space between them, and one more space
    // follows: 3 + 1 + 22 + 1 = 27, and 16 + 1 + 9 + 1 = 27 for the longer label below.
    EXPECT_EQ(DARawDataPages::Line("HTH", "X1"), "HTH " + std::string(22, '_') + " X1\r\n");
    EXPECT_EQ(DARawDataPages::Line("Tap for 16 drops", ""),
              "Tap for 16 drops " + std::string(9, '_') + " \r\n");
    const DARawDataPages dot('.'), comma(',');
    const struct {
        double value;
        const char* text;
    } cases[] = {{5, "05.0000"}, {-3.25, "-03.2500"}, {123.5, "123.5000"}, {0, "00.0000"}};
    // Whole digits are padded to at least two, with the sign in front of the padding, and four
    // decimals are always written.
    for (const auto& c : cases)
        EXPECT_EQ(dot.Fixed(Currency::FromDouble(c.value)), c.text) << c.value;
    EXPECT_EQ(comma.Fixed(Currency::FromDouble(-3.25)), "-03,2500");
    brannoc::daLevel level;
    level.daLevels = {Currency::FromDouble(5), Currency::FromDouble(-3.25), Currency(), Currency()};
    EXPECT_EQ(dot.Levels(level), "05.0000,  -03.2500,  00.0000,  00.0000");
}

TEST(DARawDataPages, ConnectorWordsAndActiveCodes) {
    EXPECT_EQ(DARawDataPages::ConnectorWords(0), "");
    EXPECT_EQ(DARawDataPages::ConnectorWords(2), "");
    EXPECT_EQ(DARawDataPages::ConnectorWords(5), "LE Amp ");
    // The number is a sum of bits, 337 here, and each word brings its own space after it. 2 alone
    // gives no word.
    EXPECT_EQ(DARawDataPages::ConnectorWords(1 + 16 + 64 + 256), "LE EQ Tap Cplr ");
    // Both ends of each run of codes, where a shift by one would show: 13 and 41 lie 48 below
    // their codes, 42 and 50 one above.
    const std::pair<int, const char*> codes[] = {{1, "11"},  {6, "33"},  {7, "11H"}, {12, "33H"},
                                                 {13, "61"}, {41, "89"}, {42, "41"}, {50, "49"}};
    for (const auto& [index, code] : codes)
        EXPECT_EQ(DARawDataPages::ActiveCode(index), code) << index;
    EXPECT_EQ(DARawDataPages::ActiveCode(0), std::nullopt);
    EXPECT_EQ(DARawDataPages::ActiveCode(51), std::nullopt);
}

class DARawDataProject : public ::testing::Test {
  protected:
    // A spec set with a few values, a bad tap type for 3 drops when asked.
    std::shared_ptr<brannoc::DAProject> Load(bool badTapType) {
        DASpecSet specs;
        specs.HTHPartNum("HTH-1")
            .TapWindow({5, -3.25, 1, 0})
            .Cable(1, "QR540", 1.5, {1, 0.5, 0.2, 0.1}, 5)
            .Cable(2, "P3-500", 2, {1, 0.5, 0.2, 0.1}, 0);
        specs.WriteTo(folder.Path(), "NORTH");
        if (badTapType) {
            // Opened for reading as well as writing, since writing alone would empty the file. The
            // patch has to fall between WriteTo, which creates the file, and the load of the
            // project.
            std::fstream file(folder.Path() / "NORTH.1",
                              std::ios::in | std::ios::out | std::ios::binary);
            // Replaces the fourth byte in place; the file keeps its length.
            file.seekp(3);
            file.put(7);
        }
        const std::string project = folder.Write("MAIN.901", DABinaryProject("NORTH"));
        auto da = std::make_shared<brannoc::DAProject>();
        da->Load(project);
        return da;
    }
    TempFolder folder;
};

TEST_F(DARawDataProject, PagesShowTheProjectAndItsSpecFiles) {
    const auto before = logged("Orvdesk.frmDAImport.Display");
    const auto pages = DARawDataPages('.').Build(Load(false));
    EXPECT_EQ(logged("Orvdesk.frmDAImport.Display"), before);
    EXPECT_EQ(pages[0].rfind("Project Name _", 0), 0u);
    EXPECT_EQ(lineOf(pages[0], "HTH"), "HTH " + std::string(22, '_') + " HTH-1");
    EXPECT_EQ(lineOf(pages[0], "Tap Window").substr(27), "05.0000,  -03.2500,  01.0000,  00.0000");
    EXPECT_EQ(lineOf(pages[0], "Tap for 3 drops").substr(27), "2-Port");
    // The report's fixed labels say "drops" for one drop too.
    EXPECT_EQ(lineOf(pages[0], "Tap for 1 drops").substr(27), "2-Port");
    EXPECT_EQ(lineOf(pages[0], "Min.Ports / 1 drops").substr(27), "2");
    // Every value begins in column 28.
    for (const auto& page : pages)
        for (const auto& line : lines(page))
            ASSERT_EQ(line.substr(25, 2), "_ ") << line;
    const auto cables = lines(pages[4]);
    ASSERT_EQ(cables.size(), 40u * 6);
    EXPECT_EQ(cables[0].substr(27), "QR540");
    EXPECT_EQ(cables[1].substr(27), "01.5000");
    EXPECT_EQ(cables[3], "  Connector types " + std::string(8, '_') + " LE Amp ");
    EXPECT_EQ(cables[9], "  Connector types " + std::string(8, '_') + " ");
    // 31 slots or 50: every slot has its lines.
    EXPECT_NE(lineOf(pages[1], "Return Module [49]"), "(none)");
    EXPECT_EQ(lineOf(pages[1], "Return bank # 1").substr(27), " PAD       EQ HI     EQ LO");
    // The return rows of the pad banks carry one separator more than the forward rows.
    int forward = 0, returns = 0;
    for (const auto& line : lines(pages[1])) {
        // The "_ " in front makes the three zeros the whole value. A return row ends in a further
        // ",  ", so no line counts in both sums.
        forward += line.ends_with("_ 00.0000,  00.0000,  00.0000");
        returns += line.ends_with("_ 00.0000,  00.0000,  00.0000,  ");
    }
    EXPECT_EQ(forward, 120);
    EXPECT_EQ(returns, 120);
}

TEST_F(DARawDataProject, ABadTapTypeLeavesOneLineOutWithOneLogEntry) {
    // Built before the second Load, which writes its files over the same names in the same folder.
    const auto good = DARawDataPages('.').Build(Load(false));
    const auto before = logged("Orvdesk.frmDAImport.Display");
    const auto pages = DARawDataPages('.').Build(Load(true));
    EXPECT_EQ(logged("Orvdesk.frmDAImport.Display"), before + 1);
    EXPECT_EQ(lineOf(pages[0], "Tap for 3 drops"), "(none)");
    // Only the bad line is missing; the lines after it are still built.
    EXPECT_EQ(lines(pages[0]).size(), lines(good[0]).size() - 1);
    for (int p = 1; p < 5; ++p)
        EXPECT_EQ(pages[p], good[p]);
}

TEST(DARawDataPages, WithoutAProjectEveryLineFailsAndIsLogged) {
    const auto before = logged("Orvdesk.frmDAImport.Display");
    // Build must not throw without a project: each line fails by itself, and the next is still
    // tried.
    const auto pages = DARawDataPages('.').Build(nullptr);
    // Only the bank headings, which read nothing, are left.
    EXPECT_EQ(pages[0], "");
    for (const auto& line : lines(pages[1]))
        EXPECT_TRUE(line.ends_with("Bank # 1") || line.ends_with("Bank # 2") ||
                    line.ends_with("Bank # 3") || line.ends_with("Bank # 4") ||
                    line.ends_with("EQ LO"))
            << line;
    for (int p = 2; p < 5; ++p)
        EXPECT_EQ(pages[p], "");
    // A lower bound, not an exact count; the cable page alone adds its 240 lines.
    EXPECT_GT(logged("Orvdesk.frmDAImport.Display"), before + 1000);
}

}  // namespace
}  // namespace orvdesk
