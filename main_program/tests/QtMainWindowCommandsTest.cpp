// The main window's command bars, their states and the dispatch of a chosen tool.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "BridgerPlant.h"
#include "FormDoubles.h"
#include "WindowFixture.h"
#include "commands/CommandTable.h"
#include "shell/AppWindows.h"
#include "shell/FindSettings.h"
#include "shell/MacroEngine.h"
#include "shell/Options.h"
#include "shell/Startup.h"
#include "shell/StringTable.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/CustomizeDialog.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SheetArrangement.h"
#include "windows/frame/SplashWindow.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {
namespace {

using kallow::MessageAnswer;

// The program's windows, but branch sheets that record what they are asked.
class SheetRegistry : public QtFormRegistry {
  public:
    // Keeps a reference to the log, which therefore has to outlive the registry.
    explicit SheetRegistry(doubles::CallLog& log) : log_(log) {}
    // The caller owns the new object, and the registry only remembers where it is. The pointer is
    // good for as long as the program keeps its branch windows, and a second call would replace
    // it.
    std::unique_ptr<BranchWindows> NewBranchWindows() override {
        auto made = std::make_unique<doubles::RecordingBranchWindows>(log_);
        windows = made.get();
        return made;
    }
    // Null until the program has asked for its branch windows, so a test may use it only after the
    // program was made with this registry and shown.
    doubles::RecordingBranchWindows* windows = nullptr;

  private:
    doubles::CallLog& log_;
};

// Runs the real main window against a settings store, a prompt recorder and a folder of the test's
// own. Tests change settings or options first and then call shown(), which makes the window and
// lets the start run to its end. By default the program has its normal sheets; withSheets() swaps
// in recording ones.
class QtMainWindowCommandsTest : public testing::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
        // No tip and no start dialog: the start makes the first branch at once.
        settings_->WriteNumber(1, "Tip of the Day", 0);
        settings_->WriteNumber(1, "Program Startup", 1);
    }
    // The program goes while ORVANE_CONFIG_DIR still points into the test's folder, so a layout
    // file written on the way out lands there.
    void TearDown() override {
        SplashWindow::UnloadSplash();
        // The process start is shared by the whole test program, and some tests set it to an
        // automation start. Left in place, it would keep the next test from getting its first
        // branch.
        SetProcessStart({});
        // The program holds a pointer to sheets_, which is destroyed before the members of the
        // base fixture, so it has to be released here and not left to the base destructor.
        app_.reset();
        ::unsetenv("ORVANE_CONFIG_DIR");
        WindowFixture::TearDown();
    }

    // Replaces the program with one whose branch sheets only record. Call it before shown(), since
    // a window already made belongs to the program that is replaced here.
    AppClass& withSheets() {
        app_ = std::make_unique<AppClass>(
            AppClass::Services{&sheets_, &ui_, settings_.get(), nullptr});
        return *app_;
    }

    // Shows the program and returns its main window after the first activation. That activation
    // runs from the event loop, not inside SetVisible, so a test that wants the state before it
    // has to call SetVisible itself and hold back processEvents.
    QtMainWindow& shown() {
        app().SetVisible(true);
        auto* window = dynamic_cast<QtMainWindow*>(app().MainForm());
        EXPECT_NE(window, nullptr);
        QApplication::processEvents();
        return *window;
    }

    std::size_t prompts() const { return prompts_->Prompts().size(); }
    QString message(const QtMainWindow& window) const {
        return window.findChild<QLabel*>("Message")->text();
    }

    // Tools of a band as the window shows them, "|" before one that begins a group.
    static std::vector<std::string> shownTools(const QWidget& holder) {
        // Action names have the form "Band/Tool", and the part after the first slash is kept. A
        // separator followed by "Standard/Undo" gives "|Undo".
        std::vector<std::string> tools;
        // Remembers a separator until the next tool takes it. Two separators in a row therefore
        // count as one, and one at the very end leaves no trace.
        bool group = false;
        for (const QAction* action : holder.actions()) {
            if (action->isSeparator()) {
                group = true;
                continue;
            }
            const QString name = action->objectName().section(QLatin1Char('/'), 1);
            tools.push_back((group ? "|" : "") + name.toStdString());
            group = false;
        }
        return tools;
    }

    // Declared before sheets_, which refers to it: members are made in this order and destroyed in
    // the reverse one.
    doubles::CallLog calls_;
    SheetRegistry sheets_{calls_};
};

TEST_F(QtMainWindowCommandsTest, MenusFollowTheCommandTableWithOneActionPerBandInstance) {
    QtMainWindow& window = shown();
    const CommandTable table = CommandTable::MainMenu();
    const auto* menuBar = table.Band(CommandTable::kMenuBar);
    ASSERT_NE(menuBar, nullptr);
    const QList<QAction*> shownMenus = window.menuBar()->actions();
    // Equal sizes are a precondition for the loop below, which indexes both lists with the same
    // number.
    ASSERT_EQ(shownMenus.size(), static_cast<qsizetype>(menuBar->tools.size()));
    for (qsizetype i = 0; i < shownMenus.size(); ++i) {
        EXPECT_EQ(shownMenus[i]->text().toStdString(), menuBar->tools[i].caption);
        ASSERT_NE(shownMenus[i]->menu(), nullptr) << menuBar->tools[i].name;
        EXPECT_EQ(shownMenus[i]->menu()->objectName().toStdString(), menuBar->tools[i].subBand);
    }
    // Every pop-up band of the table, in order, with every entry.
    for (const CommandBand& band : table.Bands()) {
        if (band.type != BandType::Popup)
            continue;
        QMenu* menu = window.Bars().Menu(band.name);
        ASSERT_NE(menu, nullptr) << band.name;
        std::vector<std::string> expected;
        // A group mark on the first entry is ignored, because there is nothing above it to
        // separate. From the second entry on it shows as "|".
        for (std::size_t i = 0; i < band.tools.size(); ++i)
            expected.push_back((band.tools[i].beginGroup && i > 0 ? "|" : "") + band.tools[i].name);
        // These three are only checked to exist. The entries of "Jump To Leg Menu" and "Window
        // Menu" depend on the design and are filled in by Band_Open, which
        // LegSubMenusAndTheWindowListFollowTheDesign tests.
        if (band.name != "Block Power Leg Menu" && band.name != "Jump To Leg Menu" &&
            band.name != "Window Menu") {
            EXPECT_EQ(shownTools(*menu), expected) << band.name;
        }
    }
    // A menu entry carries its key; the same tool's button has its own tooltip and none.
    QAction* menuNew = window.Bars().Action("File Menu", "New");
    QAction* buttonNew = window.Bars().Action("Standard", "New");
    ASSERT_TRUE(menuNew && buttonNew);
    EXPECT_NE(menuNew, buttonNew);
    EXPECT_TRUE(menuNew->shortcut().isEmpty()) << "New has no key of its own";
    // Only the menu entry may carry the key. Qt treats one key on two enabled actions of the same
    // window as ambiguous and triggers neither, so a shortcut on the toolbar button as well would
    // leave Ctrl+O dead.
    QAction* menuOpen = window.Bars().Action("File Menu", "Open");
    EXPECT_EQ(menuOpen->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(menuOpen->shortcutContext(), Qt::ApplicationShortcut);
    EXPECT_TRUE(window.Bars().Action("Standard", "Open")->shortcut().isEmpty());
    EXPECT_EQ(buttonNew->toolTip(), "New Project");
    EXPECT_FALSE(buttonNew->icon().isNull());
    EXPECT_EQ(window.Bars().Action("Item", "Move Up")->toolTip(), "Move Item Up (Shift+Up arrow)");
    // Qt draws text after a tab in the shortcut column of a menu without binding the key, so here
    // the key is shown as part of the caption.
    EXPECT_TRUE(window.Bars().Action("Edit Menu", "Move Up")->text().endsWith("\tShift+Up"));
}

TEST_F(QtMainWindowCommandsTest, ToolbarsHoldTheirButtonsWithSeparatorsAndPopupBands) {
    QtMainWindow& window = shown();
    // The exact buttons of each toolbar in order, where "|" marks a separator in front of the
    // button.
    const std::vector<std::pair<const char*, std::vector<std::string>>> expected = {
        {"Standard",
         {"New", "Open", "Save", "Print Preview", "Print", "|Undo", "Cut", "Copy", "Paste",
          "Delete", "|Find", "|Bookmarks"}},
        {"Item",
         {"Insert Item", "Delete Item", "Move Up", "Move Down", "|Lock", "|Mark", "Mark Go to Next",
          "Mark Go to Previous", "Mark Clear All"}},
        {"Branch",
         {"New Branch", "|Rename", "Duplicate", "Clear All Items", "|Edit Comment", "Save as HTML",
          "Save as Excel"}},
        {"View",
         {"Network Overview", "Item Detail", "Level Graph", "Equipment Toolbox", "Design Results",
          "Diagram"}},
        {"Auto", {"Auto Calc", "Auto Power", "Auto Design", "Auto Tap", "Auto EQ"}},
        {"Macro", {"Run Macro", "|Macro Editor"}},
        {"Help", {"Help Contents", "Help Search", "|Email Support", "Web Site"}},
    };
    for (const auto& [name, tools] : expected) {
        QToolBar* bar = window.Bars().Toolbar(name);
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_EQ(shownTools(*bar), tools) << name;
    }
    // The three pop-up bands open from their buttons and are no toolbars of their own.
    for (const auto& [band, tool, entries] :
         {std::tuple{"Macros", "Run Macro", 9}, std::tuple{"News", "Email Support", 5},
          std::tuple{"Web", "Web Site", 6}}) {
        EXPECT_EQ(window.Bars().Toolbar(band), nullptr) << band;
        QMenu* menu = window.Bars().Menu(band);
        ASSERT_NE(menu, nullptr) << band;
        EXPECT_EQ(menu->actions().size(), entries) << band;
        // "Run Macro" sits on the Macro toolbar, the other two buttons on Help. The button must
        // open the very menu object that the bars return for the band, not a copy of it.
        const QString bar = QString::fromLatin1(tool) == "Run Macro" ? "Macro" : "Help";
        EXPECT_EQ(window.Bars().Action(bar.toStdString(), tool)->menu(), menu) << band;
    }
    // Seven is the number of toolbars listed above. Only direct children of the window count, so a
    // toolbar inside some other window would not upset the number.
    EXPECT_EQ(window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly).size(), 7);
}

TEST_F(QtMainWindowCommandsTest, BuilldToolbarBuildsOnlyTheNamedToolbars) {
    QtMainWindow& window = shown();
    CommandBars& bars = window.Bars();
    for (const char* name : {"Standard", "Macro", "Help"})
        bars.RemoveBand(name);
    // None of these may build a toolbar: the first differs from "Standard" in its case, the next
    // two are pop-up bands, and the last two are menus.
    for (const char* other : {"standard", "Macros", "News", "Design Menu", "File Menu"})
        bars.BuilldToolbar(other);
    EXPECT_EQ(bars.Toolbar("Standard"), nullptr);
    // The rebuilt toolbar has to find the pop-up bands that survived the removal and hang them on
    // its buttons again.
    bars.BuilldToolbar("Help");
    ASSERT_NE(bars.Toolbar("Help"), nullptr);
    EXPECT_EQ(bars.Toolbar("Macro"), nullptr);
    // The pop-up bands still there hold their entries once.
    EXPECT_EQ(bars.Menu("News")->actions().size(), 5);
    EXPECT_EQ(bars.Action("Help", "Web Site")->menu(), bars.Menu("Web"));
}

TEST_F(QtMainWindowCommandsTest, StatesReachEveryInstanceAndADisabledCommandLeavesItsKey) {
    QtMainWindow& window = shown();
    // The first activation switched the editing commands off, menu and button alike.
    for (QAction* action : window.Bars().Actions("Copy")) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    // One in the Edit menu and one on the Standard toolbar. The count also shows that the loop
    // above had something to check.
    EXPECT_EQ(window.Bars().Actions("Copy").size(), 2);
    // Enabling puts the key back: the menu entry had an empty shortcut while disabled and has
    // Ctrl+C now.
    window.Bars().Apply({{"Copy", ToolState{true}}});
    EXPECT_EQ(window.Bars().Action("Edit Menu", "Copy")->shortcut(), QKeySequence("Ctrl+C"));
    // Checks follow the program: the status-bar preference, on both.
    app().Options().SetStatusbar(false);
    // Setting the option is enough to move the check; no command has been run.
    EXPECT_FALSE(window.Bars().Action("Options Menu", "Status Bar")->isChecked());
    app().Options().SetStatusbar(true);
    EXPECT_TRUE(window.Bars().Action("Options Menu", "Status Bar")->isChecked());
}

TEST_F(QtMainWindowCommandsTest, TheLoadResetsTheFindSettingsAndNoStartOffersTheDeadEditEntries) {
    // These settings are shared by the whole process, so values left by an earlier window would
    // still be there. Two are changed here to show that loading the main window puts them back to
    // 0 and 1.
    FindSettings::Shared().scopeIndex = 2;
    FindSettings::Shared().typeFilters[3] = 0;
    SetProcessStart({true, ""});
    QtMainWindow& window = shown();
    EXPECT_EQ(FindSettings::Shared().scopeIndex, 0);
    EXPECT_EQ(FindSettings::Shared().typeFilters[3], 1);
    // Nothing stands behind them, so not even an automation start offers them.
    EXPECT_FALSE(window.Bars().Action("Edit Menu", "Copy")->isEnabled());
}

TEST_F(QtMainWindowCommandsTest, HoverShowsTheDescriptionAndLeavingTheIdleText) {
    QtMainWindow& window = shown();
    window.Bars().Action("Options Menu", "Auto Calc")->hover();
    // A description is shown after one blank, the idle text below after two.
    EXPECT_EQ(message(window).toStdString(),
              " " + window.Bars().Table().Tool("Auto Calc")->description);
    // Sending the signal by hand stands for closing the menu, which was never opened on the
    // screen.
    emit window.Bars().Menu("Options Menu")->aboutToHide();
    EXPECT_EQ(message(window), "  Press [F1] for Help");
}

TEST_F(QtMainWindowCommandsTest, AutoCalcTogglesTheProjectAndItsChecks) {
    QtMainWindow& window = shown();
    // The starting value is read, not assumed, so the test holds whichever way a new project
    // starts.
    const bool before = app().ActiveProject()->AutoCalc();
    window.Menu(153);
    EXPECT_EQ(app().ActiveProject()->AutoCalc(), !before);
    for (QAction* action : window.Bars().Actions("Auto Calc"))
        EXPECT_EQ(action->isChecked(), !before) << action->objectName().toStdString();
    // The second change comes through the toolbar button instead of the command number. Both ways
    // must act on the same project setting, so two changes bring back the first value.
    window.Bars().Action("Auto", "Auto Calc")->trigger();
    EXPECT_EQ(app().ActiveProject()->AutoCalc(), before);
}

TEST_F(QtMainWindowCommandsTest, LoweringFilesHidesTheEntriesBeyondIt) {
    QtMainWindow& window = shown();
    // Each file added goes to the top of the list, so after a, b and c the third entry is the
    // first one added.
    for (const char* file : {"/d/a.dsgn", "/d/b.dsgn", "/d/c.dsgn"})
        app().AddToRecent(file);
    QAction* third = window.Bars().Action("File Menu", "Past File 3");
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->text(), "&3 /d/a.dsgn");
    // With the setting at 1 the second entry still shows and the third goes. The value is written
    // straight to the settings, so the menu learns of it only through UpdatePastFiles.
    settings_->WriteNumber(1, "Files", 1);
    window.UpdatePastFiles();
    EXPECT_FALSE(third->isVisible());
    EXPECT_TRUE(window.Bars().Action("File Menu", "Past File 2")->isVisible());
}

TEST_F(QtMainWindowCommandsTest, WithoutABranchWindowEveryGuardedCommandDoesNothing) {
    QtMainWindow& window = shown();
    // The first activation opened the first branch's sheet.
    app().BranchWindows().CloseAllBranches();
    ASSERT_EQ(app().BranchWindows().Count(), 0);
    const auto project = app().ActiveProject();
    const std::int32_t branches = project->Branches()->Count();
    // Command numbers that need a branch window. A new command with the same guard belongs in this
    // list.
    const std::vector<std::int32_t> guarded = {
        38,  81,  76, 77, 78, 51, 52, 79, 112, 113, 114, 115, 116, 117, 118, 119, 121, 122,
        123, 124, 39, 40, 53, 54, 80, 82, 84,  88,  89,  90,  92,  99,  102, 109, 100};
    for (const std::int32_t id : guarded) {
        // A text that is not the idle one, so that finding the idle text afterwards shows that the
        // command ran to its end and restored it.
        window.StatusText("busy");
        const std::size_t before = prompts();
        window.Menu(id);
        EXPECT_EQ(prompts(), before) << id;
        EXPECT_EQ(message(window), "  Press [F1] for Help") << id;
    }
    // No command may have added or removed a branch on the way, and none may have logged an error.
    EXPECT_EQ(project->Branches()->Count(), branches);
    EXPECT_TRUE(log().empty());
}

TEST_F(QtMainWindowCommandsTest, AFailingCommandReachesTheErrorPromptWithItsTool) {
    // A registry without the start-levels dialog: a clear error, and the status text stays.
    struct NoStartLevels : QtFormRegistry {
        std::unique_ptr<StartLevelDialog> NewStartLevelForm() override { return nullptr; }
    } forms;
    app_ = std::make_unique<AppClass>(AppClass::Services{&forms, &ui_, settings_.get(), nullptr});
    QtMainWindow& window = shown();
    window.StatusText("busy");
    const std::size_t before = prompts();
    window.Menu(110);
    ASSERT_FALSE(log().empty());
    // The number of the chosen tool is part of the logged source, so a log entry leads back to the
    // command that failed.
    EXPECT_EQ(log().back().source, "Orvdesk.frmDesign.Menu.Tool=110");
    EXPECT_NE(log().back().description.find("not available"), std::string::npos);
    // The error dialog is off, and still the user is told.
    ASSERT_EQ(prompts(), before + 1);
    EXPECT_EQ(prompts_->Prompts().back().text.toStdString(),
              "The branch start-levels dialog is not available in this version of Orvane.");
    // The registry is a local of this test, while the program would otherwise live on until
    // TearDown and point to an object already gone. The splash goes first, as it does there.
    SplashWindow::UnloadSplash();
    app_.reset();
}

TEST_F(QtMainWindowCommandsTest, OutsideMessagesOfTheToolsMenu) {
    QtMainWindow& window = shown();
    for (const auto& [id, title, text] :
         {std::tuple{168, "Add-In Manager", "No registered add-ins were found."},
          std::tuple{167, "Orvane", "WHIP! viewer failed to load."},
          std::tuple{160, "Orvane", "Script Editor could not be loaded."}}) {
        // The answer is lined up before the command, whose prompt is answered while Menu is still
        // running.
        prompts_->AnswerMessage(MessageAnswer::Ok);
        window.Menu(id);
        ASSERT_FALSE(prompts_->Prompts().empty());
        EXPECT_EQ(prompts_->Prompts().back().title, title);
        EXPECT_EQ(prompts_->Prompts().back().text, text);
    }
}

TEST_F(QtMainWindowCommandsTest, ResetMenusAsksAndOnOkBuildsEverythingAnew) {
    QtMainWindow& window = shown();
    // Cuts the toolbar down to one button, so that a reset can be told from a toolbar that was
    // left alone.
    window.Bars().SetToolbarTools("Standard", {{"Open", false}});
    prompts_->AnswerMessage(MessageAnswer::Cancel);
    window.Menu(162);
    EXPECT_EQ(prompts_->Prompts().back().text, "Reset all menus and toolbars?");
    EXPECT_EQ(prompts_->Prompts().back().title, "Are you sure? ");
    // After Cancel the toolbar still has its single button.
    EXPECT_EQ(shownTools(*window.Bars().Toolbar("Standard")), std::vector<std::string>{"Open"});
    prompts_->AnswerMessage(MessageAnswer::Ok);
    window.Menu(162);
    // Built anew once the menu that carried the choice has let go of it.
    EXPECT_EQ(shownTools(*window.Bars().Toolbar("Standard")), std::vector<std::string>{"Open"});
    QApplication::processEvents();
    // Twelve is the full set of the Standard toolbar. It appears only now because the rebuild
    // waits for the event loop.
    EXPECT_EQ(shownTools(*window.Bars().Toolbar("Standard")).size(), 12u);
    // Made anew, the states are those of the program: the dead editing entries stay off.
    EXPECT_FALSE(window.Bars().Action("Edit Menu", "Copy")->isEnabled());
    // The old toolbars must be gone, not hidden beside the new ones, so the number is the same as
    // after a fresh start.
    EXPECT_EQ(window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly).size(), 7);
}

TEST_F(QtMainWindowCommandsTest, ResettingABandRebuildsItAndAMenuBandComesBackFromTheTable) {
    QtMainWindow& window = shown();
    window.Bars().SetToolbarTools("Item", {{"Lock", false}});
    // Resetting one band takes effect inside the call. Only the reset of everything waits for the
    // event loop.
    window.ActiveBar1_Reset("Item");
    EXPECT_EQ(shownTools(*window.Bars().Toolbar("Item")).size(), 9u);
    window.Bars().ClearBand("Edit Menu");
    window.ActiveBar1_Reset("Edit Menu");
    QMenu* edit = window.Bars().Menu("Edit Menu");
    ASSERT_NE(edit, nullptr);
    // The menu bar has to open the rebuilt menu. An entry still pointing to the old one would pass
    // the checks on the contents and yet show the wrong menu.
    EXPECT_EQ(window.Bars().Action("Design Menu", "Edit Menu")->menu(), edit);
    EXPECT_EQ(shownTools(*edit).front(), "Undo");
    EXPECT_EQ(shownTools(*edit).size(), 10u);
    EXPECT_EQ(shownTools(*edit)[5], "|Edit Code");
}

// Reset in the customise dialog builds a toolbar anew where it stood: first, in the middle or
// last of its row, it and its neighbours keep their places.
TEST_F(QtMainWindowCommandsTest, ResettingAToolbarInCustomizeKeepsItsPlaceInItsRow) {
    QtMainWindow& window = shown();
    // Notes the place of each toolbar under its name. The layout is brought up to date first,
    // since Qt otherwise puts the work off and the geometry read could be stale. The sorting makes
    // two lists comparable even though a rebuilt toolbar comes later among the window's children.
    const auto places = [&] {
        window.layout()->activate();
        std::vector<std::pair<std::string, QRect>> out;
        for (QToolBar* bar : window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
            out.emplace_back(bar->objectName().toStdString(), bar->geometry());
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    };
    for (const char* band : {"Standard", "Branch", "Help"}) {
        SCOPED_TRACE(band);
        const auto before = places();
        // Lines up what is done in the dialog once command 161 opens it. The cast to a reference
        // throws if some other dialog appears, so the test cannot pass on the wrong one.
        prompts_->AnswerDialog([band](QDialog& dialog) {
            auto& customize = dynamic_cast<CustomizeDialog&>(dialog);
            customize.BandList()->setCurrentText(band);
            customize.ResetBand();
            customize.accept();
        });
        window.Menu(161);
        EXPECT_EQ(places(), before);
    }
}

TEST_F(QtMainWindowCommandsTest, CustomizeChangesAToolbarThroughTheDialog) {
    QtMainWindow& window = shown();
    prompts_->AnswerDialog([](QDialog& dialog) {
        auto& customize = dynamic_cast<CustomizeDialog&>(dialog);
        customize.BandList()->setCurrentText("View");
        // The row has to be chosen before RemoveTool, which works on the current one. Row 0 of
        // View is "Network Overview", so "Item Detail" moves to the front. ApplyToolbar then
        // carries the dialog's list over to the toolbar.
        customize.ToolList()->setCurrentRow(0);
        customize.RemoveTool();
        customize.ApplyToolbar();
        customize.accept();
    });
    window.Menu(161);
    EXPECT_EQ(shownTools(*window.Bars().Toolbar("View")).front(), "Item Detail");
}

TEST_F(QtMainWindowCommandsTest, ACustomisedToolbarSurvivesARestartAndABadFileGivesTheBuiltOnes) {
    {
        QtMainWindow& window = shown();
        // The flag beside each name says whether the button begins a group, so "Auto Calc" comes
        // back as "|Auto Calc" after the restart.
        window.Bars().SetToolbarTools("Auto", {{"Auto Tap", false}, {"Auto Calc", true}});
        // Quitting writes the layout file. The next shown() stands for a new start, and the file
        // is what brings the changed toolbar back.
        app().Quit();
    }
    const auto file = folder_ / "user" / "Design.tbr";
    ASSERT_TRUE(std::filesystem::exists(file)) << "the unload made the folder and the file";
    {
        QtMainWindow& window = shown();
        EXPECT_EQ(shownTools(*window.Bars().Toolbar("Auto")),
                  (std::vector<std::string>{"Auto Tap", "|Auto Calc"}));
        app().Quit();
    }
    // A cut-short file leaves the bars as built.
    const auto size = std::filesystem::file_size(file);
    // Half a file must not give half a toolbar: the five buttons of the built Auto toolbar are
    // expected, not the two that were saved.
    std::filesystem::resize_file(file, size / 2);
    QtMainWindow& window = shown();
    EXPECT_EQ(shownTools(*window.Bars().Toolbar("Auto")).size(), 5u);
}

TEST_F(QtMainWindowCommandsTest, AHotKeyACommandUsesWarnsOnceAndTheStartGoesOn) {
    // Set before the window exists, so the clash with the Open command comes up during the start
    // itself.
    app().Options().SetHotKey(0x4F, 2);  // Ctrl+O, the Open command's key
    prompts_->AnswerMessage(MessageAnswer::Ok);
    QtMainWindow& window = shown();
    // Counts over all prompts of the start, because a warning repeated at a later step would be as
    // wrong as none at all.
    std::size_t warnings = 0;
    for (const auto& prompt : prompts_->Prompts())
        warnings += prompt.text.contains("already taken");
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(prompts_->Prompts().back().title, "Orvane");
    // The warning must not cut the start short: the window was activated and the first branch
    // made.
    EXPECT_TRUE(window.Activated());
    EXPECT_EQ(app().ActiveProject()->Branches()->Count(), 1);
    // A free key is taken without a word.
    const std::size_t before = prompts();
    app().Options().SetHotKey(0x7B, 2);  // Ctrl+F12
    EXPECT_EQ(prompts(), before);
}

TEST_F(QtMainWindowCommandsTest, ALayoutFileRepeatingOneToolCostsNoMoreThanTheToolOnce) {
    QtMainWindow& window = shown();
    // The format is one heading line, then a line for each toolbar with its name and its tools,
    // parted by tabs.
    QByteArray contents = "Orvane command bars 1\nStandard\tSave";
    for (int i = 0; i < 200000; ++i)
        contents += "\tOpen";
    // Past what any toolbar can hold, and a second line for the same toolbar.
    contents += "\tPrint\nStandard\tNew\n";
    // The call still succeeds. "Save" and the first "Open" are kept and the repeats add nothing.
    // "Print" stands too far along the line to be read, and the second line for Standard is not
    // used, so two buttons remain. The log records that something was skipped.
    ASSERT_TRUE(window.Bars().RestoreContents(contents));
    EXPECT_EQ(shownTools(*window.Bars().Toolbar("Standard")),
              (std::vector<std::string>{"Save", "Open"}));
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back().source, "Orvdesk.frmDesign.LoadLayout");
    EXPECT_NE(log().back().description.find("skipped"), std::string::npos);
}

// Right from the load, before the first activation has run: with no branch window nothing that
// needs one looks available, and the newsgroups, which no news reader here can open, never do.
TEST_F(QtMainWindowCommandsTest, StatesAreRightBeforeTheFirstPaint) {
    SetProcessStart({true, ""});  // an automation start opens no branch
    // No events are processed after this, so the window is loaded but its first activation is
    // still to come.
    app().SetVisible(true);
    auto* window = dynamic_cast<QtMainWindow*>(app().MainForm());
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->Activated());
    for (const char* tool :
         {"Insert Item", "Delete Item", "Move", "Lock", "Mark", "Power Through", "Run Global",
          "Run Start", "Find", "Cascade", "Tile", "Arrange", "Hide All", "Rename", "Node View",
          "Newsgroups Menu", "orvane.general", "orvane.files"}) {
        for (QAction* action : window->Bars().Actions(tool))
            EXPECT_FALSE(action->isEnabled()) << tool;
        // Without this a misspelt or missing tool would pass, since the loop above has nothing to
        // check in an empty list.
        EXPECT_FALSE(window->Bars().Actions(tool).isEmpty()) << tool;
    }
    // Making a branch needs no open sheet, so this one stays available.
    EXPECT_TRUE(window->Bars().Action("File Menu", "New Branch")->isEnabled());
    // Now the first activation runs. As the automation start opened no branch, the window commands
    // must still be off afterwards.
    QApplication::processEvents();
    EXPECT_FALSE(window->Bars().Action("Window Menu", "Tile")->isEnabled());
}

// The Window menu lists the current sheet first, then the others from the most recently
// activated back; Cascade and Tile move those sheets beside the tool windows, which stay where
// they are.
TEST_F(QtMainWindowCommandsTest, TheWindowMenuFollowsActivationAndArrangesOnlyTheSheets) {
    QtMainWindow& window = shown();
    auto project = app().ActiveProject();
    // The start has already made one branch, which takes the name "One"; two more are added beside
    // it.
    std::vector<BranchPtr> branches{project->Branches()->Item(1)};
    branches[0]->SetName("One");
    for (const char* name : {"Two", "Three"}) {
        branches.push_back(project->Branches()->Add());
        branches.back()->SetName(name);
    }
    // Opened in the order One, Two, Three. Showing One again makes it the current sheet and leaves
    // Three as the most recent of the others.
    for (const auto& branch : branches)
        app().BranchWindows().SetVisible(branch, true);
    app().BranchWindows().SetVisible(branches[0], true);  // One again: Three, Two before it
    QApplication::processEvents();
    window.Band_Open("Window Menu");
    QStringList listed;
    for (const QAction* action : window.Bars().Menu("Window Menu")->actions())
        if (action->data().toInt() > 20000)
            listed << action->text();
    EXPECT_EQ(listed, (QStringList{"&1 One", "&2 Three", "&3 Two"}));

    app().AppWindows().Item(orvdAppWindowOverview).SetVisible(true);
    QApplication::processEvents();
    QMdiSubWindow* overview = nullptr;
    // The tool window is found as the visible one that is not a sheet.
    for (QMdiSubWindow* sub : window.MdiArea()->subWindowList())
        if (!dynamic_cast<SheetWindow*>(sub) && sub->isVisible())
            overview = sub;
    ASSERT_NE(overview, nullptr);
    const QRect toolPlace = overview->geometry();
    // Runs Cascade and then Tile. Each must leave the tool window where it was and keep the sheets
    // clear of it.
    for (const std::int32_t id : {170, 171}) {
        window.Menu(id);
        EXPECT_EQ(overview->geometry(), toolPlace) << id;
        // A set drops repeated corners, so three entries for three sheets mean that no two lie
        // exactly on top of each other.
        std::set<std::pair<int, int>> corners;
        for (QMdiSubWindow* sub : window.MdiArea()->subWindowList())
            if (dynamic_cast<SheetWindow*>(sub)) {
                corners.insert({sub->x(), sub->y()});
                EXPECT_FALSE(sub->geometry().intersects(toolPlace)) << id;
            }
        EXPECT_EQ(corners.size(), 3u) << id << ": each sheet has a place of its own";
    }
}

TEST(SheetArrangementTest, TilesBandsUpToThreeThenColumnsThatFillTheArea) {
    struct Case {
        int count;
        std::vector<QRect> places;
    };
    const QSize area(900, 600);
    // Three sheets share the height of 600 as bands of 200. Five no longer go in bands: they take
    // three columns of 300, the first two with two sheets of 300 each and the last with one over
    // the full height, so no part of the area stays empty.
    const std::vector<Case> cases = {
        {1, {QRect(0, 0, 900, 600)}},
        {3, {QRect(0, 0, 900, 200), QRect(0, 200, 900, 200), QRect(0, 400, 900, 200)}},
        {5,
         {QRect(0, 0, 300, 300), QRect(0, 300, 300, 300), QRect(300, 0, 300, 300),
          QRect(300, 300, 300, 300), QRect(600, 0, 300, 600)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TilePlaces(area, c.count), c.places) << c.count;
    EXPECT_TRUE(TilePlaces(area, 0).empty());
    // Cascading steps down and right and starts over rather than leave the area.
    const auto cascade = CascadePlaces(QSize(300, 300), 5, 40);
    ASSERT_EQ(cascade.size(), 5u);
    EXPECT_EQ(cascade[1].topLeft(), QPoint(40, 40));
    for (const QRect& place : cascade)
        EXPECT_TRUE(QRect(0, 0, 300, 300).contains(place)) << place.x();
}

// Cascade and Tile lay the sheets out in the largest part the tool windows leave free, clear of
// the diagram where that part is as large without it; the whole area where no part holds a sheet.
TEST(SheetArrangementTest, SheetsAreLaidOutInTheRoomTheToolWindowsLeave) {
    struct Case {
        const char* what;
        std::vector<QRect> tools;
        std::vector<QRect> diagram;
        QRect room;
    };
    const QSize area(900, 600);
    // The smallest part still worth using. If no free part is this large, the tool windows are
    // ignored.
    const QSize least(300, 100);
    // In the second case the column takes the left 200 and the band begins at 450, which leaves
    // 700 x 450. In the fourth, keeping clear of the diagram would cost some of the 700 x 600, so
    // it is covered. In the last, only 200 x 80 is free, less than 300 x 100, so the whole area is
    // given.
    const std::vector<Case> cases = {
        {"no tool window", {}, {}, QRect(0, 0, 900, 600)},
        {"a column at the left and a band at the bottom",
         {QRect(0, 0, 200, 600), QRect(200, 450, 700, 150)},
         {},
         QRect(200, 0, 700, 450)},
        {"the diagram beside the room",
         {QRect(0, 0, 200, 600)},
         {QRect(0, 0, 200, 300)},
         QRect(200, 0, 700, 600)},
        {"the diagram inside the room",
         {QRect(0, 0, 200, 600)},
         {QRect(400, 200, 300, 200)},
         QRect(200, 0, 700, 600)},
        {"no room for a sheet",
         {QRect(0, 0, 700, 600), QRect(700, 0, 200, 520)},
         {},
         QRect(0, 0, 900, 600)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetsRoom(area, c.tools, c.diagram, least), c.room) << c.what;
}

// A new sheet takes as much of the free part between the tool windows as it wants, or, where
// none is free, covers as little as it can at the smallest size a sheet takes.
TEST(SheetArrangementTest, ANewSheetTakesTheFreePartOrCoversTheLeast) {
    struct Case {
        const char* what;
        QSize area;
        std::vector<QRect> taken;
        QRect place;
    };
    const QSize minimum(333, 110);
    // The first-start tool windows of a 1600 x 908 area: network overview, design results,
    // equipment toolbox, item detail, level graph.
    const std::vector<QRect> firstStart{QRect(0, 0, 320, 635), QRect(320, 0, 960, 227),
                                        QRect(1280, 0, 320, 545), QRect(1120, 545, 480, 363),
                                        QRect(0, 635, 1120, 273)};
    // The wanted size is half the area. With 200 taken at the left of 800, the free part is 600
    // wide, and 400 centred in it begins at 200 + 100 = 300. Where only a strip of 100 is free, a
    // sheet of 333 x 110 goes to the right edge, at 400 - 333 = 67 and (300 - 110) / 2 = 95. The
    // window that begins at -100 and is 250 wide reaches only to 150, so the sheet is centred in
    // the 650 left and begins at 275.
    const std::vector<Case> cases = {
        {"nothing open: the middle quarter", QSize(800, 600), {}, QRect(200, 150, 400, 300)},
        // 800 x 408 between the windows holds more of 800 x 454 than 960 x 318 beside them.
        {"first start", QSize(1600, 908), firstStart, QRect(320, 227, 800, 408)},
        {"a free part larger than wanted: centred in it",
         QSize(800, 600),
         {QRect(0, 0, 200, 600)},
         QRect(300, 150, 400, 300)},
        {"no part free: at the edge, in the middle of the height",
         QSize(400, 300),
         {QRect(0, 0, 300, 300)},
         QRect(67, 95, 333, 110)},
        {"a window beyond the area counts only inside it",
         QSize(800, 600),
         {QRect(-100, -100, 250, 800)},
         QRect(275, 150, 400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect place = FreePlace(c.area, c.taken, c.area / 2, minimum);
        EXPECT_EQ(place, c.place) << place.x() << "," << place.y() << " " << place.width() << "x"
                                  << place.height();
    }
}

// A new sheet leaves room in its free part for two more to cascade inside it; the diagram is
// kept clear only where that costs the sheet no size. Cascading stops short of the tool windows
// and starts again where the first sheet opened.
TEST(SheetArrangementTest, NewSheetsLeaveRoomToCascadeAndGoOverTheDiagramRatherThanShrink) {
    const QSize area(1600, 908);
    const QSize minimum(333, 110);
    // Twice the step below, 2 x 20 and 2 x 24: the room for two more sheets behind the first. The
    // two values have to change together.
    const QSize room(40, 48);
    const QPoint step(20, 24);
    const std::vector<QRect> firstStart{QRect(0, 0, 320, 635), QRect(320, 0, 960, 227),
                                        QRect(1280, 0, 320, 545), QRect(1120, 545, 480, 363),
                                        QRect(0, 635, 1120, 273)};
    // The free part of 800 x 408 at (320,227), less the room of 40 x 48, gives 760 x 360.
    const QRect home(320, 227, 760, 360);
    struct Case {
        const char* what;
        std::vector<QRect> diagram;
        QRect place;
    };
    // In the second case the diagram lies inside the free part, and any place beside or below it
    // would be smaller, so the sheet opens over it. In the third it lies over a tool window and
    // does not touch the free part at all.
    const std::vector<Case> opened = {
        {"no diagram: the free part less the cascade's room", {}, home},
        {"the diagram in the free part (after a reset): over it", {QRect(640, 227, 480, 320)},
         home},
        {"the diagram over the network overview: beside it", {QRect(0, 0, 300, 300)}, home},
    };
    for (const Case& c : opened) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NewSheetPlace(area, firstStart, c.diagram, area / 2, minimum, room), c.place);
    }
    // The smallest height, 380, is more than the 360 left after the cascade's room but less than
    // the full 408. So the height gives up part of that room, while the width keeps all of it.
    EXPECT_EQ(NewSheetPlace(area, firstStart, {}, area / 2, QSize(333, 380), room),
              QRect(home.topLeft(), QSize(760, 380)))
        << "ten rows need more than the part leaves after the cascade's room: less room";
    // Right of the diagram 700 x 600 is free, or 660 x 552 less the cascade's room. Centring 400 x
    // 300 in that gives 100 + 260 / 2 = 230 and 252 / 2 = 126.
    EXPECT_EQ(NewSheetPlace(QSize(800, 600), {}, {QRect(0, 0, 100, 100)}, QSize(400, 300),
                            minimum, room),
              QRect(230, 126, 400, 300))
        << "a diagram in a corner of an empty area: kept clear at the same size";

    struct Cascade {
        const char* what;
        QSize area;
        QRect before;
        QRect place;
    };
    // The free part ends at 1120 to the right and 635 below. Two steps from home the sheet reaches
    // exactly these edges, so the third step has to go back. A sheet that ends at 635 can still
    // move right by 20 but not down. Going home takes over only the corner, and the sheet keeps
    // its own size, as the last case shows.
    const std::vector<Cascade> cascades = {
        {"second", area, home, home.translated(step)},
        {"third", area, home.translated(step), home.translated(step * 2)},
        {"fourth would cover the item detail and level graph: back home", area,
         home.translated(step * 2), home},
        {"no room below: right only", area, QRect(320, 335, 400, 300), QRect(340, 335, 400, 300)},
        {"a moved sheet cascades from where it is", area, QRect(330, 240, 400, 300),
         QRect(350, 264, 400, 300)},
        {"no tool windows, at the area's edge: back home", QSize(800, 600),
         QRect(390, 290, 400, 300), QRect(home.topLeft(), QSize(400, 300))},
    };
    for (const Cascade& c : cascades) {
        SCOPED_TRACE(c.what);
        // The tool windows belong to the large area; the case with 800 x 600 runs without any.
        const std::vector<QRect> tools = c.area == area ? firstStart : std::vector<QRect>{};
        EXPECT_EQ(CascadedSheetPlace(c.area, tools, c.before, home, step), c.place);
    }
}

// --- With branch sheets -------------------------------------------------------------------------

// The bridger plant on the shown main window, its trunk open at the bridger.
class QtMainWindowSheetsTest : public QtMainWindowCommandsTest, protected testing::BridgerPlant {
  protected:
    // The recording sheets must be in place before the window is shown, and the project exists
    // before the plant is built into it.
    void SetUp() override {
        QtMainWindowCommandsTest::SetUp();
        withSheets();
        window = &shown();
        project = app().ActiveProject();
        buildPlant();
        // Opens the trunk's recorded window and makes the bridger its current item, which is what
        // the program then returns as the active item. The item commands in the tests below rely
        // on it.
        sheets_.windows->Open(trunk).current = bridger;
        // Drops the calls made while setting up, so the tests see only those of their own
        // commands.
        calls_.clear();
    }

    QtMainWindow* window = nullptr;
};

TEST_F(QtMainWindowSheetsTest, DeletingAnItemThatFeedsABranchAsksFirst) {
    // Switched on here rather than relying on the preference's initial value, since this is the
    // question under test.
    app().Options().SetWarnDeleteBranch(true);
    prompts_->AnswerMessage(MessageAnswer::Cancel);
    window->Menu(80);
    EXPECT_EQ(prompts_->Prompts().back().text.toStdString(), StringTable::Text(253));
    // Cancel keeps both items. After Ok one item is left, and the branch it fed is gone as well,
    // so two branches become one.
    EXPECT_EQ(trunk->ItemCount(), 2);
    prompts_->AnswerMessage(MessageAnswer::Ok);
    window->Menu(80);
    EXPECT_EQ(trunk->ItemCount(), 1);
    EXPECT_EQ(project->Branches()->Count(), 1) << "the fed branch went with it";
}

// The program's questions and the button Enter presses in each: a question whose first answer
// deletes has Cancel as its default. Each is answered Cancel here and keeps the design.
TEST_F(QtMainWindowSheetsTest, QuestionsThatDeleteHaveCancelAsTheirDefault) {
    using kallow::MessageDefault;
    app().Options().SetWarnDeleteBranch(true);
    app().Options().SetWarnSaveProject(true);
    app().AddToRecent((folder_ / "gone.dsgn").string());
    // Each row gives the command, the text it must show and the button that Enter presses. A new
    // question whose first answer deletes belongs here with Second.
    const struct {
        const char* command;
        std::int32_t id;
        std::string text;
        MessageDefault defaultButton;
    } questions[] = {
        {"Delete Branch", 114, StringTable::Text(253), MessageDefault::Second},
        {"Clear All Items", 115, StringTable::Text(252), MessageDefault::Second},
        {"Delete Item, the item feeding a branch", 80, StringTable::Text(253),
         MessageDefault::Second},
        // Yes saves first: nothing is lost by Enter.
        {"a recent file over unsaved work", 23, StringTable::Text(250), MessageDefault::First},
    };
    for (const auto& question : questions) {
        SCOPED_TRACE(question.command);
        // Set afresh in every round, because the last question is asked only about unsaved work.
        project->SetDirty(true);
        prompts_->AnswerMessage(MessageAnswer::Cancel);
        const std::size_t asked = prompts_->Prompts().size();
        window->Menu(question.id);
        // Exactly one question per command, so the prompt read below is the one this command
        // asked.
        ASSERT_EQ(prompts_->Prompts().size(), asked + 1);
        EXPECT_EQ(prompts_->Prompts().back().text.toStdString(), question.text);
        EXPECT_EQ(prompts_->Prompts().back().defaultButton, question.defaultButton);
        // After Cancel both branches and both items of the trunk are still there, which also
        // leaves the design ready for the next round.
        EXPECT_EQ(project->Branches()->Count(), 2);
        EXPECT_EQ(trunk->ItemCount(), 2);
    }
}

TEST_F(QtMainWindowSheetsTest, ItemCommandsWorkOnTheCurrentItem) {
    // The commands below act on the active item, so the test stops here if that is not the
    // bridger.
    ASSERT_EQ(app().ActiveItem(), bridger);
    const bool locked = bridger->Locked();
    window->Menu(82);
    EXPECT_EQ(bridger->Locked(), !locked);
    // The same command sets the mark and takes it off again.
    window->Menu(84);
    EXPECT_EQ(bridger->Mark(), brannoc::orvdMarkUser);
    window->Menu(84);
    EXPECT_EQ(bridger->Mark(), brannoc::orvdMarkNone);
    // The number of a leg command is a base plus the leg: 91 + 3 blocks power on leg 3, and 101 +
    // 3 jumps to the branch that leg 3 feeds, "Main Street".
    window->Menu(91 + 3);
    EXPECT_TRUE(bridger->PowerBlockLeg(3));
    window->Menu(101 + 3);
    EXPECT_NE(std::find(calls_.begin(), calls_.end(), "Windows.SetVisible(Main Street,1)"),
              calls_.end());
}

TEST_F(QtMainWindowSheetsTest, LegSubMenusAndTheWindowListFollowTheDesign) {
    // Filling happens when the band opens, so the entries follow the item that is current at that
    // moment. There is one for each output of the device, and a leg that feeds nothing shows
    // [None].
    window->Band_Open("Jump To Leg Menu");
    const QList<QAction*> legs = window->Bars().Menu("Jump To Leg Menu")->actions();
    ASSERT_EQ(legs.size(), bridger->Device()->NumberOfOutputs());
    EXPECT_EQ(legs[0]->text(), "Leg &1 - [None]");
    EXPECT_EQ(legs[2]->text(), "Leg &3 - Main Street");
    // The sheet opened last becomes the current one, so "Main Street" is listed before "Trunk".
    sheets_.windows->Open(street);
    window->Band_Open("Window Menu");
    QStringList texts;
    for (const QAction* action : window->Bars().Menu("Window Menu")->actions())
        texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts, (QStringList{"&Hide All", "&Cascade", "&Tile Horizontal", "&Arrange Icons",
                                  "-", "&1 Main Street", "&2 Trunk"}));
    // Choosing an entry opens the branch whose key it carries.
    window->Bars().Menu("Window Menu")->actions().last()->trigger();
    EXPECT_EQ(calls_.back(), "Windows.SetVisible(Trunk,1)");

    // A name wider than the screen is cut inside it, its ellipsis in sight.
    street->SetName(std::string(100000, 'W'));
    // The menu has to be opened again for the new name to show, as its entries are made on
    // opening.
    window->Band_Open("Window Menu");
    QMenu* menu = window->Bars().Menu("Window Menu");
    QString entry;
    for (const QAction* action : menu->actions())
        if (action->text().contains("WWW"))
            entry = action->text();
    // Of 100000 letters only what fits may remain, and the last character is the ellipsis that
    // shows the cut.
    EXPECT_LT(entry.size(), 1000);
    EXPECT_TRUE(entry.endsWith(QChar(0x2026)));
    // A menu takes its real size when it is shown, so it is opened before the width is compared
    // with three quarters of the screen.
    menu->popup(QPoint(0, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    EXPECT_LE(menu->width(), menu->screen()->availableGeometry().width() * 3 / 4);
    menu->grab().save(QString::fromStdString(picture("window-menu-long-name").string()));
    menu->hide();
}

TEST_F(QtMainWindowSheetsTest, PastFileAsksTheSaveQuestionLikeOpen) {
    // The only recent file, so command 23 picks it. It does not exist on disk, which does no harm
    // as Cancel ends the command before any load.
    app().AddToRecent((folder_ / "gone.dsgn").string());
    project->SetDirty(true);
    app().Options().SetWarnSaveProject(true);
    prompts_->AnswerMessage(MessageAnswer::Cancel);
    window->Menu(23);
    EXPECT_EQ(prompts_->Prompts().back().text, "Save changes to Project before proceeding?");
    EXPECT_EQ(project->Branches()->Count(), 2) << "cancelled: the project stays";
}

// An engine whose every macro fails as a script error would.
class FailingMacros : public MacroEngine {
  public:
    std::int32_t Language() const override { return JScript; }
    void SetLanguage(std::int32_t) override {}
    void Load(const std::string&) override {}
    void LoadDefaultMacros() override {}
    const std::string& Filename() const override { return file_; }
    void SetFilename(const std::string& file) override { file_ = file; }
    void AddObject(const std::string&, AppClass&, bool) override {}
    std::string Run(std::int32_t shortcut, const std::string&,
                    const std::vector<std::string>&) override {
        // The message is stored before the throw, because the caller can read it from the engine
        // after catching the error. "Shortcut 3 failed" for shortcut 3 lets a test see which macro
        // was run.
        message_ = "Shortcut " + std::to_string(shortcut) + " failed";
        throw automation::Error(0x800A01B6, source_, message_);
    }
    void Stop() override {}
    const std::string& errMessage() const override { return message_; }
    const std::string& Source() const override { return source_; }

  private:
    std::string file_;
    std::string message_;
    std::string source_ = "Macro Set";
};

TEST_F(QtMainWindowCommandsTest, AFailingMacroShowsTheEnginesMessageTitledWithItsSource) {
    settings_->WriteNumber(1, "MacroLanguage1", 1);
    // The last service makes the macro engine. The forms registry is the fixture's own here, so
    // the program can stay until TearDown.
    app_ = std::make_unique<AppClass>(AppClass::Services{
        &forms_, &ui_, settings_.get(), nullptr, nullptr,
        [] { return std::unique_ptr<MacroEngine>(std::make_unique<FailingMacros>()); }});
    QtMainWindow& window = shown();
    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    window.Menu(59);  // the third macro of set 1
    ASSERT_FALSE(prompts_->Prompts().empty());
    // Title and text are the engine's source and message, not the program's name with a general
    // text.
    EXPECT_EQ(prompts_->Prompts().back().title, "Macro Set");
    EXPECT_EQ(prompts_->Prompts().back().text, "Shortcut 3 failed");
    // A macro that fails is told to the user but is no error of the program, so nothing is logged.
    EXPECT_TRUE(log().empty());
}

TEST_F(QtMainWindowCommandsTest, BranchExportsWriteTheOpenSheetToTheChosenFile) {
    QtMainWindow& window = shown();  // the first activation opens the first branch's sheet
    // Exporting works on the current sheet, so without one both commands would do nothing.
    ASSERT_NE(app().BranchWindows().CurrentWindow(), nullptr);
    for (const auto& [id, name] : {std::pair{123, "branch.htm"}, std::pair{124, "branch.xlsx"}}) {
        const auto file = folder_ / name;
        // The chosen path is lined up before the command, whose file question takes it as the
        // answer. Command 123 writes the HTML file and 124 the Excel one.
        prompts_->AnswerFile(QString::fromStdString(file.string()));
        window.Menu(id);
        EXPECT_TRUE(std::filesystem::exists(file)) << name;
    }
    EXPECT_TRUE(log().empty());
}

}  // namespace
}  // namespace orvdesk
