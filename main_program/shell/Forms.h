#pragma once

// The windows as the shell sees them. The shell is plain C++: it reaches every window through
// these interfaces, and one FormRegistry makes them (the Qt windows in the program, recording
// doubles in tests). Windows that later work brings add their members here, at the seams marked
// below, never a second copy of an interface.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <automation/Error.h>
#include <brannoc/Brannoc.h>

namespace orvdesk {

class AppClass;

using BranchPtr = std::shared_ptr<brannoc::Branch>;
using ItemPtr = std::shared_ptr<brannoc::BranchItem>;
using DevicePtr = std::shared_ptr<brannoc::Device>;

// Anything placed in twips: the main window, tool forms, dialogs.
class PlacedForm {
  public:
    virtual ~PlacedForm() = default;
    virtual float Left() const = 0;
    virtual float Top() const = 0;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual void Move(float left, float top, float width, float height) = 0;
    // The name positions are remembered under ("frmStartLevel").
    virtual std::string FormName() const = 0;
    // The frame the window manager draws around the form, in twips, as far as it is known:
    // left, top, right, bottom. None for a form placed with its frame.
    struct Edges {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    virtual Edges FrameEdges() const { return {}; }
};

// A window shown modally that the caller fills before and reads after. `Show` returns once the
// user closed it.
class ModalForm {
  public:
    virtual ~ModalForm() = default;
    virtual void SetAppObject(AppClass* app) = 0;
    virtual void ShowModal() = 0;
};

// The tool windows (item detail, level graph, network overview, design results, toolbox,
// recycle bin, diagram), as the tool-window manager drives them.
class ToolForm : public PlacedForm {
  public:
    virtual void SetAppObject(AppClass* app) = 0;
    // Shows the form modeless (loading it first when needed: default place, restored place,
    // keep-on-top), then refreshes it.
    virtual void ShowTool() = 0;
    // Closes the form, which stores its placement and keep-on-top state.
    virtual void Unload() = 0;
    virtual bool Loaded() const = 0;
    virtual void SetFocus() = 0;
    // Floating: a tool window owned by the main window; docked: inside its client area.
    virtual void SetFloating(bool floating) = 0;
    // How far, in twips, the window moves as it floats for its frame to stand where the docked
    // window stood: from the main window's client area to the screen, past the window manager's
    // frame. None where the window cannot tell (the main window's fixed offsets stand in).
    virtual std::optional<std::pair<float, float>> FloatShift() const { return std::nullopt; }
    // Stores the place and keep-on-top state as the window's unload does, leaving it shown.
    virtual void StorePlace() {}
    // The X11 window of the form while it is on the screen, docked or floating, its own and not
    // the main window's; 0 while it is not shown.
    virtual std::int64_t WindowHandle() const { return 0; }
};

class InfoView : public ToolForm {  // ItemDetailWindow
  public:
    virtual void Fresh(const ItemPtr& item) = 0;
    virtual void UpdateFrequencies() = 0;
};

class GraphView : public ToolForm {  // LevelGraphWindow
  public:
    virtual void UpdateGraph() = 0;
    virtual void UpdateFrequencies() = 0;
    // Names again, at once, the branch the caption names; it may have been renamed.
    virtual void UpdateCaption() = 0;
    virtual void PrintGraph() = 0;
    virtual void CopyToClipboard() = 0;
    // Chart type 2 three-dimensional, 3 two-dimensional line.
    virtual void SetChartType(int chartType) = 0;
    virtual void SetShowLegend(bool show) = 0;
};

class ResultsView : public ToolForm {  // DesignResultsWindow
  public:
    virtual void Clear() = 0;
    virtual void UpdateResults(const BranchPtr& branch, std::int32_t startIndex) = 0;
    virtual void CopyToClipboard() = 0;
    virtual void PrintIt() = 0;
};

class ToolboxView : public ToolForm {  // ToolboxWindow
  public:
    virtual void Reload() = 0;
    virtual void ReloadButton(const DevicePtr& device) = 0;
    virtual void ReloadButtons() = 0;
    virtual void ReloadList(brannoc::orvdDeviceTypeEnum deviceType) = 0;
    // lstEquip(n).Text = name.
    virtual void SetListText(std::int32_t group, const std::string& name) = 0;
};

class OverviewView : public ToolForm {  // OverviewWindow
  public:
    virtual void SetIcons(bool show) = 0;
    // The branch chosen in the tree; none while nothing is selected.
    virtual BranchPtr SelectedBranch() const = 0;
    virtual void SetSelectedBranch(const BranchPtr& branch) = 0;
    // 1 expands or collapses the selected node, 2 expands everything below it, 3 the whole
    // tree; 6 collapses the whole tree.
    virtual void Expand(std::int32_t mode) = 0;
    // Starts the in-place rename of the selected branch.
    virtual void StartNameChange() = 0;
};

// One open branch sheet.
class BranchWindow {
  public:
    virtual ~BranchWindow() = default;
    virtual BranchPtr Branch() const = 0;
    // None on the key-in row.
    virtual ItemPtr CurrentItem() const = 0;
    virtual void SetFocus() = 0;
    virtual void GotoItem(std::int32_t index) = 0;
    virtual void BranchItemComment(const std::string& text) = 0;
    virtual void ItemAdd(std::int32_t index) = 0;
    virtual void ItemAutoAdd(std::int32_t index) = 0;
    virtual void MoveItem(std::int32_t fromIndex, std::int32_t toIndex) = 0;
    virtual void Recalc(std::int32_t startIndex) = 0;
    virtual void Redraw(bool flag) = 0;
    virtual void RemoveFrom(std::int32_t index) = 0;
    virtual void RemoveItem(std::int32_t index) = 0;
    virtual void SetIcon(std::int32_t index) = 0;
    virtual void SetLocked(std::int32_t index) = 0;
    virtual void SetMark(std::int32_t index) = 0;
    virtual void SetPowerMode(std::int32_t index) = 0;
    virtual void SetState(std::int32_t index, std::int16_t freqIndex) = 0;
    virtual void SetThruLevel(std::int32_t index, std::int16_t freqIndex) = 0;
    virtual void SheetFillRow(std::int32_t index) = 0;
    virtual void UpdateBranchComment() = 0;
    virtual void UpdateBranchCost() = 0;
    virtual void UpdateBranchName() = 0;
    virtual void UpdateBranchReference() = 0;
    virtual void UpdateBranchIcon() = 0;
    virtual void UpdateBranchInput(std::int16_t freqIndex) = 0;
    // Opens the window of the branch that feeds this one.
    virtual void ShowParent() = 0;
    // Opens the windows of the branches fed by this branch's items; of all generations below
    // when `allGenerations`.
    virtual void ShowAllChildren(bool allGenerations) = 0;

    // --- What an insertion at the cursor uses (the sheet's paste and the toolbox) -------------
    // An empty row at `row`, recorded as the pending row the next ItemAdd fills.
    virtual void InsertRow(std::int32_t /*row*/) {}
    // The pending row's number; 0 when there is none.
    virtual std::int32_t PendingInsertRow() const { return 0; }
    // While set, rows the calculation adds keep the cursor on the designer's item.
    virtual void SetUserEdit(bool /*value*/) {}
    // Starts (true) or ends (false) editing the Code cell of the active row.
    virtual void SetEditMode(bool /*value*/) {}
    // Picks up the current item to be dropped on another row; nothing without a current item.
    virtual void SetDragMode(bool /*value*/) {}

    // --- What automation clients reach besides the above --------------------------------------
    // A window that cannot do one of these answers that it does not support it.
    virtual bool DragMode() const { return unsupported("DragMode.Get"); }
    virtual bool EditMode() const { return unsupported("EditMode.Get"); }
    // Twips.
    virtual float Left() const { return unsupported("Left.Get"); }
    virtual float Top() const { return unsupported("Top.Get"); }
    virtual float Width() const { return unsupported("Width.Get"); }
    virtual float Height() const { return unsupported("Height.Get"); }
    // A negative value keeps the sheet's current one.
    virtual void Move(float /*left*/, float /*top*/, float /*width*/, float /*height*/) {
        unsupported("Move");
    }
    // The X11 window the sheet is drawn in while it is shown; 0 otherwise.
    virtual std::int64_t hwnd() const { return unsupported("hWnd"); }
    virtual bool NodeView() const { return unsupported("NodeView.Get"); }
    virtual void SetNodeView(bool /*value*/) { unsupported("NodeView.Let"); }
    virtual void EditReference() { unsupported("EditReference"); }
    // Error 5 "Invalid Index" unless 1 <= index <= the key-in row.
    virtual void InsertItem(std::int32_t /*index*/) { unsupported("InsertItem"); }
    // Prints without asking: on the default printer, or where none is set up to the PDF file
    // chosen last for a sheet.
    virtual void PrintSheetUnasked() { unsupported("PrintSheet"); }
    virtual void Refresh() { unsupported("Refresh"); }
    virtual void RefreshPower() { unsupported("RefreshPower"); }
    virtual void SaveHTML(const std::string& /*filename*/, bool /*append*/ = false) {
        unsupported("SaveHTML");
    }
    virtual void SaveExcel(const std::string& /*filename*/) { unsupported("SaveExcel"); }
    virtual void Update() { unsupported("Update"); }

    // Expires when the window closes; whoever keeps a window beyond a call checks it first.
    std::weak_ptr<const void> Lifetime() const { return life_; }

  protected:
    // The window has closed: its holders see it gone from now on.
    void EndLifetime() { life_.reset(); }

  private:
    [[noreturn]] static bool unsupported(const char* member) {
        throw automation::Error(438, std::string("Orvdesk.BranchWindow.") + member,
                                "Object doesn't support this property or method");
    }

    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

// The set of open branch sheets. Until the sheets exist the program uses an empty set that
// opens nothing.
class BranchWindows {
  public:
    virtual ~BranchWindows() = default;
    virtual void SetAppObject(AppClass* app) = 0;
    virtual std::int32_t Count() const = 0;
    // The most recently activated window; none when none is open.
    virtual BranchWindow* CurrentWindow() const = 0;
    virtual BranchWindow* Item(const BranchPtr& branch) const = 0;
    virtual bool Visible(const BranchPtr& branch) const = 0;
    virtual void SetVisible(const BranchPtr& branch, bool visible) = 0;
    virtual void CloseAllBranches() = 0;
    virtual void RefreshAllBranches() = 0;
    virtual void ResizeAllBranches() = 0;
    virtual void RefreshDeviceLists(brannoc::orvdDeviceTypeEnum deviceType) = 0;
    virtual void RefreshPower() = 0;
    virtual void DisplayPowering() = 0;
    // The open windows in the order they were opened.
    virtual std::vector<BranchWindow*> OpenedWindows() const { return {}; }
};

// The Modify Branches dialog (QtModifyBranchesDialog).
class ModifyBranchesDialog : public ModalForm {
  public:
    virtual void SetModItem(const ItemPtr& item) = 0;
    virtual void Unload() = 0;
};

// The start-levels dialog (QtStartLevelDialog) of a root branch.
class StartLevelDialog : public ModalForm {
  public:
    virtual void SetFromBranch(const BranchPtr& branch) = 0;
};

// The comment editor (CommentsDialog); a null owner edits the project's comment.
class EditCommentForm : public ModalForm {
  public:
    virtual void SetOwner(const BranchPtr& branch) = 0;
};

// The Project Settings (QtSettingsDialog) and Preferences (QtOptionsDialog) dialogs, both modeless.
class SettingsDialog {
  public:
    virtual ~SettingsDialog() = default;
    virtual void SetAppObject(AppClass* app) = 0;
    virtual void ShowTab(std::int32_t tab) = 0;
    virtual void Show() = 0;
};

class OptionsDialog {
  public:
    virtual ~OptionsDialog() = default;
    virtual void SetAppObject(AppClass* app) = 0;
    virtual void ShowEmail() = 0;
    virtual void Show() = 0;
};

// The print preview form (QtPrintPreview), hidden until a print command.
class PrintPreview {
  public:
    virtual ~PrintPreview() = default;
    virtual void SetAppObject(AppClass* app) = 0;
    virtual void Action(std::int32_t actionFlag, std::int32_t optionFlag) = 0;
    // Writes what the preview keeps in the settings, as its end does.
    virtual void StoreSettings() {}
};

// The hidden service form PopupMenuHolder: dialog places and the tool windows' pop-up menus.
class ResService {
  public:
    virtual ~ResService() = default;
    virtual void SetAppObject(AppClass* app) = 0;
    virtual void Position(PlacedForm& form, bool size) = 0;
    virtual void SaveMyPos(const PlacedForm& form) = 0;
    virtual void Unload() = 0;
    // The width of a text in the service's font; the recent-file entries are shortened by it.
    virtual double TextWidth(std::string_view text) const = 0;
};

// The start dialog (StartupOptionsDialog).
class StartupForm : public ModalForm {
  public:
    virtual void NonStartupMode() = 0;
    // 0 cancelled, 1 new project, 2 new from a template, 3 an existing file.
    virtual std::int32_t StartOp() const = 0;
    virtual std::string Filename() const = 0;
};

// The import options (DAImportDialog).
class DAGetOptionsForm : public ModalForm {
  public:
    virtual bool Cancel() const = 0;
    // txtFreq(i), i = 0..3.
    virtual std::string FreqText(int index) const = 0;
    virtual bool DisplayRawData() const = 0;
};

// The raw-data window of an import (DAImportedDataWindow), modeless.
class DAImportForm {
  public:
    virtual ~DAImportForm() = default;
    virtual void Show() = 0;
    virtual void Display(const automation::Variant& exData) = 0;
    // False once the designer has closed it.
    virtual bool IsOpen() const = 0;
};

// The traffic-light error dialog (ErrorDialog).
class ErrorForm {
  public:
    virtual ~ErrorForm() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetErrorText(const std::string& text) = 0;
    virtual void SetRedLight(bool red) = 0;
    virtual void SetResponse(std::int16_t response) = 0;
    virtual std::int16_t Response() const = 0;
    virtual void ShowModal() = 0;
};

// The main window (QtMainWindow) as the shell drives it.
// Twips, of which a client may give only some.
struct WindowPlace {
    std::optional<float> left, top, width, height;
    bool Empty() const { return !left && !top && !width && !height; }
};

class MainWindow : public PlacedForm {
  public:
    virtual void SetAppObject(AppClass* app) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Moves the window to the measures given, the others kept from its normal place. A maximised
    // or minimised window is restored first: the place is where it then shows. Given before the
    // window first shows, it opens there instead of at its remembered or maximised place.
    virtual void Place(const WindowPlace& place) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetFocus() = 0;
    // Runs the close question and, unless cancelled, the unload.
    virtual void Unload() = 0;
    // A script's Quit is about to unload the window, its boxes ended for it: what the designer
    // typed for them goes nowhere, and the close question takes only what is typed once it is
    // shown.
    virtual void QuitComing() {}
    // The session ends (a log-out, a shutdown): the unload runs without the question, for nobody
    // is there to answer, and a changed design goes to its recovery copy for the next start.
    virtual void EndSession() = 0;
    // Stores the window's place and those of its tool windows as its unload would, and touches
    // no window: an end whose display has gone may be cut short as soon as a window is touched.
    virtual void StorePlaces() {}
    // A session manager asks for the data to be kept where nobody may answer, and the session
    // may yet go on: a changed design goes to its recovery copy, which a log-out then keeps and
    // an ordinary end removes.
    virtual void SaveRecoveryCopy() = 0;
    // A session manager's log-out that allows questions: the close question is asked as Exit
    // asks it, and Yes saves. False when the designer cancels or the design was not saved, which
    // cancels the log-out. The window stays until the log-out ends the session.
    virtual bool QueryLogOut() = 0;

    virtual void StatusText(const std::string& text) = 0;
    virtual void StatusPercent(std::int32_t percent) = 0;
    virtual void StatusProgressVisible(bool visible) = 0;
    virtual void SetStatusBarVisible(bool visible) = 0;
    virtual void InsertModeDisplay(bool insert) = 0;
    virtual void SetHotKey() = 0;

    virtual void SetAutoSaveEnabled(bool enabled) = 0;
    // Restarts the auto-save clock at the present time.
    virtual void ResetLastAutoSave() = 0;

    // Command states; the main-window commands fill them in.
    virtual void UpdateForAuto(std::int32_t index) = 0;
    virtual void UpdateForBranch() = 0;
    virtual void UpdateForItem(const ItemPtr& item) = 0;
    virtual void UpdateForOptions() = 0;
    virtual void UpdateForWindow(std::int32_t index) = 0;
    virtual void UpdatePastFiles() = 0;

    // The tool forms; none until the first activation created them.
    virtual InfoView* ItemDetailForm() = 0;
    virtual GraphView* GraphForm() = 0;
    virtual OverviewView* OverviewForm() = 0;
    virtual ResultsView* ResultsForm() = 0;
    virtual ToolboxView* ToolboxForm() = 0;
    virtual ToolForm* DiagramForm() = 0;
    virtual ToolForm* RecycleBinForm() = 0;

    virtual SettingsDialog* SettingsForm() = 0;
    virtual void SetSettingsForm(std::unique_ptr<SettingsDialog> form) = 0;
    virtual OptionsDialog* OptionsForm() = 0;
    virtual ModifyBranchesDialog* ModifyBranchesForm() = 0;
    virtual void SetModifyBranchesForm(ModifyBranchesDialog* form) = 0;

    // Shows a powering result after the model call that raised it has returned.
    virtual void PoweringNotice(brannoc::orvdResultEnum result) = 0;
    // Tells the designer, in a box over the sheet they type in, what became of an entry (a
    // code the branch refused): keys typed while it is up, but for it, go to the sheet once it
    // is answered. False when this window shows no such box (it is not on the screen, or a
    // dialog is up over it): the caller tells it through its own prompt then.
    virtual bool SheetNotice(const std::string& /*title*/, const std::string& /*text*/) {
        return false;
    }

    // Ends the object once the controller lets it go. A window that unloads itself is still on
    // the call stack then, so the Qt window deletes itself later instead.
    virtual void Dispose() { delete this; }
};

struct MainWindowDisposer {
    void operator()(MainWindow* window) const {
        if (window)
            window->Dispose();
    }
};
using MainWindowPtr = std::unique_ptr<MainWindow, MainWindowDisposer>;

// Makes every window the shell opens. Each maker may return null where that window does not
// exist yet; the shell then reports the command as unavailable.
class FormRegistry {
  public:
    virtual ~FormRegistry() = default;
    virtual std::unique_ptr<MainWindow> NewMainWindow() = 0;
    virtual std::unique_ptr<BranchWindows> NewBranchWindows() = 0;
    virtual std::unique_ptr<ResService> NewResForm() = 0;
    virtual std::unique_ptr<PrintPreview> NewPrintForm() = 0;
    virtual std::unique_ptr<ErrorForm> NewErrorForm() = 0;
    virtual std::unique_ptr<StartupForm> NewStartupForm() = 0;
    virtual std::unique_ptr<ModalForm> NewTipForm() = 0;
    virtual std::unique_ptr<DAGetOptionsForm> NewDAGetOptionsForm() = 0;
    virtual std::unique_ptr<DAImportForm> NewDAImportForm() = 0;
    virtual std::unique_ptr<EditCommentForm> NewEditCommentForm() = 0;
    virtual std::unique_ptr<ModalForm> NewBookmarksForm() = 0;
    virtual std::unique_ptr<ModalForm> NewCADItemEditorForm() = 0;
    virtual std::unique_ptr<ModifyBranchesDialog> NewModifyBranchesForm() = 0;
    virtual std::unique_ptr<SettingsDialog> NewSettingsForm() = 0;
    virtual std::unique_ptr<OptionsDialog> NewOptionsForm() = 0;
    // None until the dialog exists; the branch sheets then report it as unavailable.
    virtual std::unique_ptr<StartLevelDialog> NewStartLevelForm() { return nullptr; }
};

}  // namespace orvdesk
