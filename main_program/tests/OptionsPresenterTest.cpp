// The Preferences dialog's logic: what it loads from the preferences, the tool windows, the
// macro engines and the project, and what Apply writes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <zemtra/ZemtraSettings.h>

#include "DesignerNumberForm.h"
#include "ShellFixture.h"
#include "dialogs/MacroLanguages.h"
#include "dialogs/OptionsPresenter.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"

namespace orvdesk::dialogs {
namespace {

// Two engines with languages of their own; engine 2 can be missing.
class EngineDouble : public MacroLanguages {
  public:
    bool second = true;
    std::array<std::int32_t, 2> language{0, 0};
    bool Exists(int set) const override { return set == 1 || (set == 2 && second); }
    std::int32_t Language(int set) const override { return language[set - 1]; }
    void SetLanguage(int set, std::int32_t value) override { language[set - 1] = value; }
};

class OptionsPresenterTest : public doubles::ShellFixture {
  protected:
    OptionsPresenterTest() {
        Start();
        app->SetVisible(true);
    }
    OptionsPresenter Presenter() { return OptionsPresenter(*app, engines); }
    OptionsValues Loaded() { return Presenter().PrefReset({}); }
    bool Stored(const char* key) const { return settings->ReadNumber(1, key, -99, true) != -99; }
    std::int32_t Number(const char* key) const { return settings->ReadNumber(1, key, -99, true); }

    EngineDouble engines;
};

// A start that finds a value it cannot take says so and shows the default in its place. Until
// the designer confirms that default in Preferences every start says so again; after OK or
// Apply the default is stored and the next start is quiet.
class OptionsPresenterStartTest : public doubles::ShellFixture {
  protected:
    void SetUp() override {
        zemtra::ZemtraSettings::SetProblemHandler(
            [this](const std::string& message) { told.push_back(message); });
    }
    void TearDown() override { zemtra::ZemtraSettings::SetProblemHandler({}); }
    // A start as a new process makes it, which has told nobody anything yet.
    void restart() {
        zemtra::ZemtraSettings::SetProblemHandler(
            [this](const std::string& message) { told.push_back(message); });
        Restart();
    }
    std::vector<std::string> told;
};

TEST_F(OptionsPresenterStartTest, ApplyingTheDefaultShownForABadValueEndsItsReport) {
    settings->WriteText(1, "Decimal Display", "9");
    Start();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("\"Decimal Display\""), std::string::npos) << told[0];
    restart();
    EXPECT_EQ(told.size(), 2u) << "the designer has not seen Preferences yet";

    EngineDouble engines;
    const OptionsPresenter presenter(*app, engines);
    const OptionsValues shown = presenter.PrefReset({});
    EXPECT_EQ(shown.decimal, "2");
    presenter.Apply(shown);
    EXPECT_EQ(settings->ReadText(1, "Decimal Display", ""), "2");
    restart();
    EXPECT_EQ(told.size(), 2u) << told.back();
    EXPECT_EQ(app->Options().Decimals(), orvdDecimal2);
}

TEST_F(OptionsPresenterTest, FirstOpeningShowsTheDefaults) {
    const OptionsValues v = Loaded();
    EXPECT_EQ(v.past, "9");  // "Files" never stored reads 8, shown plus one
    EXPECT_EQ(v.tapCutoff, "8");
    EXPECT_EQ(v.colors[6], 0xF0FFE0);
    EXPECT_EQ(v.colors[7], 0xFFF0E0);
    EXPECT_EQ(v.mail[6], app->Options().EmailPOPPassword());
}

TEST_F(OptionsPresenterTest, UploadBoxFollowsBothSwitches) {
    struct Case {
        bool updates;
        bool upload;
        bool checked;
        bool enabled;
    };
    for (const Case c : {Case{true, true, true, true}, Case{true, false, false, true},
                         Case{false, false, false, false}}) {
        app->Options().SetCheckUpdates(c.updates);
        app->Options().SetUploadErrors(c.upload);
        const OptionsValues v = Loaded();
        EXPECT_EQ(v.sendErrors, c.checked);
        EXPECT_EQ(v.sendErrorsEnabled, c.enabled);
    }
}

TEST_F(OptionsPresenterTest, ApplyUneditedWritesFilesAndBothLanguagesAgain) {
    engines.language = {1, 2};
    const OptionsValues v = Loaded();
    EXPECT_EQ(v.language, (std::array<std::int32_t, 2>{1, 2}));
    Presenter().Apply(v);
    EXPECT_EQ(Number("Files"), 8);
    EXPECT_EQ(Number("MacroLanguage1"), 1);
    EXPECT_EQ(Number("MacroLanguage2"), 2);
    EXPECT_EQ(engines.language, (std::array<std::int32_t, 2>{1, 2}));
}

TEST_F(OptionsPresenterTest, RecentFilesStoreTheCountMinusOne) {
    for (const auto& [typed, stored] :
         {std::pair{"5", 4}, std::pair{"9", 8}, std::pair{"12", 11}}) {
        OptionsValues v = Loaded();
        v.past = typed;
        EXPECT_EQ(OptionsPresenter::Refusal(v), std::nullopt);
        Presenter().Apply(v);
        EXPECT_EQ(Number("Files"), stored) << '"' << typed << '"';
    }
}

// A box that does not hold one whole number within what its target takes is named before
// anything is applied; the first such box in the dialog's order.
TEST_F(OptionsPresenterTest, ABoxThatIsNotOneWholeNumberIsRefusedByName) {
    const struct {
        std::string OptionsValues::*box;
        const char* typed;
        const char* field;
    } cases[] = {
        {&OptionsValues::past, "", "Number of recent files to show in menu"},
        {&OptionsValues::past, "0", "Number of recent files to show in menu"},
        {&OptionsValues::decimal, "5", "Decimals"},
        {&OptionsValues::tapCutoff, "41.5 41", "Tap cutoff"},
        {&OptionsValues::tapCutoff, "32768", "Tap cutoff"},
        {&OptionsValues::autoSaveMinutes, "1e9", "Automatic Save Every"},
    };
    for (const auto& c : cases) {
        OptionsValues v = Loaded();
        v.*c.box = c.typed;
        const auto refusal = OptionsPresenter::Refusal(v);
        ASSERT_TRUE(refusal.has_value()) << c.typed;
        EXPECT_EQ(refusal->rfind(std::string("\"") + c.field + "\" must be one whole number", 0),
                  0u)
            << *refusal;
    }
}

// A whole-number box takes no fraction and no grouped number, in the running locale's form or
// the other convention's: "1,5" was stored as 2 under German. The refusal names the box, and says
// so when grouping marks were typed.
TEST_F(OptionsPresenterTest, AWholeNumberBoxRefusesFractionsAndGroupingInEitherLocale) {
    struct Box {
        std::string OptionsValues::*text;
        const char* field;
    };
    const Box boxes[] = {
        {&OptionsValues::decimal, "Decimals"},
        {&OptionsValues::tapCutoff, "Tap cutoff"},
        {&OptionsValues::autoSaveMinutes, "Automatic Save Every"},
        {&OptionsValues::past, "Number of recent files to show in menu"},
    };
    const std::pair<const char*, bool> typed[] = {
        {"1,5", false},  {"1.5", false},    {"1.234", true},
        {"1,234", true}, {"1.234,5", true}, {"1,234.5", true},
    };
    // A step that cannot read its box is skipped, so that what was stored shows.
    app->Options().SetWarnTrafficLights(false);
    const OptionsValues loaded = Loaded();
    Presenter().Apply(loaded);
    const auto stored = [&] {
        return std::array<std::int32_t, 4>{app->Options().Decimals(),
                                           app->ActiveProject()->TapCutoff(),
                                           app->Options().AutoSaveInterval(), Number("Files")};
    };
    const auto before = stored();
    testing::InEachDesignerLocale([&](const char* locale, const testing::DesignerNumberForm&) {
        for (const Box& box : boxes) {
            for (const auto& [text, grouped] : typed) {
                SCOPED_TRACE(std::string(locale) + " " + box.field + " \"" + text + "\"");
                OptionsValues v = loaded;
                v.*box.text = text;
                const auto refusal = OptionsPresenter::Refusal(v);
                ASSERT_TRUE(refusal.has_value());
                EXPECT_EQ(
                    refusal->rfind(
                        "\"" + std::string(box.field) + "\" must be one whole number from ", 0),
                    0u)
                    << *refusal;
                EXPECT_EQ(refusal->find("Grouping marks are not read") != std::string::npos,
                          grouped)
                    << *refusal;
                Presenter().Apply(v);
                EXPECT_EQ(stored(), before);
            }
        }
    });
}

TEST_F(OptionsPresenterTest, MissingEngineIsDisabledAndLeftAlone) {
    engines.second = false;
    OptionsValues v = Loaded();
    EXPECT_TRUE(v.engine[0]);
    EXPECT_FALSE(v.engine[1]);
    v.language = {1, 1};
    Presenter().Apply(v);
    EXPECT_EQ(Number("MacroLanguage1"), 1);
    EXPECT_FALSE(Stored("MacroLanguage2"));
}

TEST_F(OptionsPresenterTest, EmptyNameOrSeparatorKeepsTheStoredOne) {
    app->Options().SetBranchDefaultName("Trunk");
    app->Options().SetPathSeparator("/");
    OptionsValues v = Loaded();
    v.branchName.clear();
    v.pathSeparator.clear();
    Presenter().Apply(v);
    EXPECT_EQ(app->Options().BranchDefaultName(), "Trunk");
    EXPECT_EQ(app->Options().PathSeparator(), "/");
    v.branchName = "Feeder";
    v.pathSeparator = " > ";
    Presenter().Apply(v);
    EXPECT_EQ(app->Options().BranchDefaultName(), "Feeder");
    EXPECT_EQ(app->ActiveProject()->BranchDefaultName(), "Feeder");
    EXPECT_EQ(app->Options().PathSeparator(), " > ");
}

TEST_F(OptionsPresenterTest, TypedNumbersAreWrittenAsTyped) {
    OptionsValues v = Loaded();
    v.tapCutoff = "200";  // beyond the arrows' reach, still applied
    v.decimal = "3";
    v.autoSaveMinutes = "45";
    Presenter().Apply(v);
    EXPECT_EQ(app->ActiveProject()->TapCutoff(), 200);
    EXPECT_EQ(app->Options().Decimals(), 3);
    EXPECT_EQ(app->NumberFormat(), "#0.000");
    EXPECT_EQ(app->Options().AutoSaveInterval(), 45);
}

TEST_F(OptionsPresenterTest, RestoredDefaultColoursReachThePreferencesOnApply) {
    OptionsValues v = Loaded();
    v.colors = OptionsPresenter::DefaultColors();
    Presenter().Apply(v);
    EXPECT_EQ(app->Options().ColorInSpecTap(), 0xFFF0E0);
    EXPECT_EQ(app->Options().ColorInSpecActive(), 0xF0FFE0);
    EXPECT_EQ(app->Options().ColorUnderSpec(), 0x0000FF);
}

TEST_F(OptionsPresenterTest, ApplyClosesToolWindowsAndHidesTheStatusBar) {
    app->AppWindows().Item(orvdAppWindowResults).SetVisible(true);
    OptionsValues v = Loaded();
    EXPECT_TRUE(v.results);
    v.results = false;
    v.statusBar = false;
    forms.log.clear();
    Presenter().Apply(v);
    EXPECT_FALSE(app->AppWindows().Item(orvdAppWindowResults).Visible());
    const auto& log = forms.log;
    EXPECT_NE(std::find(log.begin(), log.end(), "Results.Unload"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Main.SetStatusBarVisible(0)"), log.end());
}

TEST_F(OptionsPresenterTest, TextThatDoesNotFitFailsOnlyItsStep) {
    // With the traffic lights off the prompt answers Ignore: the step is skipped, the rest runs.
    app->Options().SetWarnTrafficLights(false);
    OptionsValues v = Loaded();
    v.autoSaveMinutes = "";
    v.statusBar = !v.statusBar;
    const std::int32_t minutes = app->Options().AutoSaveInterval();
    Presenter().Apply(v);
    EXPECT_EQ(app->Options().AutoSaveInterval(), minutes);
    EXPECT_EQ(app->Options().Statusbar(), v.statusBar);
}

}  // namespace
}  // namespace orvdesk::dialogs
