#include "LevelFixture.h"
#include "TestLog.h"

namespace brannoc::testing {
namespace {

// Tap limits 14 to 17 dB with an allowance of 1 dB: a port level from 13 to 18 dB fits.
class SelectTapTest : public LevelTest {
  protected:
    SelectTapTest() {
        TapLimits(14, 17, 0, 1);
        project->SetAutoTap(true);
        cable = Cable("Cable", 3, 0.02, 12);  // "100.3" is 100 units: 2 dB
        // One family of four-port taps, in order of thru loss.
        a = Tap("Tap4-20", 20, 4, 1, 20);
        b = Tap("Tap4-14", 14, 4, 1.5, 14);
        c = Tap("Tap4-11", 11, 4, 2, 11);
    }

    std::vector<DevicePtr> DevicesOf(const Branch& branch) {
        std::vector<DevicePtr> list;
        for (const auto& item : branch) {
            list.push_back(item->Device());
        }
        return list;
    }

    DevicePtr cable, a, b, c;
};

TEST_F(SelectTapTest, TheFirstMemberOfTheFamilyThatFitsIsChosenWithBoundsIncluded) {
    struct Case {
        std::array<double, 3> portLosses;
        double input;
        int chosen;  // 0-based member; the last one also when none fits
    };
    const std::vector<Case> cases = {
        {{20, 14, 11}, 30, 1},       // port levels 10, 16, 19
        {{17, 14, 11}, 30, 0},       // 13: exactly the lower bound
        {{20, 14, 11}, 38, 0},       // 18: exactly the upper bound
        {{20, 14, 11}, 38.0001, 2},  // nothing fits: the largest thru loss
    };
    std::int16_t ports = 6;  // a family of its own for each case
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::vector<DevicePtr> family;
        for (int m = 0; m < 3; ++m) {
            family.push_back(Tap("T" + std::to_string(ports) + "-" + std::to_string(m),
                                 static_cast<std::int16_t>(ports * 10 + m), ports, 1 + m,
                                 c.portLosses[static_cast<std::size_t>(m)]));
        }
        const auto main = NewBranch("Main", c.input);
        const auto item = Add(main, family[2]);
        main->Recalc();
        EXPECT_EQ(item->Device(), family[static_cast<std::size_t>(c.chosen)]);
        ++ports;
    }
}

// Only a tap that gets another device (or its device's changed values) marks the design
// changed; a recalculation that confirms the taps in place leaves an unchanged design unchanged.
TEST_F(SelectTapTest, OnlyARealChangeOfTapMarksTheDesignChanged) {
    const auto main = NewBranch("Main", 30);
    Add(main, "100.3");
    const auto tap = Add(main, c);
    project->Recalc();
    ASSERT_EQ(tap->Device(), b);  // port level 28 - 14

    project->SetDirty(false);  // as a save leaves it
    project->Recalc();
    EXPECT_EQ(tap->Device(), b);
    EXPECT_FALSE(project->Dirty());

    main->SetBranchInput(0, Cur(36));  // port level 34 - 20: the first member fits now
    project->SetDirty(false);
    project->Recalc();
    EXPECT_EQ(tap->Device(), a);
    EXPECT_TRUE(project->Dirty());

    // The catalogue's tap changed since it was given: the item takes its new thru loss.
    a->SetThruLoss(0, Cur(3));
    project->SetDirty(false);
    project->Recalc();
    EXPECT_EQ(tap->ThruLoss(0), Cur(-3));
    EXPECT_TRUE(project->Dirty());
}

TEST_F(SelectTapTest, ALockedTapKeepsItsDeviceUnlessTheWalkStartsAtIt) {
    project->SetAutoTap(false);
    const auto main = NewBranch("Main", 30);
    const auto locked = Add(main, c, true);
    const auto open = Add(main, c);
    main->Recalc();
    EXPECT_EQ(open->Device(), c);  // AutoTap off
    main->Recalc(2);
    EXPECT_EQ(open->Device(), b);  // the start item is chosen for
    main->Recalc(1);
    EXPECT_EQ(locked->Device(), c);
}

TEST_F(SelectTapTest, ASelfTerminatingTapIsChosenOnlyAtTheEndOfTheBranch) {
    const auto end = Tap("End", 99, 2, 0, 16);
    end->SetSelfTermTap(true);
    const auto low = Tap("Low", 98, 2, 1, 25);
    const auto main = NewBranch("Main", 32);
    Add(main, "100.3");
    const auto first = Add(main, low);
    const auto second = Add(main, low);
    main->Recalc();
    // Rejected mid-branch, then given anyway as the family's last member: the branch ends there.
    EXPECT_EQ(first->Device(), end);
    EXPECT_EQ(second->Device(), low);
    EXPECT_EQ(Findings(), (Texts{"Main:2 id 1 state 5 f-1 0"}));
    EXPECT_EQ(second->State(0), orvdStateOutOfSignal);

    // With AutoDesign the rejection calls for an amplifier (behind which the tap is rejected and
    // given again); at the end of a branch the self-terminating tap fits.
    const auto amp = Amp("Amp", 12, 31, 0);
    project->SetAutoDesign(true);
    first->DeviceSet(low);
    main->Recalc();
    EXPECT_EQ(DevicesOf(*main), (std::vector<DevicePtr>{cable, amp, end, low}));
    const auto single = NewBranch("Single", 32);
    Add(single, "100.3");
    Add(single, low);
    single->Recalc();
    EXPECT_EQ(DevicesOf(*single), (std::vector<DevicePtr>{cable, end}));
}

TEST_F(SelectTapTest, AutoDesignInsertsTheCablesAmplifierBeforeATapThatNothingFits) {
    const auto amp = Amp("Amp", 12, 31, 0);
    Amp("Other", 13, 40, 0);
    devices().SetDefaultDevice(orvdDeviceTypeActive, devices().Item("Other"));
    project->SetAutoDesign(true);
    const auto main = NewBranch("Main", 30);
    for (int i = 0; i < 4; ++i) {
        Add(main, "100.3");
    }
    const auto tap = Add(main, c);  // 22 dB reach it: nothing fits
    main->Recalc();

    ASSERT_EQ(main->ItemCount(), 6);
    const auto inserted = main->Item(5);
    EXPECT_EQ(inserted->Device(), amp);
    EXPECT_EQ(inserted->Mark(), orvdMarkDesign);  // processed right after the restart
    EXPECT_FALSE(inserted->Locked());
    EXPECT_EQ(project->Bookmarks()->Count(), 1);
    EXPECT_EQ(inserted->ThruLevel(0), Cur(31));
    EXPECT_EQ(tap->ItemIndex(), 6);
    EXPECT_EQ(tap->Device(), b);  // chosen again behind the amplifier: 31 - 14
    EXPECT_EQ(events(), (Texts{"ItemAutoAdd(Main,5)", "BranchRecalc(Main,0)"}));

    events().clear();
    main->Recalc();
    EXPECT_EQ(inserted->Mark(), orvdMarkNone);
    EXPECT_EQ(main->ItemCount(), 6);
    EXPECT_EQ(events(), (Texts{"ItemMarkChange(Main,5)", "BranchRecalc(Main,0)"}));
}

TEST_F(SelectTapTest, WithoutTheCablesAmplifierTheDefaultActiveIsInserted) {
    const auto other = Amp("Other", 13, 31, 0);
    cable->SetAutoActiveKeyIn(77);
    project->SetAutoDesign(true);
    const auto main = NewBranch("Main", 30);
    Add(main, "400.3");
    Add(main, c);
    main->Recalc();
    EXPECT_EQ(DevicesOf(*main), (std::vector<DevicePtr>{cable, other, b}));
}

TEST_F(SelectTapTest, NoAmplifierAtTheFirstItemRightAfterAnActiveOrWithoutACable) {
    const auto weak = Amp("Weak", 12, 5, 0);
    project->SetAutoDesign(true);
    const auto first = NewBranch("First", 5);
    Add(first, b);
    const auto behindActive = NewBranch("Behind", 30);
    Add(behindActive, weak);
    Add(behindActive, b);
    const auto noCable = NewBranch("NoCable", 5);
    Add(noCable, Coupler("DC", 7, 1, 4));
    Add(noCable, b);
    project->Recalc();
    EXPECT_EQ(DevicesOf(*first), (std::vector<DevicePtr>{c}));
    EXPECT_EQ(DevicesOf(*behindActive), (std::vector<DevicePtr>{weak, c}));
    EXPECT_EQ(noCable->ItemCount(), 2);
    EXPECT_EQ(noCable->Item(2)->Device(), c);
}

TEST_F(SelectTapTest, NoTapsAtAllLeaveTheTapItsDeviceAndAreLogged) {
    for (const auto& tap : {a, b, c}) {
        tap->SetAutoPick(false);
    }
    devices().SortTaps();
    const auto main = NewBranch("Main", 30);
    const auto item = Add(main, c);
    const LogTail log;
    main->Recalc();
    EXPECT_EQ(item->Device(), c);
    EXPECT_EQ(item->State(0), orvdStateOverSpec);  // 19 is judged against 14 to 17
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].number, 0x800403E8u);
    EXPECT_EQ(entries[0].source, "Brannoc.Branch.SelectTap");
    EXPECT_EQ(entries[0].description, "No Taps available");
}

// The equalizer loses 3 dB more at frequency 0 than at 1; the tilt is measured between them.
class LineEqualizerInsertionTest : public SelectTapTest {
  protected:
    LineEqualizerInsertionTest() {
        DesignFrequencies({0, 1});
        equalizer = Coupler("LEQ", 50, 0, 0, 1);
        equalizer->SetLegData(1, 0, Cur(3));
        settings().SetLineEQKeyinCode(50);
        settings().SetLineEQForwardFreqLow(0);
        settings().SetLineEQForwardFreqHigh(1);
        settings().SetLineEQTriggerTilt(Cur(3));
        project->SetAutoEqualize(true);
    }
    DevicePtr equalizer;
};

TEST_F(LineEqualizerInsertionTest, ATiltEqualToTheTriggerPutsTheEqualizerBeforeTheTap) {
    const auto main = NewBranch("Main", 30);
    main->SetBranchInput(0, Cur(33));
    const auto tap = Add(main, c);
    events().clear();
    main->Recalc();
    ASSERT_EQ(main->ItemCount(), 2);
    const auto inserted = main->Item(1);
    EXPECT_EQ(inserted->Device(), equalizer);
    EXPECT_EQ(inserted->Mark(), orvdMarkDesign);
    for (std::int16_t f = 0; f < 5; ++f) {
        EXPECT_EQ(inserted->ThruLevel(f), Cur(30)) << f;
    }
    EXPECT_EQ(tap->Device(), b);
    EXPECT_EQ(tap->State(0), orvdStateInSpec);
    EXPECT_EQ(tap->ThruLevel(0), Cur(28.5));
    EXPECT_EQ(events(), (Texts{"ItemAutoAdd(Main,1)", "BranchRecalc(Main,0)"}));

    // The next walk takes it out and, the tilt unchanged, puts a new one in.
    events().clear();
    main->Recalc();
    EXPECT_EQ(main->ItemCount(), 2);
    EXPECT_EQ(events(), (Texts{"ItemMarkChange(Main,1)", "ItemAutoRemove(Main,1)",
                               "ItemAutoAdd(Main,1)", "BranchRecalc(Main,0)"}));

    for (std::int16_t f = 0; f < 5; ++f) {
        main->SetBranchInput(f, Cur(f == 0 ? 31.9999 : 29));
    }
    main->Recalc();
    EXPECT_EQ(DevicesOf(*main), (std::vector<DevicePtr>{b}));
}

TEST_F(LineEqualizerInsertionTest, ATapBehindAnEqualizerGetsNoSecondOne) {
    const auto main = NewBranch("Main", 29);
    main->SetBranchInput(0, Cur(35));  // 32 and 29 behind the equalizer: a tilt of 3
    Add(main, equalizer, true);
    Add(main, c);
    main->Recalc();
    EXPECT_EQ(DevicesOf(*main), (std::vector<DevicePtr>{equalizer, b}));
}

TEST_F(LineEqualizerInsertionTest, AnAmplifierForTheNestedChoiceRestartsAtTheEqualizer) {
    // The equalizer lowers the levels so far that no tap fits behind it.
    for (std::int16_t f = 0; f < 5; ++f) {
        equalizer->SetLegData(1, f, Cur(f == 0 ? 10 : 7));
    }
    const auto amp = Amp("Amp", 12, 31, 25);
    project->SetAutoDesign(true);
    const auto main = NewBranch("Main", 31);
    main->SetBranchInput(0, Cur(34));
    Add(main, "100.3");  // 32 and 29 reach the tap: Tap4-14 fits with a tilt of 3
    const auto tap = Add(main, c);
    events().clear();
    const LogTail log;
    main->Recalc();

    EXPECT_EQ(DevicesOf(*main), (std::vector<DevicePtr>{cable, amp, b}));
    EXPECT_EQ(main->Item(2)->Mark(), orvdMarkNone);
    EXPECT_EQ(tap->ItemIndex(), 3);
    // The amplifier is judged with the levels the removed equalizer left: 22 and 22, not 32.
    EXPECT_EQ(Findings(), (Texts{"Main:2 id 6 state 2 f0 25", "Main:2 id 6 state 2 f1 25"}));
    EXPECT_EQ(events(),
              (Texts{"ItemAutoAdd(Main,2)", "ItemAutoAdd(Main,3)", "ItemAutoRemove(Main,2)",
                     "ItemMarkChange(Main,2)", "BranchRecalc(Main,0)"}));
    // Only the outer choice logs the restart, as it passes it up.
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].number, 0x800428DBu);
    EXPECT_EQ(entries[0].source, "Brannoc.Branch.SelectTap");
}

// An amplifier whose output fits no tap and a tilt that always triggers: behind the equalizer
// the amplifier already standing before it serves, and the walk ends.
TEST_F(LineEqualizerInsertionTest, TheEqualizerAndAmplifierPathEndsOnEveryInput) {
    const auto amp = Amp("Amp", 12, 60, 0);
    settings().SetLineEQTriggerTilt(Cur(-100));
    project->SetAutoDesign(true);
    const auto main = NewBranch("Main", 30);
    Add(main, "400.3");  // 22 dB: nothing fits
    const auto tap = Add(main, c);
    for (int walk = 0; walk < 3; ++walk) {
        SCOPED_TRACE(walk);
        main->Recalc();
        EXPECT_EQ(DevicesOf(*main), (std::vector<DevicePtr>{cable, amp, equalizer, c}));
        EXPECT_EQ(tap->State(0), orvdStateOverSpec);
        EXPECT_FALSE(main->Recalculating());
    }
}

}  // namespace
}  // namespace brannoc::testing
