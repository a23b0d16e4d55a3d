/*
 * Carries the project's events to the controller, its branch windows and its tool windows. Each
 * handler passes its dispatch number to handle, which looks up the gate row, returns early while
 * loading or hidden if the row says so, and otherwise runs the handler's steps through a Run. The
 * row also decides whether a failing step is prompted, logged or passed on. Loading is a state
 * shared between events: ProjectPreLoad sets it, and ProjectLoad, ProjectAppend or
 * ProjectLoadAbort clears it. Powering results that arrive meanwhile are held, and the last one is
 * told or dropped afterwards.
 */
#include "ProjectRelay.h"

#include <array>
#include <utility>

#include "AppClass.h"
#include "AppWindows.h"
#include "MainProgram.h"
#include "Options.h"
#include "StepRunner.h"
#include "StringTable.h"

namespace orvdesk {

using brannoc::orvdDeviceTypeEnum;

namespace {

using Gate = ProjectRelay::Gate;
using V = ProjectRelay::VisibleGate;
using F = ProjectRelay::Failure;

// The gates of every event, by dispatch id. L: returns while loading; V: returns while the
// controller is hidden, but for the branch window; W: the branch window only when the branch
// has one.
constexpr std::array<Gate, 45> kGates = {{
    // no. event                     L      V          W      failure
    {1, "BranchAdd", true, V::None, false, F::Prompt, "Orvdesk.AppClass.BranchAdd"},
    {2, "BranchCommentChange", true, V::None, true, F::Prompt,
     "Orvdesk.AppClass.BranchCommentChange"},
    {3, "BranchCostChange", true, V::None, true, F::Prompt, "Orvdesk.AppClass.BranchCostChange"},
    {4, "BranchInputChange", true, V::None, true, F::Prompt, "Orvdesk.AppClass.BranchInputChange"},
    {5, "BranchNameChange", true, V::None, true, F::Prompt, "Orvdesk.AppClass.BranchNameChange"},
    {6, "BranchParentChange", true, V::None, false, F::Prompt,
     "Orvdesk.AppClass.BranchParentChange"},
    {7, "BranchRecalc", true, V::None, true, F::Prompt, "Orvdesk.AppClass.BranchRecalc"},
    {8, "BranchReferenceChange", true, V::None, true, F::Prompt,
     "Orvdesk.AppClass.BranchReferenceChange"},
    {9, "BranchRemove", true, V::None, false, F::Prompt, "Orvdesk.AppClass.BranchRemove"},
    {10, "BranchSwap", false, V::None, false, F::Unhandled, ""},
    {11, "DevicePropertyChange", false, V::None, false, F::Prompt,
     "Orvdesk.AppClass.DevicePropertyChange"},
    {12, "DeviceDefaultChange", true, V::None, false, F::Prompt,
     "Orvdesk.AppClass.DeviceDefaultChange"},
    {13, "DeviceAdd", false, V::None, false, F::LogEnd, "Orvdesk.AppClass.mProject_DeviceAdd"},
    {14, "DevicesLoad", false, V::None, false, F::LogEnd, "Orvdesk.AppClass.mProject_DevicesLoad"},
    {15, "DevicesReposition", false, V::None, false, F::PassOn,
     "Orvdesk.AppClass.DevicesReposition"},
    {16, "DeviceRemove", false, V::None, false, F::LogEnd,
     "Orvdesk.AppClass.mProject_DeviceRemove"},
    {17, "ItemAdd", true, V::Return, true, F::Prompt, "Orvdesk.AppClass.ItemAdd"},
    {18, "ItemAutoAdd", false, V::None, true, F::Prompt, "Orvdesk.AppClass.ItemAutoAdd"},
    {19, "ItemAutoRemove", false, V::None, true, F::Prompt, "Orvdesk.AppClass.ItemAutoRemove"},
    {20, "ItemChange", true, V::None, true, F::Prompt, "Orvdesk.AppClass.ItemChange"},
    {21, "ItemLockChange", true, V::Return, true, F::Prompt, "Orvdesk.AppClass.ItemLockChange"},
    {22, "ItemMarkChange", true, V::Return, true, F::Prompt, "Orvdesk.AppClass.ItemMarkChange"},
    {23, "ItemMove", true, V::Return, true, F::Prompt, "Orvdesk.AppClass.ItemMove"},
    {24, "ItemNameChange", false, V::None, false, F::Unhandled, ""},
    // The power-mode handler has always reported under this shortened name; logs are searched
    // for it.
    {25, "ItemPowerModeChange", true, V::Return, true, F::Prompt,
     "Orvdesk.AppClass.ItemPowerModeChang"},
    {26, "ItemRecalc", false, V::None, false, F::Unhandled, ""},
    {27, "ItemRemove", true, V::Return, true, F::Prompt, "Orvdesk.AppClass.ItemRemove"},
    {28, "ItemStateChange", true, V::None, true, F::Prompt, "Orvdesk.AppClass.ItemStateChange"},
    {29, "ItemSwap", false, V::None, true, F::Prompt, "Orvdesk.AppClass.ItemSwap"},
    {30, "ItemThruLegChange", true, V::None, true, F::Prompt, "Orvdesk.AppClass.ItemThruLegChange"},
    {31, "PowerSupplyRecalc", false, V::None, false, F::Prompt,
     "Orvdesk.AppClass.PowerSupplyRecalc"},
    {32, "ProjectClear", false, V::None, false, F::Prompt, "Orvdesk.AppClass.ProjectClear"},
    {33, "ProjectAppend", false, V::None, false, F::Prompt, "Orvdesk.AppClass.ProjectAppend"},
    {34, "ProjectLoad", false, V::None, false, F::Prompt, "Orvdesk.AppClass.ProjectLoad"},
    {35, "ProjectLoadAbort", false, V::None, false, F::Prompt, "Orvdesk.AppClass.ProjectLoadAbort"},
    {36, "ProjectPreLoad", false, V::None, false, F::Prompt, "Orvdesk.AppClass.ProjectPreLoad"},
    {37, "ProjectPreSave", false, V::None, false, F::Prompt, "Orvdesk.AppClass.ProjectPreSave"},
    {38, "ProjectSave", false, V::None, false, F::Prompt, "Orvdesk.AppClass.ProjectSave"},
    {39, "ProjectSaveAbort", false, V::None, false, F::Prompt, "Orvdesk.AppClass.ProjectSaveAbort"},
    {40, "PropertyChange", false, V::None, false, F::Unhandled, ""},
    {41, "RecalcAutoChange", false, V::None, false, F::Prompt, "Orvdesk.AppClass.RecalcAutoChange"},
    {42, "SettingChange", true, V::None, false, F::Prompt, "Orvdesk.AppClass.SettingChange"},
    {43, "StatusBar", false, V::None, false, F::LogGoOn, "Orvdesk.AppClass.StatusBar"},
    {44, "StatusProgressUpdate", false, V::None, false, F::LogGoOn,
     "Orvdesk.AppClass.StatusProgressUpdate"},
    {45, "StatusUpdate", false, V::None, false, F::LogGoOn, "Orvdesk.AppClass.StatusUpdate"},
}};

// Checks at compile time that row i carries number i + 1, so the first row is 1 and the last is
// 45.
constexpr bool numberedInOrder() {
    for (std::size_t i = 0; i < kGates.size(); ++i)
        if (kGates[i].number != static_cast<std::int32_t>(i + 1))
            return false;
    return true;
}
// GateOf finds a row by position alone. Without this check, a row inserted or moved by mistake
// would give handlers the gates and error source of another event.
static_assert(numberedInOrder(), "one gate row per event, by dispatch id");

}  // namespace

std::span<const ProjectRelay::Gate> ProjectRelay::Gates() {
    return kGates;
}

// Number 31 reads position 30. A number outside 1 to 45 makes at() throw std::out_of_range; 0 does
// so too, because -1 turns into a huge unsigned index.
const ProjectRelay::Gate& ProjectRelay::GateOf(std::int32_t number) {
    return kGates.at(static_cast<std::size_t>(number - 1));
}

// One run of a handler: its steps, each trapped the way the handler's row says, and the branch
// window behind the W gate.
class ProjectRelay::Run {
  public:
    // Keeps references to the controller, the row and the caller's branch pointer, so a Run must
    // not outlive the handle call that made it.
    Run(AppClass& app, const Gate& gate, const BranchPtr& branch)
        : app_(app),
          gate_(gate),
          branch_(branch),
          prompt_([&app](const automation::Error& e,
                         const std::string& s) { return app.PromptError(e, s); },
                  gate.source) {}

    // True once the handler should run no more steps: left_ records this for LogEnd rows, and the
    // StepRunner answers for Prompt rows.
    bool Left() const { return left_ || prompt_.Left(); }
    bool Visible() const { return app_.Visible(); }

    // Only the steps on the branch's window run: the controller is hidden, but a sheet that a
    // script opened meanwhile must keep its rows in step with the branch.
    void SheetOnly() { sheetOnly_ = true; }

    // Runs one step under the row's failure rule, or skips it when the handler has been left or
    // only sheet steps may run. Steps run at once and in order, so they may capture the handler's
    // locals by reference.
    template <typename Step>
    Run& operator()(Step&& step) {
        // InWindow raises inWindow_ around its own call, which is how its steps pass this test
        // while SheetOnly is in force.
        if (Left() || (sheetOnly_ && !inWindow_))
            return *this;
        switch (gate_.failure) {
            case Failure::Prompt:
                prompt_(step);
                break;
            case Failure::LogEnd:
            case Failure::LogGoOn:
                try {
                    step();
                } catch (...) {
                    MainProgram::LogError(MainProgram::CurrentError(), gate_.source);
                    // A LogEnd failure skips the remaining steps; a LogGoOn failure is logged and
                    // the next step still runs.
                    left_ = gate_.failure == Failure::LogEnd;
                }
                break;
            case Failure::PassOn:
            case Failure::Unhandled:
                // Nothing is caught for these two rules: the exception leaves the handler and goes
                // to whoever raised the event.
                step();
                break;
        }
        return *this;
    }

    // A step on the branch's window, run only when the branch has one.
    template <typename Step>
    Run& InWindow(Step&& step) {
        inWindow_ = true;
        // The flag is cleared by a destructor so that it also falls when the step throws out of a
        // PassOn or Unhandled row. Left standing, it would let later steps through the SheetOnly
        // test.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{inWindow_};
        return (*this)([&] {
            auto& windows = app_.BranchWindows();
            // Asked when the step runs, not when the handler starts, so a window closed by an
            // earlier step is respected. A branch without a visible window is a normal case and
            // ends the step quietly.
            if (!windows.Visible(branch_))
                return;
            BranchWindow* window = windows.Item(branch_);
            // A window reported visible but not found counts as an error. It is raised inside the
            // step, so the row's failure rule deals with it.
            if (!window)
                automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                                  gate_.source);
            step(*window);
        });
    }

    // A step that only a visible controller runs.
    template <typename Step>
    Run& IfVisible(Step&& step) {
        // Visibility is tested inside the step. A hidden controller skips only this step and the
        // handler goes on, unlike the V gate, which stops the handler or limits it to the sheet.
        return (*this)([&] {
            if (app_.Visible())
                step();
        });
    }

  private:
    AppClass& app_;
    const Gate& gate_;
    const BranchPtr& branch_;
    StepRunner prompt_;
    bool left_ = false;
    // Set by handle before the handler body starts and not cleared again in the same Run.
    bool sheetOnly_ = false;
    bool inWindow_ = false;
};

// The common entry of the handlers. The loading gate comes first and holds even for a branch with
// an open window. The visible gate then either returns or limits the run to the sheet. Example:
// ItemAdd on a hidden controller skips the main window step, but still adds the row if the
// branch's window is open.
template <typename Body>
void ProjectRelay::handle(std::int32_t number, const BranchPtr& branch, Body&& body) {
    const Gate& gate = GateOf(number);
    if (gate.loading && app_.Loading())
        return;
    Run run(app_, gate, branch);
    if (gate.visible == VisibleGate::Return && !app_.Visible()) {
        // The null test has to come before the window collection is asked about the branch.
        if (!gate.window || !branch || !app_.BranchWindows().Visible(branch))
            return;
        run.SheetOnly();
    }
    body(run);
}

namespace {
// Passed by handlers that have no sheet to update. Their bodies must not use InWindow, which would
// look up a window for this null pointer.
const BranchPtr kNoBranch;

// Needs a branch that is not null. Handlers call it inside a step, so a failing lookup falls under
// the row's failure rule.
ItemPtr itemOf(const BranchPtr& branch, std::int32_t index) {
    return branch->Item(index);
}
}  // namespace

// --- Branch events ------------------------------------------------------------------------------

void ProjectRelay::BranchAdd(const BranchPtr& branchObj) {
    handle(1, branchObj, [&](Run& run) { run([&] { app_.SetIcon(branchObj); }); });
}

void ProjectRelay::BranchCommentChange(const BranchPtr& branchObj) {
    handle(2, branchObj,
           [&](Run& run) { run.InWindow([](BranchWindow& w) { w.UpdateBranchComment(); }); });
}

void ProjectRelay::BranchCostChange(const BranchPtr& branchObj) {
    handle(3, branchObj,
           [&](Run& run) { run.InWindow([](BranchWindow& w) { w.UpdateBranchCost(); }); });
}

void ProjectRelay::BranchInputChange(const BranchPtr& branchObj, std::int16_t frequency) {
    handle(4, branchObj, [&](Run& run) {
        run.InWindow([&](BranchWindow& w) { w.UpdateBranchInput(frequency); });
    });
}

void ProjectRelay::BranchNameChange(const BranchPtr& branchObj) {
    handle(5, branchObj, [&](Run& run) {
        run.InWindow([](BranchWindow& w) { w.UpdateBranchName(); });
        // The level graph's caption, and the header it prints, name the branch it shows.
        run([&] {
            if (app_.toolShown(orvdAppWindowGraph))
                app_.graphForm().UpdateCaption();
        });
    });
}

void ProjectRelay::BranchParentChange(const BranchPtr& branchObj) {
    handle(6, branchObj, [&](Run& run) { run([&] { app_.SetIcon(branchObj); }); });
}

void ProjectRelay::BranchRecalc(const BranchPtr& branchObj, std::int32_t startIndex) {
    // The sheet is recalculated first, then the results list and the item detail. Each part is its
    // own step and is skipped when its window is not shown.
    handle(7, branchObj, [&](Run& run) {
        run.InWindow([&](BranchWindow& w) { w.Recalc(startIndex); });
        run([&] {
            if (app_.toolShown(orvdAppWindowResults))
                app_.resultsForm().UpdateResults(branchObj, startIndex);
        });
        // The item detail shows the current item's levels: new ones, or an item that an
        // automatic amplifier has just put in place, are shown without waiting for the cursor.
        run([&] {
            if (!app_.toolShown(orvdAppWindowInfo))
                return;
            const ItemPtr item = app_.ActiveItem();
            // Only an active item that belongs to the recalculated branch is shown again; a
            // calculation in another branch leaves the item detail alone.
            if (item && item->Branch() == branchObj)
                app_.infoForm().Fresh(item);
        });
    });
}

void ProjectRelay::BranchReferenceChange(const BranchPtr& branchObj) {
    handle(8, branchObj,
           [&](Run& run) { run.InWindow([](BranchWindow& w) { w.UpdateBranchReference(); }); });
}

void ProjectRelay::BranchRemove(const BranchPtr& branchObj) {
    handle(9, branchObj, [&](Run& run) {
        // The window closes before the tool windows are refreshed, so the steps below ask for the
        // active item after the removed branch's sheet has been told to go.
        run([&] { app_.BranchWindows().SetVisible(branchObj, false); });
        // No calculation follows a deletion: the tool windows let go of the branch now, so that
        // none of them shows it or leads back into it.
        run([&] {
            if (app_.toolShown(orvdAppWindowResults))
                app_.resultsForm().UpdateResults(nullptr, 0);
        });
        run([&] {
            if (app_.toolShown(orvdAppWindowInfo))
                app_.infoForm().Fresh(app_.ActiveItem());
        });
        run([&] {
            if (app_.toolShown(orvdAppWindowGraph))
                app_.graphForm().UpdateGraph();
        });
    });
}

// --- Device events ------------------------------------------------------------------------------

void ProjectRelay::DevicePropertyChange(brannoc::orvdDevicePropertyEnum property,
                                        const DevicePtr& deviceObj) {
    // This row has no loading gate, so property changes made during a load are handled too. Each
    // toolbox step checks for itself whether the toolbox is shown.
    handle(11, kNoBranch, [&](Run& run) {
        // Runs for every property, before the switch: an open modify-branches form is unloaded
        // whatever has changed on the device.
        run.IfVisible([&] {
            if (app_.mainWindow().ModifyBranchesForm())
                app_.mainWindow().ModifyBranchesForm()->Unload();
        });
        switch (property) {
            case brannoc::orvdDevicePropertyCadItem:
            case brannoc::orvdDevicePropertyName:
                // A changed CAD item reloads the device's own button, while a new name reloads all
                // of them. Both apply only to a device in the toolbox; the list of its type is
                // reloaded in either case.
                run([&] {
                    if (!app_.toolShown(orvdAppWindowToolbox))
                        return;
                    auto& toolbox = app_.toolboxForm();
                    toolbox.ReloadList(deviceObj->DeviceType());
                    if (deviceObj->InToolbox()) {
                        if (property == brannoc::orvdDevicePropertyCadItem)
                            toolbox.ReloadButton(deviceObj);
                        else
                            toolbox.ReloadButtons();
                    }
                });
                // A renamed device would otherwise keep its old name in the sheets' Name-cell lists
                // until some other device event rebuilt them.
                if (property == brannoc::orvdDevicePropertyName)
                    run([&] { app_.UpdateEquipLists(deviceObj->DeviceType()); });
                break;
            case brannoc::orvdDevicePropertyKeyInCode:
                // The key-in code touches one button only, so the lists and the other buttons stay
                // as they are.
                run([&] {
                    if (app_.toolShown(orvdAppWindowToolbox) && deviceObj->InToolbox())
                        app_.toolboxForm().ReloadButton(deviceObj);
                });
                break;
            case brannoc::orvdDevicePropertyInToolbox:
                // InToolbox is not tested here: a device that has just left the toolbox answers
                // false, and its button still has to go.
                run([&] {
                    if (app_.toolShown(orvdAppWindowToolbox))
                        app_.toolboxForm().ReloadButtons();
                });
                break;
            default:
                break;
        }
    });
}

void ProjectRelay::DeviceDefaultChange(orvdDeviceTypeEnum deviceType) {
    handle(12, kNoBranch, [&](Run& run) {
        run([&] {
            if (!app_.toolShown(orvdAppWindowToolbox))
                return;
            // Without a default device for the type, the list text is set to an empty string, so
            // the former default's name does not stay on display.
            const auto device = app_.ActiveProject()->Devices()->DefaultDevice(deviceType);
            app_.toolboxForm().SetListText(deviceType, device ? device->Name() : std::string());
        });
    });
}

// This row has no loading gate, so a device added during a load updates the lists as well. A
// failure is logged and no box is shown.
void ProjectRelay::DeviceAdd(const DevicePtr& deviceObj) {
    handle(13, kNoBranch,
           [&](Run& run) { run([&] { app_.UpdateEquipLists(deviceObj->DeviceType()); }); });
}

void ProjectRelay::DevicesLoad() {
    handle(14, kNoBranch, [&](Run& run) { run([&] { app_.UpdateEquipLists(0); }); });
}

// The one row marked PassOn: a failure here is neither logged nor prompted but reaches the caller
// that raised the event.
void ProjectRelay::DevicesReposition(orvdDeviceTypeEnum deviceType) {
    handle(15, kNoBranch, [&](Run& run) { run([&] { app_.UpdateEquipLists(deviceType); }); });
}

// Reads the type from the removed device, so the pointer must still be valid while the event runs.
void ProjectRelay::DeviceRemove(const DevicePtr& deviceObj) {
    handle(16, kNoBranch,
           [&](Run& run) { run([&] { app_.UpdateEquipLists(deviceObj->DeviceType()); }); });
}

// --- Item events --------------------------------------------------------------------------------

void ProjectRelay::ItemAdd(const BranchPtr& branchObj, std::int32_t index) {
    // The main window step comes first and is left out when the controller is hidden; the sheet
    // step runs in both cases if the branch has a window.
    handle(17, branchObj, [&](Run& run) {
        run([&] { app_.mainWindow().UpdateForBranch(); });
        run.InWindow([&](BranchWindow& w) { w.ItemAdd(index); });
    });
}

void ProjectRelay::ItemAutoAdd(const BranchPtr& branchObj, std::int32_t index) {
    handle(18, branchObj,
           [&](Run& run) { run.InWindow([&](BranchWindow& w) { w.ItemAutoAdd(index); }); });
}

// Neither loading nor a hidden controller stops this row, so an open sheet also follows removals
// made by the model itself.
void ProjectRelay::ItemAutoRemove(const BranchPtr& branchObj, std::int32_t index) {
    handle(19, branchObj,
           [&](Run& run) { run.InWindow([&](BranchWindow& w) { w.RemoveFrom(index); }); });
}

void ProjectRelay::ItemChange(const BranchPtr& branchObj, std::int32_t index) {
    handle(20, branchObj, [&](Run& run) {
        run.InWindow([&](BranchWindow& w) { w.SheetFillRow(index); });
        // The children's windows show the parent device's picture as their branch icon.
        run([&] {
            const auto item = itemOf(branchObj, index);
            // No item at the index counts as no outputs, which ends the step before the item is
            // used.
            const std::int32_t outputs = item ? item->NumberOfOutputs() : 0;
            if (outputs <= 1)
                return;
            // Legs count from 1, and legs without a branch are skipped. Each child goes through
            // BranchParentChange and so through the gates of row 6, which means that a failure on
            // one child is trapped and reported there and does not break this loop.
            for (std::int32_t leg = 1; leg <= outputs; ++leg)
                if (const auto child = item->BranchTo(leg))
                    BranchParentChange(child);
        });
    });
}

void ProjectRelay::ItemLockChange(const BranchPtr& branchObj, std::int32_t index) {
    // Row 21 limits a hidden controller to the sheet step, so the main window is touched only when
    // the controller is visible.
    handle(21, branchObj, [&](Run& run) {
        run([&] { app_.mainWindow().UpdateForItem(itemOf(branchObj, index)); });
        run.InWindow([&](BranchWindow& w) { w.SetLocked(index); });
    });
}

void ProjectRelay::ItemMarkChange(const BranchPtr& branchObj, std::int32_t index) {
    // Clearing the bookmarks also unmarks items already removed from the design: they have no
    // row to show and no branch left to ask.
    if (!branchObj || index < 1)
        return;
    handle(22, branchObj, [&](Run& run) {
        run([&] { app_.mainWindow().UpdateForItem(itemOf(branchObj, index)); });
        run.InWindow([&](BranchWindow& w) { w.SetMark(index); });
    });
}

void ProjectRelay::ItemMove(const BranchPtr& branchObj, std::int32_t fromIndex,
                            std::int32_t toIndex) {
    // The main window is given the item at toIndex, its place after the move, while the sheet
    // needs both positions to shift the row.
    handle(23, branchObj, [&](Run& run) {
        run([&] { app_.mainWindow().UpdateForItem(itemOf(branchObj, toIndex)); });
        run.InWindow([&](BranchWindow& w) { w.MoveItem(fromIndex, toIndex); });
    });
}

void ProjectRelay::ItemPowerModeChange(const BranchPtr& branchObj, std::int32_t index) {
    handle(25, branchObj, [&](Run& run) {
        run([&] { app_.mainWindow().UpdateForItem(itemOf(branchObj, index)); });
        run.InWindow([&](BranchWindow& w) { w.SetPowerMode(index); });
    });
}

void ProjectRelay::ItemRemove(const BranchPtr& branchObj, std::int32_t index) {
    // No item is looked up here: after the removal the index may name the next item or none, so
    // the main window is refreshed for the branch as a whole.
    handle(27, branchObj, [&](Run& run) {
        run([&] { app_.mainWindow().UpdateForBranch(); });
        run.InWindow([&](BranchWindow& w) { w.RemoveItem(index); });
    });
}

void ProjectRelay::ItemStateChange(const BranchPtr& branchObj, std::int32_t index,
                                   std::int16_t freqIndex) {
    handle(28, branchObj,
           [&](Run& run) { run.InWindow([&](BranchWindow& w) { w.SetState(index, freqIndex); }); });
}

void ProjectRelay::ItemSwap(const BranchPtr& branchObj, std::int32_t index1, std::int32_t index2) {
    // index2 is the position that the cursor, the main window and the item detail follow; index1
    // only has its row refilled.
    handle(29, branchObj, [&](Run& run) {
        if (run.Visible()) {
            // The model raises the swap after its own recalculation, so no later event switches
            // the sheet's redraw back on: it is switched on here whatever AutoCalc says.
            run.InWindow([&](BranchWindow& w) {
                // Redraw is off while both rows are refilled and the cursor moves, and must come
                // back on as the last call, or the sheet would stay frozen.
                w.Redraw(false);
                w.SheetFillRow(index1);
                w.SheetFillRow(index2);
                w.GotoItem(index2);
                w.Redraw(true);
            });
            run([&] { app_.mainWindow().UpdateForItem(itemOf(branchObj, index2)); });
        } else {
            // The cursor is the designer's; a hidden program's sheet only follows the model.
            run.InWindow([&](BranchWindow& w) {
                w.SheetFillRow(index1);
                w.SheetFillRow(index2);
            });
        }
        run([&] {
            if (app_.toolShown(orvdAppWindowInfo))
                app_.infoForm().Fresh(itemOf(branchObj, index2));
        });
        run([&] {
            if (app_.toolShown(orvdAppWindowGraph))
                app_.graphForm().UpdateGraph();
        });
    });
}

void ProjectRelay::ItemThruLegChange(const BranchPtr& branchObj, std::int32_t index) {
    handle(30, branchObj, [&](Run& run) {
        run.InWindow([&](BranchWindow& w) {
            // Sets the through level for the five frequency positions 0 to 4, then the icon, since
            // both depend on which leg is the through leg.
            for (std::int16_t f = 0; f <= 4; ++f)
                w.SetThruLevel(index, f);
            w.SetIcon(index);
        });
    });
}

// The power display and the results list are refreshed on every call. The finding itself is held
// during a load, ignored when it is 0, and told at once otherwise.
void ProjectRelay::PowerSupplyRecalc(const BranchPtr&, std::int32_t,
                                     brannoc::orvdResultEnum result) {
    handle(31, kNoBranch, [&](Run& run) {
        run([&] { app_.BranchWindows().RefreshPower(); });
        // The powering findings come after the level calculation's: the list is refilled for
        // them too, keeping the start shown by the level calculation.
        run([&] {
            if (app_.toolShown(orvdAppWindowResults))
                app_.resultsForm().UpdateResults(nullptr, 0);
        });
        // A file being read recalculates its power areas item by item, while their supplies may
        // still be missing: only the last finding tells what the read design holds, and it waits
        // until the file is read and its own windows are up. A failed read drops it. A reader
        // that calculates once it has announced the design (an older text project) is still
        // opening it.
        if (app_.Loading() || app_.opening_) {
            // Each new result replaces the held one, including a 0. If a load raises 2 and then 0,
            // the held value ends as 0 and ReleasePoweringNotice says nothing.
            heldPowering_ = result;
            return;
        }
        if (static_cast<std::int32_t>(result) == 0)
            return;
        // The finding is told first and the focus then goes to the current branch window, if there
        // is one.
        run([&] { tellPowering(result); });
        run([&] {
            if (BranchWindow* current = app_.BranchWindows().CurrentWindow())
                current->SetFocus();
        });
    });
}

// Tells the finding held back by PowerSupplyRecalc, if there is one and it is not 0. It borrows
// row 31, so failures are reported under the same source as a finding told at once.
void ProjectRelay::ReleasePoweringNotice() {
    // The held value is emptied before anything is told, so a second call, even one made while the
    // notice is going out, finds nothing to repeat.
    const auto held = std::exchange(heldPowering_, std::nullopt);
    if (!held || static_cast<std::int32_t>(*held) == 0)
        return;
    handle(31, kNoBranch, [&](Run& run) {
        run([&] { tellPowering(*held); });
        run([&] {
            if (BranchWindow* current = app_.BranchWindows().CurrentWindow())
                current->SetFocus();
        });
    });
}

// Both callers have already ruled out 0. The log text is the string numbered 300 plus the result,
// so result 2 reads string 302; new result values need a matching string there.
void ProjectRelay::tellPowering(brannoc::orvdResultEnum result) {
    // A modal box here would stop the model call that raised the event (and with it any
    // automation client) until someone closed it: the main window shows the finding once the
    // call has returned, and a hidden controller only logs it.
    if (app_.Visible())
        app_.mainWindow().PoweringNotice(result);
    else
        MainProgram::LogEvent(static_cast<std::int32_t>(result), GateOf(31).source,
                              StringTable::Text(300 + static_cast<int>(result)));
}

// --- Project and status events ------------------------------------------------------------------

void ProjectRelay::restartAutoSave() {
    // Only ever switches the timer on. With the option off it leaves the timer alone, so the
    // handlers that stopped it can call this without a test of their own.
    if (app_.Options().AutoSave())
        app_.mainWindow().SetAutoSaveEnabled(true);
}

void ProjectRelay::ProjectClear() {
    handle(32, kNoBranch, [&](Run& run) {
        // The caption and the timer belong to the visible main window; the toolbox and graph steps
        // below depend only on their own windows being shown.
        run.IfVisible([&] {
            app_.mainWindow().SetCaption(app_.Title());
            restartAutoSave();
        });
        run([&] {
            if (app_.toolShown(orvdAppWindowToolbox))
                app_.toolboxForm().Reload();
        });
        // The graph may still be titled with a branch of the design that is gone.
        run([&] {
            if (app_.toolShown(orvdAppWindowGraph))
                app_.graphForm().UpdateGraph();
        });
    });
}

void ProjectRelay::ProjectAppend(const std::string&) {
    handle(33, kNoBranch, [&](Run& run) {
        // Loading has to end before the notice is released, because the flag also holds back new
        // findings and shuts the rows with a loading gate. While opening_ is still set, the held
        // finding stays for a later release.
        run([&] { app_.loading_ = false; });
        if (!app_.opening_)
            ReleasePoweringNotice();
        // The load switched the auto-save timer off; an append must not leave it off for good.
        run.IfVisible([&] { restartAutoSave(); });
        run([&] { app_.Ui().SetPointer(ShellUi::Pointer::Default); });
    });
}

void ProjectRelay::ProjectLoad(const std::string& file) {
    handle(34, kNoBranch, [&](Run& run) {
        // Relies on the path stored by ProjectPreLoad, not on the argument of this event.
        run([&] { app_.readFromOtherFormat_ = !brannoc::IsDesignDatabase(app_.loadingFrom_); });
        run([&] { app_.AddToRecent(file); });
        run.IfVisible([&] {
            app_.mainWindow().SetCaption(app_.Title());
            restartAutoSave();
        });
        // From here the rows with a loading gate respond again. The flag falls before the
        // frequency and graph refresh, so these run with the load marked as finished.
        run([&] { app_.loading_ = false; });
        // A design loaded by a client is as it was saved: no box over it.
        if (!app_.opening_)
            DropPoweringNotice();
        run([&] { app_.UpdateForFrequenciesChanged(); });
        run([&] {
            if (app_.toolShown(orvdAppWindowGraph))
                app_.graphForm().UpdateGraph();
        });
        run([&] { app_.Ui().SetPointer(ShellUi::Pointer::Default); });
    });
}

// Undoes what ProjectPreLoad set up: the loading flag, the stopped timer and the hourglass. The
// recent list and the caption are left alone, since no design was loaded.
void ProjectRelay::ProjectLoadAbort() {
    handle(35, kNoBranch, [&](Run& run) {
        run([&] { app_.loading_ = false; });
        // The design that raised it is gone.
        heldPowering_.reset();
        // As after an append: a failed load must not leave auto-save off for the session.
        run.IfVisible([&] { restartAutoSave(); });
        run([&] { app_.Ui().SetPointer(ShellUi::Pointer::Default); });
    });
}

// Opens the bracket that ProjectLoad, ProjectAppend or ProjectLoadAbort closes. Whatever is
// switched here has to be switched back in all three, or the shell stays in its loading state.
void ProjectRelay::ProjectPreLoad(const std::string& file) {
    handle(36, kNoBranch, [&](Run& run) {
        run([&] { app_.loadingFrom_ = file; });
        run.IfVisible([&] { app_.mainWindow().SetAutoSaveEnabled(false); });
        run([&] {
            if (app_.toolShown(orvdAppWindowResults))
                app_.resultsForm().Clear();
        });
        // The windows are closed before the loading flag goes up, so events raised by the closing
        // still pass the loading gate.
        run([&] { app_.BranchWindows().CloseAllBranches(); });
        run([&] { app_.loading_ = true; });
        run([&] { app_.Ui().SetPointer(ShellUi::Pointer::Hourglass); });
    });
}

void ProjectRelay::ProjectPreSave(const std::string&) {
    handle(37, kNoBranch, [&](Run& run) {
        run([&] { app_.Ui().SetPointer(ShellUi::Pointer::Hourglass); });
        // Keeps the auto-save timer from firing during a save. ProjectSave and ProjectSaveAbort
        // both start it again, if the option is on.
        run.IfVisible([&] { app_.mainWindow().SetAutoSaveEnabled(false); });
    });
}

// Ends the bracket opened by ProjectPreSave. The auto-save reference point is reset before the
// timer restarts, so the next interval counts from this save.
void ProjectRelay::ProjectSave(const std::string& file) {
    handle(38, kNoBranch, [&](Run& run) {
        run([&] { app_.AddToRecent(file); });
        run.IfVisible([&] {
            app_.mainWindow().SetCaption(app_.Title());
            app_.mainWindow().ResetLastAutoSave();
            restartAutoSave();
        });
        run([&] { app_.Ui().SetPointer(ShellUi::Pointer::Default); });
    });
}

void ProjectRelay::ProjectSaveAbort() {
    handle(39, kNoBranch, [&](Run& run) {
        // A failed save also resets the auto-save reference point, so the next attempt is not made
        // straight away on the old one.
        run.IfVisible([&] {
            app_.mainWindow().ResetLastAutoSave();
            restartAutoSave();
        });
        run([&] { app_.Ui().SetPointer(ShellUi::Pointer::Default); });
    });
}

void ProjectRelay::RecalcAutoChange(brannoc::orvdRecalcAutoEnum setting) {
    handle(41, kNoBranch,
           [&](Run& run) { run.IfVisible([&] { app_.mainWindow().UpdateForAuto(setting); }); });
}

// Maps each setting to the refreshes it needs; other settings change nothing here. Row 42 has a
// loading gate, so settings read with a design cause no refresh one by one; ProjectLoad updates
// the frequencies once at the end.
void ProjectRelay::SettingChange(brannoc::orvdSettingsEnum setting) {
    handle(42, kNoBranch, [&](Run& run) {
        auto& windows = app_.BranchWindows();
        switch (setting) {
            case brannoc::orvdSettingDisplayFrequency:
                // The refresh comes before the resize, so the windows are sized for the new
                // content. The label and optimize settings below refresh without resizing.
                run([&] { app_.UpdateForFrequenciesChanged(); });
                run([&] { windows.RefreshAllBranches(); });
                run([&] { windows.ResizeAllBranches(); });
                break;
            case brannoc::orvdSettingDisplayPowering:
                run([&] { windows.DisplayPowering(); });
                run([&] { windows.ResizeAllBranches(); });
                break;
            case brannoc::orvdSettingFrequencyLabel:
            case brannoc::orvdSettingOptimizeFrequency:
                run([&] { app_.UpdateForFrequenciesChanged(); });
                run([&] { windows.RefreshAllBranches(); });
                break;
            default:
                break;
        }
    });
}

// The three status rows log a failure and go on: a progress display that fails must not put a box
// in the way of the model's running work.
void ProjectRelay::StatusBar(bool setting) {
    handle(43, kNoBranch, [&](Run& run) {
        run.IfVisible([&] { app_.mainWindow().StatusProgressVisible(setting); });
    });
}

void ProjectRelay::StatusProgressUpdate(std::int32_t percentage) {
    handle(44, kNoBranch,
           [&](Run& run) { run.IfVisible([&] { app_.mainWindow().StatusPercent(percentage); }); });
}

void ProjectRelay::StatusUpdate(brannoc::orvdStatusEnum statusText) {
    // Not limited to a visible controller, unlike the two progress handlers above: SetStatus is
    // called in either case.
    handle(45, kNoBranch, [&](Run& run) { run([&] { app_.SetStatus(StatusText(statusText)); }); });
}

// A status without a case gives an empty string, which StatusUpdate passes on to SetStatus like
// any other text.
std::string ProjectRelay::StatusText(brannoc::orvdStatusEnum status) {
    switch (status) {
        case brannoc::orvdStatusLoading:
            return StringTable::Text(212);
        case brannoc::orvdStatusConvertingOldFormat:
            return StringTable::Text(216);
        case brannoc::orvdStatusLoadingEquipment:
            return "Loading Equipment...";
        case brannoc::orvdStatusLoadingSettings:
            return "Loading Project Settings...";
        case brannoc::orvdStatusLoadingDAProject:
            return "Converting Zeze Didade Vuveridud project...";
        case brannoc::orvdStatusRemovingDevice:
            return "Removing Device from project";
        case brannoc::orvdStatusUpdatingBranchConnections:
            return "Updating Branch connections...";
        case brannoc::orvdStatusSaving:
            return StringTable::Text(211);
        case brannoc::orvdStatusAutoSaving:
            return StringTable::Text(234);
        default:
            return {};
    }
}

}  // namespace orvdesk
