/*
 * Checks the walk that Recalc makes along a branch: it takes the branch input, or the level before
 * the start item, and lets each item in turn lower, raise or replace it. The walk leaves its
 * results in thru levels, port levels, states and the branch output, reports problems to the
 * shared result list and raises events. Sub-branches are fed and walked from inside the parent's
 * walk. Most levels are small sums that can be followed by hand from the losses set up in the
 * fixture.
 */
#include <automation/Error.h>

#include "LevelFixture.h"
#include "TestLog.h"

namespace brannoc::testing {
namespace {

// Sets up the devices shared by the tests. The tap has code 11, 4 drops, a thru loss of 1 and a
// port loss of 5; the coupler loses 1 dB thru and 4 dB to its leg. Port levels from 10 to 20 are
// in spec, with a margin of 2 on either side. Changing any of these numbers shifts the expected
// levels throughout.
class LevelCalculationTest : public LevelTest {
  protected:
    LevelCalculationTest() {
        cable = Cable("Cable", 3, 0.02);  // "100.3" is 100 units: 2 dB
        tap = Tap("Tap4-11", 11, 4, 1, 5);
        coupler = Coupler("DC8", 8, 1, 4);
        TapLimits(10, 20, 2);
    }
    DevicePtr cable, tap, coupler;
};

// Each walk is preceded by a planted result, so a count of 0 shows that the list is emptied even
// when there is nothing to walk. Starting at item 3 of a two-item branch is accepted quietly,
// without a BranchRecalc event.
TEST_F(LevelCalculationTest, AnEmptyBranchOrAStartPastTheEndOnlyEmptiesTheResults) {
    const auto main = NewBranch("Main", 30);
    results().AddResults(main, nullptr, orvdStateUnderSpec, orvdResultTapLow);
    main->Recalc();
    EXPECT_EQ(results().Count(), 0);
    Add(main, "100.3");
    Add(main, "100.3");
    results().AddResults(main, nullptr, orvdStateUnderSpec, orvdResultTapLow);
    main->Recalc(3);
    EXPECT_EQ(results().Count(), 0);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(main->Item(1)->ThruLevel(0), Cur(0));  // nothing walked
}

// The planted 20 on item 2 is the starting level: the tap's port gets 20 - 5 = 15, its thru level
// is 19 and the last cable leaves 17. The 99 on item 1 would show up in these sums if the walk
// went back further. The start item has all five states reset, including those off the design.
TEST_F(LevelCalculationTest, AWalkFromAnItemStartsWithTheLevelBeforeItAndResetsItsStates) {
    const auto main = NewBranch("Main", 30);
    Add(main, "100.3");
    Add(main, "100.3");
    const auto third = Add(main, tap);
    Add(main, "100.3");
    main->Item(1)->SetThruLevel(0, Cur(99));
    main->Item(2)->SetThruLevel(0, Cur(20));
    third->SetState(4, orvdStateOverSpec);  // not a design frequency
    main->Recalc(3);
    EXPECT_EQ(third->PortLevel(0), Cur(15));
    for (std::int16_t f = 0; f < 5; ++f) {
        EXPECT_EQ(third->State(f), orvdStateInSpec) << f;
    }
    EXPECT_EQ(third->ThruLevel(0), Cur(19));
    EXPECT_EQ(main->Item(4)->ThruLevel(0), Cur(17));
    EXPECT_EQ(main->BranchOutput(0), Cur(17));
    EXPECT_EQ(main->Item(1)->ThruLevel(0), Cur(99));  // before the start: untouched
    EXPECT_EQ(events(), (Texts{"BranchRecalc(Main,3)"}));
    EXPECT_FALSE(main->Recalculating());
}

// After the self-terminating tap no signal is left, so the later items go out of signal at all
// five frequencies, not just the design ones. The single finding belongs to the tap itself and
// carries frequency -1, as it concerns no particular frequency.
TEST_F(LevelCalculationTest, ASelfTerminatingTapMidBranchCutsOffTheRest) {
    const auto end = Tap("End", 12, 4, 0, 5);
    end->SetSelfTermTap(true);
    const auto main = NewBranch("Main", 30);
    const auto east = NewBranch("East", 30);
    for (const auto& code : {"100.3", "100.3", "100.3"}) {
        Add(main, code);
    }
    Add(main, end, true);
    Add(main, "100.3");
    Add(main, coupler)->SetBranchTo(2, east);
    Add(main, tap);
    Add(east, "100.3");
    // Planted at a frequency off the design, so that the zeros expected below prove the cut-off
    // clears it as well.
    for (std::int32_t i = 5; i <= 7; ++i) {
        main->Item(i)->SetThruLevel(3, Cur(7));
    }
    events().clear();
    main->Recalc();

    EXPECT_EQ(main->Item(4)->State(0), orvdStateInSpec);  // port level 24 - 5 = 19
    EXPECT_EQ(main->Item(4)->ThruLevel(0), Cur(24));      // a self-terminating tap loses nothing
    EXPECT_EQ(Findings(), (Texts{"Main:4 id 1 state 5 f-1 0"}));
    for (std::int32_t i = 5; i <= 7; ++i) {
        for (std::int16_t f = 0; f < 5; ++f) {
            EXPECT_EQ(main->Item(i)->State(f), orvdStateOutOfSignal) << i << " " << f;
            EXPECT_EQ(main->Item(i)->ThruLevel(f), Cur(0)) << i << " " << f;
        }
    }
    for (std::int16_t f = 0; f < 5; ++f) {
        EXPECT_EQ(main->BranchOutput(f), Cur(0)) << f;
    }
    EXPECT_EQ(events(), (Texts{"BranchRecalc(Main,0)"}));  // East is never walked
    EXPECT_EQ(east->Item(1)->ThruLevel(0), Cur(0));
}

TEST_F(LevelCalculationTest, ATapAsTheLastItemEndsTheBranchWithItsLevel) {
    // An input of 22 reaches the tap as 20, which puts its port at 15, inside the limits, so no
    // finding is expected.
    const auto main = NewBranch("Main", 22);
    Add(main, "100.3");
    Add(main, tap);
    main->Recalc();
    EXPECT_TRUE(main->IsTermination(2));
    EXPECT_FALSE(main->IsTermination(1));
    // Positions outside the branch answer false instead of raising an error.
    EXPECT_FALSE(main->IsTermination(0));
    EXPECT_FALSE(main->IsTermination(3));
    EXPECT_TRUE(Findings().empty());
    EXPECT_EQ(main->BranchOutput(0), Cur(19));
    EXPECT_EQ(main->BranchOutput(1), Cur(22));  // not a design frequency: the start level
}

// The walk leaves 28, 26, 25 and 23 behind the four items. Removing the last one only copies back
// the thru level of the item before it, which is why no BranchRecalc appears among the events.
// Once the branch is empty, its output equals its input at all five frequencies.
TEST_F(LevelCalculationTest, RemovingTheLastItemMovesTheOutputBackWithoutAWalk) {
    const auto main = NewBranch("Main", 30);
    Add(main, "100.3");
    Add(main, "100.3");
    Add(main, tap);
    Add(main, "100.3");
    main->Recalc();
    ASSERT_EQ(main->BranchOutput(0), Cur(23));
    events().clear();
    main->RemoveItem(4);
    EXPECT_EQ(main->BranchOutput(0), main->Item(3)->ThruLevel(0));
    EXPECT_EQ(main->BranchOutput(0), Cur(25));
    main->RemoveItem(3);
    EXPECT_EQ(main->BranchOutput(0), Cur(26));
    EXPECT_EQ(events(), (Texts{"BranchCostChange(Main)", "ItemRemove(Main,4)",
                               "BranchCostChange(Main)", "ItemRemove(Main,3)"}));
    main->RemoveItem(2);
    main->RemoveItem(1);
    for (std::int16_t f = 0; f < 5; ++f) {
        EXPECT_EQ(main->BranchOutput(f), main->BranchInput(f)) << f;
    }
}

// On the forward path a level of exactly 10 or 20 is in spec, and one of exactly 8 or 22 is still
// marginal; only beyond that is it out of spec. On the reverse path the numeric limits are the
// same but over and under change places, so 7.9999 is over spec there.
TEST_F(LevelCalculationTest, TapPortLevelsAreJudgedWithStrictBoundsMirroredOnTheReversePath) {
    struct Case {
        bool forward;
        double port;
        orvdStateEnum state;
        std::string finding;  // result id, empty for none
    };
    // Limits 10 to 20 with a margin of 2.
    const std::vector<Case> cases = {
        {true, 10, orvdStateInSpec, ""},           {true, 20, orvdStateInSpec, ""},
        {true, 9, orvdStateUnderMarginal, "3"},    {true, 8, orvdStateUnderMarginal, "3"},
        {true, 7.9999, orvdStateUnderSpec, "2"},   {true, 22, orvdStateOverMarginal, "5"},
        {true, 22.0001, orvdStateOverSpec, "4"},   {false, 7.9999, orvdStateOverSpec, "4"},
        {false, 9, orvdStateOverMarginal, "5"},    {false, 21, orvdStateUnderMarginal, "3"},
        {false, 22.0001, orvdStateUnderSpec, "2"}, {false, 15, orvdStateInSpec, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.forward ? "forward " : "reverse ") + std::to_string(c.port));
        settings().SetFrequencyForward(0, c.forward);
        // Port loss 5: forward the input is 5 above the port level, reverse 5 below.
        const auto main = NewBranch("Main", c.forward ? c.port + 5 : c.port - 5);
        const auto item = Add(main, tap, true);
        main->Recalc();
        EXPECT_EQ(item->State(0), c.state);
        if (c.finding.empty()) {
            EXPECT_TRUE(Findings().empty());
        } else {
            char level[32];
            // The expected level passes through float and %g so that it matches the text of the
            // finding, for example "7.9999".
            std::snprintf(level, sizeof level, "%g",
                          static_cast<double>(static_cast<float>(c.port)));
            EXPECT_EQ(Findings(), (Texts{"Main:1 id " + c.finding + " state " +
                                         std::to_string(c.state) + " f0 " + level}));
        }
        // The thru loss is 1: forward the input of port + 5 drops to port + 4, reverse the input
        // of port - 5 rises to port - 4.
        EXPECT_EQ(item->ThruLevel(0), Cur(c.forward ? c.port + 4 : c.port - 4));
    }
}

// The amplifier needs an input of 12, and exactly 12 is enough. On the reverse path the test turns
// round, so 12.0001 fails and 11 passes. Its output is 40 whatever the input, even when that is
// under spec. The finding names the limit of 12, not the level measured, as both failing inputs
// show.
TEST_F(LevelCalculationTest, AnAmplifierJudgesItsInputAndPassesOnItsOutputLevel) {
    const auto amp = Amp("Amp", 12, 40, 12);
    const auto passive = Amp("Passive", 13, 3, -90);  // never amplifies: loses 3 dB
    struct Case {
        bool forward;
        double input;
        orvdStateEnum state;
        bool finding;
    };
    for (const Case c :
         {Case{true, 10, orvdStateUnderSpec, true}, Case{true, 12, orvdStateInSpec, false},
          Case{false, 12.0001, orvdStateUnderSpec, true},
          Case{false, 11, orvdStateInSpec, false}}) {
        SCOPED_TRACE(c.input);
        settings().SetFrequencyForward(0, c.forward);
        const auto main = NewBranch("Main", c.input);
        const auto item = Add(main, amp);
        const auto after = Add(main, passive);
        main->Recalc();
        EXPECT_EQ(item->State(0), c.state);
        EXPECT_EQ(item->ThruLevel(0), Cur(40));
        EXPECT_EQ(after->State(0), orvdStateInSpec);
        EXPECT_EQ(after->ThruLevel(0), Cur(c.forward ? 37 : 43));
        EXPECT_EQ(Findings(), c.finding ? Texts{"Main:1 id 6 state 2 f0 12"} : Texts{});
    }
}

// The leg gets its level from the coupler's input, 30 - 4 = 26, not from the 29 left after the
// thru loss. Frequency 2 runs in reverse, so losses are added there: 34 into East and 36 out of
// it.
TEST_F(LevelCalculationTest, ACouplerFeedsItsSubBranchesBeforeItsOwnLevelIsApplied) {
    DesignFrequencies({0, 2});
    settings().SetFrequencyForward(2, false);
    const auto main = NewBranch("Main", 30);
    const auto east = NewBranch("East");
    const auto west = NewBranch("West");
    const auto amp = Amp("Amp2", 14, 44, 10, 2);
    Add(main, coupler)->SetBranchTo(2, east);
    Add(main, "100.3");
    Add(main, amp)->SetBranchTo(2, west);
    Add(east, "100.3");
    Add(west, "100.3");
    events().clear();
    main->Recalc();
    EXPECT_EQ(east->BranchInput(0), Cur(26));  // 30 - 4
    EXPECT_EQ(east->BranchInput(2), Cur(34));  // reverse: 30 + 4
    EXPECT_EQ(east->BranchOutput(0), Cur(24));
    EXPECT_EQ(east->BranchOutput(2), Cur(36));
    EXPECT_EQ(west->BranchInput(0), Cur(44));  // an amplifying leg gives its output level
    EXPECT_EQ(main->Item(1)->ThruLevel(0), Cur(29));
    EXPECT_EQ(main->BranchOutput(0), Cur(44));
    // Each sub-branch gets its inputs for all design frequencies first and is then walked once. A
    // branch reports BranchRecalc at the end of its walk, so Main comes last.
    EXPECT_EQ(events(),
              (Texts{"BranchInputChange(East,0)", "BranchInputChange(East,2)",
                     "BranchRecalc(East,0)", "BranchInputChange(West,0)",
                     "BranchInputChange(West,2)", "BranchRecalc(West,0)", "BranchRecalc(Main,0)"}));
}

// Frequency 1 is off the design: the planted level and state of the items survive a full walk,
// while the branch output there simply takes the branch input of 31.
TEST_F(LevelCalculationTest, AFrequencyOffTheDesignKeepsItsLevelsAndStates) {
    const auto main = NewBranch("Main", 30);
    const auto first = Add(main, "100.3");
    const auto second = Add(main, tap, true);
    first->SetThruLevel(1, Cur(5));
    second->SetState(1, orvdStateOverSpec);
    main->SetBranchInput(1, Cur(31));
    main->Recalc();
    EXPECT_EQ(first->ThruLevel(0), Cur(28));
    EXPECT_EQ(first->ThruLevel(1), Cur(5));
    EXPECT_EQ(second->State(1), orvdStateOverSpec);
    EXPECT_EQ(main->BranchOutput(1), Cur(31));
}

// The cable keeps its mark; the coupler and the locked tap lose theirs. The one bookmark left
// matches the one item still marked, and the mark events come before the branch's own
// BranchRecalc.
TEST_F(LevelCalculationTest, TheWalkClearsDesignMarksOfTapsAndActivesOnly) {
    const auto main = NewBranch("Main", 30);
    for (const auto& item : {Add(main, "100.3"), Add(main, coupler), Add(main, tap, true)}) {
        item->SetMark(orvdMarkDesign);
    }
    events().clear();
    main->Recalc();
    EXPECT_EQ(main->Item(1)->Mark(), orvdMarkDesign);
    EXPECT_EQ(main->Item(2)->Mark(), orvdMarkNone);
    EXPECT_EQ(main->Item(3)->Mark(), orvdMarkNone);
    EXPECT_EQ(project->Bookmarks()->Count(), 1);
    EXPECT_EQ(events(),
              (Texts{"ItemMarkChange(Main,2)", "ItemMarkChange(Main,3)", "BranchRecalc(Main,0)"}));
}

// Adds an equalizer with a thru loss of 3, makes its key-in code 50 the project's line equalizer
// code and turns automatic equalizing on, so that a walk may take equalizers out.
class LineEqualizerRemovalTest : public LevelCalculationTest {
  protected:
    LineEqualizerRemovalTest() {
        equalizer = Coupler("LEQ", 50, 3, 0, 1);
        settings().SetLineEQKeyinCode(50);
        project->SetAutoEqualize(true);
    }
    DevicePtr equalizer;
};

// The first equalizer is dropped during the walk, so the cable after it gets 28 and leaves 26
// where 23 would remain with the equalizer in place. Later items move up by one: the locked
// equalizer is now item 3 and still takes its 3 dB. The removal is announced as ItemAutoRemove,
// not as the ItemRemove of an edit.
TEST_F(LineEqualizerRemovalTest, AnUnlockedEqualizerGoesAndTheNextItemTakesItsLevel) {
    const auto main = NewBranch("Main", 30);
    Add(main, "100.3");
    Add(main, equalizer);
    Add(main, "100.3");
    Add(main, equalizer, true);  // a locked one stays
    main->Recalc();
    ASSERT_EQ(main->ItemCount(), 3);
    EXPECT_EQ(main->Item(2)->ThruLevel(0), Cur(26));  // 28, not lowered by the equalizer
    EXPECT_EQ(main->Item(3)->Device(), equalizer);
    EXPECT_EQ(main->BranchOutput(0), Cur(23));
    EXPECT_EQ(events(), (Texts{"ItemAutoRemove(Main,2)", "BranchRecalc(Main,0)"}));
    EXPECT_EQ(main->Cost(), Cur(0));
}

// An amplifier with the equalizer's key-in code is no equalizer: it stays, and so does every
// branch it feeds.
TEST_F(LineEqualizerRemovalTest, AnAmplifierSharingTheEqualizersKeyinCodeStays) {
    const auto amp = Amp("Amp50", 50, 44, 10, 2);
    const auto main = NewBranch("Main", 30);
    const auto east = NewBranch("East");
    Add(main, "100.3");
    Add(main, amp)->SetBranchTo(2, east);
    Add(east, "100.3");
    events().clear();
    main->Recalc();
    ASSERT_EQ(main->ItemCount(), 2);
    EXPECT_EQ(main->Item(2)->Device(), amp);
    EXPECT_EQ(east->ParentItem(), main->Item(2));
    EXPECT_EQ(project->Branches()->Count(), 2);
    // East is fed with the amplifier's output of 44 and loses 2 dB in its cable.
    EXPECT_EQ(east->BranchOutput(0), Cur(42));
    EXPECT_EQ(main->BranchOutput(0), Cur(44));
}

// A client that fails inside the walk: the walk ends with the error and leaves no branch marked
// as recalculating.
class FailOnInput : public ProjectEvents {
  public:
    // The walk of Main raises this when it feeds East, after Main's first cable is done and before
    // East itself is walked.
    void BranchInputChange(const BranchPtr&, std::int16_t) override {
        throw automation::Error(0x80041C00, "Client", "client failed");
    }
};

// The error climbs through two levels, each writing a log entry, the inner one first. Number and
// description survive, while the source becomes that of Recalc with "(Passed)" added. Nothing is
// rolled back: the 28 written on the first cable remains.
TEST_F(LevelCalculationTest, AFailedWalkPassesTheErrorUpAndClearsTheRecalculatingFlag) {
    const auto main = NewBranch("Main", 30);
    const auto east = NewBranch("East");
    Add(main, "100.3");
    Add(main, coupler)->SetBranchTo(2, east);
    Add(east, "100.3");
    FailOnInput failing;
    project->Advise(&failing);
    events().clear();
    const LogTail log;
    const auto raised = RaisedBy([&] { main->Recalc(); });
    // RaisedBy has caught the error, so this line is reached and the client is detached before it
    // goes out of scope.
    project->Unadvise(&failing);
    EXPECT_EQ(raised.number, 0x80041C00u);
    EXPECT_EQ(raised.source, "Brannoc.Branch.Recalc (Passed)");
    EXPECT_EQ(raised.description, "client failed");
    EXPECT_FALSE(main->Recalculating());
    EXPECT_FALSE(east->Recalculating());
    EXPECT_EQ(main->Item(1)->ThruLevel(0), Cur(28));  // what was written stays
    EXPECT_EQ(events(), (Texts{"BranchInputChange(East,0)"}));
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].source, "Brannoc.Branch.Recalc_I");
    EXPECT_EQ(entries[1].source, "Brannoc.Branch.Recalc");
}

// The tap with a port loss of 25 is under spec everywhere: 26 - 25 = 1 in East, 29 - 25 = 4 in
// Main and 30 - 25 = 5 in North. The old results are cleared once for the whole project, not per
// root branch, or only North's finding would remain. East is walked once, through Main, as it is
// no root.
TEST_F(LevelCalculationTest, ProjectRecalcWalksEveryRootBranchAndKeepsAllTheirFindings) {
    const auto low = Tap("Tap4-25", 25, 4, 1, 25);
    const auto main = NewBranch("Main", 30);
    const auto east = NewBranch("East");
    const auto north = NewBranch("North", 30);
    Add(main, coupler)->SetBranchTo(2, east);
    Add(main, low, true);
    Add(east, low, true);
    Add(north, low, true);
    events().clear();
    results().AddResults(main, nullptr, orvdStateUnderSpec, orvdResultTapLow);
    project->Recalc();
    EXPECT_EQ(Findings(), (Texts{"East:1 id 2 state 2 f0 1", "Main:2 id 2 state 2 f0 4",
                                 "North:1 id 2 state 2 f0 5"}));
    EXPECT_EQ(events(), (Texts{"BranchInputChange(East,0)", "BranchRecalc(East,0)",
                               "BranchRecalc(Main,0)", "BranchRecalc(North,0)"}));

    // A branch's own recalculation starts a new list.
    north->Recalc();
    EXPECT_EQ(Findings(), (Texts{"North:1 id 2 state 2 f0 5"}));
}

// No Recalc is called here; each edit must bring the levels up to date by itself. Inserting 50
// units at position 2 gives 28, 27 and 25. Removing the first cable leaves 29 and 27, lengthening
// the new first one to 200 units gives 26 and 24, and the swap puts the 2 dB cable first again,
// for 28.
TEST_F(LevelCalculationTest, EditsWithAutoCalcRecalculateTheLevelsAtOnce) {
    const auto main = NewBranch("Main", 30);
    Add(main, "100.3");
    Add(main, "100.3");
    project->SetAutoCalc(true);
    main->AddItem("50.3", nullptr, 2);
    EXPECT_EQ(main->Item(3)->ThruLevel(0), Cur(25));
    main->RemoveItem(1);
    EXPECT_EQ(main->Item(2)->ThruLevel(0), Cur(27));
    main->Item(1)->SetKeyinCode("200.3");
    EXPECT_EQ(main->BranchOutput(0), Cur(24));
    main->SwapItems(1, 2);
    EXPECT_EQ(main->Item(1)->ThruLevel(0), Cur(28));
}

}  // namespace
}  // namespace brannoc::testing
