/*
 * Tests the project-wide index of branch items: the running number behind item keys, lookup by
 * key, refusal of duplicates and the release of all items. Items get into the index through
 * AddItem on branches, and one test registers an item directly to force a clash.
 */
#include "BranchTreeFixture.h"

namespace brannoc::testing {
namespace {

using BranchItemsTest = BranchTreeTest;

TEST_F(BranchItemsTest, KeysCountAcrossAllBranches) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    EXPECT_EQ(main->AddItem("-4")->Key(), "IT0000000001");
    EXPECT_EQ(east->AddItem("-4")->Key(), "IT0000000002");
    EXPECT_EQ(main->AddItem("-4")->Key(), "IT0000000003");
    const auto& index = *project->BranchItems();
    EXPECT_EQ(index.Count(), 3);
    // The key is asked for in lower case, so lookup must ignore case.
    EXPECT_EQ(index.Item("it0000000002"), east->Item(1));
    EXPECT_EQ(index.Project(), project);
}

TEST_F(BranchItemsTest, EveryKeyHandedOutAdvancesTheCounter) {
    auto& index = *project->BranchItems();
    const auto main = NewBranch("Main");
    main->AddItem("-4");
    // Asking for the key uses it up: 1 went to the first item, 2 goes here, so the next item gets
    // 3.
    EXPECT_EQ(index.NextItemKey(), "IT0000000002");  // as a save takes one
    EXPECT_EQ(main->AddItem("-4")->Key(), "IT0000000003");
    index.SetNextItemNumber("IT0000000100");
    EXPECT_EQ(index.NextItemNumber(), 100);
    EXPECT_EQ(main->AddItem("-4")->Key(), "IT0000000100");
    // A text without a number sets the counter to 0.
    index.SetNextItemNumber("");
    EXPECT_EQ(index.NextItemNumber(), 0);
}

TEST_F(BranchItemsTest, ADuplicateKeyIsRefusedWith457AndChangesNothing) {
    auto& index = *project->BranchItems();
    const auto main = NewBranch("Main");
    main->AddItem("-4");
    const auto stranger = BranchItem::Create();
    stranger->SetKey("IT0000000001");
    EXPECT_EQ(RaisedBy([&] { index.Register(stranger); }).number, 457u);
    EXPECT_EQ(index.Count(), 1);
    EXPECT_EQ(index.Item("IT0000000001"), main->Item(1));
}

TEST_F(BranchItemsTest, UnknownKeysFailWithTheCollectionError) {
    auto& index = *project->BranchItems();
    EXPECT_EQ(RaisedBy([&] { index.Item("IT0000000009"); }).number, 5u);
    const auto raised = RaisedBy([&] { index.Remove("IT0000000009"); });
    EXPECT_EQ(raised.number, 5u);
    EXPECT_EQ(raised.source, "Brannoc.BranchItems.Remove (Passed)");
}

TEST_F(BranchItemsTest, ReleaseAllMakesEveryItemDropItsLinks) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    const auto coupler = main->AddItem("/7.1");
    // The leg to East gives ReleaseAll a link to a branch to drop; the local pointer keeps the
    // coupler alive for the checks below.
    coupler->SetBranchTo(2, east);
    project->BranchItems()->ReleaseAll();
    EXPECT_EQ(coupler->Branch(), nullptr);
    EXPECT_EQ(coupler->Device(), nullptr);
    EXPECT_EQ(coupler->NumberOfLegs(), 0);
    EXPECT_EQ(project->BranchItems()->Count(), 0);
}

}  // namespace
}  // namespace brannoc::testing
