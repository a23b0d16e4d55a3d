/*
 * Checks a branch item's own properties and how a change to one of them spreads to its branch, the
 * branches on its legs, the bookmarks and the recalculation requests. Later tests change the
 * device catalogue and the whole project and look at what the items make of it. Most tests build a
 * small plant from key-in codes, act on one item and compare the fixture's event log as a whole,
 * so the order of events is part of what is checked. Events raised by the preparation are cleared
 * first wherever there are some, and the automatic switches go on only after building.
 */
#include "BranchTreeFixture.h"

#include <limits>

namespace brannoc::testing {
namespace {

using BranchItemTest = BranchTreeTest;
using Events = std::vector<std::string>;

TEST_F(BranchItemTest, ANewItemStartsOnThruLegOneWithNothingElseSet) {
    const auto item = BranchItem::Create();
    EXPECT_EQ(item->ThruLeg(), 1);
    EXPECT_FALSE(item->Locked());
    EXPECT_EQ(item->Mark(), orvdMarkNone);
    EXPECT_EQ(item->PowerMode(), orvdPowerModeThrough);
    EXPECT_EQ(item->NumberOfLegs(), 0);
    EXPECT_EQ(item->Device(), nullptr);
    EXPECT_EQ(item->ItemIndex(), 0);
    // The frequencies run from 0 to 4; 5 is refused, as the test of the levels shows.
    for (std::int16_t f = 0; f < 5; ++f) {
        EXPECT_EQ(item->ThruLevel(f), Currency());
        EXPECT_EQ(item->ThruLoss(f), Currency());
        EXPECT_EQ(item->State(f), orvdStateUndetermined);
        EXPECT_FALSE(item->Active(f));
    }
}

TEST_F(BranchItemTest, OnlyTheFirstDeviceIsGivenSilently) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4.21", "-4.21"});
    // The switches go on after the items are added, so the log holds just what the second device
    // asks for: the cost first, then the item, then levels and powering from index 2.
    project->SetAutoCalc(true);
    project->SetAutoPower(true);
    const auto item = main->Item(2);
    item->SetDevice(tap4a);  // the same device again still counts as a change
    EXPECT_EQ(events(), (Events{"BranchCostChange(Main)", "ItemChange(Main,2)",
                                "BranchRecalc(Main,2)", "RecalcPowerI(Main,2)"}));
}

TEST_F(BranchItemTest, NoDeviceRemovesTheItemFromItsBranch) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4.21", "-4.21"});
    // An item cannot stay in a branch without a device, so giving it none is a removal. The event
    // carries the index the item had before.
    main->Item(1)->SetDevice(nullptr);
    EXPECT_EQ(main->ItemCount(), 1);
    EXPECT_EQ(events().back(), "ItemRemove(Main,1)");
}

TEST_F(BranchItemTest, CableThruLossIsSignedByDirectionAndScaledByLength) {
    cable->SetThruLoss(0, Cur(0.02));
    cable->SetThruLoss(3, Cur(0.02));
    cable->SetLoopResistance(Cur(0.001));
    project->Settings()->SetFrequencyForward(3, false);
    const auto main = NewBranch("Main");
    const auto item = main->AddItem("150.3");
    EXPECT_EQ(item->ThruLoss(0), Cur(-3));
    EXPECT_EQ(item->ThruLoss(3), Cur(3));
    EXPECT_EQ(item->Cost(), Cur(75));
    EXPECT_EQ(item->Resistance(), Cur(0.15));
    EXPECT_EQ(main->Cost(), Cur(75));
}

TEST_F(BranchItemTest, AnActiveAmplifiesOnlyAboveMinusNinety) {
    // The limit itself does not count as active: at -90 the item behaves like a passive one and
    // passes its leg loss of 6 as -6, while -89.99 makes it active.
    amp->SetMinInputLevel(0, Cur(-90));
    amp->SetMinInputLevel(1, Cur(-89.99));
    amp->SetLegData(1, 0, Cur(6));
    amp->SetLegData(1, 1, Cur(46));
    const auto main = NewBranch("Main");
    const auto item = main->AddItem("*12.1");
    EXPECT_FALSE(item->Active(0));
    EXPECT_EQ(item->ThruLoss(0), Cur(-6));
    EXPECT_TRUE(item->Active(1));
    EXPECT_EQ(item->ThruLoss(1), Cur(46));  // the output level, unsigned
}

TEST_F(BranchItemTest, SelfTerminatingTapsAndPowerSuppliesWithoutInserterPassNoLoss) {
    tap4a->SetThruLoss(1, Cur(1.5));
    tap4a->SetSelfTermTap(true);
    supply->SetPSVoltageOut(Cur(60));
    const auto main = NewBranch("Main");
    EXPECT_EQ(main->AddItem("-4.21")->ThruLoss(0), Currency());
    const auto ps = main->AddItem("+4");
    EXPECT_EQ(ps->ThruLoss(0), Currency());
    EXPECT_EQ(ps->Voltage(), Cur(60));

    const auto inserter = MakeDevice("PI", orvdDeviceTypeCoupler, 50);
    inserter->SetThruLoss(0, Cur(0.8));
    // The inserter is found by its key-in code, 50 here. With it set, a supply item passes the
    // inserter's loss of 0.8, negated, where the one added before passed none.
    project->Settings()->SetPowerInserterKeyinCode(50);
    EXPECT_EQ(main->AddItem("+4")->ThruLoss(0), Cur(-0.8));
}

// The item starts on thru leg 4 with branches on legs 2 and 3. The two-output coupler first moves
// the thru leg down to 2, which pushes Two off that leg, and then detaches Three from the leg that
// no longer exists. The cost is raised once for each of the two steps, and the item's own change
// comes last.
TEST_F(BranchItemTest, FewerOutputsMoveTheThruLegThenDetachTheHigherLegs) {
    const auto main = NewBranch("Main");
    const auto two = NewBranch("Two");
    const auto three = NewBranch("Three");
    AddItems(main, {"/8.4"});
    const auto item = main->Item(1);
    item->SetBranchTo(2, two);
    item->SetBranchTo(3, three);
    events().clear();

    item->SetDevice(coupler2);

    EXPECT_EQ(item->ThruLeg(), 2);
    EXPECT_EQ(item->BranchTo(2), nullptr);
    EXPECT_EQ(two->ParentItem(), nullptr);
    EXPECT_EQ(three->ParentItem(), nullptr);
    EXPECT_EQ(main->Cost(), Cur(30));
    EXPECT_EQ(events(), (Events{"BranchParentChange(Two)", "BranchCostChange(Main)",
                                "ItemThruLegChange(Main,1)", "BranchParentChange(Three)",
                                "BranchCostChange(Main)", "ItemChange(Main,1)"}));
}

// The thru leg has an error number of its own, as it carries on within the branch; a leg the
// device does not have gets the general one. This coupler has three legs, so 4 is refused along
// with 0, 9 and -1.
TEST_F(BranchItemTest, BranchToRefusesTheThruLegLegsBeyondTheDeviceAndBadLegs) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"/7.1"});
    const auto item = main->Item(1);
    auto raised = RaisedBy([&] { item->SetBranchTo(1, east); });
    EXPECT_EQ(raised.number, 0x80041C23u);
    EXPECT_EQ(raised.source, "Brannoc.BranchItem.BranchTo (Passed)");
    EXPECT_EQ(raised.description, "Cannot set the BranchTo property for the thru leg");
    item->SetBranchTo(1, nullptr);  // none on the thru leg is fine
    for (const std::int32_t leg : {4, 0, 9, -1}) {
        raised = RaisedBy([&] { item->SetBranchTo(leg, east); });
        EXPECT_EQ(raised.number, 0x80041C0Du) << leg;
    }
    for (const std::int32_t leg : {0, 9}) {
        EXPECT_EQ(RaisedBy([&] { item->BranchTo(leg); }).number, 0x80041C0Du) << leg;
        EXPECT_EQ(RaisedBy([&] { item->PowerBlockLeg(leg); }).number, 0x80041C0Du) << leg;
        EXPECT_EQ(RaisedBy([&] { item->OutputLevel(leg, 0); }).number, 0x80041C0Du) << leg;
    }
    // A refused call leaves no trace: the branch is not linked and no event is raised.
    EXPECT_EQ(east->ParentItem(), nullptr);
    EXPECT_TRUE(events().empty());
}

// Either target would close a loop: East on its own item, or Main below East, which already hangs
// from Main. The refusal must also leave East where it was, on leg 2 of Main's item.
TEST_F(BranchItemTest, BranchToRefusesItsOwnBranchAndItsAncestors) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"/7.1"});
    AddItems(east, {"/7.1"});
    main->Item(1)->SetBranchTo(2, east);
    events().clear();
    for (const auto& target : {main, east}) {
        const auto raised = RaisedBy([&] { east->Item(1)->SetBranchTo(3, target); });
        EXPECT_EQ(raised.number, 0x80041C0Du);
        EXPECT_EQ(raised.source, "Brannoc.BranchItem.BranchTo (Passed)");
    }
    EXPECT_EQ(RaisedBy([&] { main->Item(1)->SetBranchTo(3, main); }).number, 0x80041C0Du);
    EXPECT_EQ(main->ParentItem(), nullptr);
    EXPECT_EQ(east->LegNumberOfParent(), 2);
    EXPECT_TRUE(events().empty());
}

TEST_F(BranchItemTest, MovingABranchToAnotherLegDetachesBothOldLinks) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    const auto west = NewBranch("West");
    AddItems(main, {"/7.1", "/7.1"});
    const auto a = main->Item(1);
    const auto b = main->Item(2);
    a->SetBranchTo(2, east);
    b->SetBranchTo(3, west);
    events().clear();
    // Two links have to go before the new one is made: East leaves leg 2 of the first item, then
    // West leaves leg 3 of the second. That gives three parent events, the last for East's new
    // place.
    b->SetBranchTo(3, east);
    EXPECT_EQ(a->BranchTo(2), nullptr);
    EXPECT_EQ(b->BranchTo(3), east);
    EXPECT_EQ(west->ParentItem(), nullptr);
    EXPECT_EQ(east->ParentItem(), b);
    EXPECT_EQ(east->LegNumberOfParent(), 3);
    // The number of legs counts the legs that hold a branch, not the outputs of the device; both
    // couplers have three.
    EXPECT_EQ(a->NumberOfLegs(), 0);
    EXPECT_EQ(b->NumberOfLegs(), 1);
    EXPECT_EQ(events(), (Events{"BranchParentChange(East)", "BranchParentChange(West)",
                                "BranchParentChange(East)"}));
    b->SetBranchTo(3, east);  // the same branch again changes nothing
    EXPECT_EQ(events().size(), 3u);
}

TEST_F(BranchItemTest, ThruLegLetChecksTheLegDetachesItsBranchAndRecalculates) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"-4.21", "/7.1"});
    const auto item = main->Item(2);
    item->SetBranchTo(3, east);
    events().clear();
    for (const std::int32_t leg : {4, 0, 9}) {
        const auto raised = RaisedBy([&] { item->SetThruLeg(leg); });
        EXPECT_EQ(raised.number, 0x80041C0Du);
        EXPECT_EQ(raised.source, "Brannoc.BranchItem.ThruLeg.Let");
    }
    EXPECT_TRUE(events().empty());
    // The loss on leg 3 is set so that the move can be seen: the thru loss becomes -7, and with 0
    // arriving at the item the recalculated thru level is -7 too.
    coupler3->SetLegData(3, 0, Cur(7));
    project->SetAutoCalc(true);
    project->SetAutoPower(true);
    item->SetThruLeg(3);
    EXPECT_EQ(item->ThruLeg(), 3);
    EXPECT_EQ(item->ThruLoss(0), Cur(-7));
    EXPECT_EQ(item->ThruLevel(0), Cur(-7));  // recalculated with the new leg
    EXPECT_EQ(east->ParentItem(), nullptr);
    // The thru leg recalculates the levels only, not the powering.
    EXPECT_EQ(events(), (Events{"BranchParentChange(East)", "BranchCostChange(Main)",
                                "ItemThruLegChange(Main,2)", "BranchRecalc(Main,2)"}));
}

TEST_F(BranchItemTest, LockingACableAlwaysKeepsItLocked) {
    const auto main = NewBranch("Main");
    AddItems(main, {"250.3", "-4"});
    const auto cableItem = main->Item(1);
    ASSERT_TRUE(cableItem->Locked());
    // The unlocking is not refused with an error: the cable stays locked, yet the lock event is
    // raised. The tap differs in that setting the state it already has raises nothing.
    cableItem->SetLocked(false);
    EXPECT_TRUE(cableItem->Locked());
    const auto tap = main->Item(2);
    ASSERT_FALSE(tap->Locked());
    tap->SetLocked(false);  // unchanged: nothing
    tap->SetLocked(true);
    EXPECT_TRUE(tap->Locked());
    EXPECT_EQ(events(), (Events{"ItemLockChange(Main,1)", "ItemLockChange(Main,2)"}));
}

// The first call gives the empty name the item already has and raises nothing. Letter case counts,
// so "pole 7" after "Pole 7" is a change.
TEST_F(BranchItemTest, NameRaisesOnlyForAnotherText) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4"});
    main->Item(1)->SetName("");
    main->Item(1)->SetName("Pole 7");
    main->Item(1)->SetName("pole 7");
    EXPECT_EQ(events(), (Events{"ItemNameChange(Main,1)", "ItemNameChange(Main,1)"}));
}

// Which neighbour is powered as well depends on the new mode. Output adds the item before, Input
// the item after, and going back to Through adds none. For the first item of East the one before
// is Main's item 2, across the split; the last item has none after it. Setting the mode it already
// has does nothing.
TEST_F(BranchItemTest, PowerModeRecalculatesTheAreaAndTheOneAcrossTheSplit) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"-4", "/7.1", "-4"});
    AddItems(east, {"-4", "-4", "-4"});
    main->Item(2)->SetBranchTo(2, east);
    project->SetAutoPower(true);
    events().clear();

    east->Item(1)->SetPowerMode(orvdPowerModeOutput);
    east->Item(3)->SetPowerMode(orvdPowerModeOutput);
    east->Item(2)->SetPowerMode(orvdPowerModeInput);
    east->Item(3)->SetPowerMode(orvdPowerModeInput);  // the last item: nothing after it
    east->Item(2)->SetPowerMode(orvdPowerModeThrough);
    east->Item(2)->SetPowerMode(orvdPowerModeThrough);
    EXPECT_EQ(events(),
              (Events{"ItemPowerModeChange(East,1)", "RecalcPowerI(East,1)", "RecalcPowerI(Main,2)",
                      "ItemPowerModeChange(East,3)", "RecalcPowerI(East,3)", "RecalcPowerI(East,2)",
                      "ItemPowerModeChange(East,2)", "RecalcPowerI(East,2)", "RecalcPowerI(East,3)",
                      "ItemPowerModeChange(East,3)", "RecalcPowerI(East,3)",
                      "ItemPowerModeChange(East,2)", "RecalcPowerI(East,2)"}));
    project->SetAutoPower(false);
    events().clear();
    main->Item(1)->SetPowerMode(orvdPowerModeInput);
    EXPECT_EQ(events(), (Events{"ItemPowerModeChange(Main,1)"}));
    // Blocking a leg is kept but raises no event, so the count stays at the one for the mode.
    main->Item(1)->SetPowerBlockLeg(2, true);
    EXPECT_TRUE(main->Item(1)->PowerBlockLeg(2));
    EXPECT_EQ(events().size(), 1u);
}

// Mark and power mode are 32-bit enumerations: a client's value beyond the named ones is kept
// as given, and the bookmarks list exactly the items whose mark is not none.
TEST_F(BranchItemTest, MarkAndPowerModeKeepEveryValueOfTheirTypeAndTheBookmarksFollowTheMark) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4"});
    const auto item = main->Item(1);
    // 256 and 300 do not fit in a byte, and the negative and extreme values need the full signed
    // range. The two nones in between take the item out of the bookmarks, and the mark after the
    // first brings it back.
    const std::int32_t marks[] = {256,       300,          orvdMarkNone, -1,
                                  INT32_MIN, orvdMarkUser, INT32_MAX,    orvdMarkNone};
    for (const std::int32_t mark : marks) {
        SCOPED_TRACE(mark);
        item->SetMark(static_cast<orvdMarkEnum>(mark));
        EXPECT_EQ(item->Mark(), mark);
        // With a single item, a count of 1 after several marks in a row also shows that it is not
        // listed twice.
        EXPECT_EQ(project->Bookmarks()->Count(), mark == orvdMarkNone ? 0 : 1);
        item->SetPowerMode(static_cast<orvdPowerModeEnum>(mark));
        EXPECT_EQ(item->PowerMode(), mark);
    }
}

TEST_F(BranchItemTest, AMapPlaceNoDesignFileKeepsIsRefusedAndTheOldOneKept) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4"});
    const auto item = main->Item(1);
    // Both values are exact in binary, so they can be compared for equality after each refusal.
    item->SetMapX(12.5);
    item->SetMapY(-3.25);
    for (const double place :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        // Each axis refuses on its own with error 6 and names itself as the source; neither
        // refusal may touch the stored place.
        SCOPED_TRACE(place);
        EXPECT_EQ(RaisedBy([&] { item->SetMapX(place); }).number, 6u);
        EXPECT_EQ(RaisedBy([&] { item->SetMapY(place); }).source, "Brannoc.BranchItem.MapY");
        EXPECT_EQ(item->MapX(), 12.5);
        EXPECT_EQ(item->MapY(), -3.25);
    }
}

TEST_F(BranchItemTest, BumpSwapsWithTheNeighbourButNotPastTheEnds) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4.21", "-4.22", "2"});
    const auto first = main->Item(1);
    const auto last = main->Item(3);
    // At the ends there is no neighbour to swap with, and the call does nothing rather than raise
    // an error.
    first->BumpUp();
    last->BumpDown();
    EXPECT_TRUE(events().empty());
    first->BumpDown();
    EXPECT_EQ(first->ItemIndex(), 2);
    last->BumpUp();
    EXPECT_EQ(last->ItemIndex(), 2);
    // The event gives the bumped item's old place first and its new one second, so bumping the
    // last item up reads 3,2.
    EXPECT_EQ(events(), (Events{"ItemSwap(Main,1,2)", "ItemSwap(Main,3,2)"}));
}

TEST_F(BranchItemTest, LevelsFollowTheBranchInputThePreviousItemAndTheLegs) {
    project->Settings()->SetFrequencyForward(1, false);
    coupler3->SetLegData(2, 0, Cur(4));
    coupler3->SetLegData(2, 1, Cur(4));
    tap4a->SetPortLoss(0, Cur(20));
    tap4a->SetPortLoss(1, Cur(20));
    const auto main = NewBranch("Main");
    AddItems(main, {"/7.1", "-4.21"});
    main->SetBranchInput(0, Cur(40));
    main->SetBranchInput(1, Cur(30));
    const auto coupler = main->Item(1);
    const auto tap = main->Item(2);
    // The thru levels are set by hand, with no calculation run, so the reads below can be
    // followed. The tap's input is the coupler's 38; leg 2 gives 40 - 4 = 36 forward and 30 + 4 =
    // 34 on reverse frequency 1; the tap's ports give 38 - 20 = 18 and 33 + 20 = 53.
    coupler->SetThruLevel(0, Cur(38));
    coupler->SetThruLevel(1, Cur(33));
    EXPECT_EQ(coupler->InputLevel(0), Cur(40));
    EXPECT_EQ(tap->InputLevel(0), Cur(38));
    EXPECT_EQ(coupler->OutputLevel(1, 0), Cur(38));  // the thru leg
    EXPECT_EQ(coupler->OutputLevel(2, 0), Cur(36));  // forward: input less the leg loss
    EXPECT_EQ(coupler->OutputLevel(2, 1), Cur(34));  // reverse: input plus the leg loss
    EXPECT_EQ(tap->PortLevel(0), Cur(18));
    EXPECT_EQ(tap->PortLevel(1), Cur(53));
    // A coupler has no port level of its own and answers zero instead of raising an error.
    EXPECT_EQ(coupler->PortLevel(0), Currency());
    EXPECT_EQ(RaisedBy([&] { tap->InputLevel(5); }).number, 0x80041C0Du);
}

TEST_F(BranchItemTest, ReleaseLinksDropsBranchDeviceAndLegs) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"/7.1"});
    const auto item = main->Item(1);
    item->SetBranchTo(2, east);
    // The test holds the item itself, so it can still be asked once its links are gone.
    item->ReleaseLinks();
    EXPECT_EQ(item->Branch(), nullptr);
    EXPECT_EQ(item->Device(), nullptr);
    EXPECT_EQ(item->NumberOfLegs(), 0);
}

}  // namespace
}  // namespace brannoc::testing

namespace brannoc::testing {
namespace {

using CatalogueChangeTest = BranchTreeTest;
using Events = std::vector<std::string>;

TEST_F(CatalogueChangeTest, FewerOutputsOfACouplerLetItsItemsGiveUpTheHigherLegs) {
    const auto main = NewBranch("Main");
    const auto two = NewBranch("Two");
    const auto three = NewBranch("Three");
    const auto other = NewBranch("Other");
    AddItems(main, {"/7.1", "/7.3"});
    main->Item(1)->SetBranchTo(2, two);
    main->Item(1)->SetBranchTo(3, three);
    main->Item(2)->SetBranchTo(2, other);
    // The change is made to the catalogue's device, and both items that use it must follow. Item 1
    // is on thru leg 1 and loses only leg 3; item 2 was on thru leg 3, moves to 2 and so gives up
    // the branch there.
    coupler3->SetNumberOfOutputs(2);
    EXPECT_EQ(main->Item(1)->BranchTo(2), two);  // leg 2 keeps its branch
    EXPECT_EQ(three->ParentItem(), nullptr);
    EXPECT_EQ(main->Item(2)->ThruLeg(), 2);  // the thru leg moves down, its branch goes
    EXPECT_EQ(other->ParentItem(), nullptr);
    EXPECT_EQ(coupler3->NumberOfOutputs(), 2);
}

TEST_F(CatalogueChangeTest, RemovingADeviceGivesItsItemsTheDefaultOrTakesThemOut) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4.21", "-4.22", "+4", "-4.21"});
    // Both items with the removed tap, at 1 and 4, go over to the other four-port tap. A device
    // type with none left offers no replacement, which is why the supply's item goes out further
    // down.
    devices().Remove("Tap4-23");
    EXPECT_EQ(main->Item(1)->Device(), tap4b);
    EXPECT_EQ(main->Item(4)->Device(), tap4b);
    devices().Remove("PS60");  // the last power supply: its item leaves the branch
    EXPECT_EQ(main->ItemCount(), 3);
    // The project's list of all items has to shrink along with the branch.
    EXPECT_EQ(project->BranchItems()->Count(), 3);
}

using ProjectPlantTest = BranchTreeTest;

TEST_F(ProjectPlantTest, ProjectOwnsThePlantAndSumsItsCost) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    AddItems(main, {"/7.1", "-4.21"});
    AddItems(east, {"250.3"});
    main->Item(1)->SetBranchTo(2, east);
    NewBranch("Solo");
    // East hangs from Main, yet its cable counts in the project's cost: 250 x 0.5 = 125 on top of
    // 40 for the coupler and 12 for the tap. As it has a parent, it is not among the roots.
    EXPECT_EQ(project->Cost(), Cur(40 + 12 + 125));
    const auto roots = project->RootBranches();
    ASSERT_EQ(roots.Count(), 2);
    EXPECT_EQ(roots.Item(1), main);
    EXPECT_EQ(roots.Item(2)->Name(), "Solo");

    const auto item = main->Item(1);
    // Clearing empties the collections but keeps them usable, and branch keys are numbered from 1
    // again. ReleaseAll goes further and gives up the collections themselves.
    project->Clear();
    EXPECT_EQ(project->Branches()->Count(), 0);
    EXPECT_EQ(project->BranchItems()->Count(), 0);
    EXPECT_EQ(project->Branches()->Add()->Key(), "BR0000000001");
    EXPECT_EQ(item->Branch(), nullptr);  // the old plant let go of its links
    project->ReleaseAll();
    EXPECT_EQ(project->Branches(), nullptr);
}

}  // namespace
}  // namespace brannoc::testing
