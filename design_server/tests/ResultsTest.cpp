/*
 * Checks how a project keeps the findings of a calculation, from the empty list it starts with to
 * the state after its release. One test adds findings by hand; the last lets Recalc make them and
 * compares them as text.
 */
#include "LevelFixture.h"

namespace brannoc::testing {
namespace {

using ResultsTest = LevelTest;

TEST_F(ResultsTest, AProjectStartsWithEmptyResultsAndClearMakesNewOnes) {
    const auto kept = NewBranch("Kept");
    Add(kept, Cable("Cable", 3, 0.02));
    const auto results = project->Results();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Count(), 0);
    EXPECT_EQ(results->Project(), project);
    // Clear puts a new, empty list in place, while ReleaseAll leaves the project with none.
    project->Clear();
    EXPECT_NE(project->Results(), results);
    EXPECT_EQ(project->Results()->Count(), 0);
    project->ReleaseAll();
    EXPECT_EQ(project->Results(), nullptr);
    // A branch held past its project's end has nothing left to calculate.
    EXPECT_EQ(RaisedBy([&] { kept->Recalc(); }).number, 0u);
}

TEST_F(ResultsTest, AFindingKeepsWhatItWasGivenInOrder) {
    const auto main = NewBranch("Main");
    const auto item = Add(main, Cable("Cable", 3, 0.02));
    // Level and frequency are left out here and read back as 0 and -1, a value no real frequency
    // index has.
    results().AddResults(main, item, orvdStateOutOfSignal, orvdResultOutOfSignal);
    results().AddResults(main, item, orvdStateUnderSpec, orvdResultPowerVoltageTooLow, 41.5f, 3);
    ASSERT_EQ(results().Count(), 2);
    const auto first = results().Item(1);
    EXPECT_EQ(first->Branch(), main);
    EXPECT_EQ(first->BranchItem(), item);
    EXPECT_EQ(first->Project(), project);
    EXPECT_EQ(first->ResultID(), orvdResultOutOfSignal);
    EXPECT_EQ(first->State(), orvdStateOutOfSignal);
    EXPECT_EQ(first->Level(), 0.0f);
    EXPECT_EQ(first->Frequency(), -1);
    const auto second = results().Item(2);
    EXPECT_EQ(second->ResultID(), orvdResultPowerVoltageTooLow);
    EXPECT_EQ(second->Level(), 41.5f);
    EXPECT_EQ(second->Frequency(), 3);
    second->SetTag(automation::Variant(std::string("seen")));

    // Findings count from 1, so with two of them 0 and 3 lie just outside on either side.
    for (const long bad : {0L, 3L}) {
        EXPECT_EQ(RaisedBy([&] { results().Item(bad); }).number, 9u) << bad;
    }
    // A finding held past the next calculation still describes the one that made it.
    results().Reset();
    EXPECT_EQ(results().Count(), 0);
    EXPECT_EQ(second->Level(), 41.5f);
    EXPECT_EQ(second->BranchItem(), item);
}

TEST_F(ResultsTest, ATapTooLowAtTwoDesignFrequenciesGivesOneFindingForEach) {
    DesignFrequencies({1, 3});
    TapLimits(14, 17, 1);
    const auto main = NewBranch("Main", 20);
    main->SetBranchInput(3, Cur(18));
    // Locked, so the tap stays. Its ports get 20 - 10 = 10 at frequency 1 and 18 - 10 = 8 at
    // frequency 3, both below 14; the other frequencies are not design frequencies and give no
    // finding.
    Add(main, Tap("Tap", 11, 4, 1, 10), true);
    main->Recalc();
    EXPECT_EQ(Findings(), (Texts{"Main:1 id 2 state 2 f1 10", "Main:1 id 2 state 2 f3 8"}));
}

}  // namespace
}  // namespace brannoc::testing
