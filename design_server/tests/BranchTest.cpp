/*
 * Exercises the item list of a branch and the branch's place in the tree: adding, moving, swapping
 * and removing items, inputs, tree walks, mark search and cloning. Tests build branches with
 * NewBranch and AddItems, which empty the event list, then act and compare that list, so the order
 * of events is part of what they fix. Requests for recalculation show up in it only with
 * SetAutoCalc and SetAutoPower switched on.
 */
#include "BranchTreeFixture.h"

namespace brannoc::testing {
namespace {

using BranchTest = BranchTreeTest;
using Events = std::vector<std::string>;

TEST_F(BranchTest, PlantBuiltFromKeyinCodesAlone) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    const auto lane = NewBranch("Lane 3");
    // A number after the point names the device: 3 is the cable, 1 no tap but part of the coupler
    // code. The last entry gives no device and a sum instead: 100 + 50 - 20 = 130, read back below
    // as "130.3".
    AddItems(main, {"+4", "250.3", "/7.1", "-4.21", "100+50-20"});
    AddItems(east, {"4", "2.31", "*12.1"});
    main->Item(3)->SetBranchTo(2, east);
    east->Item(3)->SetBranchTo(2, lane);
    // Lane gets its item last, which fixes the keys: Main takes 1 to 5, East 6 to 8 and Lane 9.
    // Key 7 is therefore East's second item.
    AddItems(lane, {"1"});

    EXPECT_EQ(CodesOf(*main), (Events{"+4", "250.3", "/7.1", "-4.21", "130.3"}));
    EXPECT_EQ(main->Item(5)->CableLength(), 130);
    EXPECT_EQ(main->Item(5)->Device(), cable);  // "250.3" made it the default cable
    EXPECT_EQ(east->Item(1)->Device(), tap4a);  // first of the family for four drops
    EXPECT_EQ(east->Item(1)->DropCount(), 4);
    EXPECT_EQ(CodesOf(*east), (Events{"-4.21", "-2.31", "*12.1"}));
    // One drop is served by the two-port tap, as no smaller one is in the catalogue.
    EXPECT_EQ(lane->Item(1)->Device(), tap2);

    EXPECT_EQ(main->Item(1)->Key(), "IT0000000001");
    EXPECT_EQ(lane->Item(1)->Key(), "IT0000000009");
    EXPECT_EQ(project->BranchItems()->Count(), 9);
    EXPECT_EQ(project->BranchItems()->Item("IT0000000007"), east->Item(2));
    EXPECT_EQ(lane->Key(), "BR0000000003");
    EXPECT_EQ(lane->FullPath("/"), "Main/East/Lane 3");
    EXPECT_EQ(lane->FullPath(), "Main|East|Lane 3");
    EXPECT_EQ(main->FullPath("/"), "Main");
    EXPECT_EQ(lane->Depth(), 3);
    EXPECT_EQ(lane->Root(), main);
    // Cable cost counts by length: 40 + 12 + 125 + 65 = 242. The power supply "+4" has no cost set
    // and adds nothing.
    EXPECT_EQ(main->Cost(), Cur(40 + 12 + 0.5 * 250 + 0.5 * 130));

    // Position 5 is counted before the move, so the cable ends up at 4. The swap then brings the
    // coupler to the front, and the removal takes the 130 cable off the end.
    main->MoveItem(2, 5);
    main->SwapItems(1, 2);
    main->RemoveItem(5);
    // Only the removal changes the cost; moving and swapping keep the same items.
    EXPECT_EQ(events(), (Events{"ItemMove(Main,2,4)", "ItemSwap(Main,1,2)",
                                "BranchCostChange(Main)", "ItemRemove(Main,5)"}));
    EXPECT_EQ(CodesOf(*main), (Events{"/7.1", "+4", "-4.21", "250.3"}));

    // Lane lies below Main, so a swap would put a branch under itself and is refused.
    const auto raised = RaisedBy([&] { branches().Swap(lane, main); });
    EXPECT_EQ(raised.number, 0x80041C24u);
}

TEST_F(BranchTest, AddItemWithoutASourceIsAnInvalidUseOfMethodAndTakesNoKey) {
    const auto main = NewBranch("Main");
    // Neither a key-in code nor a device is given, so there is nothing to make an item from.
    const auto raised = RaisedBy([&] { main->AddItem(); });
    EXPECT_EQ(raised.number, 0x80041C0Bu);
    EXPECT_EQ(raised.source, "Brannoc.Branch.AddItem");
    EXPECT_EQ(raised.description, "Invalid use of method");
    EXPECT_EQ(main->ItemCount(), 0);
    // Getting number 1 here proves that the failed call did not advance the key counter. An empty
    // code is accepted when a device comes with it.
    EXPECT_EQ(main->AddItem("", tap2)->Key(), "IT0000000001");
}

TEST_F(BranchTest, AddItemPassesUpAKeyinCodeThatYieldsNoDeviceAndTakesNoKey) {
    const auto main = NewBranch("Main");
    main->AddItem("", tap2);
    // With the catalogue emptied the code cannot be resolved to a tap, so the error arises while
    // the key-in code is read and AddItem passes it up.
    devices().Clear();
    events().clear();
    const auto raised = RaisedBy([&] { main->AddItem("-4.21"); });  // no taps at all
    EXPECT_EQ(raised.number, 0x80041C0Du);
    EXPECT_EQ(raised.source, "Brannoc.Branch.AddItem (Passed)");
    EXPECT_EQ(raised.description, "Invalid property value");
    EXPECT_EQ(main->ItemCount(), 1);
    EXPECT_TRUE(events().empty());
    // NextItemKey returns 2 because only the first item took a key; the refused one must not leave
    // a gap.
    EXPECT_EQ(project->BranchItems()->NextItemKey(), "IT0000000002");
}

TEST_F(BranchTest, AddItemInsertsBeforeAPositionOrAppends) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4.21", "-4.22"});
    struct Case {
        std::int32_t before;
        std::int32_t index;
    };
    // The cases build on each other, as each adds an item to the two already there. 0 and -1
    // append at 3 and 4; 5 is one past the four items and appends too; 2 and 1 insert in front of
    // those positions. That makes seven in the end.
    for (const Case c : {Case{0, 3}, Case{-1, 4}, Case{5, 5}, Case{2, 2}, Case{1, 1}}) {
        events().clear();
        const auto item = main->AddItem("", tap2, c.before);
        EXPECT_EQ(item->ItemIndex(), c.index);
        EXPECT_EQ(events().back(), "ItemAdd(Main," + std::to_string(c.index) + ")");
    }
    EXPECT_EQ(main->ItemCount(), 7);
}

TEST_F(BranchTest, AddItemRecalculatesFromTheItemBeforeTheNewOneThenItsPowerArea) {
    const auto main = NewBranch("Main");
    project->SetAutoCalc(true);
    project->SetAutoPower(true);
    // The first item has none before it, so the recalculation starts at 1, the item itself.
    main->AddItem("-4.21");
    EXPECT_EQ(events(), (Events{"BranchCostChange(Main)", "ItemAdd(Main,1)", "BranchRecalc(Main,1)",
                                "RecalcPowerI(Main,1)"}));
    AddItems(main, {"-4.21", "-4.21", "-4.21"});
    // With four items, position 5 appends. Levels are recalculated from item 4, the neighbour
    // before the new one, but power from item 5 itself.
    main->AddItem("-4.21", nullptr, 5);
    EXPECT_EQ(events(), (Events{"BranchCostChange(Main)", "ItemAdd(Main,5)", "BranchRecalc(Main,4)",
                                "RecalcPowerI(Main,5)"}));
}

TEST_F(BranchTest, WithoutTheSwitchesNothingIsRecalculated) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4.21", "-4.21", "-4.21"});
    main->MoveItem(1, 3);
    main->SwapItems(1, 2);
    main->RemoveItem(1);
    // The move, swap and removal still raise their own events, so only texts with "Recalc" in them
    // are looked for. That covers both BranchRecalc and RecalcPowerI.
    for (const auto& e : events()) {
        EXPECT_EQ(e.find("Recalc"), std::string::npos) << e;
    }
}

TEST_F(BranchTest, RemoveItemRecalculatesFromTheItemThatTookItsPlaceButNotAfterTheLast) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4.21", "-4.21", "-4.21", "-4.21", "-4.21"});
    project->SetAutoCalc(true);
    project->SetAutoPower(true);
    // Nothing follows item 5, so no item takes its place and no recalculation is asked for.
    main->RemoveItem(5);
    EXPECT_EQ(events(), (Events{"BranchCostChange(Main)", "ItemRemove(Main,5)"}));
    events().clear();
    // The former item 3 is now at position 2, and both recalculations start there.
    main->RemoveItem(2);
    EXPECT_EQ(events(), (Events{"BranchCostChange(Main)", "ItemRemove(Main,2)",
                                "BranchRecalc(Main,2)", "RecalcPowerI(Main,2)"}));
    // Five taps at 12 make 60; two removals leave 36.
    EXPECT_EQ(main->Cost(), Cur(36));
}

TEST_F(BranchTest, RemovingACouplerDeletesOrSavesTheBranchOnItsLeg) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"/7.1"});
    AddItems(east, {"-4.21"});
    // Leg 2 takes 4 off input 0, so an input of 30 on Main reaches East as 26.
    coupler3->SetLegData(2, 0, Cur(4));
    main->SetBranchInput(0, Cur(30));
    main->Item(1)->SetBranchTo(2, east);
    EXPECT_EQ(east->BranchInput(0), Cur(26));
    events().clear();
    // With true the branch on the leg is only detached: it loses its parent item but stays in the
    // collection as a root.
    main->RemoveItem(1, true);
    EXPECT_EQ(east->ParentItem(), nullptr);
    EXPECT_EQ(east->BranchInput(0), Cur(26));  // a detached branch keeps its last input
    EXPECT_EQ(branches().Count(), 2);

    AddItems(main, {"/7.1"});
    main->Item(1)->SetBranchTo(2, east);
    events().clear();
    // Without the flag the branch on the leg is deleted along with its items.
    main->RemoveItem(1);
    EXPECT_EQ(branches().Count(), 1);
    // East is detached first, then emptied, then removed, and only after that does the coupler
    // leave Main. Clients thus never hear of a removed coupler that still carries a branch.
    EXPECT_EQ(events(),
              (Events{"BranchParentChange(East)", "BranchCostChange(East)", "ItemRemove(East,1)",
                      "BranchRemove(East)", "BranchCostChange(Main)", "ItemRemove(Main,1)"}));
}

TEST_F(BranchTest, MoveItemPutsTheItemBeforeThePositionNumberedBeforeTheMove) {
    struct Case {
        // The target position is counted with the item still in its old place, so 7 stands for the
        // end of a list of six.
        std::int32_t from, to;
        Events order;
        std::string event;
        // Recalculation starts at the lower of the old and the new position, the first place where
        // the order changed; 0 goes with the cases that do nothing.
        std::int32_t start;
    };
    // Moving 2 before 3 or before itself leaves the order alone and must stay silent. Moving 2
    // before 5 lands it at 4, because taking it out shifts items 3 and 4 down by one.
    const std::vector<Case> cases = {
        {2, 3, {"1", "2", "3", "4", "5", "6"}, "", 0},
        {2, 2, {"1", "2", "3", "4", "5", "6"}, "", 0},
        {2, 5, {"1", "3", "4", "2", "5", "6"}, "ItemMove(Main,2,4)", 2},
        {5, 1, {"5", "1", "2", "3", "4", "6"}, "ItemMove(Main,5,1)", 1},
        {1, 7, {"2", "3", "4", "5", "6", "1"}, "ItemMove(Main,1,6)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        const auto main = NewBranch("Main");
        for (int i = 1; i <= 6; ++i) {
            // The names show the original order, so the result can be read off after the move.
            main->AddItem("", tap2)->SetName(std::to_string(i));
        }
        project->SetAutoCalc(true);
        project->SetAutoPower(true);
        events().clear();
        const auto key = main->Item(c.from)->Key();
        main->MoveItem(c.from, c.to);
        Events order;
        for (const auto& item : *main) {
            order.push_back(item->Name());
        }
        EXPECT_EQ(order, c.order);
        if (c.event.empty()) {
            EXPECT_TRUE(events().empty());
        } else {
            const std::string start = "(Main," + std::to_string(c.start) + ")";
            EXPECT_EQ(events(), (Events{c.event, "BranchRecalc" + start, "RecalcPowerI" + start}));
            EXPECT_EQ(main->Item(key)->Key(), key);  // keeps its key
        }
        // All cases share one project, so the switches go off before the next case builds its
        // branch.
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
    }
}

TEST_F(BranchTest, MoveItemRefusesPositionsOutsideTheList) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4.21", "-4.21"});
    // With two items the source must be 1 or 2 and the target 1 to 3, where 3 means the end. Each
    // pair breaks just one of these limits, on either side.
    for (const auto& [from, to] :
         std::vector<std::pair<int, int>>{{0, 1}, {3, 1}, {1, 4}, {1, 0}}) {
        const auto raised = RaisedBy([&, from = from, to = to] { main->MoveItem(from, to); });
        EXPECT_EQ(raised.number, 0x80041C0Fu);
        EXPECT_EQ(raised.source, "Brannoc.Branch.MoveItem");
        EXPECT_EQ(raised.description, "Parameter passed to method is out of bounds");
    }
    EXPECT_TRUE(events().empty());
}

TEST_F(BranchTest, SwapItemsRecalculatesFromTheLowerPositionBeforeRaisingItemSwap) {
    const auto main = NewBranch("Main");
    for (int i = 1; i <= 4; ++i) {
        main->AddItem("", tap2)->SetName(std::to_string(i));
    }
    project->SetAutoCalc(true);
    project->SetAutoPower(true);
    events().clear();
    // The event keeps the positions as they were passed, 3 then 1, while the recalculation starts
    // at the lower one. Unlike ItemMove, which comes before its recalculation, ItemSwap comes
    // last.
    main->SwapItems(3, 1);
    EXPECT_EQ(main->Item(1)->Name(), "3");
    EXPECT_EQ(main->Item(3)->Name(), "1");
    EXPECT_EQ(main->Item(2)->Name(), "2");
    EXPECT_EQ(events(),
              (Events{"BranchRecalc(Main,1)", "RecalcPowerI(Main,1)", "ItemSwap(Main,3,1)"}));
    // The order is now 3, 2, 1, 4, so swapping the last two brings item "1" to position 4.
    main->SwapItems(4, 3);
    EXPECT_EQ(main->Item(4)->Name(), "1");
    // A bad position gives the collection's error 9 here, not the out of bounds error that
    // MoveItem raises.
    EXPECT_EQ(RaisedBy([&] { main->SwapItems(1, 9); }).number, 9u);
}

TEST_F(BranchTest, ItemsKeepTheirPlaceInTheIndexWhenMovedOrSwapped) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4.21", "-4.22", "2"});
    // The move gives the branch order 2, 3, 1 and the swap 3, 2, 1, yet the index still runs in
    // the order of registration.
    main->MoveItem(1, 4);
    main->SwapItems(1, 2);
    Events keys;
    for (const auto& item : *project->BranchItems()) {
        keys.push_back(item->Key());
    }
    EXPECT_EQ(keys, (Events{"IT0000000001", "IT0000000002", "IT0000000003"}));
}

TEST_F(BranchTest, BranchInputTakesStartLevelsOnlyOnARoot) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"/7.1"});
    main->Item(1)->SetBranchTo(2, east);
    events().clear();
    // East hangs on a leg and gets its input from there, so a start level may not be set on it.
    const auto raised = RaisedBy([&] { east->SetBranchInput(0, Cur(10)); });
    EXPECT_EQ(raised.number, 0x80041C0Cu);
    EXPECT_EQ(raised.source, "Brannoc.Branch.BranchInput");
    project->SetAutoCalc(true);
    main->SetBranchInput(2, Cur(35.5));
    EXPECT_EQ(main->BranchInput(2), Cur(35.5));
    EXPECT_EQ(events(), (Events{"BranchInputChange(Main,2)"}));  // and no recalculation
    // Inputs are numbered 0 to 4, so 5 is out of range and gives a different error from the one
    // for a sub-branch.
    EXPECT_EQ(RaisedBy([&] { main->BranchInput(5); }).number, 0x80041C0Du);
}

TEST_F(BranchTest, TextSettersAlwaysRaiseTheirEvents) {
    const auto main = NewBranch("Main");
    // The name and the reference are set to what the branch already has, and the events must come
    // all the same.
    main->SetName("Main");
    main->SetComment("");
    main->SetReference("Start Levels");
    EXPECT_EQ(events(), (Events{"BranchNameChange(Main)", "BranchCommentChange(Main)",
                                "BranchReferenceChange(Main)"}));
}

TEST_F(BranchTest, TreeWalksUpAndDown) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    const auto west = NewBranch("West");
    const auto lane = NewBranch("Lane");
    AddItems(main, {"/7.1", "-4.21", "/8.1"});
    AddItems(east, {"*12.1"});
    // Main carries East on item 1 and West on item 3, and East carries Lane on its own item 1.
    main->Item(1)->SetBranchTo(2, east);
    main->Item(3)->SetBranchTo(3, west);
    east->Item(1)->SetBranchTo(2, lane);

    const auto down = main->DownstreamBranches();
    Events names;
    for (const auto& b : down) {
        names.push_back(b->Name());
    }
    // The walk goes to the bottom of each leg before it takes the next item, so Lane comes before
    // West.
    EXPECT_EQ(names, (Events{"East", "Lane", "West"}));
    EXPECT_EQ(down.Item("BR0000000004"), lane);
    EXPECT_EQ(west->DownstreamBranches().Count(), 0);

    // Going up, the nearest branch comes first and the root last; the branch itself is not listed.
    const auto up = lane->UpstreamBranches();
    ASSERT_EQ(up.Count(), 2);
    EXPECT_EQ(up.Item(1), east);
    EXPECT_EQ(up.Item(2), main);
    EXPECT_EQ(main->UpstreamBranches().Count(), 0);
    EXPECT_EQ(main->Depth(), 1);
    EXPECT_EQ(west->Depth(), 2);
    EXPECT_EQ(main->Root(), main);
}

TEST_F(BranchTest, FindNextMarkSearchesThisBranchThenDownOrUp) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"-4.21", "/7.1", "-4.21", "-4.21"});
    AddItems(east, {"-4.21", "-4.21"});
    main->Item(2)->SetBranchTo(2, east);
    EXPECT_EQ(main->FindNextMark(0), nullptr);

    main->Item(1)->SetMark(orvdMarkUser);
    east->Item(2)->SetMark(orvdMarkDesign);
    EXPECT_EQ(main->FindNextMark(0, true), main->Item(1));  // examines item 1
    EXPECT_EQ(main->FindNextMark(1), main->Item(1));        // the start itself
    // Items 2 to 4 of Main carry no mark, so the search goes on into the leg of the coupler at 2.
    EXPECT_EQ(main->FindNextMark(2), east->Item(2));        // down into the coupler's leg
    EXPECT_EQ(main->FindNextMark(5), nullptr);              // below the last item's legs
    // Upward, the search runs toward lower positions: East item 1, the coupler at Main 2, then
    // Main 1. The mark on East item 2 lies on the other side of the start and is not found.
    EXPECT_EQ(east->FindNextMark(1, true), main->Item(1));  // up through the parent item
    // The coupler at 2 is before the start, so its leg to East is left out and items 3 and 4 have
    // no mark.
    EXPECT_EQ(main->FindNextMark(3), nullptr);

    // East item 2 is still marked, so this shows which of two marks wins.
    main->Item(4)->SetMark(orvdMarkUser);
    EXPECT_EQ(main->FindNextMark(2), main->Item(4));  // own items before sub-branches
    main->Item(4)->SetMark(orvdMarkNone);
    // Beyond the last item: no own item is examined, but the last item's legs are.
    main->MoveItem(2, 5);
    EXPECT_EQ(main->FindNextMark(9), east->Item(2));
}

TEST_F(BranchTest, CloneCopiesTheBranchAndOnRequestItsSubBranches) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"-4.21", "/7.1"});
    AddItems(east, {"250.3"});
    main->SetComment("north side");
    main->SetBranchInput(1, Cur(44));
    main->Item(2)->SetBranchTo(3, east);
    main->Item(1)->SetMark(orvdMarkUser);
    events().clear();

    // With false only the branch itself is copied: the copy is a root, and leg 3 of its coupler
    // stays empty.
    const auto flat = main->Clone(false);
    EXPECT_EQ(flat->Name(), "Main [copy]");
    EXPECT_EQ(flat->Comment(), "north side");
    EXPECT_EQ(flat->BranchInput(1), Cur(44));
    EXPECT_EQ(flat->ParentItem(), nullptr);
    EXPECT_EQ(CodesOf(*flat), CodesOf(*main));
    EXPECT_EQ(flat->Item(2)->BranchTo(3), nullptr);
    EXPECT_EQ(flat->Item(1)->Mark(), orvdMarkUser);
    // A copied mark gets its own bookmark. East's items are unmarked, so there is one for the
    // original and one for the copy.
    EXPECT_EQ(project->Bookmarks()->Count(), 2);
    EXPECT_TRUE(flat->Item(1)->Locked());  // copied; False does not unlock
    EXPECT_EQ(flat->Cost(), main->Cost());

    // With true the branch on the leg is cloned as well and hung on the same leg of the copied
    // coupler.
    const auto deep = main->Clone(true);
    const auto copiedEast = deep->Item(2)->BranchTo(3);
    ASSERT_NE(copiedEast, nullptr);
    EXPECT_NE(copiedEast, east);
    EXPECT_EQ(copiedEast->Name(), "East [copy]");
    EXPECT_EQ(CodesOf(*copiedEast), (Events{"250.3"}));
    // Main and East, the flat copy, and the deep copy with its own East make five.
    EXPECT_EQ(branches().Count(), 5);
    // The original East must stay on the original coupler and not move over to the copy.
    EXPECT_EQ(east->ParentItem(), main->Item(2));
}

TEST_F(BranchTest, WhileRecalculatingAddAndRemoveAreSilent) {
    const auto main = NewBranch("Main");
    project->SetAutoCalc(true);
    project->SetAutoPower(true);
    // This state silences the events and requests even though both switches are on.
    main->SetRecalculating(true);
    main->AddItem("-4.21");
    main->AddItem("-4.21");
    main->RemoveItem(1);
    EXPECT_TRUE(events().empty());  // nor any recalculation
    EXPECT_EQ(main->ItemCount(), 1);
    // The cost is still kept up to date in silence: two taps at 12, less one removed.
    EXPECT_EQ(main->Cost(), Cur(12));
}

}  // namespace
}  // namespace brannoc::testing
