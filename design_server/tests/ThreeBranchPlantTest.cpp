// A small plant worked out by hand: a root branch whose amplifier feeds one sub-branch and whose
// coupler feeds another, calculated at two forward frequencies and one reverse frequency.
#include <unistd.h>

#include <filesystem>

#include "LevelFixture.h"

namespace brannoc::testing {
namespace {

// Builds the plant anew for each test: seven items on Main, four on East and three on West.
// Frequencies 0 and 1 run forward and 2 in reverse. Losses lower a forward level along a branch
// and raise a reverse one.
class ThreeBranchPlantTest : public LevelTest {
  protected:
    ThreeBranchPlantTest() {
        DesignFrequencies({0, 1, 2});
        settings().SetFrequencyForward(2, false);
        // Tap ports should lie within 14 to 18 forward and 30 to 45 in reverse. The margin
        // separates marginal from under spec: at a forward frequency 13.5 is less than 1 below 14
        // and is marginal, while 12.5 is under spec.
        for (std::int16_t f = 0; f < 3; ++f) {
            const bool reverse = f == 2;
            settings().SetTapMinLevel(f, Cur(reverse ? 30 : 14));
            settings().SetTapMaxLevel(f, Cur(reverse ? 45 : 18));
            settings().SetTapMargin(f, Cur(reverse ? 2 : 1));
        }
        const auto cable = Cable("Cable", 3, 0);
        const auto amp = Amp("Amp", 12, 0, 0, 2);
        const auto coupler = Coupler("DC", 8, 0, 0);
        // Cable loss is per unit of length, so 100 units take 1, 2 and 0.5.
        const double cableLoss[3] = {0.01, 0.02, 0.005};
        const double minInput[3] = {12, 12, 20};
        const double output[3] = {34, 36, 17};
        const double thru[3] = {1, 1.5, 1};
        const double leg[3] = {4, 4.5, 4};
        for (std::int16_t f = 0; f < 3; ++f) {
            cable->SetThruLoss(f, Cur(cableLoss[f]));
            amp->SetMinInputLevel(f, Cur(minInput[f]));
            // Both outputs carry the same levels: one continues along Main, the other feeds East.
            amp->SetLegData(1, f, Cur(output[f]));
            amp->SetLegData(2, f, Cur(output[f]));
            // Leg 1 is the loss on the way through the coupler and leg 2 the loss towards West.
            coupler->SetLegData(1, f, Cur(thru[f]));
            coupler->SetLegData(2, f, Cur(leg[f]));
        }
        // T17 takes 1 on the way through and 17 at its ports; T11 takes 2 and 11.
        const auto t17 = Tap("T17", 17, 4, 1, 17);
        const auto t11 = Tap("T11", 11, 4, 2, 11);

        main = NewBranch("Main");
        const double input[3] = {30, 30, 25};
        for (std::int16_t f = 0; f < 3; ++f) {
            main->SetBranchInput(f, Cur(input[f]));
        }
        // The order of creation decides the keys: the reopening test looks up Main as BR0000000001
        // and East as BR0000000002.
        east = NewBranch("East");
        west = NewBranch("West");
        // The number before the dot is the cable length, and the one after it is the cable's
        // key-in code.
        Add(main, "100.3");
        Add(main, amp)->SetBranchTo(2, east);
        Add(main, "200.3");
        Add(main, coupler)->SetBranchTo(2, west);
        Add(main, t17, true);
        Add(main, "100.3");
        Add(main, t11, true);
        Add(east, "50.3");
        Add(east, t17, true);
        Add(east, "300.3");
        Add(east, t17, true);
        Add(west, t11, true);
        Add(west, "100.3");
        Add(west, t11, true);
        // Building the plant may record events of its own; the tests compare only those of a
        // recalculation.
        events().clear();
    }

    BranchPtr main, east, west;
};

TEST_F(ThreeBranchPlantTest, EveryItemHasItsHandComputedLevelsAndStates) {
    project->Recalc();

    constexpr auto U = orvdStateUndetermined;  // cables are never judged
    constexpr auto I = orvdStateInSpec;
    constexpr auto L = orvdStateUnderSpec;
    constexpr auto M = orvdStateUnderMarginal;
    struct Expected {
        BranchPtr branch;
        std::int32_t index;
        std::array<double, 3> level;
        std::array<orvdStateEnum, 3> state;
    };
    // The levels are those leaving each item. Main starts at 30, 30 and 25, and 100 units of cable
    // make that 29, 28 and 25.5. The amplifier then sets its own 34, 36 and 17. Item 5 receives
    // 31, 30.5 and 19, so its ports read 14, 13.5 and 36, and it passes on 30, 29.5 and 20.
    const std::vector<Expected> plant = {
        {main, 1, {29, 28, 25.5}, {U, U, U}},
        {main, 2, {34, 36, 17}, {I, I, L}},  // reverse input 25.5 above its minimum 20
        {main, 3, {32, 32, 18}, {U, U, U}},
        {main, 4, {31, 30.5, 19}, {I, I, I}},
        {main, 5, {30, 29.5, 20}, {I, M, I}},  // ports 14, 13.5 and 36
        {main, 6, {29, 27.5, 20.5}, {U, U, U}},
        {main, 7, {27, 25.5, 22.5}, {I, I, I}},  // ports 18, 16.5 and 31.5
        {east, 1, {33.5, 35, 17.25}, {U, U, U}},
        {east, 2, {32.5, 34, 18.25}, {I, I, I}},  // ports 16.5, 18 and 34.25
        {east, 3, {29.5, 28, 19.75}, {U, U, U}},
        {east, 4, {28.5, 27, 20.75}, {L, L, I}},  // ports 12.5, 11 and 36.75
        {west, 1, {26, 25.5, 24}, {I, I, I}},     // ports 17, 16.5 and 33
        {west, 2, {25, 23.5, 24.5}, {U, U, U}},
        {west, 3, {23, 21.5, 26.5}, {I, L, I}},  // ports 14, 12.5 and 35.5
    };
    for (const auto& e : plant) {
        const auto item = e.branch->Item(e.index);
        for (std::int16_t f = 0; f < 3; ++f) {
            SCOPED_TRACE(e.branch->Name() + " " + std::to_string(e.index) + " f" +
                         std::to_string(f));
            EXPECT_EQ(item->ThruLevel(f), Cur(e.level[static_cast<std::size_t>(f)]));
            EXPECT_EQ(item->State(f), e.state[static_cast<std::size_t>(f)]);
        }
        EXPECT_EQ(item->ThruLevel(3), Cur(0));  // off the design: untouched
        EXPECT_EQ(item->State(3), orvdStateUndetermined);
    }

    const auto levels = [](const BranchPtr& branch, bool input) {
        std::vector<Currency> values;
        for (std::int16_t f = 0; f < 3; ++f) {
            values.push_back(input ? branch->BranchInput(f) : branch->BranchOutput(f));
        }
        return values;
    };
    using Levels = std::vector<Currency>;
    // East starts from the amplifier's output. West starts from what reaches the coupler, 32, 32
    // and 18, changed by the leg loss of 4, 4.5 and 4, which gives 28, 27.5 and 22. A branch
    // output equals the level leaving its last item.
    EXPECT_EQ(levels(east, true), (Levels{Cur(34), Cur(36), Cur(17)}));
    EXPECT_EQ(levels(west, true), (Levels{Cur(28), Cur(27.5), Cur(22)}));
    EXPECT_EQ(levels(main, false), (Levels{Cur(27), Cur(25.5), Cur(22.5)}));
    EXPECT_EQ(levels(east, false), (Levels{Cur(28.5), Cur(27), Cur(20.75)}));
    EXPECT_EQ(levels(west, false), (Levels{Cur(23), Cur(21.5), Cur(26.5)}));

    // The order shows the path of the calculation: East's findings come before the one of the
    // amplifier that feeds it, and West's before that of the later tap on Main. Tap findings carry
    // the port level, while the amplifier's 20 equals its reverse minimum.
    EXPECT_EQ(Findings(), (Texts{"East:4 id 2 state 2 f0 12.5", "East:4 id 2 state 2 f1 11",
                                 "Main:2 id 6 state 2 f2 20", "West:3 id 2 state 2 f1 12.5",
                                 "Main:5 id 3 state 1 f1 13.5"}));
    // A sub-branch gets its three inputs announced before its recalculation, and Main is reported
    // last because its pass ends after both sub-branches are done.
    EXPECT_EQ(events(),
              (Texts{"BranchInputChange(East,0)", "BranchInputChange(East,1)",
                     "BranchInputChange(East,2)", "BranchRecalc(East,0)",
                     "BranchInputChange(West,0)", "BranchInputChange(West,1)",
                     "BranchInputChange(West,2)", "BranchRecalc(West,0)", "BranchRecalc(Main,0)"}));
}

// A sub-branch recalculated on its own starts from the input its parent gave it last.
TEST_F(ThreeBranchPlantTest, ASubBranchAloneStartsFromItsLastInput) {
    // The full pass gives West its input of 28, 27.5 and 22. Its events are cleared so that only
    // the lone pass is compared.
    project->Recalc();
    events().clear();
    west->Recalc();
    // Only West's own finding is reported, not the five of the full pass, and no input change is
    // announced.
    EXPECT_EQ(Findings(), (Texts{"West:3 id 2 state 2 f1 12.5"}));
    EXPECT_EQ(west->BranchOutput(1), Cur(21.5));
    EXPECT_EQ(events(), (Texts{"BranchRecalc(West,0)"}));
}

// Every level, state and finding of the plant, as text, for comparing two copies of it.
Texts Snapshot(Project& project) {
    Texts lines;
    for (const auto& branch : *project.Branches()) {
        // Items count from 1, frequencies from 0.
        for (std::int32_t i = 1; i <= branch->ItemCount(); ++i) {
            const auto item = branch->Item(i);
            std::string line = branch->Name() + ":" + std::to_string(i) + " " + item->KeyinCode();
            for (std::int16_t f = 0; f < 3; ++f) {
                line += " " + item->ThruLevel(f).ToString() + "/" + std::to_string(item->State(f));
            }
            lines.push_back(line);
        }
    }
    // Findings are added in the order of the results, so two snapshots match only if that order
    // agrees too.
    for (const auto& result : *project.Results()) {
        lines.push_back("finding " + std::to_string(result->ResultID()) + " f" +
                        std::to_string(result->Frequency()));
    }
    return lines;
}

TEST_F(ThreeBranchPlantTest, SavedAndReopenedItCalculatesTheSame) {
    project->Recalc();
    const Texts before = Snapshot(*project);
    const auto file = std::filesystem::temp_directory_path() /
                      ("three-branch-" + std::to_string(::getpid()) + ".dsgn");
    project->Save(file.string());

    // A second Workspace has its own project, so the branches compared below come from the file
    // and not from the first project.
    Workspace other;
    const auto reopened = other.ActiveProject();
    reopened->Load(file.string());
    std::filesystem::remove(file);
    reopened->Recalc();
    EXPECT_EQ(Snapshot(*reopened), before);
    // The link must survive the file as well: East still hangs on the amplifier, item 2 of Main.
    EXPECT_EQ(reopened->Branches()->Item("BR0000000002")->ParentItem(),
              reopened->Branches()->Item("BR0000000001")->Item(2));
}

}  // namespace
}  // namespace brannoc::testing
