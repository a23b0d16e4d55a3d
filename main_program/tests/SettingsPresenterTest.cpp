// The Project Settings dialog's logic: what it reads from the project, and what Apply writes,
// asks and refuses.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "DesignerNumberForm.h"
#include "ShellFixture.h"
#include "dialogs/SettingsPresenter.h"

namespace orvdesk::dialogs {
namespace {

using automation::Currency;

class EventLog : public brannoc::ProjectEvents {
  public:
    std::vector<std::string> events;
    void SettingChange(brannoc::orvdSettingsEnum s) override {
        events.push_back("S" + std::to_string(static_cast<int>(s)));
    }
    void PropertyChange(brannoc::orvdPropertyEnum p) override {
        events.push_back("P" + std::to_string(static_cast<int>(p)));
    }
};

class SettingsPresenterTest : public ::testing::Test {
  protected:
    SettingsPresenterTest() : project(workspace.ActiveProject()), presenter(project) {
        project->Advise(&log);
    }
    ~SettingsPresenterTest() override { project->Unadvise(&log); }

    SettingsValues Restored() const {
        SettingsValues v;
        presenter.RestoreSettings(v);
        return v;
    }
    std::shared_ptr<brannoc::Device> AddCoupler(std::int16_t code, std::int16_t outputs) {
        auto device =
            project->Devices()->Add("C" + std::to_string(code), brannoc::orvdDeviceTypeCoupler);
        device->SetKeyinCode(code);
        device->SetNumberOfOutputs(outputs);
        return device;
    }

    brannoc::Workspace workspace;
    std::shared_ptr<brannoc::Project> project;
    SettingsPresenter presenter;
    EventLog log;
    int asked = 0;
    std::function<bool()> answer(bool yes) {
        return [this, yes] {
            ++asked;
            return yes;
        };
    }
};

TEST_F(SettingsPresenterTest, RestoreFormatsEachFamilyFromTheExactValue) {
    auto& s = *project->Settings();
    s.SetStartLevelDefault(0, Currency::FromRaw(125000));  // 12.5
    s.SetTapMinLevel(1, Currency::FromRaw(123456789));     // beyond a float's digits
    s.SetTapMargin(2, Currency::FromRaw(-5));              // -0.0005
    s.SetLineEQTriggerTilt(Currency::FromRaw(20000));      // 2
    s.SetPowerInserterKeyinCode(7);
    const SettingsValues v = Restored();
    EXPECT_EQ(v.startLev[0], "12.5000");
    EXPECT_EQ(v.minPort[1], "12345.6789");
    EXPECT_EQ(v.tapMargin[2], "-0.0005");
    EXPECT_EQ(v.eqThreshold, "2.0");
    EXPECT_EQ(v.powIns, "7");
    EXPECT_EQ(v.tapSelect[4], "5");
    EXPECT_EQ(v.levelUnits, 0);
}

TEST_F(SettingsPresenterTest, ApplyUneditedAsksNothingAndRaisesNothing) {
    AddCoupler(20, 1);
    // A new project's frequencies have no labels, and Apply labels them with their MHz values.
    for (int i = 0; i < 5; ++i)
        project->Frequencies()->Item(i)->SetLabel("F" + std::to_string(i));
    log.events.clear();
    const auto outcome = presenter.ApplySettings(Restored(), answer(false));
    EXPECT_EQ(outcome.result, SettingsPresenter::Result::Applied);
    EXPECT_EQ(asked, 0);
    // The two key-in setters announce every write.
    EXPECT_EQ(log.events, (std::vector<std::string>{"S9", "S12"}));
}

TEST_F(SettingsPresenterTest, FrequencyWarningOnlyForMHzOrReverseWithDevices) {
    struct Case {
        const char* what;
        bool devices;
        void (*edit)(SettingsValues&);
        int asks;
    };
    const Case cases[] = {
        {"label only", true, [](SettingsValues& v) { v.freq[1].label = "New"; }, 0},
        {"MHz", true, [](SettingsValues& v) { v.freq[1].mhz = "555"; }, 1},
        {"Reverse", true,
         [](SettingsValues& v) { v.freq[1].reverse = v.freq[1].reverse == "1" ? "0" : "1"; }, 1},
        {"MHz, empty catalogue", false, [](SettingsValues& v) { v.freq[1].mhz = "555"; }, 0},
    };
    for (const auto& c : cases) {
        brannoc::Workspace fresh;
        SettingsPresenter p(fresh.ActiveProject());
        if (c.devices)
            fresh.ActiveProject()->Devices()->Add("Any", brannoc::orvdDeviceTypeActive);
        SettingsValues v;
        p.RestoreSettings(v);
        c.edit(v);
        asked = 0;
        p.ApplySettings(v, answer(true));
        EXPECT_EQ(asked, c.asks) << c.what;
    }
}

TEST_F(SettingsPresenterTest, AnswerNoKeepsFrequenciesAndSettingsButStoresTheTexts) {
    project->Devices()->Add("Any", brannoc::orvdDeviceTypeActive);
    SettingsValues v = Restored();
    const std::int32_t mhz = project->Settings()->Frequency(0);
    v.freq[0].mhz = std::to_string(mhz + 50);
    v.startLev[0] = "33";
    v.info[6] = "Harbour";
    v.info[0] = "Ann";
    const auto outcome = presenter.ApplySettings(v, answer(false));
    EXPECT_EQ(outcome.result, SettingsPresenter::Result::Refused);
    EXPECT_EQ(project->Settings()->Frequency(0), mhz);
    EXPECT_NE(project->Settings()->StartLevelDefault(0), Currency::FromInteger(33));
    EXPECT_EQ(project->Name(), "Harbour");
    EXPECT_EQ(project->Author(), "Ann");
}

TEST_F(SettingsPresenterTest, ApplyWritesInOrderAndRaisesTheModelsEvents) {
    SettingsValues v = Restored();
    v.freq[0].label = "Low";           // S5
    v.freq[0].display = "1";           // S2 (and Calculate, S20, when it was off)
    v.startLev[0] = "44.25";           // S14
    v.viewPowering = !v.viewPowering;  // S3
    v.info[6] = "Harbour";             // P6
    v.info[5] = "Quay";                // P4
    v.tapSelect[9] = "12";
    log.events.clear();
    presenter.ApplySettings(v, answer(true));
    // Only the order matters here: labels and flags first, then the levels, the key-in codes,
    // the powering switch, and the information texts last.
    auto at = [&](const std::string& e) {
        return std::find(log.events.begin(), log.events.end(), e) - log.events.begin();
    };
    EXPECT_LT(at("S5"), at("S14"));
    EXPECT_LT(at("S14"), at("S9"));
    EXPECT_LT(at("S9"), at("S12"));
    EXPECT_LT(at("S12"), at("S3"));
    EXPECT_LT(at("S3"), at("P6"));
    EXPECT_LT(at("P6"), at("P4"));
    EXPECT_EQ(project->Settings()->StartLevelDefault(0), Currency::FromRaw(442500));
    EXPECT_EQ(project->Settings()->TapSelect(10), 12);
    EXPECT_EQ(project->Frequencies()->Item(0)->Label(), "Low");
}

TEST_F(SettingsPresenterTest, EmptiedLabelBecomesTheMHzValue) {
    SettingsValues v = Restored();
    v.freq[2].label = "";
    v.freq[2].mhz = "550";
    EXPECT_EQ(SettingsPresenter::GetFreqLabel(v.freq[2]), "550");
    presenter.ApplySettings(v, answer(true));
    EXPECT_EQ(project->Frequencies()->Item(2)->Label(), "550");
}

// A value the model would refuse used to stop Apply halfway, leaving a half-applied project.
// Now nothing is written and the refused field is named.
TEST_F(SettingsPresenterTest, RefusedValueWritesNothingAndNamesTheField) {
    struct Case {
        void (*edit)(SettingsValues&);
        const char* field;
    };
    const Case cases[] = {
        {[](SettingsValues& v) { v.tapSelect[4] = ""; }, "Tap Ports for 5 drops"},
        {[](SettingsValues& v) { v.tapSelect[127] = "129"; }, "Tap Ports for 128 drops"},
        {[](SettingsValues& v) { v.tapSelect[0] = "0"; }, "Tap Ports for 1 drop"},
        {[](SettingsValues& v) { v.eqKeyin = "40000"; }, "EQ Key-In"},
        {[](SettingsValues& v) { v.powIns = ""; }, "Inserter Key-In"},
        {[](SettingsValues& v) { v.optimize = -1; }, "Optimize for"},
        {[](SettingsValues& v) { v.eqHigh = 5; }, "High"},
        {[](SettingsValues& v) { v.measureUnits = -1; }, "Measurement units"},
        {[](SettingsValues& v) { v.eqThreshold = "-"; }, "Threshold"},
    };
    for (const auto& c : cases) {
        SettingsValues v = Restored();
        v.freq[0].label = "Edited";
        v.startLev[1] = "21";
        v.info[6] = "Edited";
        c.edit(v);
        log.events.clear();
        const auto outcome = presenter.ApplySettings(v, answer(true));
        EXPECT_EQ(outcome.result, SettingsPresenter::Result::Invalid) << c.field;
        EXPECT_EQ(outcome.field, c.field);
        EXPECT_NE(outcome.message.find(c.field), std::string::npos) << outcome.message;
        EXPECT_TRUE(log.events.empty()) << c.field;
        EXPECT_NE(project->Frequencies()->Item(0)->Label(), "Edited");
        EXPECT_NE(project->Name(), "Edited");
    }
}

// A key-in code or a whole-number cell takes no fraction in either locale: "1,5" was code 2 under
// German, while English refused it, and "1.5" left in a tap cell became 2 ports.
TEST_F(SettingsPresenterTest, AWholeNumberTakesNoFractionInEitherLocale) {
    struct Field {
        const char* name;
        std::string& (*at)(SettingsValues&);
    };
    const Field fields[] = {
        {"EQ Key-In", [](SettingsValues& v) -> std::string& { return v.eqKeyin; }},
        {"Tap Ports for 3 drops", [](SettingsValues& v) -> std::string& { return v.tapSelect[2]; }},
        {"Frequency (MHz) in row 1",
         [](SettingsValues& v) -> std::string& { return v.freq[0].mhz; }},
    };
    testing::InEachDesignerLocale([&](const char* locale, const testing::DesignerNumberForm&) {
        const SettingsValues restored = Restored();
        for (const Field& field : fields) {
            for (const char* typed : {"1,5", "1.5", "2,5e0"}) {
                SCOPED_TRACE(std::string(locale) + " " + field.name + " \"" + typed + "\"");
                SettingsValues v = restored;
                field.at(v) = typed;
                const auto outcome = presenter.ApplySettings(v, answer(true));
                EXPECT_EQ(outcome.result, SettingsPresenter::Result::Invalid);
                EXPECT_EQ(outcome.field, field.name);
                EXPECT_EQ(project->Settings()->LineEQKeyinCode(), std::stoi(restored.eqKeyin));
                EXPECT_EQ(project->Settings()->TapSelect(3), std::stoi(restored.tapSelect[2]));
                EXPECT_EQ(project->Frequencies()->Item(0)->MHz(), std::stoi(restored.freq[0].mhz));
            }
        }
    });
}

// A number box reads no grouping marks, in the running locale's form or the other convention's;
// its refusal says so, where "must be one number from -10000 to 10000" alone left the
// designer guessing.
TEST_F(SettingsPresenterTest, ARefusedGroupedNumberIsToldThatGroupingMarksAreNotRead) {
    struct Case {
        const char* typed;
        bool keyin;  // typed into "EQ Key-In"; else into the first start level
        bool grouped;
    };
    const Case cases[] = {
        {"1.234,5", false, true},
        {"1,234.5", false, true},
        {"-1.234.567", false, true},
        {"1.2.3", false, false},
        {"abc", false, false},
        {"1.234", true, true},
        {"1,234", true, true},
        {"1,5", true, false},
        // French groups with a narrow no-break space, which a designer types as a plain one.
        {"1 500", false, true},
        {"1\u202F500,5", false, true},
        {"1 500", true, true},
        {"41 5", false, false},
    };
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        const testing::DesignerNumberForm numbers(locale);
        ASSERT_TRUE(numbers.Installed()) << locale << " (scripts/install-deps.sh)";
        const SettingsValues restored = Restored();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " \"" + c.typed + "\"");
            SettingsValues v = restored;
            (c.keyin ? v.eqKeyin : v.startLev[0]) = c.typed;
            const auto outcome = presenter.ApplySettings(v, answer(true));
            ASSERT_EQ(outcome.result, SettingsPresenter::Result::Invalid);
            const std::string why = c.keyin ? "must be a key-in code from 0 to 32767."
                                            : "must be one number from -10000 to 10000.";
            EXPECT_EQ(outcome.message,
                      "\"" + outcome.field + "\" " + why +
                          (c.grouped ? " Grouping marks are not read: type the number without "
                                       "them."
                                     : "") +
                          " Nothing was applied.");
        }
    }
}

// The design file keeps these values in single-precision columns, which give 9999.9999 back as
// 10000 and 1234.5678 as 1234.5677: such a value is refused at Apply, with what the file would
// keep and the nearest values it keeps exactly, and nothing is applied. 10000, the limit, is
// taken, so a design whose file holds it applies untouched.
TEST_F(SettingsPresenterTest, AValueTheDesignFileCannotKeepIsRefusedAndNothingIsApplied) {
    struct Case {
        std::string SettingsValues::*text;  // or, when null, the first of `box`
        std::array<std::string, 5> SettingsValues::*box;
        const char* typed;
        const char* field;  // nullptr: applied
        const char* kept = "";
        const char* below = "";
        const char* above = "";
    };
    const Case cases[] = {
        {nullptr, &SettingsValues::startLev, "9999.9999", "Default Start Level for F1", "10000",
         "9999.999", "10000"},
        {nullptr, &SettingsValues::maxPort, "-1234.5678", "Maximum Port Level for F1", "-1234.5677",
         "-1234.5679", "-1234.5677"},
        {nullptr, &SettingsValues::tap, "4000.0001", "Allowance for Auto Selection for F1", "4000",
         "4000", "4000.0002"},
        {&SettingsValues::eqThreshold, nullptr, "1234.5678", "Threshold", "1234.5677", "1234.5677",
         "1234.5679"},
        {nullptr, &SettingsValues::startLev, "10000", nullptr},
        {nullptr, &SettingsValues::minPort, "-10000", nullptr},
        {nullptr, &SettingsValues::startLev, "1023.9999", nullptr},
        {nullptr, &SettingsValues::startLev, "1234.5677", nullptr},
    };
    for (std::int16_t f = 0; f < 5; ++f)
        project->Frequencies()->Item(f)->SetLabel("F" + std::to_string(f + 1));
    testing::InEachDesignerLocale([&](const char* locale,
                                      const testing::DesignerNumberForm& numbers) {
        const auto mark = [&](std::string text) {
            if (numbers.Comma())
                std::replace(text.begin(), text.end(), '.', ',');
            return text;
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.typed);
            SettingsValues v = Restored();
            (c.text ? v.*c.text : (v.*c.box)[0]) = mark(c.typed);
            v.freq[1].label = "Changed";
            const auto outcome = presenter.ApplySettings(v, answer(true));
            if (c.field == nullptr) {
                EXPECT_EQ(outcome.result, SettingsPresenter::Result::Applied) << outcome.message;
                EXPECT_EQ(project->Frequencies()->Item(1)->Label(), "Changed");
                project->Frequencies()->Item(1)->SetLabel("F2");
                continue;
            }
            ASSERT_EQ(outcome.result, SettingsPresenter::Result::Invalid);
            EXPECT_EQ(outcome.field, c.field);
            EXPECT_EQ(outcome.message,
                      "\"" + std::string(c.field) +
                          "\" cannot be kept exactly: the design file would keep " + mark(c.typed) +
                          " as " + mark(c.kept) + ". The nearest levels it keeps are " +
                          mark(c.below) + " and " + mark(c.above) + ". Nothing was applied.");
            EXPECT_EQ(project->Frequencies()->Item(1)->Label(), "F2");
        }
    });
}

// A level beyond what a box takes, on a frequency the design does not display (a script's
// TapMaxLevel(4) of 12345.5, saved and opened again), stands in a box on no page: every Apply went
// on refusing "Maximum Port Level for 0", which the designer could not see. Such a box is not
// checked and its value stays; shown, the same value is refused by name, and a hidden box the
// designer changed is checked as any other.
TEST_F(SettingsPresenterTest, ALevelOnNoPageNeverRefusesAndStaysAsItWas) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("settings-hidden-" + std::to_string(::getpid()) + ".dsgn"))
                                 .string();
    {
        brannoc::Workspace other;
        const auto saved = other.ActiveProject();
        saved->Frequencies()->Item(4)->SetDisplay(false);
        saved->Settings()->SetTapMaxLevel(4, Currency::FromRaw(123455000));
        saved->Save(file);
    }
    project->Load(file);
    std::filesystem::remove(file);
    ASSERT_EQ(project->Settings()->TapMaxLevel(4), Currency::FromRaw(123455000));
    ASSERT_FALSE(project->Frequencies()->Item(4)->Display());

    SettingsValues v = Restored();
    v.info[6] = "Applied";
    EXPECT_EQ(presenter.ApplySettings(v, answer(true)).result, SettingsPresenter::Result::Applied);
    EXPECT_EQ(project->Name(), "Applied");
    EXPECT_EQ(project->Settings()->TapMaxLevel(4), Currency::FromRaw(123455000));

    v = Restored();
    v.freq[4].display = "1";
    const auto shown = presenter.ApplySettings(v, answer(true));
    EXPECT_EQ(shown.result, SettingsPresenter::Result::Invalid);
    EXPECT_EQ(shown.field, "Maximum Port Level for 0");

    v = Restored();
    v.minPort[4] = "12345.5";
    EXPECT_EQ(presenter.ApplySettings(v, answer(true)).field, "Minimum Port Level for 0");
    EXPECT_EQ(project->Settings()->TapMinLevel(4), Currency());
}

TEST_F(SettingsPresenterTest, KeyinCheckFindsOnlyFittingCouplers) {
    AddCoupler(31, 1);
    AddCoupler(32, 2);
    project->Devices()->Add("Amp", brannoc::orvdDeviceTypeActive)->SetKeyinCode(33);
    struct Case {
        const char* text;
        bool equalizer;
        bool found;
        bool message;
    };
    const Case cases[] = {
        {"31", true, true, false},   {"32", true, false, true},  {"33", true, false, false},
        {"", true, false, false},    {"31", false, true, false}, {"32", false, false, false},
        {"99", false, false, false},
    };
    for (const auto& c : cases) {
        const KeyinCheck check = presenter.CheckKeyin(c.text, c.equalizer);
        EXPECT_EQ(check.found, c.found) << c.text << " " << c.equalizer;
        EXPECT_EQ(check.hasBranches, c.message) << c.text << " " << c.equalizer;
    }
}

// Applied settings reach the windows through the controller's relay, each as its setter
// announces it.
class SettingsApplyRelayTest : public doubles::ShellFixture {};

TEST_F(SettingsApplyRelayTest, DisplayAndPoweringChangesRefreshTheBranchWindows) {
    Start().SetVisible(true);
    SettingsPresenter presenter(app->ActiveProject());
    for (int i = 0; i < 5; ++i)
        app->ActiveProject()->Frequencies()->Item(i)->SetLabel("F" + std::to_string(i));
    SettingsValues v;
    presenter.RestoreSettings(v);
    v.freq[3].display = v.freq[3].display == "1" ? "0" : "1";
    v.viewPowering = !v.viewPowering;
    forms.log.clear();
    presenter.ApplySettings(v, [] { return true; });
    std::vector<std::string> windows;
    for (const auto& call : forms.log)
        if (call.rfind("Windows.", 0) == 0)
            windows.push_back(call);
    // The display change lays the sheets out again before the powering columns change.
    const auto resize = std::find(windows.begin(), windows.end(), "Windows.ResizeAllBranches");
    const auto powering = std::find(windows.begin(), windows.end(), "Windows.DisplayPowering");
    ASSERT_NE(powering, windows.end());
    EXPECT_LT(resize, powering);
    EXPECT_EQ(windows.back(), "Windows.ResizeAllBranches");
}

}  // namespace
}  // namespace orvdesk::dialogs
