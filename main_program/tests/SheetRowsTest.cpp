/*
 * Checks how the rows of a sheet stay matched to the items of a branch. Each test starts from a
 * fixture whose rows were reset from three items, then inserts, adds, moves or removes rows and
 * compares the item pointers row by row. Rows and model indexes both count from 1, and they part
 * below a pending row, which takes a row but has no item.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "shell/SheetRows.h"

namespace orvdesk {
namespace {

using Kind = SheetRows::Kind;

// Three items A, B, C in a branch of a project with the plant's catalogue.
class SheetRowsTest : public ::testing::Test {
  protected:
    SheetRowsTest() {
        project = workspace.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        branch = project->Branches()->Add();
        for (const char* code : {"*10.1", "150.7", "-4"})
            items.push_back(branch->AddItem(code));
        // Reset reads the branch as it stands, so it follows the adding of the items; later
        // additions are reported through rows.AddItem.
        rows.Reset(*branch);
    }

    // The item on every row, null for the pending and key-in rows.
    std::vector<brannoc::BranchItem*> shown() const {
        std::vector<brannoc::BranchItem*> out;
        for (std::int32_t r = 1; r <= rows.Count(); ++r)
            out.push_back(rows.ItemAt(r).get());
        return out;
    }

    // Members are destroyed in reverse order: the rows go first and the workspace last.
    brannoc::Workspace workspace;
    std::shared_ptr<brannoc::Project> project;
    std::shared_ptr<brannoc::Branch> branch;
    std::vector<std::shared_ptr<brannoc::BranchItem>> items;
    SheetRows rows;
};

TEST_F(SheetRowsTest, ResetGivesOneRowPerItemThenTheKeyInRow) {
    ASSERT_EQ(rows.Count(), 4);
    EXPECT_EQ(rows.KeyInRow(), 4);
    EXPECT_EQ(rows.At(4).kind, Kind::KeyIn);
    EXPECT_EQ(shown(), (std::vector<brannoc::BranchItem*>{items[0].get(), items[1].get(),
                                                          items[2].get(), nullptr}));
    // A second Reset replaces the earlier rows: the count falls from four to one, the key-in row
    // alone.
    brannoc::Workspace other;
    auto empty = other.ActiveProject()->Branches()->Add();
    rows.Reset(*empty);
    EXPECT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.ItemAt(1), nullptr);
}

TEST_F(SheetRowsTest, PendingRowGivesNoItemAndIndexesBelowItShiftByOne) {
    rows.InsertPending(2);
    EXPECT_EQ(rows.PendingRow(), 2);
    EXPECT_EQ(shown(), (std::vector<brannoc::BranchItem*>{items[0].get(), nullptr, items[1].get(),
                                                          items[2].get(), nullptr}));
    // Row to model index and back, the pending and key-in rows standing for no item.
    const std::vector<std::pair<std::int32_t, std::int32_t>> rowIndex = {
        {1, 1}, {2, 0}, {3, 2}, {4, 3}, {5, 0}, {0, 0}, {6, 0}};
    // With row 2 pending, row 3 holds item 2. Rows 0 and 6 lie outside the five rows and give 0,
    // as the pending and key-in rows do.
    for (const auto& [row, index] : rowIndex)
        EXPECT_EQ(rows.IndexOfRow(row), index) << "row " << row;
    EXPECT_EQ(rows.RowOfIndex(1), 1);
    EXPECT_EQ(rows.RowOfIndex(2), 3);
    EXPECT_EQ(rows.RowOfIndex(3), 4);
}

TEST_F(SheetRowsTest, AddedItemFillsThePendingRowStandingAtItsIndex) {
    rows.InsertPending(2);
    // The branch takes the item first, then the rows are told its index. Index 2 is where the
    // pending row stands, so that row is filled and the count stays at five.
    auto added = branch->AddItem("-8", nullptr, 2);
    EXPECT_EQ(rows.AddItem(2, added), 2);
    EXPECT_EQ(rows.PendingRow(), 0);
    EXPECT_EQ(shown(), (std::vector<brannoc::BranchItem*>{
                           items[0].get(), added.get(), items[1].get(), items[2].get(), nullptr}));
}

TEST_F(SheetRowsTest, AddedItemWithoutPendingRowGetsARowOfItsOwn) {
    // An automation client adds at index 2: the item at row 2 must keep its row.
    auto added = branch->AddItem("-8", nullptr, 2);
    EXPECT_EQ(rows.AddItem(2, added), 2);
    EXPECT_EQ(shown(), (std::vector<brannoc::BranchItem*>{
                           items[0].get(), added.get(), items[1].get(), items[2].get(), nullptr}));
}

TEST_F(SheetRowsTest, AddedItemAboveAPendingRowPushesThePendingRowDown) {
    rows.InsertPending(3);
    auto added = branch->AddItem("-8", nullptr, 1);
    // The rows were A, B, pending, C, key-in. An item at index 1 moves them all down one, so
    // pending goes from 3 to 4 and B from 2 to 3.
    EXPECT_EQ(rows.AddItem(1, added), 1);
    EXPECT_EQ(rows.PendingRow(), 4);
    EXPECT_EQ(rows.At(4).kind, Kind::Pending);
    EXPECT_EQ(rows.ItemAt(3), items[1]);
}

TEST_F(SheetRowsTest, RemovingAndMovingRowsKeepsItemsOnTheirRows) {
    rows.RemoveRow(1);
    EXPECT_EQ(shown(),
              (std::vector<brannoc::BranchItem*>{items[1].get(), items[2].get(), nullptr}));
    rows.MoveRow(2, 1);
    EXPECT_EQ(shown(),
              (std::vector<brannoc::BranchItem*>{items[2].get(), items[1].get(), nullptr}));
    // Row 3 is the key-in row at this point, so the pending row goes in above it; once withdrawn,
    // row 3 is the key-in row again, which the next removal is refused.
    rows.InsertPending(3);
    rows.RemoveRow(3);
    EXPECT_EQ(rows.PendingRow(), 0) << "withdrawing the pending row forgets it";
    EXPECT_THROW(rows.RemoveRow(3), automation::Error) << "the key-in row stays";
    EXPECT_THROW(rows.InsertPending(0), automation::Error);
}

}  // namespace
}  // namespace orvdesk
