#include <model/CEval.h>
#include <model/CableTotals.h>
#include <zemtra/testing/ProgramLocale.h>

#include "BranchTreeFixture.h"

namespace brannoc::testing {
namespace {

// Frequencies 550 and 50 MHz forward, 40 MHz reverse. The tree: Main runs an amplifier, 100
// units of cable and a coupler whose second leg feeds East; East runs 200 units, a tap and a
// coupler feeding Lane; Lane runs 300 units into an amplifier.
class CableTotalsTest : public BranchTreeTest {
  protected:
    CableTotalsTest() {
        auto& settings = *project->Settings();
        settings.SetFrequency(0, 550);
        settings.SetFrequency(1, 50);
        settings.SetFrequency(2, 40);
        settings.SetFrequencyForward(2, false);
        const double perUnit[] = {0.02, 0.005, 0.004};
        for (std::int16_t f = 0; f < 3; ++f) {
            cable->SetThruLoss(f, Cur(perUnit[f]));
            coupler3->SetLegData(1, f, Cur(1.5));
            coupler3->SetLegData(2, f, Cur(7));
            tap4a->SetThruLoss(f, Cur(1));
            tap4b->SetThruLoss(f, Cur(2));
        }
        devices().SortTaps();
        amp->SetMinInputLevel(0, Cur(10));

        main = NewBranch("Main");
        east = NewBranch("East");
        lane = NewBranch("Lane");
        solo = NewBranch("Solo");
        AddItems(main, {"*12.1", "100.3", "/7.1", "50.3", "-4.21"});
        AddItems(east, {"200.3", "-4.21", "/7.1"});
        AddItems(lane, {"300.3", "*12.1"});
        AddItems(solo, {"100.3"});
        main->Item(3)->SetBranchTo(2, east);
        east->Item(3)->SetBranchTo(2, lane);
    }

    BranchPtr main, east, lane, solo;
};

TEST_F(CableTotalsTest, LengthsAndLossesRunBackToThePreviousAmplifier) {
    const struct {
        const char* what;
        std::string branch;
        std::int32_t index;
        std::int32_t toBranch, toActive;
        std::array<float, 3> cableLoss, passiveLoss;
    } cases[] = {
        {"cable first in a root branch", "Solo", 1, 100, 100, {2, 0.5, 0.4}, {0, 0, 0}},
        // Right after the amplifier only the item itself counts.
        {"cable after the amplifier", "Main", 2, 100, 100, {2, 0.5, 0.4}, {0, 0, 0}},
        // The coupler ends the count to the branching point, not the one to the amplifier.
        {"tap past a coupler", "Main", 5, 50, 150, {3, 0.75, 0.6}, {2.5, 2.5, 2.5}},
        // Into the parent branch through the coupler's second leg, not its thru leg.
        {"tap one branch down", "East", 2, 200, 300, {6, 1.5, 1.2}, {8, 8, 8}},
        {"amplifier two branches down", "Lane", 2, 300, 600, {12, 3, 2.4}, {15, 15, 15}},
    };
    for (const auto& c : cases) {
        const auto branch = c.branch == "Main"   ? main
                            : c.branch == "East" ? east
                            : c.branch == "Lane" ? lane
                                                 : solo;
        const CableTotals totals = branch->CableTotals(c.index);
        EXPECT_EQ(totals.ToBranch, c.toBranch) << c.what;
        EXPECT_EQ(totals.ToActive, c.toActive) << c.what;
        for (int s = 0; s < 3; ++s) {
            EXPECT_FLOAT_EQ(totals.CableLoss[s], c.cableLoss[s]) << c.what << " slot " << s;
            EXPECT_FLOAT_EQ(totals.PassiveLoss[s], c.passiveLoss[s]) << c.what << " slot " << s;
            EXPECT_FLOAT_EQ(totals.TotalLoss[s], c.cableLoss[s] + c.passiveLoss[s])
                << c.what << " slot " << s;
        }
        for (int s = 3; s < 5; ++s) {
            EXPECT_EQ(totals.TotalLoss[s], 0) << c.what;
        }
    }
}

TEST_F(CableTotalsTest, AnActivesFormulasAreWorkedOutWithItsTotals) {
    amp->SetPadFwdFormula("CLOSS550 - closs50");
    amp->SetEQFwdFormula("TOACTIVE / 100 + TOBRANCH / 100");
    amp->SetPadRevFormula("TLOSS40 + MIN550");
    amp->SetEQRevFormula("CLOSS999");
    const CableTotals totals = lane->CableTotals(2);
    ASSERT_NE(totals.PadFwd.Get<double>(), nullptr);
    EXPECT_NEAR(*totals.PadFwd.Get<double>(), 9, 1e-5);
    ASSERT_NE(totals.EQFwd.Get<double>(), nullptr);
    EXPECT_DOUBLE_EQ(*totals.EQFwd.Get<double>(), 9);
    ASSERT_NE(totals.PadRev.Get<double>(), nullptr);
    EXPECT_NEAR(*totals.PadRev.Get<double>(), 27.4, 1e-5);
    ASSERT_NE(totals.EQRev.Get<std::string>(), nullptr);
    EXPECT_EQ(*totals.EQRev.Get<std::string>(), "Undefined symbol: 'CLOSS999' at position 1");
}

// A program under German has the C library write and read "," in numbers; a symbol's fraction
// must still reach the formula whole ("Bad token in Evaluate: 2,4" was the fault).
TEST_F(CableTotalsTest, FractionalSymbolsWorkOutTheSameUnderACommaDecimalLocale) {
    amp->SetPadFwdFormula("CLOSS40 * 10");
    amp->SetEQFwdFormula("TLOSS40 - CLOSS40 + 0.5");
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const CableTotals totals = lane->CableTotals(2);
    ASSERT_NE(totals.PadFwd.Get<double>(), nullptr);
    EXPECT_NEAR(*totals.PadFwd.Get<double>(), 24, 1e-5);
    ASSERT_NE(totals.EQFwd.Get<double>(), nullptr);
    EXPECT_NEAR(*totals.EQFwd.Get<double>(), 15.5, 1e-5);
}

TEST_F(CableTotalsTest, AFailingFormulaLeavesItsTextAndTheOthersStillRun) {
    amp->SetPadFwdFormula("1 / (TOACTIVE - 600)");
    amp->SetEQFwdFormula("");
    amp->SetPadRevFormula("2 * (3 + 4");
    amp->SetEQRevFormula("IN550 - IN550 + 1");
    const CableTotals totals = lane->CableTotals(2);
    ASSERT_NE(totals.PadFwd.Get<std::string>(), nullptr);
    EXPECT_EQ(*totals.PadFwd.Get<std::string>(), "Division by zero");
    EXPECT_TRUE(totals.EQFwd.IsEmpty());
    ASSERT_NE(totals.PadRev.Get<std::string>(), nullptr);
    EXPECT_EQ(*totals.PadRev.Get<std::string>(), "Closing paren expected at position 11");
    ASSERT_NE(totals.EQRev.Get<double>(), nullptr);
    EXPECT_DOUBLE_EQ(*totals.EQRev.Get<double>(), 1);
}

TEST_F(CableTotalsTest, OnlyAnActiveHasFormulaValues) {
    amp->SetPadFwdFormula("1");
    const CableTotals totals = main->CableTotals(5);
    EXPECT_TRUE(totals.PadFwd.IsEmpty());
    EXPECT_TRUE(totals.EQFwd.IsEmpty());
    EXPECT_TRUE(totals.PadRev.IsEmpty());
    EXPECT_TRUE(totals.EQRev.IsEmpty());
}

TEST_F(CableTotalsTest, SymbolsNameEachMHzValueOnceWithTheLowerIndex) {
    project->Settings()->SetFrequency(3, 550);
    project->Settings()->SetFrequency(4, 0);
    CableTotals totals;
    totals.CableLoss = {1, 2, 3, 4, 5};
    totals.ToActive = 7;
    CEval& evaluator = *project->Evaluator();
    evaluator.SetSymbols(totals, *lane->Item(2));
    const auto& symbols = evaluator.SymbolTable();
    EXPECT_EQ(symbols.at("CLOSS550"), 1);
    EXPECT_EQ(symbols.at("CLOSS50"), 2);
    EXPECT_EQ(symbols.at("MIN550"), 10);
    EXPECT_EQ(symbols.at("TOACTIVE"), 7);
    EXPECT_EQ(symbols.count("CLOSS0"), 0u);
    // Five frequencies, three symbols of losses and two of levels each, less the repeated and
    // the empty one, and the two lengths.
    EXPECT_EQ(symbols.size(), 3u * 5 + 2);
}

TEST_F(CableTotalsTest, ABadPositionFailsUnderTheTotalsSource) {
    const Raised raised = RaisedBy([&] { main->CableTotals(9); });
    EXPECT_EQ(raised.number, automation::platform_error::SubscriptOutOfRange);
    EXPECT_EQ(raised.source, "Brannoc.Branch.CableTotals (Passed)");
}

}  // namespace
}  // namespace brannoc::testing
