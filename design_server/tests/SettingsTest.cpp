/*
 * Checks the Settings object of a new project: the values it starts with, which setters announce a
 * change and which arguments they refuse. The fixture gives each test its own Workspace, and an
 * EventRecorder attached to the project collects the announcements as texts that are compared in
 * order. A refusal arrives as an automation::Error and must leave the value held before untouched.
 * Frequency values are also read through the project's Frequencies object, because both views must
 * agree.
 */
#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

#include <functional>

#include "EventRecorder.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using testing::EventRecorder;
using Texts = std::vector<std::string>;

// The call must throw an automation::Error with this number, the given source and the fixed
// description. ADD_FAILURE records an accepted value without leaving the function, so the loops
// that use this helper go on to their remaining bad values. An exception of another type is not
// caught here.
void expectInvalidValue(const std::function<void()>& call, const std::string& source) {
    try {
        call();
        ADD_FAILURE() << "accepted, expected a refusal from " << source;
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 0x80041C0Du);
        EXPECT_EQ(e.Source(), source);
        EXPECT_EQ(e.Description(), "Invalid property value");
    }
}

// The order of the members matters: project comes from workspace, settings from project, and
// recorder attaches to project, while C++ initialises members in the order of their declaration.
// GoogleTest builds a new fixture for each test, so no setting or recorded event carries over.
class SettingsTest : public ::testing::Test {
  protected:
    Workspace workspace;
    std::shared_ptr<Project> project = workspace.ActiveProject();
    std::shared_ptr<Settings> settings = project->Settings();
    EventRecorder recorder{project};
};

TEST_F(SettingsTest, ANewProjectHasNeutralSettings) {
    // An untouched entry maps a drop count to itself, so TapSelect(7) gives 7. ASSERT stops at the
    // first wrong entry instead of reporting up to 128 failures.
    for (std::int16_t drops = 1; drops <= 128; ++drops) {
        ASSERT_EQ(settings->TapSelect(drops), drops);
    }
    EXPECT_EQ(settings->LevelUnits(), orvdLevelUnitsdBmV);
    EXPECT_EQ(settings->MeasureUnits(), orvdMeasureUnitsFeet);
    for (std::int16_t f = 0; f < 5; ++f) {
        EXPECT_EQ(settings->StartLevelDefault(f), Currency());
        EXPECT_EQ(settings->TapMinLevel(f), Currency());
        EXPECT_EQ(settings->TapMaxLevel(f), Currency());
        EXPECT_EQ(settings->TapMargin(f), Currency());
        EXPECT_EQ(settings->TapAllowance(f), Currency());
    }
    EXPECT_EQ(settings->LineEQDevice(), nullptr);
    EXPECT_EQ(settings->PowerInserterDevice(), nullptr);
    EXPECT_FALSE(settings->DisplayPowering());
    EXPECT_EQ(settings->LineEQKeyinCode(), 0);
    EXPECT_EQ(settings->LineEQTriggerTilt(), Currency());
    EXPECT_EQ(settings->OptimizeFrequency(), 0);
}

TEST_F(SettingsTest, TapSelectKeepsPortCountsOfTheTapFamilies) {
    // LogTail notes the length of the log when it is made, so it has to exist before the refusals
    // below for NewEntries to return them.
    testing::LogTail log;
    settings->SetTapSelect(5, 8);
    EXPECT_EQ(settings->TapSelect(5), 8);
    // A tap selection is stored silently: the value is kept, but no event is recorded.
    EXPECT_TRUE(recorder.Texts().empty());
    // These values are refused, while the extremes 1 and 128 are accepted further down. The
    // earlier 8 must survive all three attempts.
    for (const std::int16_t bad : {0, 129, -3}) {
        expectInvalidValue([&] { settings->SetTapSelect(5, bad); }, "Brannoc.Settings.TapSelect");
    }
    EXPECT_EQ(settings->TapSelect(5), 8);
    settings->SetTapSelect(128, 128);
    settings->SetTapSelect(1, 1);
    // The drop count addresses the table of 128 entries.
    for (const std::int16_t bad : {0, 129}) {
        expectInvalidValue([&] { settings->SetTapSelect(bad, 4); }, "Brannoc.Settings.TapSelect");
        expectInvalidValue([&] { settings->TapSelect(bad); }, "Brannoc.Settings.TapSelect");
    }
    // A refusal is logged as well as thrown. The first new entry stems from SetTapSelect(5, 0),
    // the first refused call; the ASSERT keeps entries[0] from being read in an empty list.
    const auto entries = log.NewEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].kind, "EVENT");
    EXPECT_EQ(entries[0].number, 0x80041C0Du);
    EXPECT_EQ(entries[0].source, "Brannoc.Settings.TapSelect");
}

TEST_F(SettingsTest, PerFrequencyLevelsAnnounceRealChangesAndCheckTheIndex) {
    // Each row pairs a setter and its getter, as member pointers, with the event a real change
    // gives and the error source both accessors share. One loop can then hold the five level
    // tables to the same rules.
    const struct {
        void (Settings::*set)(std::int16_t, Currency);
        Currency (Settings::*get)(std::int16_t) const;
        const char* event;
        const char* source;
    } levels[] = {
        {&Settings::SetStartLevelDefault, &Settings::StartLevelDefault, "SettingChange(14)",
         "Brannoc.Settings.StartLevelDefault"},
        {&Settings::SetTapMargin, &Settings::TapMargin, "SettingChange(15)",
         "Brannoc.Settings.TapMargin"},
        {&Settings::SetTapAllowance, &Settings::TapAllowance, "SettingChange(16)",
         "Brannoc.Settings.TapAllowance"},
        {&Settings::SetTapMinLevel, &Settings::TapMinLevel, "SettingChange(17)",
         "Brannoc.Settings.TapMinLevel"},
        {&Settings::SetTapMaxLevel, &Settings::TapMaxLevel, "SettingChange(18)",
         "Brannoc.Settings.TapMaxLevel"},
    };
    const Currency level = Currency::FromRaw(125000);
    for (const auto& l : levels) {
        // The rows share one recorder, so the events of the row before must be dropped first.
        recorder.Reset();
        ((*settings).*l.set)(2, Currency());  // equal: nothing
        ((*settings).*l.set)(2, level);
        ((*settings).*l.set)(2, level);
        ((*settings).*l.set)(4, Currency::FromRaw(1));  // the smallest difference counts
        EXPECT_EQ(((*settings).*l.get)(2), level);
        EXPECT_EQ(((*settings).*l.get)(3), Currency());
        // Four writes give two events: slot 2 moving from the default to level, and slot 4 moving
        // to raw 1. The text names the setting and not the slot, so both events read alike.
        EXPECT_EQ(recorder.Texts(), (Texts{l.event, l.event}));
        // The slots run from 0 to 4, so -1 and 5 are the nearest indexes outside. Reading and
        // writing are refused alike and name the same source.
        for (const std::int16_t bad : {-1, 5}) {
            expectInvalidValue([&] { ((*settings).*l.set)(bad, level); }, l.source);
            expectInvalidValue([&] { ((*settings).*l.get)(bad); }, l.source);
        }
    }
}

TEST_F(SettingsTest, PlainValuesAnnounceRealChanges) {
    settings->SetDisplayPowering(true);
    settings->SetDisplayPowering(true);
    settings->SetLineEQTriggerTilt(Currency::FromRaw(30000));
    settings->SetLineEQTriggerTilt(Currency::FromRaw(30000));
    settings->SetLineEQForwardFreqHigh(0);  // unchanged
    settings->SetLineEQForwardFreqHigh(4);
    settings->SetLineEQForwardFreqLow(1);
    settings->SetLevelUnits(orvdLevelUnitsdBuV);  // units are never announced
    settings->SetMeasureUnits(orvdMeasureUnitsMeters);
    // Nine setter calls leave four events, in call order. The two repeats, the write of the 0
    // already held and the two units stay silent.
    EXPECT_EQ(recorder.Texts(), (Texts{"SettingChange(3)", "SettingChange(10)", "SettingChange(7)",
                                       "SettingChange(8)"}));
    EXPECT_TRUE(settings->DisplayPowering());
    EXPECT_EQ(settings->LineEQForwardFreqHigh(), 4);
    EXPECT_EQ(settings->LineEQForwardFreqLow(), 1);
    EXPECT_EQ(settings->LevelUnits(), orvdLevelUnitsdBuV);
    EXPECT_EQ(settings->MeasureUnits(), orvdMeasureUnitsMeters);
    EXPECT_EQ(settings->TapMinLevel(0), Currency());  // a unit converts no stored level
}

TEST_F(SettingsTest, LineEqualizerFrequenciesMustAddressAFrequencySlot) {
    settings->SetLineEQForwardFreqHigh(3);
    settings->SetLineEQForwardFreqLow(2);
    // Drops what the two valid writes announced, so that the empty check at the end speaks for the
    // refused calls alone.
    recorder.Reset();
    // -1 and 5 lie just outside the slots, and 32767 is the largest std::int16_t.
    for (const std::int16_t bad : {-1, 5, 32767}) {
        expectInvalidValue([&] { settings->SetLineEQForwardFreqHigh(bad); },
                           "Brannoc.Settings.LineEQForwardFreqHigh");
        expectInvalidValue([&] { settings->SetLineEQForwardFreqLow(bad); },
                           "Brannoc.Settings.LineEQForwardFreqLow");
    }
    EXPECT_EQ(settings->LineEQForwardFreqHigh(), 3);
    EXPECT_EQ(settings->LineEQForwardFreqLow(), 2);
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(SettingsTest, KeyInCodesResolveEveryTimeAndUnknownOnesToNone) {
    settings->SetLineEQKeyinCode(0);  // the same code is still looked up and announced
    settings->SetLineEQKeyinCode(77);
    settings->SetPowerInserterKeyinCode(12);
    EXPECT_EQ(settings->LineEQKeyinCode(), 77);
    EXPECT_EQ(settings->PowerInserterKeyinCode(), 12);
    // Neither code matches a device in this project: the device reads as null, yet the code itself
    // is kept.
    EXPECT_EQ(settings->LineEQDevice(), nullptr);
    EXPECT_EQ(settings->PowerInserterDevice(), nullptr);
    EXPECT_FALSE(project->AutoEqualize());
    // Event 9 appears twice, for 0 and for 77, where a setter such as SetDisplayPowering would
    // have passed over the unchanged 0.
    EXPECT_EQ(recorder.Texts(),
              (Texts{"SettingChange(9)", "SettingChange(9)", "SettingChange(12)"}));
}

TEST_F(SettingsTest, FrequencyViewsGoThroughTheProjectsFrequencies) {
    // The new MHz value reaches the project's Frequency object without an announcement, unlike the
    // label and the flags below.
    settings->SetFrequency(2, 550);
    EXPECT_EQ(project->Frequencies()->Item(2)->MHz(), 550);
    EXPECT_TRUE(recorder.Texts().empty());

    settings->SetFrequencyLabel(2, "Mid");
    settings->SetFrequencyForward(3, false);
    settings->SetDesignWithFrequency(1, false);
    settings->SetDisplayFrequency(0, false);
    // The events follow the calls: label 5, forward 6, design 1, display 2. The number tells which
    // setting changed, not which slot.
    EXPECT_EQ(recorder.Texts(), (Texts{"SettingChange(5)", "SettingChange(6)", "SettingChange(1)",
                                       "SettingChange(2)"}));
    EXPECT_EQ(settings->Frequency(2), 550);
    EXPECT_EQ(settings->FrequencyLabel(2), "Mid");
    EXPECT_FALSE(settings->FrequencyForward(3));
    EXPECT_FALSE(settings->DesignWithFrequency(1));
    EXPECT_FALSE(settings->DisplayFrequency(0));
    // Hiding slot 0 with SetDisplayFrequency leaves its Calculate flag on.
    EXPECT_TRUE(project->Frequencies()->Item(0)->Calculate());

    // An index past the last slot raises 9 here rather than the invalid value error, so
    // expectInvalidValue does not fit.
    try {
        settings->SetFrequencyLabel(5, "None");
        ADD_FAILURE() << "index 5 accepted";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 9u);
    }
}

TEST_F(SettingsTest, OptimizeFrequencyIsTheFrequenciesOwn) {
    settings->SetOptimizeFrequency(2);
    EXPECT_EQ(project->Frequencies()->Optimize(), 2);
    EXPECT_EQ(settings->OptimizeFrequency(), 2);
    EXPECT_EQ(recorder.Texts(), Texts{"SettingChange(11)"});
    // The two refusals differ: 5 raises 380, while -2 raises the invalid value error. Its source
    // names Frequencies, which shows that the write is passed on to that object. Neither attempt
    // alters the stored 2.
    try {
        settings->SetOptimizeFrequency(5);
        ADD_FAILURE() << "index 5 accepted";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 380u);
    }
    expectInvalidValue([&] { settings->SetOptimizeFrequency(-2); }, "Brannoc.Frequencies.Optimize");
    EXPECT_EQ(settings->OptimizeFrequency(), 2);
}

}  // namespace
}  // namespace brannoc
