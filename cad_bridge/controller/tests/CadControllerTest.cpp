#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <brannoc/Brannoc.h>
#include <zemtra/ZemtraSettings.h>

#include "../../../bench/PlantBuilder.h"
#include "../../../design_server/tests/KilledSave.h"

#include "ControllerFixture.h"
#include "controller/BrannocProjectSource.h"
#include "controller/CadVersion.h"
#include "controller/CompileExportFiles.h"

namespace welmar {
namespace {

using testing_support::ControllerFixture;
using testing_support::RecordingToolbar;

class ClsCadTest : public ControllerFixture {};

TEST_F(ClsCadTest, StartupAttachesTitlesInsertsMenuAndShowsToolbarOwnedByCadWindow) {
    tools = std::make_unique<CADTools>(Services());
    EXPECT_TRUE(ui.busy);
    EXPECT_EQ(events, (std::vector<std::string>{"Load"}));
    desktop.Advance(199);
    EXPECT_EQ(driversMade, 0);

    desktop.Advance(1);
    ASSERT_EQ(calls, (std::vector<std::string>{"Attach"}));
    EXPECT_EQ(desktop.WindowText(cadWindow), "Orvane CAD - [Drawing1.dxf]");
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "Orvane CAD", "Help"}));
    const auto help = desktop.MenuEntries(desktop.GetSubMenu(menuBar, 3));
    EXPECT_EQ(help.back().text, "About Orvane CAD");
    RecordingToolbar& toolbar = *ui.toolbar;
    EXPECT_TRUE(toolbar.shown);
    EXPECT_EQ(toolbar.Cad(), tools->Cad());
    EXPECT_EQ(toolbar.SubClassControl().TargetWindow(), cadWindow);
    EXPECT_EQ(desktop.Owner(toolbar.Handle()), cadWindow);
    EXPECT_FALSE(ui.busy);
}

TEST_F(ClsCadTest, CaptionKeepsTheDrawingNameInBrackets) {
    const struct {
        const char* title;
        const char* caption;
    } cases[] = {
        {"AutoCAD LT - [Drawing1.dxf]", "Orvane CAD - [Drawing1.dxf]"},
        {"AutoCAD 2000 - [C:\\maps\\North Side.dwg] extra",
         "Orvane CAD - [C:\\maps\\North Side.dwg]"},
        {"AutoCAD LT", "Orvane CAD"},
        {"AutoCAD LT - [unclosed", "Orvane CAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        desktop.SetWindowText(cadWindow, c.title);
        StartAttached();
        EXPECT_EQ(desktop.WindowText(cadWindow), c.caption);
        tools.reset();
    }
}

TEST_F(ClsCadTest, OnlyTheLastOfTwoPostsWithin200MsRunsAndNamesIgnoreCase) {
    StartAttached();
    CadController& cad = *tools->Cad();
    const struct {
        const char* first;
        const char* second;
        bool aboutShown;
    } cases[] = {
        {"Quit", "About", true},   // the pending Quit is replaced and never runs
        {"About", "aBOUT", true},  // letter case does not matter
        {"About", "Abou", false},  // an unknown name does nothing, and replaced the About
        {"About", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        events.clear();
        cad.PostAction(c.first);
        desktop.Advance(150);
        cad.PostAction(c.second);
        desktop.Advance(199);
        EXPECT_TRUE(events.empty());
        desktop.Advance(1);
        EXPECT_EQ(events, c.aboutShown ? std::vector<std::string>{"About Orvane CAD 2.5 207"}
                                       : std::vector<std::string>{});
    }
    EXPECT_TRUE(ui.toolbar->shown);
}

TEST_F(ClsCadTest, CancelledChoiceStartsNothingAndTerminatesAfterTheShutdown) {
    StoreInterface(0);
    tools = std::make_unique<CADTools>(Services());
    tools->OnTerminate = [this] { events.push_back("Terminate"); };
    desktop.Advance(200);
    EXPECT_EQ(events, (std::vector<std::string>{"Load", "SelectInterface"}));
    EXPECT_EQ(driversMade, 0);
    EXPECT_FALSE(ui.busy);
    desktop.Advance(199);
    EXPECT_FALSE(HasEvent("Terminate"));
    desktop.Advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Load", "SelectInterface", "Unload",
                                                "toolbar released", "Terminate"}));
    EXPECT_EQ(tools->Cad(), nullptr);
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "Help"}));
    EXPECT_EQ(desktop.WindowText(cadWindow), "AutoCAD LT - [Drawing1.dxf]");
}

TEST_F(ClsCadTest, StoredInterfaceWithoutDriverSaysSoForgetsTheChoiceAndEnds) {
    for (const int value : {4, 99}) {
        SCOPED_TRACE(value);
        StoreInterface(value);
        events.clear();
        tools = std::make_unique<CADTools>(Services());
        tools->OnTerminate = [this] { events.push_back("Terminate"); };
        desktop.Advance(400);
        EXPECT_TRUE(HasEvent("Tell Orvane CAD: Error locating / starting CAD program. (critical)"));
        EXPECT_TRUE(HasEvent("Terminate"));
        EXPECT_EQ(driversMade, 0);
        tools.reset();
        EXPECT_EQ(StoredInterface(), 0);
    }
}

TEST_F(ClsCadTest, RetryAfterMenuErrorShowsTheChoiceAndReadsTheMenuAgain) {
    const std::string menu = Data("CADMenu.txt");
    const std::string moved = Data("Menu.keep");
    std::filesystem::rename(menu, moved);
    ui.retryAnswers = {true};
    ui.selectInterface = [&](CadOptions&) { std::filesystem::rename(moved, menu); };
    StartAttached();
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "Load", "Tell Orvane CAD: File not found: " + menu + " (exclamation)",
                  "AskRetry Orvane CAD: Error reading menu file.", "SelectInterface", "Show"}));
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "Orvane CAD", "Help"}));
    // The reader logs and passes the failure up; the start-up logs it again as its own.
    const auto logged = Logged();
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged[logged.size() - 2].source, "WelmarclsCAD.LoadMenu");
    EXPECT_EQ(logged.back().source, "WelmarclsCAD.Startup");
}

TEST_F(ClsCadTest, CancelAfterMenuErrorEndsTheController) {
    std::filesystem::remove(Data("CADMenu.txt"));
    tools = std::make_unique<CADTools>(Services());
    tools->OnTerminate = [this] { events.push_back("Terminate"); };
    desktop.Advance(400);
    EXPECT_TRUE(HasEvent("AskRetry Orvane CAD: Error reading menu file."));
    EXPECT_FALSE(HasEvent("SelectInterface"));
    EXPECT_TRUE(HasEvent("Terminate"));
    EXPECT_EQ(driversMade, 0);
}

TEST_F(ClsCadTest, DriverFailingToAttachAsksToRetryWithTheProgramMessage) {
    failAttach = true;
    ui.retryAnswers = {true, false};
    tools = std::make_unique<CADTools>(Services());
    desktop.Advance(200);
    EXPECT_EQ(calls, (std::vector<std::string>{"Attach", "Attach"}));
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         "AskRetry Orvane CAD: Error locating / starting CAD program."),
              2);
    EXPECT_EQ(desktop.WindowText(cadWindow), "AutoCAD LT - [Drawing1.dxf]");
}

TEST_F(ClsCadTest, ClosingTheCadWindowRemovesThePopupAndEndsBothObjects200MsLater) {
    StartAttached();
    const WindowHandle toolbar = ui.toolbar->Handle();
    events.clear();
    EXPECT_FALSE(desktop.Deliver(cadWindow, WM_CLOSE));
    // Not inside the message: the CAD program waits for its answer.
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "Orvane CAD", "Help"}));
    desktop.Advance(0);
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "Help"}));
    EXPECT_EQ(desktop.Owner(toolbar), 0);
    EXPECT_TRUE(events.empty());
    // A second close must not take out the CAD program's own menu.
    desktop.Deliver(cadWindow, WM_CLOSE);
    desktop.Advance(0);
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "Help"}));

    desktop.Advance(199);
    EXPECT_TRUE(events.empty());
    desktop.Advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Unload", "toolbar released", "Terminate"}));
    EXPECT_EQ(calls.back(), "Quit");
    EXPECT_EQ(tools->Cad(), nullptr);
    EXPECT_EQ(desktop.WatcherCount(cadWindow), 0);
    // The About entry stays in the CAD program's last menu.
    EXPECT_EQ(desktop.MenuEntries(desktop.GetSubMenu(menuBar, 2)).back().text, "About Orvane CAD");
}

// The CAD program closes while a box of the bridge is up: the Quit's timer fires inside the
// box's event loop, above the work that opened the box.
TEST_F(ClsCadTest, TheCadWindowClosingUnderABoxEndsTheBoxFirstAndTheControllerAfterTheWork) {
    const struct {
        const char* box;
        std::function<void(CadController&)> open;
    } cases[] = {
        {"Map Options, from the toolbar",
         [](CadController& cad) { cad.SendCommand("#MapOptions", nullptr); }},
        {"Set Project, from the toolbar", [](CadController& cad) { cad.PromptProject(); }},
        {"About, from the menu's timer",
         [this](CadController& cad) {
             cad.PostAction("About");
             desktop.Advance(200);
         }},
    };
    // Freed memory is overwritten: a controller used after it was deleted fails here, at once.
    mallopt(M_PERTURB, 0x5a);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        StartAttached();
        events.clear();
        bool aliveWhenTheBoxEnded = false;
        ui.whileUp = [&] {
            desktop.Deliver(cadWindow, WM_CLOSE);
            // Nobody answers: the loop runs until the box is ended.
            for (int waited = 0; waited < 2000 && !ui.BoxEnded(); waited += 50)
                desktop.Advance(50);
            aliveWhenTheBoxEnded = tools->Cad() != nullptr;
        };
        c.open(*tools->Cad());
        EXPECT_TRUE(ui.BoxEnded());
        EXPECT_TRUE(aliveWhenTheBoxEnded) << "the controller ended under its own box";
        desktop.Advance(1000);
        EXPECT_TRUE(HasEvent("Terminate"));
        EXPECT_EQ(tools->Cad(), nullptr);
        EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "Help"}));
        tools.reset();
    }
    mallopt(M_PERTURB, 0);
}

TEST_F(ClsCadTest, ACadWindowClosedWhileItWasBeingWatchedEndsTheController) {
    tools = std::make_unique<CADTools>(Services());
    tools->OnTerminate = [this] { events.push_back("Terminate"); };
    // The CAD program goes between the watch being set and the start-up's end: no close is heard.
    ui.toolbar->onShow = [this] { desktop.DestroyWindow(cadWindow); };
    desktop.Advance(200);
    EXPECT_FALSE(HasEvent("Terminate"));
    desktop.Advance(200);
    EXPECT_TRUE(HasEvent("Terminate"));
    EXPECT_EQ(tools->Cad(), nullptr);
}

// A log-out while the menu goes into the CAD program (a call or more for each entry, slow on a
// busy desktop, with no events served meanwhile) stops the start at the next entry: what went in
// comes out again, no toolbar shows, and the controller ends, so the bridge ends with the
// session instead of first finishing its start.
TEST_F(ClsCadTest, ASessionEndWhileTheMenuGoesInStopsTheStartAndEndsTheController) {
    int asked = 0;
    desktop.sessionEnding = [&asked] { return ++asked > 3; };
    tools = std::make_unique<CADTools>(Services());
    tools->OnTerminate = [this] { events.push_back("Terminate"); };
    desktop.Advance(200);
    ASSERT_EQ(calls, (std::vector<std::string>{"Attach"}));
    EXPECT_GT(asked, 3) << "the start never asked";
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "Help"}));
    EXPECT_FALSE(ui.toolbar && ui.toolbar->shown);
    desktop.Advance(200);
    EXPECT_TRUE(HasEvent("Terminate"));
    EXPECT_EQ(tools->Cad(), nullptr);
}

// A log-out while the CAD program starts leaves the driver without a window: that is no failure
// to tell at the end of a session, and the designer's choice of CAD program stays for the next
// start instead of being asked for again.
TEST_F(ClsCadTest, ASessionEndBeforeTheCadWindowCameKeepsTheChoiceAndTellsNothing) {
    cadWindow = 0;  // the started program's window never comes
    desktop.sessionEnding = [this] { return !calls.empty(); };
    tools = std::make_unique<CADTools>(Services());
    tools->OnTerminate = [this] { events.push_back("Terminate"); };
    desktop.Advance(400);
    ASSERT_EQ(calls, (std::vector<std::string>{"Attach"}));
    EXPECT_TRUE(HasEvent("Terminate"));
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& event) { return event.starts_with("Tell"); }),
              0);
    tools.reset();
    EXPECT_EQ(StoredInterface(), 2);
}

// A log-out that comes while a box of the start is up (the choice of CAD program or the AutoCAD
// LT note after it, the menu file's "File not found") leaves the box with its cancel: the start
// asks nothing more, starts no CAD program into the ending session, and the controller ends. A
// choice made before the log-out stays for the next start.
TEST_F(ClsCadTest, ALogOutWithABoxOfTheStartUpStartsNoCadProgramAndEndsTheController) {
    struct Case {
        const char* box;
        int storedBefore;
        bool menuMissing;
        int storedAfter;
    };
    for (const Case& c :
         {Case{"the choice and its note", 0, false, 2}, Case{"File not found", 2, true, 2}}) {
        SCOPED_TRACE(c.box);
        const std::string menu = Data("CADMenu.txt");
        const std::string moved = Data("Menu.keep");
        if (c.menuMissing)
            std::filesystem::rename(menu, moved);
        StoreInterface(c.storedBefore);
        events.clear();
        calls.clear();
        bool ending = false;
        desktop.sessionEnding = [&ending] { return ending; };
        ui.selectInterface = [&](CadOptions& options) {
            options.SetCadInterface(2);
            ending = true;
        };
        tools = std::make_unique<CADTools>(Services());
        tools->OnTerminate = [this] { events.push_back("Terminate"); };
        if (c.menuMissing)
            ending = true;  // the log-out comes while the menu's box is up
        desktop.Advance(400);
        EXPECT_TRUE(calls.empty()) << "a CAD program was started into the ending session";
        EXPECT_FALSE(HasEvent("AskRetry Orvane CAD: Error reading menu file."));
        EXPECT_TRUE(HasEvent("Terminate"));
        tools.reset();
        EXPECT_EQ(StoredInterface(), c.storedAfter);
        if (c.menuMissing)
            std::filesystem::rename(moved, menu);
    }
}

TEST_F(ClsCadTest, ShowInterfaceShowsTheToolbarAgainAndAfterTheEndStartsWithTheLentProject) {
    brannoc::Workspace lender;
    StartAttached();
    const auto lent = std::make_shared<BrannocProjectSource>(lender.ActiveProject());
    tools->SetProject(lent);
    EXPECT_EQ(ui.toolbar->project, lent);
    // While running it starts nothing, but brings back a toolbar that a window manager closed.
    ui.toolbar->shown = false;
    tools->ShowInterface();
    EXPECT_EQ(driversMade, 1);
    EXPECT_TRUE(ui.toolbar->shown);

    desktop.Deliver(cadWindow, WM_CLOSE);
    desktop.Advance(200);
    ASSERT_EQ(tools->Cad(), nullptr);
    tools->ShowInterface();
    ASSERT_NE(tools->Cad(), nullptr);
    EXPECT_EQ(tools->Cad()->Project(), lent);
    desktop.Advance(200);
    EXPECT_EQ(driversMade, 2);
    EXPECT_TRUE(ui.toolbar->shown);
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"File", "Edit", "Orvane CAD", "Help"}));
}

// Map data goes to the per-user folder, which a user can write where an installed data folder
// is read-only; when it cannot be written the user is told, not only the log.
TEST_F(ClsCadTest, MapDataGoesToTheUsersFolderAndAFailureIsTold) {
    StartAttached();
    const std::string stem = ExtractStem();
    WriteFile(stem + "A.txt", "AMP\r\n");
    WriteFile(stem + "B.txt", "");
    WriteFile(stem + "D.txt", "'Main St'\r\n");
    tools->Cad()->CompileExportFiles("C:\\maps\\Town.dwg");
    EXPECT_TRUE(std::filesystem::exists(Root() / "config" / "BOM" / "Town.bom"));
    EXPECT_TRUE(std::filesystem::exists(Root() / "config" / "Streets" / "Town.txt"));
    EXPECT_FALSE(std::filesystem::exists(Data("BOM")));

    std::filesystem::remove_all(Root() / "config" / "BOM");
    WriteFile((Root() / "config" / "BOM").string(), "a file where the folder goes");
    EXPECT_THROW(tools->Cad()->CompileExportFiles("Town"), automation::Error);
    const std::string told = "Tell Orvane CAD: The map data of Town could not be written to " +
                             zemtra::ZemtraSettings::UserFolder();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const std::string& event) {
        return event.rfind(told, 0) == 0;
    })) << testing::PrintToString(events);
}

TEST_F(ClsCadTest, MissingCommandFileFailsTheCreation) {
    std::filesystem::remove(Data("Commands.txt"));
    EXPECT_THROW(CADTools tools(Services()), automation::Error);
    EXPECT_FALSE(ui.busy);
}

TEST_F(ClsCadTest, PromptProjectLoadsIntoANewWorkspaceAndKeepsTheShownOneOnFailure) {
    StartAttached();
    CadController& cad = *tools->Cad();
    brannoc::Workspace lender;
    tools->SetProject(std::make_shared<BrannocProjectSource>(lender.ActiveProject()));
    const auto shown = [&cad] { return ModelOf(cad.Project()); };

    const std::string design = Data("North.dsgn");
    {
        brannoc::Workspace maker;
        maker.ActiveProject()->SetName("North");
        maker.ActiveProject()->Save(design);
    }
    WriteFile(Data("broken.dsgn"), "not a design file");

    cad.PromptProject();  // cancelled
    EXPECT_EQ(shown(), lender.ActiveProject());
    EXPECT_TRUE(HasEvent("OpenDesignFile owner 1"));

    ui.files = {design};
    cad.PromptProject();
    const auto opened = shown();
    ASSERT_NE(opened, lender.ActiveProject());
    EXPECT_EQ(opened->Name(), "North");

    events.clear();
    ui.files = {Data("broken.dsgn")};
    cad.PromptProject();
    EXPECT_EQ(shown(), opened);
    EXPECT_EQ(opened->Name(), "North");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].rfind("Tell Orvane CAD: ", 0), 0u) << events[1];

    ui.files = {design};
    cad.PromptProject();
    EXPECT_NE(shown(), opened);
    EXPECT_EQ(shown()->Name(), "North");
    EXPECT_EQ(lender.ActiveProject()->Name(), "");
}

// A design another program's write left half written, picked in the bridge: its journal is played
// as the file is read, the file as it lay kept, and the designer hears so, as Open tells it.
TEST_F(ClsCadTest, PromptProjectTellsWhatBecameOfTheJournalBesideTheDesign) {
    StartAttached();
    CadController& cad = *tools->Cad();
    const std::string design = Data("North.dsgn");
    {
        brannoc::Workspace maker;
        plant::Equip(*maker.ActiveProject());
        plant::Build(*maker.ActiveProject(), 2'000);
        maker.ActiveProject()->SetName("North");
        maker.ActiveProject()->Save(design);
    }
    brannoc::testing::KillSqliteWriteOf(design, "UPDATE BranchItem SET ItemName = 'half saved'");
    ASSERT_TRUE(std::filesystem::exists(design + "-journal"));
    events.clear();
    ui.files = {design};
    cad.PromptProject();
    ASSERT_NE(cad.Project(), nullptr);
    EXPECT_EQ(ModelOf(cad.Project())->Name(), "North");
    ASSERT_FALSE(events.empty());
    const std::string told = "Tell Orvane CAD: The design file " + design +
                             " was damaged, and beside it lay the journal " + design + "-journal";
    EXPECT_EQ(events.back().rfind(told, 0), 0u) << events.back();
    EXPECT_NE(events.back().find("The file as it lay is kept as " + design + ".damaged."),
              std::string::npos)
        << events.back();
    EXPECT_TRUE(std::filesystem::exists(design + ".damaged"));
}

TEST(CadVersionTest, RevisionSplitsIntoHundredsAndTheRest) {
    EXPECT_EQ(VersionText(2, 5, 208), "2.5.2.8");
    EXPECT_EQ(VersionText(2, 5, 210), "2.5.2.10");
    EXPECT_EQ(VersionText(2, 5, 5), "2.5.0.5");
    EXPECT_EQ(VersionText(2, 5, 207), "2.5.2.7");
}

}  // namespace
}  // namespace welmar
