/*
 * Checks the frequencies of a project: index limits, the coupling between their settings, and the
 * events that changes announce. Each test gets a new workspace with a recorder on its active
 * project. Event sequences are compared whole and in order, so a test calls Reset before a step
 * that it wants to check alone. In the expected texts 1 stands for design, 2 for display, 5 for
 * label, 6 for direction, 11 for optimize and 20 for calculate.
 */
#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

#include <functional>

#include "EventRecorder.h"

namespace brannoc {
namespace {

using testing::EventRecorder;
using Texts = std::vector<std::string>;

// Returns 0 if the call raises nothing. The two strings are written only when an automation error
// is caught and otherwise keep their old contents; exceptions of other types pass through.
std::uint32_t errorNumber(const std::function<void()>& call, std::string* source = nullptr,
                          std::string* description = nullptr) {
    try {
        call();
    } catch (const automation::Error& e) {
        if (source) {
            *source = e.Source();
        }
        if (description) {
            *description = e.Description();
        }
        return e.Number();
    }
    return 0;
}

class FrequenciesTest : public ::testing::Test {
  protected:
    // The order of these members matters: each one is initialised from those above it, and
    // destruction in reverse disconnects the recorder first.
    Workspace workspace;
    std::shared_ptr<Project> project = workspace.ActiveProject();
    std::shared_ptr<Frequencies> frequencies = project->Frequencies();
    EventRecorder recorder{project};
};

TEST_F(FrequenciesTest, IndexesAreZeroBasedAndChecked) {
    EXPECT_EQ(frequencies->Count(), 5);
    EXPECT_EQ(frequencies->Displayed(), 5);
    EXPECT_EQ(frequencies->Optimize(), 0);
    frequencies->Item(4)->SetMHz(750);
    int index = 0;
    for (const auto& frequency : *frequencies) {
        EXPECT_EQ(frequency, frequencies->Item(index++));
        EXPECT_EQ(frequency->Project(), project);
        EXPECT_EQ(frequency->Label(), "");
    }
    EXPECT_EQ(frequencies->Item(4)->MHz(), 750);
    // With five frequencies the valid indexes are 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(errorNumber([&] { frequencies->Item(5); }), 9u);
    EXPECT_EQ(errorNumber([&] { frequencies->Item(-1); }), 9u);
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(FrequenciesTest, DisplayAndCalculateAreCoupled) {
    const auto f = frequencies->Item(1);
    // Hiding a frequency leaves its calculation on, so only the display event appears.
    f->SetDisplay(false);
    EXPECT_EQ(frequencies->Displayed(), 4);
    EXPECT_TRUE(f->Calculate());
    EXPECT_EQ(recorder.Texts(), Texts{"SettingChange(2)"});

    recorder.Reset();
    f->SetDisplay(true);  // calculated already: the chain stops there
    // A displayed frequency must be calculated, so switching calculation off announces 20 and then
    // hides the frequency, which announces 2.
    f->SetCalculate(false);
    EXPECT_FALSE(f->Display());
    EXPECT_FALSE(f->Calculate());
    EXPECT_EQ(recorder.Texts(),
              (Texts{"SettingChange(2)", "SettingChange(20)", "SettingChange(2)"}));

    recorder.Reset();
    // The same rule the other way: display comes on first (2) and then switches calculation on
    // (20).
    f->SetDisplay(true);
    EXPECT_TRUE(f->Calculate());
    EXPECT_EQ(recorder.Texts(), (Texts{"SettingChange(2)", "SettingChange(20)"}));
}

TEST_F(FrequenciesTest, SettersAnnounceOnlyRealChanges) {
    const auto f = frequencies->Item(2);
    // These calls up to SetLabel repeat the values that a new project's frequency already has.
    f->SetDesign(true);
    f->SetDisplay(true);
    f->SetCalculate(true);
    f->SetForward(true);
    f->SetReverse(false);
    f->SetLabel("");
    f->SetMHz(550);  // never announced
    EXPECT_TRUE(recorder.Texts().empty());

    f->SetDesign(false);
    f->SetLabel("Low");
    f->SetLabel("LOW");  // letter case counts
    // Forward and reverse exclude each other: setting one clears the other, with a single event
    // for both.
    f->SetReverse(true);
    EXPECT_FALSE(f->Forward());
    EXPECT_TRUE(f->Reverse());
    EXPECT_EQ(recorder.Texts(), (Texts{"SettingChange(1)", "SettingChange(5)", "SettingChange(5)",
                                       "SettingChange(6)"}));
    EXPECT_EQ(f->MHz(), 550);
}

TEST_F(FrequenciesTest, HandlersReadTheNewValue) {
    const auto f = frequencies->Item(0);
    std::string seen;
    // The handler runs inside SetLabel, so it sees the new text only if the value is stored before
    // the event goes out.
    recorder.OnEvent = [&](const auto&) { seen = f->Label(); };
    f->SetLabel("High");
    EXPECT_EQ(seen, "High");
}

TEST_F(FrequenciesTest, OptimizeMustNameAFrequency) {
    frequencies->SetOptimize(0);
    EXPECT_TRUE(recorder.Texts().empty());
    frequencies->SetOptimize(3);
    EXPECT_EQ(frequencies->Optimize(), 3);
    EXPECT_EQ(recorder.Texts(), Texts{"SettingChange(11)"});

    recorder.Reset();
    std::string source;
    std::string description;
    // An index past the end and a negative one give different numbers but the same source and
    // description. Both leave the old value 3 in place and announce nothing.
    EXPECT_EQ(errorNumber([&] { frequencies->SetOptimize(5); }, &source, &description), 380u);
    EXPECT_EQ(source, "Brannoc.Frequencies.Optimize");
    EXPECT_EQ(description, "Invalid property value");
    EXPECT_EQ(errorNumber([&] { frequencies->SetOptimize(-1); }, &source, &description),
              0x80041C0Du);
    EXPECT_EQ(source, "Brannoc.Frequencies.Optimize");
    EXPECT_EQ(description, "Invalid property value");
    EXPECT_EQ(frequencies->Optimize(), 3);
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(FrequenciesTest, RemovingTheOptimizeFrequencyMovesItToTheNewLast) {
    frequencies->SetOptimize(4);
    recorder.Reset();
    // Index 4 disappears and 3 is now the highest, so Optimize drops to 3 and announces it.
    frequencies->Remove(4);
    EXPECT_EQ(frequencies->Count(), 4);
    EXPECT_EQ(frequencies->Optimize(), 3);
    EXPECT_EQ(recorder.Texts(), Texts{"SettingChange(11)"});

    EXPECT_EQ(errorNumber([&] { frequencies->Remove(4); }), 9u);
    while (frequencies->Count() > 1) {
        frequencies->Remove(0);
    }
    std::string source;
    // Index 0 exists, so this is not error 9: the last remaining frequency cannot be removed.
    EXPECT_EQ(errorNumber([&] { frequencies->Remove(0); }, &source), 380u);
    EXPECT_EQ(source, "Brannoc.Frequencies.Remove");
    EXPECT_EQ(frequencies->Count(), 1);
}

TEST_F(FrequenciesTest, AddSetsTheValuesThroughTheSettersInOrder) {
    // Makes room, since five is the limit; Reset then keeps this step out of the expected
    // sequence.
    frequencies->Remove(4);
    recorder.Reset();
    // Display comes on (2) and pulls calculation on (20); the final false then switches
    // calculation off (20), which hides the frequency again (2). So it ends up hidden although
    // display was asked for.
    const auto added = frequencies->Add(860, "Top", true, true, true, false);
    EXPECT_EQ(recorder.Texts(),
              (Texts{"SettingChange(5)", "SettingChange(6)", "SettingChange(1)", "SettingChange(2)",
                     "SettingChange(20)", "SettingChange(20)", "SettingChange(2)"}));
    EXPECT_EQ(added, frequencies->Item(4));
    EXPECT_EQ(added->MHz(), 860);
    EXPECT_FALSE(added->Display());
    EXPECT_FALSE(added->Calculate());
}

TEST_F(FrequenciesTest, ASixthFrequencyHasNoSlotAndIsRefused) {
    std::string source;
    EXPECT_EQ(errorNumber([&] { frequencies->Add(1000); }, &source), 0x80041C0Bu);
    EXPECT_EQ(source, "Brannoc.Frequencies.Add");
    // The refusal comes before any change: the count stays at five and no event is sent.
    EXPECT_EQ(frequencies->Count(), 5);
    EXPECT_TRUE(recorder.Texts().empty());
}

}  // namespace
}  // namespace brannoc
