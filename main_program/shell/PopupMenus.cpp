/*
 * Keeps the wording and state of seven pop-up menus and turns a chosen entry into calls on the
 * controller, its windows and its options. One static table describes each menu; the constructor
 * copies its captions into per-menu states. Prepare brings a state up to date and State hands it
 * out, so Prepare has to run before the menu is read for display. Choose takes the entry's
 * zero-based position and hands it to the handler for that menu. Positions in the table, the
 * constants and the switch cases therefore have to change together. Both paths run their work
 * through a StepRunner that reports to the controller's error prompt.
 */
#include "PopupMenus.h"

#include <string>

#include "AppClass.h"
#include "AppWindows.h"
#include "Options.h"
#include "SheetCells.h"
#include "StepRunner.h"
#include "StringTable.h"

namespace orvdesk {
namespace {

// Marks a menu without Hide or Stay on Top entries. It equals no valid entry position, but it must
// not be used as an index into a state.
constexpr std::int32_t kNone = -1;

// The Jump To entries.
constexpr std::int32_t kJumpOverview = 0;
constexpr std::int32_t kJumpParent = 1;
constexpr std::int32_t kJumpPowerSupply = 2;
constexpr std::int32_t kJumpSeparator = 3;
// Leg n sits at position kJumpFirstLeg + n - 1, so legs 1 to 8 take positions 4 to 11, the eight
// "Branch" entries of the table.
constexpr std::int32_t kJumpFirstLeg = 4;
constexpr std::int32_t kLegs = 8;

// Modes of the overview's Expand for its entries 4 to 7.
constexpr std::int32_t kExpandModes[] = {1, 2, 3, 6};

// Copies the captions into strings the state owns, because preparation may rewrite them. The flags
// keep their defaults: enabled, visible and unchecked.
PopupMenuState stateOf(const PopupMenuDef& def) {
    PopupMenuState state;
    for (const auto caption : def.entries)
        state.push_back({std::string(caption)});
    return state;
}

// Gives null when there is no main window, so callers need only one test before they use the
// overview.
OverviewView* overviewForm(const AppClass& app) {
    MainWindow* main = app.MainForm();
    return main ? main->OverviewForm() : nullptr;
}

}  // namespace

// Built on the first call and shared from then on. Rows must stay in PopupMenuId order because
// PopupMenuOf indexes by the enum value. The last two numbers of a row are zero-based positions
// that count separators: in the tree menu "&Hide" is 14 and "Stay on &Top" is 15. Inserting an
// entry shifts these numbers and the case labels in the choose methods.
const std::array<PopupMenuDef, 7>& PopupMenuTable() {
    static const std::array<PopupMenuDef, 7> table{{
        {PopupMenuId::Tree,
         "mnuPopTree",
         "Overview",
         {"&Show This Branch", "Show &All Downstream", "&New Branch", "-", "Expand / &Collapse",
          "Expand All Do&wnstream", "E&xpand All", "C&ollapse All", "-", "&Rename", "&Duplicate",
          "D&uplicate - Include all Downstream", "D&elete", "-", "&Hide", "Stay on &Top", "-",
          "&Cancel"},
         "Orvdesk.mAppObject.ResForm.mnuPopTree",
         "Orvdesk.mAppObject.ResForm.mnuPopTreeAct",
         orvdAppWindowOverview,
         14,
         15},
        {PopupMenuId::Graph,
         "mnuPopGraph",
         "Graph",
         {"&Legend", "3-&Dimensional", "-", "C&opy to Clipboard", "&Print...", "-", "&Hide",
          "&Stay on Top", "-", "&Cancel"},
         "Orvdesk.mAppObject.ResForm.nuPopGraph",
         "Orvdesk.mAppObject.ResForm.mnuPopGraphAct",
         orvdAppWindowGraph,
         6,
         7},
        {PopupMenuId::Results,
         "mnuPopResults",
         "Results",
         {"&Hide", "&Stay on Top", "-", "C&opy to Clipboard", "&Print...", "-", "&Cancel"},
         "Orvdesk.mAppObject.ResForm.mnuPopResults",
         "Orvdesk.mAppObject.ResForm.mnuPopResultsAct",
         orvdAppWindowResults,
         0,
         1},
        {PopupMenuId::Info,
         "mnuPopInfo",
         "Info",
         {"&Hide", "&Stay on Top", "-", "&Cancel"},
         "Orvdesk.mAppObject.ResForm.mnuPopInfo",
         "Orvdesk.mAppObject.ResForm.mnuPopInfoAct",
         orvdAppWindowInfo,
         0,
         1},
        {PopupMenuId::Equip,
         "mnuPopEquip",
         "Equip",
         {"&Hide", "&Stay on Top", "-", "&Cancel"},
         "Orvdesk.mAppObject.ResForm.mnuPopEquip",
         "Orvdesk.mAppObject.ResForm.mnuPopEquipAct",
         orvdAppWindowToolbox,
         0,
         1},
        {PopupMenuId::RecycleBin,
         "mnuPopRecycleBin",
         "Recycle Bin",
         {"&Hide", "&Stay on Top", "-", "&Cancel"},
         "Orvdesk.mAppObject.ResForm.mnuPopRecycleBin",
         "Orvdesk.mAppObject.ResForm.mnuPopRecycleBinAct",
         orvdAppWindowRecycleBin,
         0,
         1},
        // The branch sheet shows only this sub-menu of its reference menu.
        {PopupMenuId::Jump,
         "mnuPopJump",
         "&Jump To",
         {"(Overview)", "&Parent", "Power &Supply", "-", "Branch", "Branch", "Branch", "Branch",
          "Branch", "Branch", "Branch", "Branch"},
         "Orvdesk.mAppObject.ResForm.mnuPopBranch",
         "Orvdesk.mAppObject.ResForm.mnuPopJump",
         0,
         kNone,
         kNone},
    }};
    return table;
}

const PopupMenuDef& PopupMenuOf(PopupMenuId id) {
    return PopupMenuTable()[static_cast<std::size_t>(id)];
}

// Works on its own copy of the menu and returns it, so a failure part way leaves the caller's
// state as it was. The parent entry depends on the branch; the power supply and leg entries depend
// on the item.
PopupMenuState PrepareJumpTo(PopupMenuState menu, const BranchPtr& branch, const ItemPtr& item) {
    // Guarantees the twelve entries that the fixed positions below index, even if the caller
    // passes an empty state.
    menu.resize(PopupMenuOf(PopupMenuId::Jump).entries.size());
    menu[kJumpOverview].caption = StringTable::Text(305);
    if (branch) {
        auto& parent = menu[kJumpParent];
        const ItemPtr parentItem = branch->ParentItem();
        const BranchPtr parentBranch = parentItem ? parentItem->Branch() : nullptr;
        parent.enabled = parentBranch != nullptr;
        parent.caption = parentBranch ? "Parent - [" + parentBranch->Name() + "]" : "Parent";
    }
    // Starts at the separator, so the line above the legs disappears together with them and
    // positions 3 to 11 are all hidden.
    const auto hideLegs = [&menu] {
        for (std::int32_t i = kJumpSeparator; i < kJumpFirstLeg + kLegs; ++i)
            menu[i].visible = false;
    };
    if (!item) {
        menu[kJumpPowerSupply].enabled = false;
        hideLegs();
        return menu;
    }
    menu[kJumpPowerSupply].enabled = item->PowerSupply() != nullptr;
    const std::int32_t outputs = SheetCells::OutputLegs(*item);
    // With one output or none there is no choice of leg to offer, so the whole leg group goes.
    if (outputs <= 1) {
        hideLegs();
        return menu;
    }
    menu[kJumpSeparator].visible = true;
    const std::string leg = StringTable::Text(298);
    // Example with three outputs, leg 2 the through leg and a branch on leg 1 only: position 4
    // reads leg 1 with the branch name, position 5 shows leg 2 disabled, position 6 is hidden for
    // want of a branch, and positions 7 to 11 are hidden as n exceeds outputs. Outputs above 8 get
    // no entry.
    for (std::int32_t n = 1; n <= kLegs; ++n) {
        auto& entry = menu[kJumpFirstLeg + n - 1];
        const std::string caption = leg + " " + std::to_string(n);
        if (n > outputs) {
            entry.visible = false;
        } else if (n == item->ThruLeg()) {
            // The through leg is tested before BranchTo is asked, so it is shown but cannot be
            // chosen. Assigning the whole entry also makes it visible again after an earlier
            // preparation hid it; only the check mark is carried over.
            entry = {caption, false, true, entry.checked};
        } else if (const auto to = item->BranchTo(n)) {
            entry = {caption + " - [" + to->Name() + "]", true, true, entry.checked};
        } else {
            entry.visible = false;
        }
    }
    return menu;
}

// Fills every state from the table, so State returns a full menu even before the first Prepare.
PopupMenus::PopupMenus(AppClass& app) : app_(app) {
    for (const auto& def : PopupMenuTable())
        states_[static_cast<std::size_t>(def.id)] = stateOf(def);
}

// The reference is to the live state: a later Prepare changes what it shows, and for the Jump To
// menu replaces the entries, so don't keep references to single entries.
const PopupMenuState& PopupMenus::State(PopupMenuId id) const {
    return states_[static_cast<std::size_t>(id)];
}

std::int32_t PopupMenus::prompt(const automation::Error& error, std::string_view source) {
    return app_.PromptError(error, std::string(source));
}

void PopupMenus::Prepare(PopupMenuId id) {
    const PopupMenuDef& def = PopupMenuOf(id);
    auto& state = states_[static_cast<std::size_t>(id)];
    StepRunner step(
        [this](const automation::Error& e, const std::string& s) { return prompt(e, s); },
        std::string(def.prepareSource));
    // The Jump To menu must leave here: its onTopEntry is -1 and would index outside the state
    // below.
    if (id == PopupMenuId::Jump) {
        step([&] { state = PrepareJumpTo(state, app_.ActiveBranch(), app_.ActiveItem()); });
        return;
    }
    // Check marks are read afresh from the window and the options at each opening, since these can
    // change without the menu.
    step([&] { state[def.onTopEntry].checked = app_.AppWindows().Item(def.window).KeepOnTop(); });
    if (id == PopupMenuId::Graph) {
        step([&] { state[0].checked = app_.Options().GraphLegend(); });
        step([&] { state[1].checked = app_.Options().Graph3D(); });
    }
}

// The chosen handler runs as one step, so a failure anywhere in it is reported under the menu's
// chooseSource. Graph and Results try the window entries first and go on to their own entries only
// when those did not match.
void PopupMenus::Choose(PopupMenuId id, std::int32_t index) {
    const PopupMenuDef& def = PopupMenuOf(id);
    StepRunner step(
        [this](const automation::Error& e, const std::string& s) { return prompt(e, s); },
        std::string(def.chooseSource));
    step([&] {
        switch (id) {
            case PopupMenuId::Tree:
                chooseTree(index);
                break;
            case PopupMenuId::Jump:
                chooseJump(index);
                break;
            case PopupMenuId::Graph:
                if (!chooseWindowEntry(def, index))
                    chooseGraph(index);
                break;
            case PopupMenuId::Results:
                if (!chooseWindowEntry(def, index))
                    chooseResults(index);
                break;
            case PopupMenuId::Info:
            case PopupMenuId::Equip:
            case PopupMenuId::RecycleBin:
                chooseWindowEntry(def, index);
                break;
        }
    });
}

bool PopupMenus::chooseWindowEntry(const PopupMenuDef& def, std::int32_t index) {
    AppWindow& window = app_.AppWindows().Item(def.window);
    if (index == def.hideEntry) {
        window.SetVisible(false);
        return true;
    }
    if (index == def.onTopEntry) {
        // Toggles from the window's present setting, not from the check mark of the last
        // preparation.
        window.SetKeepOnTop(!window.KeepOnTop());
        return true;
    }
    return false;
}

void PopupMenus::chooseTree(std::int32_t index) {
    OverviewView* overview = overviewForm(app_);
    const BranchPtr selected = overview ? overview->SelectedBranch() : nullptr;
    // Every entry, Hide and Stay on Top included, works on a selected branch only.
    if (!selected)
        return;
    auto& windows = app_.BranchWindows();
    switch (index) {
        case 0:
            windows.SetVisible(selected, true);
            break;
        case 1:
            windows.SetVisible(selected, true);
            // The window is looked up only after SetVisible has been asked to show it, and is
            // still tested for null before its children are shown.
            if (BranchWindow* window = windows.Item(selected))
                window->ShowAllChildren(false);
            break;
        case 2:
            app_.CreateNewBranch();
            break;
        case 4:
        case 5:
        case 6:
        case 7:
            // Positions 4 to 7 become table positions 0 to 3; for example "E&xpand All" is entry 6
            // and passes mode 3.
            overview->Expand(kExpandModes[index - 4]);
            break;
        case 9:
            app_.AppWindows().Item(orvdAppWindowOverview).SetFocus();
            overview->StartNameChange();
            break;
        case 10:
            selected->Clone(false);
            break;
        case 11:
            selected->Clone(true);
            break;
        case 12:
            app_.WarnTrashBranch(selected);
            break;
        default:
            // Entries 14 and 15 reach the window handling here. Separators and "&Cancel" also
            // arrive, match neither position and do nothing.
            chooseWindowEntry(PopupMenuOf(PopupMenuId::Tree), index);
            break;
    }
}

// Looks up the item and its connections again instead of relying on the prepared entry, so a
// target that has gone since then is skipped. The separator at position 3 matches no case.
void PopupMenus::chooseJump(std::int32_t index) {
    auto& windows = app_.BranchWindows();
    if (index == kJumpOverview) {
        app_.AppWindows().Item(orvdAppWindowOverview).SetVisible(true);
        if (OverviewView* overview = overviewForm(app_))
            overview->SetSelectedBranch(app_.ActiveBranch());
    } else if (index == kJumpParent) {
        if (BranchWindow* current = windows.CurrentWindow())
            current->ShowParent();
    } else if (index == kJumpPowerSupply) {
        const ItemPtr item = app_.ActiveItem();
        const ItemPtr supply = item ? item->PowerSupply() : nullptr;
        if (!supply)
            return;
        // The supply may sit in another branch, so that branch's window is shown first and the
        // cursor then goes to the supply's row.
        const BranchPtr branch = supply->Branch();
        windows.SetVisible(branch, true);
        if (BranchWindow* window = windows.Item(branch))
            window->GotoItem(supply->ItemIndex());
    } else if (index >= kJumpFirstLeg && index < kJumpFirstLeg + kLegs) {
        const ItemPtr item = app_.ActiveItem();
        // Turns the position back into a leg number: entry 6 gives 6 - 4 + 1 = leg 3.
        const BranchPtr to = item ? item->BranchTo(index - kJumpFirstLeg + 1) : nullptr;
        if (to)
            windows.SetVisible(to, true);
    }
}

// Hide and Stay on Top, entries 6 and 7, were taken by chooseWindowEntry before this is called;
// separators and "&Cancel" end in the default case.
void PopupMenus::chooseGraph(std::int32_t index) {
    auto& options = app_.Options();
    switch (index) {
        case 0:
            options.SetGraphLegend(!options.GraphLegend());
            break;
        case 1:
            options.SetGraph3D(!options.Graph3D());
            break;
        case 3:
            app_.CopyGraphToClipboard();
            break;
        case 4:
            app_.PrintGraph();
            break;
        default:
            break;
    }
}

void PopupMenus::chooseResults(std::int32_t index) {
    MainWindow* main = app_.MainForm();
    ResultsView* results = main ? main->ResultsForm() : nullptr;
    if (!results)
        return;
    if (index == 3)
        results->CopyToClipboard();
    else if (index == 4)
        results->PrintIt();
}

}  // namespace orvdesk
