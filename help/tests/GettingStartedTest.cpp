#include <gtest/gtest.h>

#include <brannoc/Brannoc.h>

#include <regex>
#include <string>
#include <vector>

#include "HelpFolder.h"
#include "SampleSheet.h"

namespace orvane::helptest {
namespace {

using automation::Currency;

// The first plant of the getting-started page, typed as the page says into a new project of the
// sample design: the start levels, the main street, and the side street on the splitter's free
// leg. Every row ends as the page says the sheet shows it, taps picked by the levels included.
TEST(GettingStartedTest, TheFirstPlantBuildsAsThePageSays) {
    const std::string page = ReadText(HelpFolder() / "getting-started.html");
    static const std::regex start(R"(<code class="start">([^<]*)</code>)");
    std::vector<double> levels;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), start);
         it != std::sregex_iterator(); ++it)
        levels.push_back(std::stod((*it)[1].str()));
    const auto mainRows = TableRows(page, "first-plant");
    const auto sideRows = TableRows(page, "side-street");
    ASSERT_EQ(levels.size(), 4u) << "one start level per frequency of the sample";
    ASSERT_GE(mainRows.size(), 8u);
    ASSERT_GE(sideRows.size(), 3u);

    brannoc::Workspace workspace;
    const auto project = OpenSample(workspace);
    const auto main = project->Branches()->Add();
    for (std::int16_t f = 0; f < 4; ++f)
        main->SetBranchInput(f, Currency::FromDouble(levels[static_cast<std::size_t>(f)]));

    // Typed in order, as the sheet adds them; a multi-output device typed with its thru leg gets
    // a new branch on each free leg, as the sheet makes them.
    std::vector<std::shared_ptr<brannoc::BranchItem>> mainItems;
    std::shared_ptr<brannoc::Branch> side;
    for (const auto& row : mainRows) {
        const std::string code = PlainText(row.at("code"));
        SCOPED_TRACE(code);
        const auto item = main->AddItem(code);
        mainItems.push_back(item);
        if (item->Device()->NumberOfOutputs() > 1 && code.find('.') != std::string::npos) {
            for (std::int32_t leg = 1; leg <= item->Device()->NumberOfOutputs(); ++leg) {
                if (leg != item->ThruLeg() && !item->BranchTo(leg)) {
                    const auto branch = project->Branches()->Add();
                    item->SetBranchTo(leg, branch);
                    side = side ? side : branch;
                }
            }
        }
    }
    ASSERT_NE(side, nullptr) << "the main street has no splitter with a free leg";
    std::vector<std::shared_ptr<brannoc::BranchItem>> sideItems;
    for (const auto& row : sideRows)
        sideItems.push_back(side->AddItem(PlainText(row.at("code"))));

    const auto expectRows = [](const auto& rows, const auto& items) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(PlainText(rows[i].at("code")) + " shows " +
                         PlainText(rows[i].at("shows")));
            EXPECT_TRUE(ExpectShownRow(*items[i], rows[i].at("shows")))
                << "the page does not say which row the sheet shows";
        }
    };
    expectRows(mainRows, mainItems);
    expectRows(sideRows, sideItems);
}

}  // namespace
}  // namespace orvane::helptest
