/*
 * Checks the logic behind the find, bookmark and start level dialogs without opening a window.
 * Most tests work on a small equipped project with one branch, which the fixture builds anew for
 * each test; the pure functions are called directly. Rows and legs count from 1, while frequencies
 * and start level sources count from 0.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "presenters/BookmarkEntries.h"
#include "presenters/FindPlan.h"
#include "presenters/StartLevels.h"

namespace orvdesk {
namespace {

using namespace brannoc;
using automation::Currency;

class FindPlanTest : public ::testing::Test {
  protected:
    FindPlanTest() {
        project = workspace.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        branch = project->Branches()->Add();
    }
    // Empties the branch by removing item 1 until none is left, since the items behind it move up,
    // then adds the codes in order. Code n of the list therefore becomes row n.
    void codes(const std::vector<std::string>& list) {
        while (branch->ItemCount() > 0)
            branch->RemoveItem(1, false);
        for (const auto& code : list)
            branch->AddItem(code);
    }

    Workspace workspace;
    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> branch;
};

// The current row is left out when going Down or Up, but All examines it last, after wrapping.
// With 5 rows and row 2 current, All gives 3, 4, 5, then 1, 2. The key-in row counts as one past
// the last item, so 6 for 5 rows.
TEST(FindRows, ExaminedRowsFollowTheDirectionFromTheCurrentRow) {
    using FindPlan::RowsToExamine;
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(RowsToExamine(5, 2, FindPlan::Down), (V{3, 4, 5}));
    EXPECT_EQ(RowsToExamine(5, 2, FindPlan::Up), (V{1}));
    EXPECT_EQ(RowsToExamine(5, 2, FindPlan::All), (V{3, 4, 5, 1, 2}));
    EXPECT_EQ(RowsToExamine(5, 5, FindPlan::All), (V{1, 2, 3, 4, 5}));
    // From the key-in row below the last item.
    EXPECT_EQ(RowsToExamine(5, 6, FindPlan::Down), (V{}));
    EXPECT_EQ(RowsToExamine(5, 6, FindPlan::Up), (V{5, 4, 3, 2, 1}));
    EXPECT_EQ(RowsToExamine(5, 6, FindPlan::All), (V{1, 2, 3, 4, 5}));
    EXPECT_EQ(RowsToExamine(0, 1, FindPlan::All), (V{}));
}

TEST_F(FindPlanTest, FindsTheFirstMatchingRowByTextAndDeviceGroup) {
    // The positions matter: as the rows below show, index 1 admits cable, 3 the other taps, 4 the
    // 4-port taps and 5 the 8-port taps.
    const FindPlan::Filters all{1, 1, 1, 1, 1, 1, 1};
    struct Case {
        const char* what;
        std::vector<std::string> codes;
        std::int32_t current;
        std::int32_t direction;
        std::string text;
        FindPlan::Filters filters;
        // No value means that no row in the range matched.
        std::optional<std::int32_t> row;
    };
    // In "all ends on the current row" the search goes 3, 1, 2 and only row 2 holds ".7", so the
    // match is the row it started from. In "cable passed over" both codes hold "1", but row 1 is a
    // cable, so row 2 is found.
    const std::vector<Case> cases = {
        {"down to the last row",
         {"90.5", "90.5", "90.5", "90.5", "150.7"},
         2,
         FindPlan::Down,
         ".7",
         all,
         5},
        {"up to the first row",
         {"150.7", "90.5", "90.5", "90.5", "90.5"},
         2,
         FindPlan::Up,
         ".7",
         all,
         1},
        {"all wraps to the top", {"150.7", "90.5", "90.5"}, 3, FindPlan::All, ".7", all, 1},
        {"all ends on the current row", {"90.5", "150.7", "90.5"}, 2, FindPlan::All, ".7", all, 2},
        {"down from the key-in row", {"150.7"}, 2, FindPlan::Down, ".7", all, std::nullopt},
        {"up from the key-in row", {"90.5", "150.7"}, 3, FindPlan::Up, "150", all, 2},
        {"an empty branch", {}, 1, FindPlan::All, ".7", all, std::nullopt},
        {"inside the code only", {"150.5", "150.7"}, 3, FindPlan::All, ".7", all, 2},
        {"an empty text finds nothing", {"150.5", "-4"}, 3, FindPlan::All, "", all, std::nullopt},
        {"cable passed over", {"150.7", "*10.1"}, 3, FindPlan::All, "1", {1, 0, 1, 1, 1, 1, 1}, 2},
        {"4-port tap follows Tap 4",
         {"-4", "-8", "-2"},
         4,
         FindPlan::All,
         "-",
         {0, 0, 0, 0, 1, 0, 0},
         1},
        {"8-port tap follows Tap 8",
         {"-4", "-8", "-2"},
         4,
         FindPlan::All,
         "-",
         {0, 0, 0, 0, 0, 1, 0},
         2},
        {"other taps follow Tap 2",
         {"-4", "-8", "-2"},
         4,
         FindPlan::All,
         "-",
         {0, 0, 0, 1, 0, 0, 0},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        codes(c.codes);
        // A code the branch did not take would shift the rows below it and make the expected row
        // meaningless, so the case stops here.
        ASSERT_EQ(branch->ItemCount(), static_cast<std::int32_t>(c.codes.size()));
        EXPECT_EQ(FindPlan::FindRow(*branch, c.current, c.text, c.direction, c.filters), c.row);
    }
}

// No value tells "nothing to replace" apart from a changed code, and an empty search text counts
// as nothing to replace. In "33.3" only the leading 3 changes, giving "73.3".
TEST(FindReplace, OnlyTheFirstOccurrenceIsReplaced) {
    EXPECT_EQ(FindPlan::ReplaceFirst("150.3", ".3", ".4"), "150.4");
    EXPECT_EQ(FindPlan::ReplaceFirst("33.3", "3", "7"), "73.3");
    EXPECT_EQ(FindPlan::ReplaceFirst("150.4", ".3", ".4"), std::nullopt);
    EXPECT_EQ(FindPlan::ReplaceFirst("150.4", "", ".4"), std::nullopt);
}

// The index is padded to four places so that plain text order puts 2 before 10. A longer index
// such as 12345 is written whole, not cut.
TEST_F(FindPlanTest, BookmarksSortByBranchThenPaddedIndex) {
    EXPECT_EQ(BookmarkText("Main", 2, "Tap"), "Main  #   2 Tap");
    EXPECT_EQ(BookmarkText("Main", 12345, ""), "Main  #12345 ");

    branch->SetName("Main");
    auto side = project->Branches()->Add();
    side->SetName("Bay");
    for (int i = 0; i < 10; ++i)
        branch->AddItem("90.5");
    side->AddItem("90.5");
    branch->Item(10)->SetMark(orvdMarkUser);
    branch->Item(2)->SetMark(orvdMarkUser);
    side->Item(1)->SetMark(orvdMarkUser);
    std::vector<std::string> texts;
    // Keeps the text up to "#" and the four places after it, dropping the item description: "Main
    // #   2" is 6 + 5 = 11 characters.
    for (const auto& entry : BookmarkEntries(*project, std::less<std::string>()))
        texts.push_back(entry.text.substr(0, entry.text.find('#') + 5));
    EXPECT_EQ(texts, (std::vector<std::string>{"Bay  #   1", "Main  #   2", "Main  #  10"}));
}

// The arguments are the removed position, from 1, and the count left. Removing 3 with 2 left
// selects 2, and 0 means that nothing remains to select.
TEST(BookmarkSelection, RemovingSelectsTheEntryThatMovedUpElseTheLast) {
    EXPECT_EQ(SelectionAfterRemove(1, 0), 0);  // the only one
    EXPECT_EQ(SelectionAfterRemove(3, 2), 2);  // the last of three
    EXPECT_EQ(SelectionAfterRemove(2, 2), 2);  // the middle one
}

TEST_F(FindPlanTest, StartLevelsComeFromTheBranchTheDefaultsOrAnActivesLeg) {
    for (std::int16_t f = 0; f < 5; ++f) {
        // Branch levels start at 30 and defaults at 20, so a value read back tells its source:
        // index 3 must be 33 or 23.
        branch->SetBranchInput(f, Currency::FromInteger(30 + f));
        project->Settings()->SetStartLevelDefault(f, Currency::FromInteger(20 + f));
    }
    auto bridger = project->Devices()->Item("Bridger");
    bridger->SetLegData(2, 1, plant::dB(41.5));
    bridger->SetMinInputLevel(4, plant::dB(-90));
    const auto sources = StartLevels::Sources(*project);
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(sources[0], "Current Settings");
    EXPECT_EQ(sources[1], "Project Defaults");
    EXPECT_EQ(sources[2], "Bridger");
    EXPECT_EQ(StartLevels::LegCount(*project, 2), 3);
    // Source 0 is the branch itself, which has no legs to choose from.
    EXPECT_EQ(StartLevels::LegCount(*project, 0), 0);

    EXPECT_EQ(StartLevels::FromSource(*branch, 0, 1)[3], Currency::FromInteger(33));
    EXPECT_EQ(StartLevels::FromSource(*branch, 1, 1)[3], Currency::FromInteger(23));
    // Source 2 is the Bridger, and the last argument picks its leg 2, where 41.5 was stored for
    // frequency 1.
    const auto leg2 = StartLevels::FromSource(*branch, 2, 2);
    EXPECT_EQ(leg2[1], plant::dB(41.5));
    EXPECT_EQ(leg2[4], Currency());  // no amplification there
}

// Read gives either all the levels or one message, so a single bad text refuses the whole set. A
// comma is taken as a decimal sign: "1,5" reads as 1.5. The bad text stands at index 2, hence the
// label of frequency 2 in the message.
TEST_F(FindPlanTest, StartLevelsThatDoNotReadNameTheirFrequency) {
    project->Settings()->SetFrequencyLabel(2, "750 MHz");
    const auto ok = StartLevels::Read(*project, {"45", "45.5", "0", "1,5", "30"});
    ASSERT_TRUE(std::holds_alternative<StartLevels::Levels>(ok));
    EXPECT_EQ(std::get<StartLevels::Levels>(ok)[3], plant::dB(1.5));
    for (const char* bad : {"", "."}) {
        const auto refused = StartLevels::Read(*project, {"45", "45", bad, "45", "45"});
        ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << bad;
        EXPECT_EQ(std::get<std::string>(refused),
                  "The start level for 750 MHz is not a number. No level was stored.");
    }
}

}  // namespace
}  // namespace orvdesk
