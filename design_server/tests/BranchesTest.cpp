/*
 * Tests the collection of all branches: making roots with their keys, names and inputs, lookup,
 * removal of whole subtrees and swapping of two branches. Branches start out as roots and are hung
 * on coupler legs with SetBranchTo, after which Remove or Swap is called on the collection. The
 * checks look at the links on both sides, parent item and leg, and at the events with their order.
 */
#include "BranchTreeFixture.h"

#include <algorithm>

namespace brannoc::testing {
namespace {

using BranchesTest = BranchTreeTest;

// Keeps the events that start with the prefix, in their order. Searching backwards from position 0
// can match only at the very start, so "BranchRemove" does not let "ItemRemove(...)" through.
std::vector<std::string> only(const std::vector<std::string>& events, const std::string& prefix) {
    std::vector<std::string> kept;
    std::copy_if(events.begin(), events.end(), std::back_inserter(kept),
                 [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    return kept;
}

TEST_F(BranchesTest, FirstAddMakesARootWithKeyNameReferenceAndStartLevels) {
    for (std::size_t f = 0; f < 5; ++f) {
        // Add copies these defaults into the new branch, so they must be set first. The five
        // values run from 40 to 44, so a mixed-up input would show: input 3 must be 43.
        project->Settings()->SetStartLevelDefault(static_cast<std::int16_t>(f),
                                                  Cur(40 + static_cast<double>(f)));
    }
    const auto branch = branches().Add();
    EXPECT_EQ(branch->Key(), "BR0000000001");
    EXPECT_EQ(branch->Name(), "Branch 1");
    EXPECT_EQ(branch->Reference(), "Start Levels");
    EXPECT_EQ(branch->BranchInput(3), Cur(43));
    EXPECT_EQ(branches().NextBranchNumber(), 2);
    EXPECT_EQ(branch->ParentItem(), nullptr);
    // Leg 0 goes with having no parent item.
    EXPECT_EQ(branch->LegNumberOfParent(), 0);
    EXPECT_EQ(branch->Cost(), Currency());
    EXPECT_TRUE(branch->Dirty());
    EXPECT_TRUE(project->Dirty());
    EXPECT_EQ(branches().Item("br0000000001"), branch);
    // The inputs are announced before the clients know the branch, and before it has its name.
    EXPECT_EQ(events(), (std::vector<std::string>{"BranchInputChange(,0)", "BranchInputChange(,1)",
                                                  "BranchInputChange(,2)", "BranchInputChange(,3)",
                                                  "BranchInputChange(,4)", "BranchAdd(Branch 1)"}));
}

TEST_F(BranchesTest, NameIsDefaultNameBlankAndKeyNumberEvenWithoutDefaultName) {
    project->SetBranchDefaultName("");
    branches().Add();
    branches().Add();
    // The blank stays even with nothing in front of it, and the number is that of the third key.
    EXPECT_EQ(branches().Add()->Name(), " 3");
}

TEST_F(BranchesTest, EveryKeyHandedOutAdvancesTheCounter) {
    branches().Add();
    // Asking for a key uses it up, so 2 is gone and the next branch gets 3.
    EXPECT_EQ(branches().NextBranchKey(), "BR0000000002");  // as a save takes one
    EXPECT_EQ(branches().Add()->Key(), "BR0000000003");
    // The counter is set from a whole key: its number, 42, is the next one handed out.
    branches().SetNextBranchNumber("BR0000000042");
    EXPECT_EQ(branches().Add()->Key(), "BR0000000042");
    // Text that holds no number resets the counter to 0 and raises no error.
    branches().SetNextBranchNumber("no number");
    EXPECT_EQ(branches().NextBranchNumber(), 0);
}

TEST_F(BranchesTest, ItemFailsWithTheCollectionErrorsForBadPositionsAndKeys) {
    branches().Add();
    // Positions count from 1, so with one branch both 0 and 2 are outside and give error 9. An
    // unknown key gives 5 instead.
    EXPECT_EQ(RaisedBy([&] { branches().Item(0); }).number, 9u);
    EXPECT_EQ(RaisedBy([&] { branches().Item(2); }).number, 9u);
    EXPECT_EQ(RaisedBy([&] { branches().Item("BR0000000009"); }).number, 5u);
}

TEST_F(BranchesTest, RemoveDeletesTheWholeSubtreeDeepestFirst) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    const auto lane = NewBranch("Lane");
    const auto other = NewBranch("Other");
    AddItems(main, {"250.3", "/7.1", "-4.21"});
    AddItems(east, {"/7.1", "100"});
    // Builds a chain of three, Main, East and Lane, while Other stays apart to show that the
    // removal stops at the subtree.
    main->Item(2)->SetBranchTo(2, east);
    east->Item(1)->SetBranchTo(3, lane);
    events().clear();

    branches().Remove(main);

    EXPECT_EQ(branches().Count(), 1);
    EXPECT_EQ(branches().Item(1), other);
    // A branch goes only after those below it, so no client is told of a removed parent while its
    // sub-branches still exist.
    EXPECT_EQ(only(events(), "BranchRemove"),
              (std::vector<std::string>{"BranchRemove(Lane)", "BranchRemove(East)",
                                        "BranchRemove(Main)"}));
    // The local pointer keeps the removed branch alive, so it can be seen that it was emptied and
    // its cost went back to zero.
    EXPECT_EQ(main->ItemCount(), 0);
    // Other has no items, so after the five items of Main and East are gone the index must be
    // empty.
    EXPECT_EQ(project->BranchItems()->Count(), 0);
    EXPECT_EQ(main->Cost(), Currency());
}

TEST_F(BranchesTest, RemovingASubBranchDetachesItFromItsParentFirst) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"/7.1"});
    main->Item(1)->SetBranchTo(2, east);
    events().clear();
    branches().Remove(east);
    EXPECT_EQ(main->Item(1)->BranchTo(2), nullptr);
    EXPECT_EQ(east->ParentItem(), nullptr);
    // East has no items, so no item or cost events come between the detaching and the removal.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"BranchParentChange(East)", "BranchRemove(East)"}));
}

TEST_F(BranchesTest, SwapWithItselfOrNoneDoesNothing) {
    const auto main = NewBranch("Main");
    branches().Swap(main, main);
    branches().Swap(main, nullptr);
    branches().Swap(nullptr, main);
    EXPECT_TRUE(events().empty());
}

TEST_F(BranchesTest, SwapWithinOneLineageFailsAndChangesNothing) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    const auto lane = NewBranch("Lane");
    AddItems(main, {"/7.1"});
    AddItems(east, {"/7.1"});
    main->Item(1)->SetBranchTo(2, east);
    east->Item(1)->SetBranchTo(2, lane);
    events().clear();
    // Covers parent and child as well as two levels apart, each in both orders, because the check
    // must look up from either argument.
    const std::vector<std::pair<BranchPtr, BranchPtr>> pairs = {
        {east, main}, {main, east}, {main, lane}, {lane, main}};
    for (const auto& [first, second] : pairs) {
        const auto raised = RaisedBy([&] { branches().Swap(first, second); });
        EXPECT_EQ(raised.number, 0x80041C24u);
        EXPECT_EQ(raised.source, "Brannoc.Branches.Swap");
        EXPECT_EQ(raised.description,
                  "Cannot swap members of the same lineage (circular reference)");
    }
    // The lineage is checked before anything is touched: no event was raised and both links are as
    // they were.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(lane->ParentItem(), east->Item(1));
    EXPECT_EQ(east->ParentItem(), main->Item(1));
}

TEST_F(BranchesTest, SwapExchangesTwoBranchesOnLegsOfOneCoupler) {
    const auto main = NewBranch("Main");
    const auto left = NewBranch("Left");
    const auto right = NewBranch("Right");
    AddItems(main, {"/7.1"});
    const auto coupler = main->Item(1);
    // Both branches hang on the same coupler, so each needs the leg the other one occupies.
    coupler->SetBranchTo(2, left);
    coupler->SetBranchTo(3, right);
    left->SetReference("from leg 2");
    right->SetReference("from leg 3");
    events().clear();

    branches().Swap(left, right);

    EXPECT_EQ(coupler->BranchTo(2), right);
    EXPECT_EQ(coupler->BranchTo(3), left);
    EXPECT_EQ(left->LegNumberOfParent(), 3);
    EXPECT_EQ(right->LegNumberOfParent(), 2);
    // The reference belongs to the place in the tree and not to the branch, so it is exchanged
    // back: Left now sits on leg 3 and reads "from leg 3".
    EXPECT_EQ(left->Reference(), "from leg 3");
    EXPECT_EQ(right->Reference(), "from leg 2");
    EXPECT_EQ(
        only(events(), "BranchReference"),
        (std::vector<std::string>{"BranchReferenceChange(Left)", "BranchReferenceChange(Right)"}));
    // BranchSwap comes last, when links and references are already in their final state.
    EXPECT_EQ(events().back(), "BranchSwap(Left,Right)");
}

TEST_F(BranchesTest, SwapOfARootWithASubBranchOfAnotherTreeMakesTheSubBranchARoot) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    const auto solo = NewBranch("Solo");
    AddItems(main, {"/7.1"});
    main->Item(1)->SetBranchTo(2, east);
    events().clear();

    // Solo has no leg to give in return, so East ends up without a parent.
    branches().Swap(solo, east);

    EXPECT_EQ(main->Item(1)->BranchTo(2), solo);
    EXPECT_EQ(solo->ParentItem(), main->Item(1));
    EXPECT_EQ(solo->LegNumberOfParent(), 2);
    EXPECT_EQ(east->ParentItem(), nullptr);
    EXPECT_EQ(east->LegNumberOfParent(), 0);
    // Key and name stay with the branch; only the position changes. Solo was the third branch made
    // and keeps number 3.
    EXPECT_EQ(solo->Key(), "BR0000000003");
    EXPECT_EQ(east->Name(), "East");
    EXPECT_EQ(solo->FullPath(), "Main|Solo");
}

TEST_F(BranchesTest, SwapOfTwoRootsOnlyExchangesTheirReferences) {
    const auto a = NewBranch("A");
    const auto b = NewBranch("B");
    a->SetReference("ra");
    events().clear();
    // Neither root hangs on a leg, so there are no links to exchange. A takes over the "Start
    // Levels" that B got when it was made, and B takes "ra".
    branches().Swap(a, b);
    EXPECT_EQ(a->Reference(), "Start Levels");
    EXPECT_EQ(b->Reference(), "ra");
    EXPECT_EQ(events(), (std::vector<std::string>{"BranchReferenceChange(A)",
                                                  "BranchReferenceChange(B)", "BranchSwap(A,B)"}));
}

}  // namespace
}  // namespace brannoc::testing
