/*
 * Checks the project's bookmarks, a list that is filled and emptied through the marks set on
 * branch items. Setting a mark on an unmarked item appends it, setting the mark to none takes it
 * out, and Clear does the latter for every listed item. The tests read the result from the list,
 * from the items' marks and from the fixture's event log, which they clear once the preparation is
 * done. The list follows the mark and not the item's place in a branch, so an item stays listed
 * after it or its branch is removed.
 */
#include "BranchTreeFixture.h"

namespace brannoc::testing {
namespace {

using BookmarksTest = BranchTreeTest;
using Events = std::vector<std::string>;

// The marking order is 3, 1, 2; unmarking item 1 closes the gap and leaves 3, 2. An index past the
// count raises error 9.
TEST_F(BookmarksTest, ListsMarkedItemsInTheOrderTheyWereMarked) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4", "-4", "-4"});
    const auto& bookmarks = *project->Bookmarks();
    main->Item(3)->SetMark(orvdMarkUser);
    main->Item(1)->SetMark(orvdMarkDesign);
    main->Item(2)->SetMark(orvdMarkUser);
    main->Item(1)->SetMark(orvdMarkNone);
    ASSERT_EQ(bookmarks.Count(), 2);
    EXPECT_EQ(bookmarks.Item(1), main->Item(3));
    EXPECT_EQ(bookmarks.Item(2), main->Item(2));
    EXPECT_EQ(RaisedBy([&] { bookmarks.Item(3); }).number, 9u);
}

TEST_F(BookmarksTest, ChangingTheKindOfMarkKeepsTheItemOnceAtItsPlace) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4", "-4"});
    main->Item(1)->SetMark(orvdMarkUser);
    main->Item(2)->SetMark(orvdMarkUser);
    // Another kind of mark raises an event but does not move the item to the end of the list.
    main->Item(1)->SetMark(orvdMarkDesign);
    main->Item(1)->SetMark(orvdMarkDesign);  // unchanged: no event
    EXPECT_EQ(project->Bookmarks()->Count(), 2);
    EXPECT_EQ(project->Bookmarks()->Item(1), main->Item(1));
    EXPECT_EQ(events(), (Events{"ItemMarkChange(Main,1)", "ItemMarkChange(Main,2)",
                                "ItemMarkChange(Main,1)"}));
}

TEST_F(BookmarksTest, ClearUnmarksEveryItemOneEventEach) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4", "-4", "-4", "-4", "-4"});
    auto& bookmarks = *project->Bookmarks();
    // With nothing marked, clearing raises no event.
    bookmarks.Clear();
    EXPECT_TRUE(events().empty());
    for (const auto& item : *main) {
        item->SetMark(orvdMarkUser);
    }
    events().clear();
    bookmarks.Clear();
    EXPECT_EQ(bookmarks.Count(), 0);
    EXPECT_EQ(events().size(), 5u);
    for (const auto& item : *main) {
        EXPECT_EQ(item->Mark(), orvdMarkNone);
    }
}

TEST_F(BookmarksTest, ARemovedItemStaysBookmarkedUntilCleared) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4", "-4"});
    const auto removed = main->Item(2);
    removed->SetMark(orvdMarkUser);
    main->RemoveItem(2);
    EXPECT_EQ(project->Bookmarks()->Count(), 1);
    EXPECT_EQ(removed->Mark(), orvdMarkUser);
    events().clear();
    project->Bookmarks()->Clear();
    // The item's index is 0 once it is out, but its branch still exists and so is still named in
    // the event.
    EXPECT_EQ(events(), (Events{"ItemMarkChange(Main,0)"}));  // its former branch, no place
}

TEST_F(BookmarksTest, ClearMarksOfABranchLeavesItsSubBranchesAlone) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"/7.1", "-4"});
    AddItems(east, {"-4"});
    main->Item(1)->SetBranchTo(2, east);
    main->Item(2)->SetMark(orvdMarkUser);
    east->Item(1)->SetMark(orvdMarkDesign);
    // Linking the branch and setting the marks raised events of their own, which must not count
    // below.
    events().clear();
    main->ClearMarks();
    EXPECT_EQ(events(), (Events{"ItemMarkChange(Main,2)"}));
    ASSERT_EQ(project->Bookmarks()->Count(), 1);
    EXPECT_EQ(project->Bookmarks()->Item(1), east->Item(1));
}

}  // namespace
}  // namespace brannoc::testing

namespace brannoc::testing {
namespace {

TEST_F(BookmarksTest, AnItemWhoseBranchIsGoneCanStillBeUnmarked) {
    auto gone = NewBranch("Gone");
    AddItems(gone, {"-4"});
    const auto item = gone->Item(1);
    item->SetMark(orvdMarkUser);
    gone->RemoveItem(1);
    branches().Remove(gone);
    // The item itself does not keep its branch alive, so its link reads as null from here on and
    // the event names no branch.
    gone.reset();  // nothing holds the branch any more
    ASSERT_EQ(item->Branch(), nullptr);
    events().clear();
    project->Bookmarks()->Clear();
    EXPECT_EQ(project->Bookmarks()->Count(), 0);
    EXPECT_EQ(item->Mark(), orvdMarkNone);
    EXPECT_EQ(events(), (std::vector<std::string>{"ItemMarkChange(none,0)"}));
}

}  // namespace
}  // namespace brannoc::testing
