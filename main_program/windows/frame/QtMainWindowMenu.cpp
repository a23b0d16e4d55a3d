// The main window's commands: the dispatch of a chosen tool, each command as a row of what it
// needs (a window, a branch, an item) and what it does.
#include <QAction>
#include <QDataStream>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QSaveFile>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <automation/Error.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/FindSettings.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "shell/UnhandledFaults.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/CustomizeDialog.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/ExecuteMacroDialog.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/shared/UtilitiesClient.h"
#include "windows/sheets/FindReplaceDialog.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"

namespace orvdesk {

namespace {

// Runs a main window command, given by number and name, on the open project, its branches and
// their sheets. QtMainWindow::Menu reads the active window, branch and item into a Context, finds
// the row of commands() whose number range holds the id, tests the row's Guard and calls its
// function. Ids above kWindowListBase skip the table and bring up a branch by its name. Reading
// and running are two steps of one StepRunner that is given commandFailed as its handler, so a row
// reports a failure by throwing, often through unavailable(). The smaller members further down
// serve the rows: a utilities client and a preferences form made on first use, the export of a
// sheet and the arranging of windows.
constexpr const char* kTitle = "Orvane";

// Window asks for a current window, Windows for at least one open branch window, whether current
// or not. Branch and Item ask for an active branch or item and say nothing about a window, so rows
// with those guards still have to test c.current.
enum class Guard { None, Window, Windows, Branch, Item };

// The print preview's actions.
constexpr std::int32_t kPrintPrompt = 0;
constexpr std::int32_t kPrintNoPrompt = 1;
constexpr std::int32_t kPrintPageSetup = 2;
constexpr std::int32_t kPrintPrintSetup = 3;

// What one dispatch works on, read once before the command runs.
struct Context {
    // The references point at Menu's own locals and arguments, so a Context must not outlive the
    // dispatch. The window, branch and item stay as they were read: a row that changes the active
    // branch still sees the earlier one here.
    AppClass& app;
    QtMainWindow& window;
    std::int32_t id;
    const std::string& name;
    BranchWindow* current;
    BranchPtr branch;
    ItemPtr item;
    // Refers to a local of Menu that starts as true; a row sets it to false to keep the status bar
    // text after the command.
    bool& resetStatus;
};

// Both ends of the range belong to the row. A row that covers several ids works out its index from
// c.id, so a change of first also means changing the subtraction inside run.
struct Command {
    std::int32_t first;
    std::int32_t last;
    Guard guard;
    std::function<void(Context&)> run;
};

// Commands whose window is still to come say so instead of doing nothing.
[[noreturn]] void unavailable(const std::string& what) {
    // The argument has to begin the sentence, as the fixed ending is joined straight onto it.
    // Since this never returns, callers may use the pointer they have just tested without an else
    // branch.
    throw automation::Error(automation::platform_error::ObjectNotSet, "Orvdesk.frmDesign.Menu",
                            what + " is not available in this version of Orvane.");
}

// A macro's own failure is shown as the engine reports it, titled with its source, and is no
// error of the program's: no error prompt follows.
void runMacro(Context& c, std::int32_t set, std::int32_t shortcut) {
    // The set is 1 for ids 57 to 65 and 2 for ids 67 to 75, and the shortcut runs from 1 to 9 in
    // both: id 57 gives set 1, shortcut 1, and id 75 gives set 2, shortcut 9.
    MacroEngine* engine = c.app.Macros(set);
    if (!engine) {
        c.app.Ui().Message(kTitle, "The macro engine is not available in this version.",
                           ShellUi::Buttons::Ok, ShellUi::Icon::Critical);
        return;
    }
    // Nothing thrown by Run gets past this point, so Menu's step takes the command as done and
    // clears the status text as usual. The text shown is read from the engine, not from the
    // exception.
    try {
        engine->Run(shortcut);
    } catch (...) {
        c.app.Ui().Message(engine->Source(), engine->errMessage(), ShellUi::Buttons::Ok,
                           ShellUi::Icon::Critical);
    }
}

void toggleTool(AppClass& app, std::int32_t index) {
    AppWindow& tool = app.AppWindows().Item(index);
    tool.SetVisible(!tool.Visible());
}

void selectInOverview(Context& c) {
    // The window is made visible before its view is asked for. The rows that call this have no
    // guard, so c.branch can be null when it is handed to the view.
    c.app.AppWindows().Item(orvdAppWindowOverview).SetVisible(true);
    // A missing main form and a missing view end the same way, in the throw below. Row 111 relies
    // on that when it uses MainForm()->OverviewForm() again without a test.
    OverviewView* overview = c.app.MainForm() ? c.app.MainForm()->OverviewForm() : nullptr;
    if (!overview)
        unavailable("The network overview");
    overview->SetSelectedBranch(c.branch);
}

// True when a branch hangs on one of the item's legs.
bool feedsBranch(const ItemPtr& item) {
    // Legs count from 1 to 8, the same range that ids 92 to 99 and 102 to 109 are mapped to.
    for (std::int32_t leg = 1; leg <= 8; ++leg)
        if (item->BranchTo(leg))
            return true;
    return false;
}

// The main window keeps one Find and Replace dialog for its life, as a child that goes with it.
FindReplaceDialog& findDialog(Context& c) {
    // The search goes by type and object name among the window's direct children. The name must be
    // the one the dialog carries, or every call would add another dialog to the window.
    auto* dialog = c.window.findChild<FindReplaceDialog*>(QStringLiteral("frmFindReplace"),
                                                       Qt::FindDirectChildrenOnly);
    return dialog ? *dialog : *new FindReplaceDialog(&c.window);
}

// Find and Replace: an open dialog keeps its layout and comes to its remembered place.
void showFindReplace(Context& c) {
    // The caller sets FindSettings::findOnly first; that shared flag is the only difference
    // between the Find and the Replace command.
    FindReplaceDialog& dialog = findDialog(c);
    dialog.SetAppObject(&c.app);
    kallow::PromptService::Current().ShowDialog(dialog);
}

// Find Next searches with the open dialog's values, or with the remembered ones without showing
// anything; with nothing to search for it opens the dialog as Find does.
void findNext(Context& c) {
    // Set before the test below because both ways need it: the search itself and the dialog opened
    // in its place.
    FindSettings::Shared().findOnly = true;
    FindReplaceDialog& dialog = findDialog(c);
    // Both conditions are needed. A loaded dialog has its own values, so an empty remembered text
    // must not stop the search; without a loaded dialog the remembered text is all there is to
    // search for.
    if (!dialog.Loaded() && FindSettings::Shared().findText.empty()) {
        showFindReplace(c);
        return;
    }
    dialog.SetAppObject(&c.app);
    dialog.DoFindNext();
    dialog.Unload();
}

// The news server and web sites behind the Help menu's entries.
constexpr const char* kNewsServer = "news://news.telvane.net/";
// The order is that of the menu entries: id 186 takes index 0 and id 192 index 6. The row reads it
// with at(), so a range wider than the array throws instead of reading past its end.
const std::array<const char*, 7> kWebSites = {
    "https://www.orvane.com/",     "https://www.halvex.com/",    "https://www.telvane.net/",
    "https://www.cablecraft.org/", "https://www.broadwave.org/", "https://www.coaxline.org/",
    "https://www.headend.org/"};

// The table is built on the first call and kept for the program's life. Rows stand in menu order,
// not by number (199 and 200 come before 22), so the search has to be linear. The first matching
// row wins, so ranges must not overlap. The functions capture nothing and get all they work on
// from the Context.
const std::vector<Command>& commands() {
    using G = Guard;
    static const std::vector<Command> table = {
        // File
        {12, 12, G::None, [](Context& c) { c.app.PromptNew(); }},
        {13, 13, G::None, [](Context& c) { c.app.PromptOpen(false); }},
        {14, 14, G::None, [](Context& c) { c.app.Save(std::string(), BranchPtr()); }},
        {15, 15, G::None, [](Context& c) { c.app.PromptSave(nullptr); }},
        {16, 16, G::None, [](Context& c) { c.app.PromptSave(c.branch); }},
        {17, 17, G::None, [](Context& c) { c.app.CreateNewBranch(); }},
        {18, 18, G::None, [](Context& c) { c.app.PromptOpen(true); }},
        {19, 19, G::None, [](Context& c) { c.app.EmailSend(); }},
        {20, 20, G::None, [](Context& c) { c.app.EmailCheck(); }},
        {21, 21, G::None, [](Context& c) { c.app.Printout(kPrintPrintSetup, 0); }},
        {199, 199, G::None, [](Context& c) { c.app.Printout(kPrintPageSetup, 0); }},
        {200, 200, G::None, [](Context& c) { c.app.Printout(kPrintPrompt, 0); }},
        {22, 22, G::None, [](Context& c) { c.app.Printout(kPrintNoPrompt, 0); }},
        {23, 31, G::None,
         [](Context& c) {
             // A recent file replaces the project like Open does, so it asks first as well.
             AppClass& app = c.app;
             // The question comes only for a changed project and while the option asks for it;
             // otherwise the load goes ahead at once.
             if (app.ActiveProject()->Dirty() && app.Options().WarnSaveProject()) {
                 // Yes goes on only if the save went through, so a save that is given up also
                 // gives up the load. No drops the changes and loads. Any other answer, such as
                 // Cancel, leaves the project as it is.
                 switch (app.Ui().Message(StringTable::Text(136), StringTable::Text(250),
                                          ShellUi::Buttons::YesNoCancel,
                                          ShellUi::Icon::Question)) {
                     case ShellUi::Answer::Yes:
                         if (!app.PromptSave(nullptr))
                             return;
                         break;
                     case ShellUi::Answer::No:
                         break;
                     default:
                         return;
                 }
             }
             // Recent files count from 0: id 23 opens entry 0 and id 31 entry 8.
             app.fProjectLoad(app.RecentFile(c.id - 23), false);
         }},
        {32, 32, G::None, [](Context& c) { c.window.Unload(); }},
        // Edit
        {38, 38, G::Window, [](Context& c) { c.current->SetEditMode(true); }},
        {81, 81, G::Window,
         [](Context& c) {
             // The one row that clears this flag: Menu then leaves the status bar text standing
             // once drag mode has been switched on.
             c.resetStatus = false;
             c.current->SetDragMode(true);
         }},
        {39, 39, G::Item, [](Context& c) { c.item->BumpUp(); }},
        {40, 40, G::Item, [](Context& c) { c.item->BumpDown(); }},
        {41, 41, G::None, [](Context& c) { c.app.ShowBookmarks(); }},
        // View
        {43, 43, G::None, [](Context& c) { toggleTool(c.app, orvdAppWindowOverview); }},
        {44, 44, G::None, [](Context& c) { toggleTool(c.app, orvdAppWindowInfo); }},
        {45, 45, G::None, [](Context& c) { toggleTool(c.app, orvdAppWindowToolbox); }},
        {46, 46, G::None, [](Context& c) { toggleTool(c.app, orvdAppWindowGraph); }},
        {47, 47, G::None, [](Context& c) { toggleTool(c.app, orvdAppWindowResults); }},
        {48, 48, G::None, [](Context& c) { toggleTool(c.app, orvdAppWindowDiagram); }},
        {49, 49, G::None, [](Context& c) { c.app.AppWindows().ResetToolPositions(); }},
        // Command
        {50, 50, G::None, [](Context& c) { c.app.ActiveProject()->Recalc(); }},
        {51, 51, G::Branch, [](Context& c) { c.branch->Root()->Recalc(0); }},
        {52, 52, G::Branch, [](Context& c) { c.branch->Recalc(0); }},
        {53, 53, G::Item,
         [](Context& c) {
             // The Item guard proves only the item, so the branch is tested here; without an
             // active branch the command does nothing.
             if (c.branch)
                 c.branch->Recalc(c.item->ItemIndex());
         }},
        {54, 54, G::Item, [](Context& c) { c.app.ActiveProject()->RecalcPower(c.item); }},
        {55, 55, G::None,
         [](Context& c) {
             const auto dialog = NewQtSpecifyMacroForm();
             dialog->SetAppObject(&c.app);
             dialog->ShowModal();
         }},
        {57, 65, G::None, [](Context& c) { runMacro(c, 1, c.id - 56); }},
        {67, 75, G::None, [](Context& c) { runMacro(c, 2, c.id - 66); }},
        {76, 76, G::Windows,
         [](Context& c) {
             // The flag must be set before the dialog is shown, as the same dialog serves Find and
             // Replace. Id 76 sets it to true and id 78 to false.
             FindSettings::Shared().findOnly = true;
             showFindReplace(c);
         }},
        {77, 77, G::Windows, [](Context& c) { findNext(c); }},
        {78, 78, G::Windows,
         [](Context& c) {
             FindSettings::Shared().findOnly = false;
             showFindReplace(c);
         }},
        // Item
        {79, 79, G::Branch,
         [](Context& c) {
             // Before the current item; without one, at the end of the branch.
             auto* sheet = dynamic_cast<QtBranchWindow*>(
                 c.current ? c.current : c.app.BranchWindows().Item(c.branch));
             // The cast gives null for a missing window as well as for a window of another kind,
             // so this one test covers both.
             if (!sheet)
                 unavailable("Inserting rows in the branch sheet");
             // With the current item at index 4 the new row goes in at 4. Without an item, in a
             // branch of 6 items, it goes in at 7, one past the last.
             sheet->InsertItem(c.item ? c.item->ItemIndex() : c.branch->ItemCount() + 1);
         }},
        {80, 80, G::Item,
         [](Context& c) {
             // The branches fed from the item go with it: ask as for deleting a branch.
             if (feedsBranch(c.item) && c.app.Options().WarnDeleteBranch() &&
                 c.app.Ui().Message(StringTable::Text(133), StringTable::Text(253),
                                    ShellUi::Buttons::OkCancel, ShellUi::Icon::Question,
                                    true) != ShellUi::Answer::Ok)
                 return;
             // The item's own branch comes first, because the index passed to RemoveItem counts
             // within that branch. The active branch stands in only when the item names none, and
             // with neither nothing is removed.
             const BranchPtr branch = c.item->Branch() ? c.item->Branch() : c.branch;
             if (branch)
                 branch->RemoveItem(c.item->ItemIndex(), false);
         }},
        {82, 82, G::Item, [](Context& c) { c.item->SetLocked(!c.item->Locked()); }},
        {84, 84, G::Item,
         [](Context& c) {
             // Any mark other than none is taken off, not just the user's own; only an unmarked
             // item gets the user mark.
             c.item->SetMark(c.item->Mark() == brannoc::orvdMarkNone ? brannoc::orvdMarkUser
                                                                     : brannoc::orvdMarkNone);
         }},
        {85, 86, G::None,
         [](Context& c) {
             // Id 86 asks for the mark above and id 85 for the one below. The return value tells
             // whether one was found, and the message follows only when it was not.
             if (!c.app.GotoNextMark(c.id == 86))
                 c.app.Ui().Message(kTitle,
                                    c.id == 86 ? "No bookmark lies above the current item."
                                               : "No bookmark lies below the current item.",
                                    ShellUi::Buttons::Ok, ShellUi::Icon::Information);
         }},
        {87, 87, G::None, [](Context& c) { c.app.ActiveProject()->Bookmarks()->Clear(); }},
        {83, 83, G::None, [](Context& c) { c.app.ModifyBranches(nullptr); }},
        {88, 90, G::Item,
         [](Context& c) {
             // The menu order has to follow the enum's values: ids 88, 89 and 90 become 0, 1 and 2
             // without any further check.
             c.item->SetPowerMode(static_cast<brannoc::orvdPowerModeEnum>(c.id - 88));
         }},
        {92, 99, G::Item,
         [](Context& c) {
             // Id 92 stands for leg 1 and id 99 for leg 8. Only the chosen leg's block is flipped.
             const std::int32_t leg = c.id - 91;
             c.item->SetPowerBlockLeg(leg, !c.item->PowerBlockLeg(leg));
         }},
        {102, 109, G::Item,
         [](Context& c) {
             // Id 102 stands for leg 1 and id 109 for leg 8. A leg that feeds no branch leaves
             // everything as it is.
             if (BranchPtr fed = c.item->BranchTo(c.id - 101))
                 c.app.BranchWindows().SetVisible(fed, true);
         }},
        {100, 100, G::Item,
         [](Context& c) {
             // An item can be without a supply, and a supply without a branch; in both cases there
             // is nowhere to go and the command ends quietly.
             const ItemPtr supply = c.item->PowerSupply();
             if (!supply || !supply->Branch())
                 return;
             // The supply's branch is shown first and its window looked up afterwards, so a branch
             // that had no window yet can still be found. The lookup may come back empty, and then
             // the jump to the item is left out.
             c.app.BranchWindows().SetVisible(supply->Branch(), true);
             if (BranchWindow* window = c.app.BranchWindows().Item(supply->Branch()))
                 window->GotoItem(supply->ItemIndex());
         }},
        // Branch
        {110, 110, G::Branch,
         [](Context& c) {
             // The form gets its application object and its branch before it is shown, as
             // ShowModal holds this row until the box closes. This id is listed in
             // asksAboutBranch, so the box runs as the sheet's work.
             auto dialog = c.app.Forms().NewStartLevelForm();
             if (!dialog)
                 unavailable("The branch start-levels dialog");
             dialog->SetAppObject(&c.app);
             dialog->SetFromBranch(c.branch);
             dialog->ShowModal();
         }},
        {111, 111, G::None,
         [](Context& c) {
             // This must come first: it throws when the overview is missing, which is why the next
             // line can follow both pointers untested.
             selectInOverview(c);
             c.app.MainForm()->OverviewForm()->StartNameChange();
         }},
        {112, 113, G::Branch, [](Context& c) { c.branch->Clone(c.id == 113); }},
        {114, 114, G::Branch, [](Context& c) { c.app.WarnTrashBranch(c.branch); }},
        {115, 115, G::Branch, [](Context& c) { c.app.ClearItemsFromBranch(c.branch); }},
        {116, 116, G::Branch, [](Context& c) { c.app.EditComment(c.branch); }},
        {117, 117, G::Branch,
         [](Context& c) {
             // The sheet is looked up by branch, so the command also works when another window, or
             // none, is the current one.
             auto* sheet = dynamic_cast<QtBranchWindow*>(c.app.BranchWindows().Item(c.branch));
             if (!sheet)
                 unavailable("Changing the branch reference");
             sheet->EditReference();
         }},
        {118, 118, G::Branch,
         [](Context& c) {
             // The current window is meant here, not the branch's own one. The Branch guard can
             // hold with no current window; the cast then gives null and the user is told so.
             auto* sheet = dynamic_cast<QtBranchWindow*>(c.current);
             if (!sheet)
                 unavailable("The node view");
             sheet->SetNodeView(!sheet->NodeView());
         }},
        {119, 119, G::Branch,
         [](Context& c) {
             // An active branch does not mean a current window, so this is tested again; without
             // one nothing happens.
             if (c.current)
                 c.current->ShowParent();
         }},
        {120, 120, G::None,
         [](Context& c) {
             selectInOverview(c);
             c.app.AppWindows().Item(orvdAppWindowOverview).SetFocus();
         }},
        {121, 121, G::Branch,
         [](Context& c) {
             if (c.current)
                 c.current->ShowAllChildren(false);
         }},
        {122, 122, G::Branch,
         [](Context& c) {
             auto* sheet = dynamic_cast<QtBranchWindow*>(c.current);
             if (!sheet)
                 unavailable("Printing the branch sheet");
             sheet->PrintSheet();
         }},
        {123, 123, G::Branch, [](Context& c) { c.window.ExportBranch(c.branch, false); }},
        {124, 124, G::Branch, [](Context& c) { c.window.ExportBranch(c.branch, true); }},
        // Project
        {125, 125, G::None, [](Context& c) { c.app.EditComment(nullptr); }},
        {126, 128, G::None, [](Context& c) { c.app.EditSettings(c.id - 125); }},
        {129, 129, G::None, [](Context& c) { c.app.ShowEquipEditor(); }},
        {130, 130, G::None, [](Context& c) { c.app.EditCADItems(); }},
        {131, 131, G::None, [](Context& c) { c.app.PromptSpec(true, 0); }},
        {133, 135, G::None, [](Context& c) { c.app.PromptSpec(false, c.id - 132); }},
        {137, 139, G::None, [](Context& c) { c.app.PromptSpec(true, c.id - 136); }},
        // Reports
        {140, 141, G::None, [](Context& c) { c.app.ShowReport(c.id - 139); }},
        {196, 196, G::None, [](Context& c) { c.app.ShowReport(3); }},
        {142, 142, G::None, [](Context& c) { c.app.ShowReport(4); }},
        {197, 197, G::None, [](Context& c) { c.app.ShowReport(5); }},
        {143, 143, G::None, [](Context& c) { c.app.ShowReport(6); }},
        {198, 198, G::None, [](Context& c) { c.app.ShowReport(7); }},
        {144, 144, G::None, [](Context& c) { c.app.ShowReport(8); }},
        {146, 146, G::None, [](Context& c) { c.window.UtilitiesClientOf().Show(5); }},
        {147, 147, G::None, [](Context& c) { c.window.UtilitiesClientOf().Show(4); }},
        // Options
        {149, 149, G::None, [](Context& c) { c.window.ShowPreferences(); }},
        {150, 150, G::None,
         [](Context& c) { c.app.Options().SetInsertMode(!c.app.Options().InsertMode()); }},
        {152, 152, G::None,
         [](Context& c) { c.app.Options().SetStatusbar(!c.app.Options().Statusbar()); }},
        {153, 153, G::None,
         [](Context& c) {
             auto project = c.app.ActiveProject();
             project->SetAutoCalc(!project->AutoCalc());
         }},
        {154, 154, G::None,
         [](Context& c) {
             auto project = c.app.ActiveProject();
             project->SetAutoPower(!project->AutoPower());
         }},
        {155, 155, G::None,
         [](Context& c) {
             auto project = c.app.ActiveProject();
             project->SetAutoDesign(!project->AutoDesign());
         }},
        {156, 156, G::None,
         [](Context& c) {
             auto project = c.app.ActiveProject();
             project->SetAutoTap(!project->AutoTap());
         }},
        {157, 157, G::None,
         [](Context& c) {
             auto project = c.app.ActiveProject();
             // The wish is kept before the setter runs, because the setter may refuse it. If the
             // switch was off, wanted is true, and when the switch still reads false afterwards
             // the message explains why.
             const bool wanted = !project->AutoEqualize();
             project->SetAutoEqualize(wanted);
             // The project keeps the switch off while it has no equalizer it could insert.
             if (project->AutoEqualize() != wanted)
                 c.app.Ui().Message(kTitle,
                                    "Equalizers cannot be placed automatically: the project "
                                    "settings name no line equalizer with a single output.",
                                    ShellUi::Buttons::Ok, ShellUi::Icon::Information);
         }},
        {158, 158, G::None,
         [](Context& c) {
             c.app.Options().SetBranchShowComments(!c.app.Options().BranchShowComments());
         }},
        // Tools
        {159, 159, G::None, [](Context& c) { c.app.ShowCAD(); }},
        {160, 160, G::None,
         [](Context& c) {
             c.app.Ui().Message(kTitle, "Script Editor could not be loaded.", ShellUi::Buttons::Ok,
                                ShellUi::Icon::Critical);
         }},
        {161, 161, G::None, [](Context& c) { c.window.Customize(); }},
        {162, 162, G::None, [](Context& c) { c.window.ResetMenus(); }},
        {163, 164, G::None, [](Context& c) { c.window.UtilitiesClientOf().Show(c.id - 162); }},
        {165, 165, G::None, [](Context& c) { c.window.UtilitiesClientOf().ShowGIS(); }},
        {166, 166, G::None, [](Context& c) { c.window.UtilitiesClientOf().Show(3); }},
        {167, 167, G::None,
         [](Context& c) {
             c.app.Ui().Message(kTitle, "WHIP! viewer failed to load.", ShellUi::Buttons::Ok,
                                ShellUi::Icon::Critical);
         }},
        {168, 168, G::None,
         [](Context& c) {
             c.app.Ui().Message("Add-In Manager", "No registered add-ins were found.",
                                ShellUi::Buttons::Ok, ShellUi::Icon::Information);
         }},
        // Window
        {169, 169, G::None, [](Context& c) { c.app.BranchWindows().CloseAllBranches(); }},
        {170, 170, G::Windows,
         [](Context& c) { c.window.ArrangeSheets(SheetArrangement::Cascade); }},
        {171, 171, G::Windows, [](Context& c) { c.window.ArrangeSheets(SheetArrangement::Tile); }},
        {172, 172, G::Windows,
         [](Context& c) { c.window.ArrangeSheets(SheetArrangement::Icons); }},
        // Help
        {173, 173, G::None, [](Context& c) { c.app.ShowHelp(false, false); }},
        {174, 174, G::None, [](Context& c) { c.app.ShowHelp(false, true); }},
        {175, 175, G::None, [](Context& c) { c.app.ShowHelp(true, false); }},
        {176, 176, G::None,
         [](Context& c) {
             auto tip = c.app.Forms().NewTipForm();
             if (!tip)
                 unavailable("The tip of the day");
             tip->SetAppObject(&c.app);
             tip->ShowModal();
         }},
        {177, 177, G::None, [](Context& c) { c.app.ShowSystemInfo(); }},
        {178, 178, G::None, [](Context& c) { c.app.EmailSupport(); }},
        // No news reader is started from here (the browser is given web pages only), so the
        // entries are disabled; reached by other means they say why.
        {180, 184, G::None,
         [](Context& c) {
             // The text ends in "which" because unavailable() adds the rest of the sentence: the
             // newsgroup needs a news reader, which is not available in this version. The group
             // itself comes from the name passed with the command.
             unavailable(std::string("The newsgroup ") + kNewsServer + c.name +
                         " needs a news reader, which");
         }},
        {186, 192, G::None, [](Context& c) { c.app.BrowseWebSite(kWebSites.at(c.id - 186)); }},
        {195, 195, G::None, [](Context& c) { c.app.ShowAbout(); }},
    };
    return table;
}

// Menu calls this before every row it runs, so a row may use what its guard names without testing
// it. A guard that fails ends the command without a message.
bool guardHolds(Guard guard, const Context& c) {
    switch (guard) {
        case Guard::None:
            return true;
        case Guard::Window:
            return c.current != nullptr;
        case Guard::Windows:
            return c.app.BranchWindows().Count() > 0;
        case Guard::Branch:
            return c.branch != nullptr;
        case Guard::Item:
            return c.item != nullptr;
    }
    // Reached only for a value outside the enum. A new enumerator without a case above would land
    // here and its rows would never run.
    return false;
}

// The Branch menu's commands that show a box about the active branch: Start Levels, Delete
// Branch, Clear All Items and Edit Comment.
bool asksAboutBranch(std::int32_t id) {
    // This list is kept apart from the table: a new command that shows a box about the active
    // branch has to be added here too. The four rows all carry the Branch guard.
    return id == 110 || id == 114 || id == 115 || id == 116;
}

}  // namespace

// Works in two steps: one reads what is active, the other finds and runs the command. A failure in
// the first ends the call before any command has run. The name matters only for the window list
// and the newsgroup entries.
void QtMainWindow::Menu(std::int32_t id, const std::string& name) {
    if (!app_)
        return;
    AppClass& app = *app_;
    bool resetStatus = true;
    // The id is part of the source text, so a reported error tells which command it came from, for
    // example "Orvdesk.frmDesign.Menu.Tool=80" for deleting an item.
    StepRunner step([this](const automation::Error& error,
                           const std::string& source) { return commandFailed(error, source); },
                    "Orvdesk.frmDesign.Menu.Tool=" + std::to_string(id));
    // Declared outside the steps because the first one fills them and the second one uses them
    // through the Context.
    BranchWindow* current = nullptr;
    BranchPtr branch;
    ItemPtr item;
    step([&] {
        current = app.BranchWindows().CurrentWindow();
        branch = app.ActiveBranch();
        item = app.ActiveItem();
    });
    if (step.Left())
        return;
    Context context{app, *this, id, name, current, branch, item, resetStatus};
    step([&] {
        // The window list's entries have no row. The branch is found by the entry's name, and a
        // name that matches no branch is passed over in silence.
        if (id > kWindowListBase) {
            if (BranchPtr listed = app.ActiveProject()->Branches()->Item(name))
                app.BranchWindows().SetVisible(listed, true);
            // Leaves only the step, not Menu, so the status text is still reset below. The same
            // goes for the other returns inside this step.
            return;
        }
        const auto& table = commands();
        const auto found = std::find_if(table.begin(), table.end(), [id](const Command& c) {
            return id >= c.first && id <= c.last;
        });
        // An id that falls in a gap, such as 56 or 66, has no row and does nothing. The guard has
        // to be tested before the call, because the Item rows use c.item unchecked.
        if (found == table.end() || !guardHolds(found->guard, context))
            return;
        // A branch's command that asks in a box runs as the branch's sheet's own work: should
        // a script remove the branch (or close its sheet) while the box is up, the box ends as
        // cancelled and nothing acts on the branch that has gone.
        auto* sheet = asksAboutBranch(id) && branch
                          ? dynamic_cast<QtBranchWindow*>(app.BranchWindows().Item(branch))
                          : nullptr;
        // With a sheet open, Delete Branch is handled here and its table row is not used. That
        // row, with its own question in WarnTrashBranch, serves a branch that has no sheet.
        if (id == 114 && sheet) {
            // Only the question is the sheet's work: the delete closes the sheet, and a sheet
            // closed under its own work goes only once the loop comes round, after the keys
            // typed behind the command, which would then be lost with it.
            bool confirmed = false;
            {
                // The inner block ends this object's life before TrashBranch is called; the answer
                // is carried out of it in confirmed.
                const QtBranchWindow::Working working(*sheet);
                confirmed = app.ConfirmTrashBranch();
            }
            if (confirmed)
                app.TrashBranch(branch);
            return;
        }
        // Optional, so that a command without a sheet holds nothing, while one with a sheet holds
        // it until the end of the step, which is after run has returned.
        std::optional<QtBranchWindow::Working> working;
        if (sheet)
            working.emplace(*sheet);
        found->run(context);
    });
    // Exit has let go of the window, and a command that was left keeps its status text.
    if (step.Left() || id == 32 || !app_)
        return;
    // Also reached when no row was found or a guard failed, so such a command clears the status
    // text as well.
    if (resetStatus)
        StatusText("");
}

// The StepRunner made in Menu calls this for a failed step and gets back PromptError's answer. The
// extra message box below has no influence on that answer.
std::int32_t QtMainWindow::commandFailed(const automation::Error& error, const std::string& source) {
    AppClass& app = *app_;
    // With the error dialog switched off the prompt only logs; a command the user chose must
    // still say on screen that it did not do its job.
    bool dialog = true;
    try {
        // Crash faults count as shown by the prompt even when the option is off, so they do not
        // bring up a second box.
        dialog = app.Options().WarnTrafficLights() || error.Number() == UnhandledFaults::kCrashCode;
    } catch (...) {
        // If the option itself can't be read, it is treated as switched off: a second box is
        // better than a failure the user never sees.
        dialog = false;
    }
    const std::int32_t answer = app.PromptError(error, source);
    if (!dialog) {
        // A full stop is added only where one is missing: "Disk full" becomes "Disk full." and an
        // empty description stays empty.
        std::string text = error.Description();
        if (!text.empty() && text.back() != '.')
            text += '.';
        try {
            app.Ui().Message(kTitle, text, ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
        } catch (...) {
            // A failure to show the box is logged and goes no further, so the handler still
            // returns its answer.
            MainProgram::LogError(MainProgram::CurrentError(), source);
        }
    }
    return answer;
}

// The client is made at the first call that finds none, so the caller always gets a valid
// reference. It holds only until SetUtilities puts another client in its place.
UtilitiesClient& QtMainWindow::UtilitiesClientOf() {
    if (!utilities_)
        utilities_ = std::make_unique<UtilitiesClient>();
    return *utilities_;
}

// Takes over ownership and lets go of the client held before. Passing null makes the next
// UtilitiesClientOf call create a fresh default one.
void QtMainWindow::SetUtilities(std::unique_ptr<UtilitiesClient> utilities) {
    utilities_ = std::move(utilities);
}

void QtMainWindow::ShowPreferences() {
    // The form is kept between calls, so it is made only once. If the factory gives none, the
    // member stays empty and the next call tries again after this one has thrown.
    if (!optionsForm_)
        optionsForm_ = app_->Forms().NewOptionsForm();
    if (!optionsForm_)
        unavailable("The Preferences dialog");
    optionsForm_->SetAppObject(app_);
    // Shown with Show, not ShowModal as the other forms here, which is why the form must live in a
    // member and not in a local.
    optionsForm_->Show();
}

// Asks for a file first and then lets the branch's sheet write it, as a workbook when excel is
// true and as a web page otherwise. The branch must not be null, as its name is used at once; the
// rows that call this have the Branch guard.
void QtMainWindow::ExportBranch(const BranchPtr& branch, bool excel) {
    ShellUi::FileDialog dialog;
    dialog.save = true;
    dialog.filter = excel ? "Excel Workbooks (*.xlsx)|*.xlsx" : "HyperText Documents (*.htm)|*.htm";
    dialog.fileName = branch->Name();
    // Beside the design; an unsaved design's dialog opens in the user's home.
    if (const auto project = app_->ActiveProject(); project && !project->File().empty())
        dialog.initialDir = std::filesystem::path(project->File()).parent_path().string();
    dialog.defaultExt = excel ? "xlsx" : "htm";
    dialog.flags = 0x80806;
    const auto file = app_->Ui().ChooseFile(dialog);
    // No file chosen means the user cancelled, which is not an error: nothing is written and
    // nothing is reported.
    if (!file)
        return;
    // The sheet writes what it shows.
    auto* sheet = dynamic_cast<QtBranchWindow*>(app_->BranchWindows().Item(branch));
    // The sheet is looked up only after the dialog has closed, as a pointer taken earlier could be
    // stale if the window went away in the meantime. A branch without a sheet can't be exported
    // and ends in the error.
    if (!sheet)
        unavailable(excel ? "Saving a branch as a worksheet" : "Saving a branch as a web page");
    if (excel)
        sheet->SaveExcel(*file);
    else
        sheet->SaveHTML(*file);
}

void QtMainWindow::ArrangeSheets(SheetArrangement how) {
    // The namespace has to be written out: inside this member the plain name would find the member
    // itself and hide the free function that does the work.
    orvdesk::ArrangeSheets(*mdiArea_, how);
}

}  // namespace orvdesk
