/*
 * Runs the controller through starting, opening, importing, saving, the save questions, branch
 * commands and designs with missing devices, and checks the files on disk, the project and the
 * recorded windows and dialogs. A test queues the designer's answers and file choices in `ui`,
 * runs a command, then reads the prompts, the dialogs and the call log. Taking the log empties it,
 * so tests take it just before the step they examine. New and Open refill the same project object,
 * so a test may hold on to the project but fetches its branches again. Real files are written in
 * the fixture's folder, which lets failures such as a full disk be tried as they happen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <brannoc/Brannoc.h>
#include <storage/SqliteDatabase.h>
#include <zemtra/tests/FileSizeLimit.h>

#include "DAImportFixture.h"
#include "DesignerNumberForm.h"
#include "OldTextProject.h"
#include "PlantBuilder.h"
#include "ShellFixture.h"
#include "dialogs/SettingsPresenter.h"
#include "presenters/BranchTree.h"
#include "presenters/SheetEdits.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "shell/SheetCells.h"
#include "shell/StringTable.h"
#include "shell/UnhandledFaults.h"

namespace orvdesk {
namespace {

namespace fs = std::filesystem;
using doubles::CallLog;
using doubles::kCutOldPlant;
using doubles::kOldEquipment;
using doubles::wholeOldPlant;
using Answer = ShellUi::Answer;

class AppClassTest : public doubles::ShellFixture {
  protected:
    // A saved one-branch design at `name` in the test folder.
    std::string SavedDesign(const std::string& name) {
        // Uses the running controller if there is one, so references a test already holds stay
        // valid; otherwise starts one.
        auto& a = app ? *app : Start();
        a.NewProject("");
        const std::string file = Path(name);
        // Saves through the project itself, so none of the controller's dialogs, questions or
        // messages take part in the preparation.
        a.ActiveProject()->Save(file);
        return file;
    }
};

// --- Controller
// -----------------------------------------------------------------------------------

TEST_F(AppClassTest, SwitchesAndRecentFilesSurviveARestart) {
    // Written before the start because the switches are read then. AutoCalc and AutoPower have no
    // stored value here and come up on.
    settings->WriteNumber(1, "AutoTap", 0);
    auto& first = Start();
    EXPECT_FALSE(first.ActiveProject()->AutoTap());
    EXPECT_TRUE(first.ActiveProject()->AutoCalc());
    EXPECT_TRUE(first.ActiveProject()->AutoPower());
    first.ActiveProject()->SetAutoDesign(false);
    first.AddToRecent("/d/One.dsgn");
    first.AddToRecent("/d/Two.dsgn");

    // Only the settings carry over to the second controller: AutoTap is off from the stored 0,
    // AutoDesign from the change in the first run, and the file added last stands first.
    auto& second = Restart();
    EXPECT_EQ(second.RecentFile(0), "/d/Two.dsgn");
    EXPECT_EQ(second.RecentFile(1), "/d/One.dsgn");
    EXPECT_FALSE(second.ActiveProject()->AutoDesign());
    EXPECT_FALSE(second.ActiveProject()->AutoTap());
    EXPECT_TRUE(second.ActiveProject()->AutoCalc());
}

TEST_F(AppClassTest, RecentListMovesKnownNamesUpAndDropsTheOldest) {
    auto& a = Start();
    // Counting down puts f0 in last and so on top: f0 is at index 0 and f32 at index 32, which
    // fills all 33 places.
    for (int i = 32; i >= 0; --i)
        a.AddToRecent("/d/f" + std::to_string(i) + ".dsgn");
    ASSERT_EQ(a.RecentFile(32), "/d/f32.dsgn");
    a.AddToRecent("/D/F5.DSGN");  // known, other letter case: moves up as now given
    EXPECT_EQ(a.RecentFile(0), "/D/F5.DSGN");
    // Moving entry 5 to the top pushes f0 to f4 down by one, to places 1 to 5. From f6 on nothing
    // moves, so the list is still full and f32 still last.
    EXPECT_EQ(a.RecentFile(1), "/d/f0.dsgn");
    EXPECT_EQ(a.RecentFile(5), "/d/f4.dsgn");
    EXPECT_EQ(a.RecentFile(6), "/d/f6.dsgn");
    a.AddToRecent("/d/new.dsgn");  // new on a full list: the oldest goes
    EXPECT_EQ(a.RecentFile(0), "/d/new.dsgn");
    // The new name pushes f32 off the end, and f31 moves from place 31 to 32.
    EXPECT_EQ(a.RecentFile(32), "/d/f31.dsgn");
    a.AddToRecent("/d/auto.dsgn$");  // automatic saves never enter
    EXPECT_EQ(a.RecentFile(0), "/d/new.dsgn");
    // An index outside 0 to 32 gives an empty name and no error.
    EXPECT_EQ(a.RecentFile(-1), "");
    EXPECT_EQ(a.RecentFile(33), "");
}

// A name typed relative to the folder the program started in is listed by its whole path, so the
// list opens it from anywhere, and one file is one entry however its name was written.
TEST_F(AppClassTest, ADesignOpenedByARelativeNameIsListedByItsWholeCleanPath) {
    fs::create_directories(folder / "work");
    SavedDesign("work/Sample.dsgn");
    // Changes the working folder for this test and puts the old one back on any way out, a failed
    // assertion included. `started` is initialized before the constructor's body runs, so it holds
    // the folder from before the change.
    struct InFolder {
        fs::path started = fs::current_path();
        explicit InFolder(const fs::path& there) { fs::current_path(there); }
        ~InFolder() { fs::current_path(started); }
    } inFolder(folder);
    // Built from the current folder and not from `folder`, as the system may report the same place
    // under another name, for instance when a link is on the way.
    const std::string whole = (fs::current_path() / "work" / "Sample.dsgn").string();
    for (const char* typed :
         {"work/Sample.dsgn", "work/./Sample.dsgn", "work/../work/Sample.dsgn"}) {
        app->fProjectLoad(typed, false);
        EXPECT_EQ(app->RecentFile(0), whole) << typed;
        // The second place must be another file, or the three spellings would have made several
        // entries of one file.
        EXPECT_NE(app->RecentFile(1), whole) << typed;
    }
}

TEST_F(AppClassTest, ExceptionFilterStaysWhileAnyControllerLives) {
    auto& a = Start();
    EXPECT_TRUE(UnhandledFaults::ExceptionFilterInstalled());
    { AppClass second(AppClass::Services{&forms, &ui, settings.get(), nullptr}); }
    EXPECT_TRUE(UnhandledFaults::ExceptionFilterInstalled());
    (void)a;
    // The second controller came and went above without removing the filter; it goes only with the
    // last one.
    app.reset();
    EXPECT_FALSE(UnhandledFaults::ExceptionFilterInstalled());
}

TEST_F(AppClassTest, VisibleMakesOneMainWindowAndPlacementSetBeforeIsKeptForIt) {
    auto& a = Start();
    // With no window and no value set before, there is nothing to answer from, so reading raises
    // an error instead of giving 0.
    EXPECT_THROW(a.Left(), automation::Error);
    // Set before there is a window: kept, read back, and given to the window when it shows.
    a.SetLeft(1200);
    a.SetWidth(9000);
    EXPECT_EQ(a.Left(), 1200);
    EXPECT_EQ(a.Width(), 9000);
    EXPECT_THROW(a.Top(), automation::Error) << "never set, and no window to ask";
    a.SetVisible(true);
    auto* window = forms.mainWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Left(), 1200);
    EXPECT_EQ(window->Width(), 9000);
    // Showing again must reuse the window; a second one would leave the pointer taken above out of
    // date.
    a.SetVisible(true);
    EXPECT_EQ(forms.mainWindow, window);
    // With a window open the value is changed there, and the width given earlier is untouched.
    a.SetLeft(300);
    EXPECT_EQ(a.Left(), 300);
    EXPECT_EQ(a.Width(), 9000);
    a.SetStatus("Ready");
    EXPECT_EQ(forms.Take().back(), "Main.StatusText(Ready)");
    // After the main window is unloaded the controller does not make another: setting Visible
    // raises an error even for false, while reading it simply gives false.
    a.MainFormUnloaded();
    EXPECT_FALSE(forms.mainWindowAlive);
    EXPECT_THROW(a.SetVisible(false), automation::Error);
    EXPECT_FALSE(a.Visible());
}

TEST_F(AppClassTest, OldMacroDatabaseTakesItsNewName) {
    const fs::path data = folder / "data";
    fs::create_directories(data);
    std::ofstream(data / "MacrosVB.mdb") << "old";
    ::setenv("ORVANE_DATA_DIR", data.c_str(), 1);
    // The renaming happens during the start, so the variable has to be set before it. It is
    // cleared right after so that later tests do not get this folder.
    Start();
    ::unsetenv("ORVANE_DATA_DIR");
    EXPECT_FALSE(fs::exists(data / "MacrosVB.mdb"));
    std::ifstream moved(data / "Macros1.mdb");
    std::string text;
    moved >> text;
    // The old content under the new name shows that the file was moved and not replaced by a fresh
    // one.
    EXPECT_EQ(text, "old");
}

// --- File commands -------------------------------------------------------------------------------

TEST_F(AppClassTest, NewGivesAnUntitledOneBranchProject) {
    auto& a = Start();
    a.SetVisible(true);
    a.NewProject("");
    EXPECT_EQ(a.Title(), "Orvane - [Untitled]");
    // The branch that comes with a new project does not count as a change, so a new design can be
    // left without a save question.
    EXPECT_EQ(a.ActiveProject()->Branches()->Count(), 1);
    EXPECT_FALSE(a.ActiveProject()->Dirty());
    EXPECT_EQ(a.ActiveProject()->Name(), "Untitled");
}

TEST_F(AppClassTest, OpeningAFileTitlesTheWindowAndHeadsTheRecentList) {
    const std::string file = SavedDesign("Main Street.dsgn");
    // A restart gives a controller that has not saved this file, so title and recent list below
    // come from opening it.
    Restart().SetVisible(true);
    forms.Take();
    ui.files.push_back(file);
    app->PromptOpen(false);
    EXPECT_EQ(app->Title(), "Orvane - [Main Street]");
    EXPECT_EQ(app->RecentFile(0), file);
    const CallLog log = forms.Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "Main.SetCaption(Orvane - [Main Street])"),
              log.end());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    // The flags and the filter are compared whole, so any change to the dialog shows here. The
    // filter is a row of description and pattern pairs separated by bars.
    EXPECT_EQ(ui.dialogs[0].flags, 528388);
    EXPECT_EQ(ui.dialogs[0].filter,
              "All design files (*.dsgn; *.des; *.@*; *.9*)|*.dsgn;*.des;*.@*;*.9*|"
              "Orvane Design database (*.dsgn)|*.dsgn|Orvane Zezozi zovject (*.des)|*.des|"
              "Zeze Didade Vuveridud clip project (*.@*)|*.@*|"
              "Zeze Didade Vuveridud specs (*.9*)|*.9*|Backup file (*.bak)|*.bak|"
              "All files (*.*)|*.*");
}

TEST_F(AppClassTest, AFileThatCannotBeOpenedIsNamedAndTheOpenDesignStays) {
    auto& a = Start();
    a.NewProject("");
    // The name and the extra branch identify the open design; if a failed opening replaced or
    // emptied it, one of them would be different afterwards.
    a.ActiveProject()->SetName("Kept");
    a.CreateNewBranch();
    const auto branches = a.ActiveProject()->Branches()->Count();
    std::ofstream(Path("Damaged.dsgn")) << "a design file that lost its content\n";
    // One line of text under another vendor's project name.
    std::ofstream(Path("MAIN.901")) << "this is no project\n";
    // Three ways to fail: no such file, a .dsgn file that is not a database, and a file for the
    // importer that ends too early. Each message has to name the file and give its own reason.
    const struct {
        const char* name;
        std::string reason;
    } cases[] = {
        {"gone.dsgn", "File does not exist"},
        {"Damaged.dsgn",
         "An error occured while reading from the database: file is not a database"},
        {"MAIN.901", "Invalid file format: the file is too short to be a project file"},
    };
    for (const auto& c : cases) {
        ui.prompts.clear();
        // Lets the importer go past its options dialog, since a cancelled dialog would end the
        // command before the file is read.
        forms.importOptions.cancel = false;
        a.fProjectLoad(Path(c.name), false);
        ASSERT_EQ(ui.prompts.size(), 1u) << c.name;
        EXPECT_EQ(ui.prompts[0].title, "Orvane");
        EXPECT_EQ(ui.prompts[0].text,
                  "The file " + Path(c.name) + " could not be opened.\n\n" + c.reason);
        EXPECT_EQ(a.ActiveProject()->Name(), "Kept") << c.name;
        EXPECT_EQ(a.ActiveProject()->Branches()->Count(), branches) << c.name;
    }
}

bool poweringNoticed(const CallLog& log) {
    // Looks at the start of each entry only, so the notice is found whatever arguments it was
    // logged with.
    return std::any_of(log.begin(), log.end(), [](const std::string& call) {
        return call.rfind("Main.PoweringNotice", 0) == 0;
    });
}

// The powering of a design that failed to open is nobody's concern: the message naming the
// file is the only box.
TEST_F(AppClassTest, AFileThatFailsHalfReadShowsItsMessageAndNoPoweringBox) {
    auto& a = Start();
    a.SetVisible(true);
    a.NewProject("");
    a.ActiveProject()->SetAutoCalc(true);
    a.ActiveProject()->SetAutoPower(true);
    // Puts the equipment file beside the project, where the older text project looks for it.
    std::ofstream(Path("equip.spe")) << kOldEquipment;
    std::ofstream(Path("Cut.des")) << kCutOldPlant;
    forms.Take();
    ui.prompts.clear();
    a.fProjectLoad(Path("Cut.des"), false);
    const CallLog log = forms.Take();
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(ui.prompts[0].text.rfind("The file " + Path("Cut.des") + " could not be opened.", 0),
              0u)
        << ui.prompts[0].text;
    EXPECT_FALSE(poweringNoticed(log));
    // The next change of the user's own design is reported again.
    const auto branch = a.ActiveProject()->Branches()->Count() > 0
                            ? a.ActiveProject()->Branches()->Item(1)
                            : a.ActiveProject()->Branches()->Add();
    plant::Equip(*a.ActiveProject());
    // Switched on whatever the failed opening left, so the next edit is one that has to be
    // reported.
    a.ActiveProject()->SetAutoPower(true);
    forms.Take();
    branch->AddItem("*12");
    EXPECT_TRUE(poweringNoticed(forms.Take()));
}

// An older text project opened as it was saved, with no power supply: no box over a design the
// user has not touched; the first edit of it is told again.
TEST_F(AppClassTest, AnOpenedDesignWithoutASupplyBringsNoPoweringBox) {
    auto& a = Start();
    a.SetVisible(true);
    a.NewProject("");
    a.ActiveProject()->SetAutoCalc(true);
    a.ActiveProject()->SetAutoPower(true);
    std::ofstream(Path("equip.spe")) << kOldEquipment;
    const std::string whole = wholeOldPlant();
    std::ofstream(Path("Whole.des")) << whole;
    forms.Take();
    ui.prompts.clear();
    a.fProjectLoad(Path("Whole.des"), false);
    // The text after the check is evaluated only if the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(ui.prompts.empty()) << ui.prompts.front().text;
    // Without this the test would also pass if the file had not been opened at all, since then no
    // powering is reported either.
    ASSERT_EQ(a.ActiveProject()->File().empty(), false) << "the project was opened";
    EXPECT_FALSE(poweringNoticed(forms.Take()));
    const auto branch = a.ActiveProject()->Branches()->Item(1);
    plant::Equip(*a.ActiveProject());
    a.ActiveProject()->SetAutoPower(true);
    forms.Take();
    branch->AddItem("*12");
    EXPECT_TRUE(poweringNoticed(forms.Take()));
}

// A project whose spec files are nowhere to be found comes in with no devices: the designer is
// told so, naming the folder looked in, where an import that found them says nothing.
TEST_F(AppClassTest, AnImportThatFindsNoSpecFileSaysSo) {
    auto& a = Start();
    a.NewProject("");
    brannoc::testing::TempFolder files;
    // The spec files go only into the folder "found". The project file in "missing" is the same
    // but stands alone, so the two passes differ in nothing else.
    brannoc::testing::DASpecSet().WriteTo(files.Path() / "found", "NORTH");
    std::filesystem::create_directories(files.Path() / "missing");
    for (const char* folder : {"found", "missing"}) {
        SCOPED_TRACE(folder);
        const std::string project = files.Write(std::string(folder) + "/MAIN.901",
                                                brannoc::testing::DABinaryProject("NORTH"));
        a.ActiveProject()->SetDirty(false);  // no question about the last import
        ui.prompts.clear();
        forms.importOptions.cancel = false;
        a.fProjectLoad(project, false);
        // An import names the project after its source with the design extension, in the same
        // folder: MAIN.901 becomes MAIN.dsgn. This also shows that the import without spec files
        // still succeeds.
        ASSERT_EQ(a.ActiveProject()->File(), (files.Path() / folder / "MAIN.dsgn").string())
            << (ui.prompts.empty() ? std::string() : ui.prompts.front().text);
        if (std::string(folder) == "found") {
            EXPECT_TRUE(ui.prompts.empty()) << ui.prompts.front().text;
            continue;
        }
        ASSERT_EQ(ui.prompts.size(), 1u);
        EXPECT_EQ(ui.prompts[0].title, "Orvane");
        EXPECT_EQ(ui.prompts[0].text,
                  "None of the spec files of " + project + " were found in the folder " +
                      (files.Path() / folder).string() +
                      ", so the project came in without its devices and tap settings. The spec "
                      "files are looked for in the project's folder, or in the folder Specs "
                      "beside a project folder called Networks.");
    }
}

// The other vendor's plant has no power supply: that is said once, after the raw data.
TEST_F(AppClassTest, AnImportReportsItsPoweringOnceAfterItsOwnWindows) {
    auto& a = Start();
    a.SetVisible(true);
    a.NewProject("");
    a.ActiveProject()->SetAutoPower(true);
    brannoc::testing::TempFolder files;
    brannoc::testing::DASpecSet specs;
    // The project line below refers to these entries by number: its 2 is this cable and its 50
    // this amplifier, joined by the length 120.
    specs.Cable(2, "QR540", 1, {1.5, 1, 0.5, 0.4})
        .Active(50, "AMP-49", "R", {}, {48, 44, 30, 29}, 60, 1.5);
    specs.WriteTo(files.Path(), "NORTH");
    // One branch of one point: 120 feet of cable into an amplifier, and no power supply.
    const std::string project = files.WriteText(
        "NET.@01", brannoc::testing::DAClipHeader(1, "NORTH") + "00001,0,0,0,0,0,0,0,0,Main\r\n" +
                       "00002,,1,1,120,0,2,,50" + std::string(19, ',') + "\r\n");
    forms.importOptions.cancel = false;
    // Opens the raw data window, whose place in the log is compared with that of the notice.
    forms.importOptions.displayRawData = true;
    forms.Take();
    a.fProjectLoad(project, false);
    const CallLog log = forms.Take();
    // The whole log in one line, shown when one of the checks below fails.
    std::string calls;
    for (const auto& call : log)
        calls += call + "; ";
    const auto notices = std::count_if(log.begin(), log.end(), [](const std::string& call) {
        return call.rfind("Main.PoweringNotice", 0) == 0;
    });
    // One notice and not several: the design is powered during the import too, and none of that
    // may be reported separately.
    ASSERT_EQ(notices, 1) << calls;
    const auto notice = std::find_if(log.begin(), log.end(), [](const std::string& call) {
        return call.rfind("Main.PoweringNotice", 0) == 0;
    });
    const auto raw = std::find(log.begin(), log.end(), "DAImport.Show");
    ASSERT_NE(raw, log.end()) << calls;
    // Both are distances from the start of the log, so a smaller one means an earlier call.
    EXPECT_LT(raw - log.begin(), notice - log.begin()) << calls;
}

TEST_F(AppClassTest, SaveNamesAndBackups) {
    auto& a = Start();
    a.NewProject("");
    a.Options().SetRetainBackup(true);
    const struct {
        std::string given;
        std::string written;
    } cases[] = {
        {"plain", "plain.dsgn"},
        // A point in a folder name is no extension.
        {"dir.v2/plan", "dir.v2/plan.dsgn"},
        {"Plan.dsgn", "Plan.dsgn"},
    };
    fs::create_directories(folder / "dir.v2");
    // A name without an extension gets .dsgn and one that has it stays. Only the last part of the
    // path is looked at, so "dir.v2/plan" counts as having none.
    for (const auto& tc : cases) {
        EXPECT_TRUE(a.Save(Path(tc.given), nullptr));
        EXPECT_TRUE(fs::exists(Path(tc.written))) << tc.given;
    }
    // The files saved so far were all new, so there was nothing to back up although backups are
    // on.
    EXPECT_FALSE(fs::exists(Path("Plan.bak")));
    EXPECT_TRUE(a.Save(Path("Plan.dsgn"), nullptr));  // over an existing file: backup first
    EXPECT_TRUE(fs::exists(Path("Plan.bak")));
    a.Options().SetRetainBackup(false);
    // Removed so that its absence after the next save proves that no backup was made.
    fs::remove(Path("Plan.bak"));
    EXPECT_TRUE(a.Save("", nullptr));  // its own file now
    EXPECT_FALSE(fs::exists(Path("Plan.bak")));
}

// Reads bytes as they are, so that two files can be compared exactly. A file that cannot be opened
// gives an empty string, so callers compare with known content.
std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A design read from an older text project is saved as a design file beside it, under a name the
// designer confirms; the older file stays as it was, and both open again.
TEST_F(AppClassTest, SavingAnOlderTextProjectAsksForADesignFileAndKeepsTheOriginal) {
    auto& a = Start();
    a.SetVisible(true);
    a.NewProject("");
    std::ofstream(Path("equip.spe")) << kOldEquipment;
    const std::string whole = wholeOldPlant();
    std::ofstream(Path("Old.des")) << whole;
    a.fProjectLoad(Path("Old.des"), false);
    ASSERT_EQ(a.ActiveProject()->File(), Path("Old.des"));
    // Drops the dialogs recorded so far, so that the counts below start at the first save.
    ui.dialogs.clear();

    // Cancelled: nothing is written, and the next save asks again.
    EXPECT_FALSE(a.Save("", nullptr));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].fileName, "Old.dsgn");
    EXPECT_EQ(contentOf(Path("Old.des")), whole);
    // A script's save without a name is refused rather than writing over the older file.
    EXPECT_THROW(a.SaveDesign("", nullptr), automation::Error);
    EXPECT_EQ(contentOf(Path("Old.des")), whole);

    // The first save had no choice queued and so was cancelled; this one confirms the suggested
    // name.
    ui.files.push_back(Path("Old.dsgn"));
    EXPECT_TRUE(a.Save("", nullptr));
    EXPECT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(contentOf(Path("Old.des")), whole);
    // The project now belongs to the new file, so later saves go there and the older file is no
    // longer touched.
    EXPECT_EQ(a.ActiveProject()->File(), Path("Old.dsgn"));
    EXPECT_EQ(a.RecentFile(0), Path("Old.dsgn"));
    EXPECT_EQ(a.Title(), "Orvane - [Old]");
    // Now a design file of its own: saved without a question.
    EXPECT_TRUE(a.Save("", nullptr));
    EXPECT_EQ(ui.dialogs.size(), 2u);

    // The two files share a name and differ in extension only; each opens as itself.
    for (const char* name : {"Old.dsgn", "Old.des"}) {
        a.fProjectLoad(Path(name), false);
        EXPECT_EQ(a.ActiveProject()->File(), Path(name));
        EXPECT_EQ(a.ActiveProject()->Branches()->Count(), 1) << name;
    }
    // A design database that an earlier release saved under the older name opens as a design.
    fs::copy_file(Path("Old.dsgn"), Path("Saved.des"));
    a.fProjectLoad(Path("Saved.des"), false);
    EXPECT_EQ(a.ActiveProject()->File(), Path("Saved.des"));
    EXPECT_EQ(a.ActiveProject()->Branches()->Count(), 1);
    ui.dialogs.clear();
    // No dialog comes, so the kind of project is told by the content of the file: a database
    // called .des is saved in place, where a text project called .des would ask.
    EXPECT_TRUE(a.Save("", nullptr));
    EXPECT_TRUE(ui.dialogs.empty());
}

// Makes saving fail by limiting the size of files and checks that the old file, the old backup,
// the numbering and the open changes all survive. The first pass fails in copying the backup, the
// second in writing the new design, so the two messages differ.
TEST_F(AppClassTest, AFailedSaveTellsTheDesignerAndKeepsFileBackupAndKeys) {
    const std::string file = SavedDesign("Plan.dsgn");
    auto& a = *app;
    a.fProjectLoad(file, false);
    for (const bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "with a backup" : "without a backup");
        {
            // The inner block closes the stream, so its text is on disk before the save begins.
            std::ofstream previous(Path("Plan.bak"), std::ios::binary | std::ios::trunc);
            previous << "the designer's previous backup";
        }
        a.Options().SetRetainBackup(backup);
        // Gives the project an unsaved change, which the failed save must leave marked as such.
        a.CreateNewBranch();
        const auto project = a.ActiveProject();
        // The next free numbers are noted before the attempt. If a failed save used some up, items
        // added later would get other numbers than they would have had without it.
        const auto nextBranch = project->Branches()->NextBranchNumber();
        const auto nextItem = project->BranchItems()->NextItemNumber();
        const std::string before = contentOf(file);
        // The design has to be larger than the limit below, or the save would fit and nothing
        // would fail.
        ASSERT_GT(before.size(), 4096u);
        ui.prompts.clear();

        // Starts as true, so the check below can only pass on the value that Save returned.
        bool saved = true;
        {
            // The limit ends with the block, so the checks and the next pass can write files
            // normally again.
            zemtra::testing::FileSizeLimit full(4096);
            saved = a.Save("", nullptr);
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(ui.prompts.size(), 1u);
        // What was not saved and why, in the system's own words (for the copy) or SQLite's (for
        // the new design beside the file), and what was kept.
        EXPECT_EQ(ui.prompts[0].text,
                  backup ? "The design was not saved: its backup copy " + Path("Plan.bak") +
                               " cannot be written (File too large).\n\nThe files on disk are as "
                               "they were, and your changes are still open: make room on the "
                               "disk and save again, or save them to another place."
                         : "The design was not saved: the file " + file +
                               " cannot be written (disk I/O error).\n\nThe files on disk are "
                               "as they were, and your changes are still open: save them to "
                               "another place.");
        EXPECT_EQ(ui.prompts[0].icon, ShellUi::Icon::Critical);

        EXPECT_EQ(contentOf(file), before);
        EXPECT_EQ(contentOf(Path("Plan.bak")), "the designer's previous backup");
        EXPECT_EQ(project->Branches()->NextBranchNumber(), nextBranch);
        EXPECT_EQ(project->BranchItems()->NextItemNumber(), nextItem);
        EXPECT_TRUE(project->Dirty());
        // Nothing half-written is left beside the files.
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
    // With "Traffic Lights" on the same words come in the traffic-light dialog, its caption
    // the save's source, and no plain box besides.
    a.Options().SetWarnTrafficLights(true);
    ui.prompts.clear();
    forms.log.clear();
    forms.errorAnswer = 2;
    {
        zemtra::testing::FileSizeLimit full(4096);
        EXPECT_FALSE(a.Save("", nullptr));
    }
    EXPECT_TRUE(ui.prompts.empty());
    ASSERT_GE(forms.log.size(), 2u);
    // The caption has to be set before the dialog is shown modally, hence the last two entries in
    // this order.
    EXPECT_EQ(forms.log[forms.log.size() - 2], "Error.SetCaption(Orvdesk.AppClass.Save)");
    const std::string shown = forms.log.back();
    // Only the start is compared, since an error number follows the # sign.
    EXPECT_EQ(shown.rfind("Error.ShowModal(#", 0), 0u) << shown;
    EXPECT_NE(shown.find(": The design was not saved: the file " + file + " cannot be written"),
              std::string::npos)
        << shown;
    EXPECT_TRUE(shown.ends_with("your changes are still open: save them to another place.)"))
        << shown;
    a.Options().SetWarnTrafficLights(false);

    // Automation clients get the failure as an error, and no message waits on the screen.
    ui.prompts.clear();
    {
        zemtra::testing::FileSizeLimit full(4096);
        // SaveDesign is the way in for scripts: it raises the failure to its caller, where Save
        // returns false and shows a message.
        EXPECT_THROW(a.SaveDesign("", nullptr), automation::Error);
    }
    EXPECT_TRUE(ui.prompts.empty());
    // With room again the same project saves, the backup being the last saved design.
    const std::string last = contentOf(file);
    a.Options().SetRetainBackup(true);
    EXPECT_TRUE(a.Save("", nullptr));
    EXPECT_EQ(contentOf(Path("Plan.bak")), last);
}

TEST_F(AppClassTest, SaveAsCompletesAShortenedExtensionOnTheFileName) {
    auto& a = Start();
    a.NewProject("");
    // Only the missing letter is added and the rest stays as typed: "Net.dsg" becomes "Net.dsgn",
    // and "Other.DSG" becomes "Other.DSGn" with a small n.
    for (const auto& [chosen, written] :
         {std::pair{"Net.dsg", "Net.dsgn"}, std::pair{"Other.DSG", "Other.DSGn"}}) {
        ui.files.push_back(Path(chosen));
        EXPECT_TRUE(a.PromptSave(nullptr));
        EXPECT_TRUE(fs::exists(Path(written))) << written;
        EXPECT_EQ(a.ActiveProject()->File(), Path(written));
    }
    EXPECT_EQ(ui.dialogs.back().defaultExt, "dsgn");
    EXPECT_EQ(ui.dialogs.back().flags, 526342);
    EXPECT_EQ(ui.dialogs.back().filter,
              "Orvane Design database (*.dsgn)|*.dsgn|Microsoft Access v2.0 (*.mdb)|*.mdb");
}

// The close question needs to know whether the save happened.
TEST_F(AppClassTest, SaveOfAnUntitledProjectReportsACancelledDialog) {
    auto& a = Start();
    a.NewProject("");
    // No file choice is queued, so the dialog counts as cancelled and Save has to say that nothing
    // was saved.
    EXPECT_FALSE(a.Save("", nullptr));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_TRUE(ui.dialogs[0].save);
}

TEST_F(AppClassTest, SaveBranchAsStartsInTheProjectsFolder) {
    const std::string file = SavedDesign("Plan.dsgn");
    app->fProjectLoad(file, false);
    const auto branch = app->ActiveProject()->Branches()->Item(1);
    ui.files.push_back(Path("Part.dsgn"));
    // Given a branch, the dialog saves that part to a file of its own. It starts in the folder of
    // the project but suggests no name, so the project's file is not offered for overwriting.
    EXPECT_TRUE(app->PromptSave(branch));
    EXPECT_EQ(ui.dialogs.back().initialDir, folder.string());
    EXPECT_EQ(ui.dialogs.back().fileName, "");
    EXPECT_TRUE(fs::exists(Path("Part.dsgn")));
    // Saving a part must not move the project to the new file, or its next save would overwrite
    // the part.
    EXPECT_EQ(app->ActiveProject()->File(), file);
}

TEST_F(AppClassTest, SaveQuestionCancelKeepsTheProjectAndNoSkipsTheSave) {
    auto& a = Start();
    a.NewProject("");
    a.Options().SetWarnSaveProject(true);
    a.ActiveProject()->SetDirty(true);
    forms.startOp = 1;

    // Cancel stops the command before anything is replaced, so the change is still there.
    ui.answers = {Answer::Cancel};
    a.PromptNew();
    EXPECT_TRUE(a.ActiveProject()->Dirty());
    EXPECT_EQ(ui.prompts.back().title, "New");
    EXPECT_EQ(ui.prompts.back().text, "Save changes to Project before proceeding?");

    ui.answers = {Answer::Yes};  // Yes, then the untitled project's dialog is cancelled
    a.PromptNew();
    EXPECT_TRUE(a.ActiveProject()->Dirty());

    // No goes on without saving; the project is clean because it now holds a new design.
    ui.answers = {Answer::No};
    a.PromptNew();
    EXPECT_FALSE(a.ActiveProject()->Dirty());

    // Insert Project as Branch never asks.
    a.ActiveProject()->SetDirty(true);
    // Counted and not cleared, so the check below proves that inserting added no question.
    const auto asked = ui.prompts.size();
    a.PromptOpen(true);
    EXPECT_EQ(ui.prompts.size(), asked);
}

// A design of one branch with an amplifier, a cable and a tap, saved and so unchanged.
class ChangedDesignTest : public AppClassTest {
  protected:
    void SetUp() override {
        auto& a = Start();
        a.Options().SetWarnSaveProject(true);
        a.NewProject("");
        project = a.ActiveProject();
        plant::Equip(*project);
        branch = project->Branches()->Item(1);
        // Items count from 1: the amplifier is item 1, the cable item 2 and the tap item 3, which
        // the commands below rely on.
        branch->AddItem("*12");
        branch->AddItem("250");
        branch->AddItem("-4");
        file = Path("Main Street.dsgn");
        project->Save(file);
        ASSERT_FALSE(project->Dirty());
    }

    // The project object stays the same through New and Open. The branch belongs to the design
    // that was loaded, so it is fetched again after each opening.
    std::shared_ptr<brannoc::Project> project;
    std::shared_ptr<brannoc::Branch> branch;
    std::string file;
};

// The save question comes for a marked item, and Yes keeps the mark in the file.
TEST_F(ChangedDesignTest, AMarkedItemIsAskedAboutOnNewAndYesSavesTheMark) {
    // Marks the item as a double click on the sheet does, and not through the item itself.
    SheetEdits::CellDoubleClicked(*branch->Item(1), sheetcol::Mark);
    ASSERT_EQ(branch->Item(1)->Mark(), brannoc::orvdMarkUser);
    forms.startOp = 1;
    ui.answers = {Answer::Yes};
    ui.files = {file};
    app->PromptNew();
    ASSERT_FALSE(ui.prompts.empty());
    EXPECT_EQ(ui.prompts.back().title, "New");
    EXPECT_EQ(ui.prompts.back().text, "Save changes to Project before proceeding?");
    // Seen through the pointer kept from before: the same project object now holds an empty
    // design.
    EXPECT_EQ(project->Branches()->Item(1)->ItemCount(), 0) << "a new design";

    // Reading the file back is the proof that Yes saved the mark, and did so before the design was
    // replaced.
    app->fProjectLoad(file, false);
    ASSERT_EQ(project->Branches()->Count(), 1);
    EXPECT_EQ(project->Branches()->Item(1)->Item(1)->Mark(), brannoc::orvdMarkUser);
    EXPECT_FALSE(project->Dirty());
}

// Each command that changes what the file keeps leaves the design changed: File > New asks.
TEST_F(ChangedDesignTest, EveryCommandThatChangesTheDesignBringsTheSaveQuestion) {
    using Item = brannoc::BranchItem;
    // Each entry gets the freshly opened, unchanged design and makes one change the way the
    // program makes it. A new command that alters what the file keeps belongs in this table.
    const struct {
        const char* command;
        std::function<void(AppClass&, brannoc::Project&, brannoc::Branch&)> run;
    } commands[] = {
        {"Item > Mark", [](AppClass&, brannoc::Project&,
                           brannoc::Branch& b) { b.Item(1)->SetMark(brannoc::orvdMarkUser); }},
        {"the sheet's mark cell",
         [](AppClass&, brannoc::Project&, brannoc::Branch& b) {
             SheetEdits::CellDoubleClicked(*b.Item(3), sheetcol::Mark);
         }},
        {"Item > Lock",
         [](AppClass&, brannoc::Project&, brannoc::Branch& b) {
             Item& amp = *b.Item(1);
             // Turned to the opposite of its present state, so it is a real change whichever state
             // the file holds.
             amp.SetLocked(!amp.Locked());
         }},
        {"Item > Power Input on the amplifier",
         [](AppClass&, brannoc::Project&, brannoc::Branch& b) {
             b.Item(1)->SetPowerMode(brannoc::orvdPowerModeInput);
         }},
        {"the sheet's voltage cell",
         [](AppClass&, brannoc::Project&, brannoc::Branch& b) {
             SheetEdits::CellDoubleClicked(*b.Item(1), sheetcol::Voltage);
         }},
        {"Item > Mark Clear All",
         [](AppClass&, brannoc::Project& p, brannoc::Branch& b) {
             b.Item(1)->SetMark(brannoc::orvdMarkUser);
             // Setting the mark has already changed the design. That is wiped here so that only
             // clearing the marks can set it again.
             p.SetDirty(false);
             p.Bookmarks()->Clear();
         }},
        {"Item > Delete",
         [](AppClass&, brannoc::Project&, brannoc::Branch& b) { b.RemoveItem(2, false); }},
        {"a rename in the network overview",
         [](AppClass&, brannoc::Project& p, brannoc::Branch&) {
             BranchTree::Rename(p.Branches()->Item(1), "Trunk");
         }},
        {"Project Settings: a default start level 0 to 41, OK",
         [](AppClass&, brannoc::Project& p, brannoc::Branch&) {
             const dialogs::SettingsPresenter dialog(p.shared_from_this());
             dialogs::SettingsValues values;
             // Fills all values from the project first, so that applying them changes only the one
             // replaced afterwards.
             dialog.RestoreSettings(values);
             values.startLev[0] = "41";
             dialog.ApplySettings(values, [] { return true; });
             // Makes sure the value arrived. A failure here leaves only this lambda, and the loop
             // goes on with its checks.
             ASSERT_EQ(p.Settings()->StartLevelDefault(0), automation::Currency::FromInteger(41));
         }},
        {"Project Settings: the measurement units",
         [](AppClass&, brannoc::Project& p, brannoc::Branch&) {
             const dialogs::SettingsPresenter dialog(p.shared_from_this());
             dialogs::SettingsValues values;
             dialog.RestoreSettings(values);
             values.measureUnits = 2;
             dialog.ApplySettings(values, [] { return true; });
         }},
        {"Branch > Clear All Items",
         [](AppClass& a, brannoc::Project&, brannoc::Branch& b) {
             a.ClearItemsFromBranch(b.shared_from_this());
         }},
    };
    // Without this, clearing the branch would ask its own question and add to the prompts.
    app->Options().SetWarnDeleteBranch(false);
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        // Opening the file again throws away the change of the previous command, so each one is
        // judged alone.
        app->fProjectLoad(file, false);
        branch = project->Branches()->Item(1);
        ASSERT_FALSE(project->Dirty());
        c.run(*app, *project, *branch);
        EXPECT_TRUE(project->Dirty());
        ui.answers = {Answer::Cancel};
        // The prompts add up over the loop, so exactly one more is expected per command.
        const auto asked = ui.prompts.size();
        app->PromptNew();
        ASSERT_EQ(ui.prompts.size(), asked + 1);
        EXPECT_EQ(ui.prompts.back().text, StringTable::Text(250));
        EXPECT_EQ(project->File(), file) << "cancelled: the design stays";
    }
}

// A design opened after another shows and keeps its own information texts, none where its file
// has none.
TEST_F(AppClassTest, ADesignOpenedAfterAnotherStartsWithItsOwnTexts) {
    auto& a = Start();
    a.NewProject("");
    auto project = a.ActiveProject();
    const std::string plain = Path("B.dsgn");
    // A new project is called Untitled, so the name is emptied to give a file without any texts.
    project->SetName("");
    project->Save(plain);
    a.NewProject("");
    project->SetComment("FROM-A");
    project->SetAuthor("Ann");
    project->SetCompany("Orvane");
    const std::string commented = Path("A.dsgn");
    project->Save(commented);

    // The texts of the first design must go both when the second is opened straight over it and
    // when a new project comes in between.
    for (const bool viaNew : {false, true}) {
        SCOPED_TRACE(viaNew ? "through File > New first" : "one after the other");
        a.fProjectLoad(commented, false);
        ASSERT_EQ(project->Comment(), "FROM-A");
        if (viaNew) {
            a.NewProject("");
            EXPECT_EQ(project->Comment(), "");
            EXPECT_EQ(project->Author(), "");
        }
        a.fProjectLoad(plain, false);
        EXPECT_EQ(project->File(), plain);
        for (const auto& text :
             {project->Comment(), project->Author(), project->Company(), project->Name(),
              project->Manager(), project->Location(), project->ProjectCode(), project->System()})
            EXPECT_EQ(text, "");
        EXPECT_FALSE(project->Dirty());
    }
    // Saves the plain design after the commented one had been open. If a text had been left in
    // memory it would now be in the file, and the two openings below would bring it back.
    project->Save(plain);
    a.fProjectLoad(commented, false);
    a.fProjectLoad(plain, false);
    EXPECT_EQ(project->Comment(), "") << "the file saved after the other took none of its texts";
    EXPECT_EQ(project->Author(), "");
}

TEST_F(AppClassTest, ImportRoadAsksItsOptionsAndCancelLoadsNothing) {
    auto& a = Start();
    a.NewProject("");
    a.ActiveProject()->SetName("Kept");
    // The part after the last point decides, so "Plan.dsgn.9" is an import as well. None of these
    // files exists, and still no message comes: the options are asked before the file is touched,
    // and cancelling ends the command there.
    for (const char* name : {"Plan.9AB", "Plan.@01", "Plan.dsgn.9"}) {
        forms.importOptions.cancel = true;
        forms.importOptionsShown = 0;
        a.fProjectLoad(Path(name), false);
        EXPECT_EQ(forms.importOptionsShown, 1) << name;
        EXPECT_EQ(a.ActiveProject()->Name(), "Kept");
        EXPECT_TRUE(ui.prompts.empty());
    }
    forms.importOptionsShown = 0;
    const std::string des = Path("Old.des");
    // An older text project is no import of this kind, so it is opened without asking for options.
    a.fProjectLoad(des, false);
    EXPECT_EQ(forms.importOptionsShown, 0);
}

TEST_F(AppClassTest, ApplyWithNothingToApplyShowsNoDialog) {
    auto& a = Start();
    // With false and 0 nothing is selected to be applied, and asking for a file would be
    // pointless. Setting the first argument alone is enough to bring the dialog.
    a.PromptSpec(false, 0);
    EXPECT_TRUE(ui.dialogs.empty());
    a.PromptSpec(true, 0);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].filter,
              "Orvane Design database (*.dsgn)|*.dsgn|"
              "Orvane Zezozi zovject (*.des)|*.des|"
              "Project template (*.spe)|*.spe");
}

// --- Design commands ---------------------------------------------------------------------------

TEST_F(AppClassTest, BranchWarningsCancelChangesNothing) {
    auto& a = Start();
    a.NewProject("");
    auto project = a.ActiveProject();
    plant::Equip(*project);
    const auto branch = project->Branches()->Item(1);
    branch->AddItem("*12");
    a.Options().SetWarnDeleteBranch(true);

    // One Cancel for each of the two commands below, used in that order.
    ui.answers = {Answer::Cancel, Answer::Cancel};
    a.ClearItemsFromBranch(branch);
    a.WarnTrashBranch(branch);
    EXPECT_EQ(branch->ItemCount(), 1);
    EXPECT_EQ(project->Branches()->Count(), 1);
    ASSERT_EQ(ui.prompts.size(), 2u);
    EXPECT_EQ(ui.prompts[0].title, "Are you sure? ");
    // Cancel is the preset button, so pressing Enter too quickly deletes nothing.
    EXPECT_TRUE(ui.prompts[0].defaultCancel);
    EXPECT_EQ(ui.prompts[1].text, "Proceed with deletion of branch and all its sub-branches?");

    ui.answers = {Answer::Ok, Answer::Ok};
    forms.Take();
    a.ClearItemsFromBranch(branch);
    EXPECT_EQ(branch->ItemCount(), 0);
    const CallLog log = forms.Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "Windows.SetVisible(" + branch->Name() + ",1)"),
              log.end());  // its window, open before, opens again
    a.WarnTrashBranch(branch);
    // Even the only branch may be deleted, which leaves a project with none.
    EXPECT_EQ(project->Branches()->Count(), 0);
}

// Clearing a branch's items is a change of the design like any other: a saved design is marked
// changed, so that it is saved, asked about on closing and kept by the auto-save.
TEST_F(AppClassTest, ClearingABranchsItemsMarksTheDesignChanged) {
    auto& a = Start();
    a.NewProject("");
    auto project = a.ActiveProject();
    plant::Equip(*project);
    const auto branch = project->Branches()->Item(1);
    branch->AddItem("*12");
    branch->AddItem("150.7");
    // Adding the items has already marked the design as changed; this is undone so that the check
    // sees the effect of clearing alone.
    project->SetDirty(false);
    a.Options().SetWarnDeleteBranch(false);
    a.ClearItemsFromBranch(branch);
    EXPECT_EQ(branch->ItemCount(), 0);
    EXPECT_TRUE(project->Dirty());
    // An empty branch cleared changes nothing.
    project->SetDirty(false);
    // The branch is empty by now, so there is nothing to remove and the design must stay
    // unchanged.
    a.ClearItemsFromBranch(branch);
    EXPECT_FALSE(project->Dirty());
}

TEST_F(AppClassTest, GotoNextMarkOpensTheWindowOfAClosedBranch) {
    auto& a = Start();
    a.NewProject("");
    auto project = a.ActiveProject();
    project->SetAutoCalc(false);
    plant::Equip(*project);
    const auto trunk = project->Branches()->Item(1);
    trunk->AddItem("*10.1");
    const auto splitter = trunk->AddItem("/2.1");
    const auto side = project->Branches()->Add();
    // Hangs the side branch on outlet 2 of the splitter, which makes it part of the network below
    // the trunk.
    splitter->SetBranchTo(2, side);
    side->AddItem("*12");
    side->AddItem("-4")->SetMark(brannoc::orvdMarkEnum{1});
    // The marked item is in a branch whose window is closed, while the search starts at item 1 of
    // the trunk, whose window is open.
    forms.branchWindows->SetVisible(side, false);
    forms.branchWindows->Open(trunk).current = trunk->Item(1);
    forms.Take();
    a.GotoNextMark(false);
    const auto name = side->Name();
    // The order matters: the window has to be open before it can take the focus and go to item 2,
    // the marked one.
    EXPECT_EQ(forms.Take(), (CallLog{"Windows.SetVisible(" + name + ",1)",
                                     "BW[" + name + "].SetFocus", "BW[" + name + "].GotoItem(2)"}));
}

TEST_F(AppClassTest, StringTableHoldsEveryCitedTextAndRefusesOthers) {
    // The space at the end belongs to the stored text, and the warning prompts show it as their
    // title.
    EXPECT_EQ(StringTable::Text(133), "Are you sure? ");
    EXPECT_EQ(StringTable::Text(259), "Orvane Zezozi zovject");
    EXPECT_EQ(StringTable::Text(312), "Power Supply overloaded, calculations terminated.");
    EXPECT_THROW(StringTable::Text(999), automation::Error);
}

// --- Items whose devices the equipment lacks
// ----------------------------------------------------------------

// The designer hears how many once per open or insert; applying equipment that has the devices
// gives the items their devices.
class MissingDevicesTest : public doubles::ShellFixture {
  protected:
    // "Plan.dsgn", a small plant with its equipment, and "Bare.dsgn", the same plant with its
    // equipment deleted from the file.
    MissingDevicesTest() {
        // Builds the files in a workspace of its own before a controller starts, so the tests meet
        // them as designs from disk.
        brannoc::Workspace workspace;
        const auto project = workspace.ActiveProject();
        plant::Equip(*project);
        plant::Build(*project, 12);
        items = project->BranchItems()->Count();
        project->Save(Path("Plan.dsgn"));
        std::filesystem::copy_file(Path("Plan.dsgn"), Path("Bare.dsgn"));
        brannoc::sqlite::Database db(Path("Bare.dsgn"), brannoc::sqlite::Database::Mode::ReadWrite);
        // With foreign keys off SQLite neither refuses to delete devices that other rows refer to
        // nor removes those rows, so the items stay and point to devices that are gone.
        db.Execute("PRAGMA foreign_keys = OFF; DELETE FROM Device");
    }

    // The number of items in the plant, which is also the number without devices in Bare.dsgn, as
    // all its devices are deleted.
    std::int32_t items = 0;
};

TEST_F(MissingDevicesTest, EachOpenOrInsertTellsOnceHowManyItemsLackTheirDevices) {
    auto& a = Start();
    a.fProjectLoad(Path("Bare.dsgn"), false);
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(ui.prompts[0].text,
              std::to_string(items) +
                  " items of Bare.dsgn name devices that the design's equipment lacks. They keep "
                  "their key-in codes and device names, which a save writes back, and the "
                  "calculation passes over them until the equipment has those devices.");
    EXPECT_EQ(ui.prompts[0].buttons, ShellUi::Buttons::Ok);
    EXPECT_EQ(ui.prompts[0].icon, ShellUi::Icon::Exclamation);

    // A design whose items all find their devices says nothing; each insert into a design
    // without equipment tells of its own items.
    ui.prompts.clear();
    a.fProjectLoad(Path("Plan.dsgn"), false);
    EXPECT_TRUE(ui.prompts.empty());
    a.NewProject("");
    for (int insert = 1; insert <= 2; ++insert) {
        SCOPED_TRACE(insert);
        ui.prompts.clear();
        // The second argument inserts the file into the open design. The second pass must again
        // report `items` and not twice that number, as the items of the first insert are still
        // without devices.
        a.fProjectLoad(Path("Plan.dsgn"), true);
        ASSERT_EQ(ui.prompts.size(), 1u);
        // Compares the text up to " name ", which holds the count and the file name.
        EXPECT_EQ(ui.prompts[0].text.substr(0, ui.prompts[0].text.find(" name ")),
                  std::to_string(items) + " items of Plan.dsgn");
    }
}

// An older project whose equipment lacks two of its devices, saved as a design and opened again:
// the designer hears of the same two items each time, in each locale, and they are the same
// items, neither given another device nor priced as one.
TEST_F(MissingDevicesTest, AnOlderProjectSavedAsADesignTellsOfTheSameKeptItemsWhenOpened) {
    // The equipment file goes beside the project so that it is found; only two of the devices used
    // are not in it.
    for (const char* name : {"kept19.des", "equip5.spe"})
        std::filesystem::copy_file(std::string(ORVDESK_TEST_FIXTURES "/kept-items/") + name,
                                   Path(name));
    auto& a = Start();
    testing::InEachDesignerLocale([&](const char* locale, const testing::DesignerNumberForm&) {
        SCOPED_TRACE(locale);
        // Each locale saves under a name of its own, so no pass can read a file that another
        // locale wrote.
        const std::string saved = Path(std::string("kept19-") + locale + ".dsgn");
        // The order is needed: the first pass opens the older project, and the second saves that
        // open project as a design and opens the result.
        for (const std::string& file : {Path("kept19.des"), saved}) {
            SCOPED_TRACE(file);
            ui.prompts.clear();
            if (file != saved) {
                a.fProjectLoad(file, false);
            } else {
                ASSERT_TRUE(a.Save(saved, nullptr));
                // Empties the prompts after saving, so that the single message expected below is
                // the one from opening.
                ui.prompts.clear();
                a.fProjectLoad(saved, false);
            }
            ASSERT_EQ(ui.prompts.size(), 1u);
            const std::string shown = file.substr(file.find_last_of('/') + 1);
            EXPECT_EQ(ui.prompts[0].text,
                      "2 items of " + shown +
                          " name devices that the design's equipment lacks. They keep their "
                          "key-in codes and device names, which a save writes back, and the "
                          "calculation passes over them until the equipment has those devices.");
            const auto main = a.ActiveProject()->Branches()->Item(1);
            // The total comes from the other items alone, because the two without a device cost
            // nothing. It would differ if one of them were priced as some other device.
            EXPECT_EQ(main->Cost(), automation::Currency::FromInteger(440));
            for (const std::int32_t index : {2, 4}) {
                EXPECT_EQ(main->Item(index)->Device(), nullptr) << index;
                EXPECT_EQ(main->Item(index)->Cost(), automation::Currency()) << index;
            }
            // The codes as typed are all that is left of the two devices, so they must come
            // through saving and opening unchanged in every locale.
            EXPECT_EQ(main->Item(2)->KeyinCode(), "*77");
            EXPECT_EQ(main->Item(4)->KeyinCode(), "/55");
        }
    });
}

// Applying the equipment of a design that has the devices gives every kept item its device,
// without a failure to report.
TEST_F(MissingDevicesTest, ApplyingEquipmentThatHasTheDevicesGivesTheItemsTheirDevices) {
    auto& a = Start();
    a.fProjectLoad(Path("Bare.dsgn"), false);
    ui.prompts.clear();
    // The design with the full equipment is the choice for the file dialog that PromptSpec opens.
    ui.files.push_back(Path("Plan.dsgn"));
    a.PromptSpec(false, brannoc::orvdLoadEquipmentNoMatch);
    EXPECT_TRUE(ui.prompts.empty());
    const auto project = a.ActiveProject();
    // Counts the items that still have no device after applying; one left over would fail the
    // test.
    std::int32_t without = 0;
    for (const auto& item : *project->BranchItems())
        without += item->Device() ? 0 : 1;
    // Makes sure that the items are still there, since a project that had lost them would also
    // count none without a device.
    EXPECT_GE(project->BranchItems()->Count(), items);
    EXPECT_EQ(without, 0);
}

}  // namespace
}  // namespace orvdesk
