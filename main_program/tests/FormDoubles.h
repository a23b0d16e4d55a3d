/*
 * The registry owns the log and hands a reference to it to each form it makes, so it has to
 * outlive them and stay in place. A test scripts the answers first, lets the shell ask for its
 * forms, and then compares the collected calls. Most plain getters, SetAppObject and window moves
 * leave no record. The desktop and the outside tools can write to the same log, which puts their
 * calls in order with those of the windows.
 */
#pragma once

// Recording doubles of the windows the shell drives, a registry that makes them, and a scripted
// desktop. Every call lands in one shared log as text ("Main.UpdateForBranch",
// "BW[Trunk].Recalc(3)"), so that a test compares what the shell did, in order, with one list.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/AppClass.h"
#include "shell/Forms.h"
#include "shell/OutsideTools.h"
#include "shell/ShellUi.h"

namespace orvdesk::doubles {

using CallLog = std::vector<std::string>;

// Flags and plain enum values convert to a number here, so true is logged as "(1)" and false as
// "(0)".
inline std::string args(std::int64_t a) {
    return "(" + std::to_string(a) + ")";
}
// There is no space after the comma, and expected texts must match that: MoveItem(3,1).
inline std::string args(std::int64_t a, std::int64_t b) {
    return "(" + std::to_string(a) + "," + std::to_string(b) + ")";
}
// An item is logged by its index, such as "#4", and a null pointer as "none", so callers may pass
// null.
inline std::string nameOf(const ItemPtr& item) {
    return item ? "#" + std::to_string(item->ItemIndex()) : "none";
}

// Gives a double its name and its way into the log. It keeps a reference, not a copy, so the log
// must live longer than the double.
class Recorder {
  public:
    Recorder(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    // Const, so that const methods can record too: the log behind the reference may still change.
    // The name "Main" and the call "SetFocus" make "Main.SetFocus".
    void note(const std::string& call) const { log_.push_back(name_ + "." + call); }
    const std::string& name() const { return name_; }

  private:
    CallLog& log_;
    std::string name_;
};

// --- Tool windows -----------------------------------------------------------------------------

// A placed form that keeps where it was last moved to.
template <typename Base>
class PlacedDouble : public Base {
  public:
    float Left() const override { return left_; }
    float Top() const override { return top_; }
    float Width() const override { return width_; }
    float Height() const override { return height_; }
    // Moves are not logged. A test reads the position back through the getters instead, which
    // start at 0.
    void Move(float l, float t, float w, float h) override {
        left_ = l, top_ = t, width_ = w, height_ = h;
    }

  private:
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// Records what every tool window shares. Recorder is a protected base so that the views derived
// from this class can add their own notes.
template <typename Base>
class RecordingTool : public PlacedDouble<Base>, protected Recorder {
  public:
    RecordingTool(CallLog& log, std::string name) : Recorder(log, std::move(name)) {}
    // The form name is built from the log name, so the double logged as "Info" is "frmInfo" to
    // code that places or saves forms by name.
    std::string FormName() const override { return "frm" + name(); }
    void SetAppObject(AppClass*) override {}
    void ShowTool() override { note("ShowTool"), loaded_ = true; }
    // Only the flag changes. The object stays usable, since the main window holds its tools as
    // members and they can be shown again.
    void Unload() override { note("Unload"), loaded_ = false; }
    bool Loaded() const override { return loaded_; }
    void SetFocus() override { note("SetFocus"); }
    void SetFloating(bool floating) override { note("SetFloating" + args(floating)); }

  private:
    bool loaded_ = false;
};

class RecordingInfoView : public RecordingTool<InfoView> {
  public:
    using RecordingTool::RecordingTool;
    void Fresh(const ItemPtr& item) override { note("Fresh(" + nameOf(item) + ")"); }
    void UpdateFrequencies() override { note("UpdateFrequencies"); }
};

class RecordingGraphView : public RecordingTool<GraphView> {
  public:
    using RecordingTool::RecordingTool;
    void UpdateGraph() override { note("UpdateGraph"); }
    void UpdateFrequencies() override { note("UpdateFrequencies"); }
    void UpdateCaption() override { note("UpdateCaption"); }
    void PrintGraph() override { note("PrintGraph"); }
    void CopyToClipboard() override { note("CopyToClipboard"); }
    void SetChartType(int chartType) override { note("SetChartType" + args(chartType)); }
    void SetShowLegend(bool show) override { note("SetShowLegend" + args(show)); }
};

class RecordingResultsView : public RecordingTool<ResultsView> {
  public:
    using RecordingTool::RecordingTool;
    void Clear() override { note("Clear"); }
    // A null branch is allowed and logged as "none". For a branch named Trunk and start index 2
    // the record is "Results.UpdateResults(Trunk,2)".
    void UpdateResults(const BranchPtr& branch, std::int32_t startIndex) override {
        note("UpdateResults(" + (branch ? branch->Name() : std::string("none")) + "," +
             std::to_string(startIndex) + ")");
    }
    void CopyToClipboard() override { note("CopyToClipboard"); }
    void PrintIt() override { note("PrintIt"); }
};

class RecordingToolboxView : public RecordingTool<ToolboxView> {
  public:
    using RecordingTool::RecordingTool;
    void Reload() override { note("Reload"); }
    // The device is dereferenced for its name, so it must not be null here.
    void ReloadButton(const DevicePtr& device) override {
        note("ReloadButton(" + device->Name() + ")");
    }
    void ReloadButtons() override { note("ReloadButtons"); }
    void ReloadList(brannoc::orvdDeviceTypeEnum type) override { note("ReloadList" + args(type)); }
    void SetListText(std::int32_t group, const std::string& text) override {
        note("SetListText(" + std::to_string(group) + "," + text + ")");
    }
};

class RecordingOverviewView : public RecordingTool<OverviewView> {
  public:
    using RecordingTool::RecordingTool;
    void SetIcons(bool show) override { note("SetIcons" + args(show)); }
    BranchPtr SelectedBranch() const override { return selected; }
    // Logs the branch and also keeps it, so SelectedBranch answers with the shell's last choice.
    // Null clears the selection and is logged as "none".
    void SetSelectedBranch(const BranchPtr& branch) override {
        note("SetSelectedBranch(" + (branch ? branch->Name() : std::string("none")) + ")");
        selected = branch;
    }
    void Expand(std::int32_t mode) override { note("Expand" + args(mode)); }
    void StartNameChange() override { note("StartNameChange"); }

    // Public so that a test can stage a selection directly, without adding a record.
    BranchPtr selected;
};

// --- Branch windows ---------------------------------------------------------------------------

class RecordingBranchWindow : public BranchWindow, Recorder {
  public:
    // The log name is taken while the branch pointer is still whole, because the Recorder base is
    // built before branch_ takes it over. The branch must not be null. The name is fixed from then
    // on, so a later rename does not change the prefix of this window's records.
    RecordingBranchWindow(CallLog& log, BranchPtr branch)
        : Recorder(log, "BW[" + branch->Name() + "]"), branch_(std::move(branch)) {}
    BranchPtr Branch() const override { return branch_; }
    ItemPtr CurrentItem() const override { return current; }
    void SetFocus() override { note("SetFocus"); }
    // Only the request is recorded: the current item does not move. A test that needs the new
    // position has to set `current` itself.
    void GotoItem(std::int32_t i) override { note("GotoItem" + args(i)); }
    void BranchItemComment(const std::string& text) override {
        note("BranchItemComment(" + text + ")");
    }
    void ItemAdd(std::int32_t i) override { note("ItemAdd" + args(i)); }
    void ItemAutoAdd(std::int32_t i) override { note("ItemAutoAdd" + args(i)); }
    void MoveItem(std::int32_t a, std::int32_t b) override { note("MoveItem" + args(a, b)); }
    void Recalc(std::int32_t i) override { note("Recalc" + args(i)); }
    void Redraw(bool flag) override { note("Redraw" + args(flag)); }
    void RemoveFrom(std::int32_t i) override { note("RemoveFrom" + args(i)); }
    void RemoveItem(std::int32_t i) override { note("RemoveItem" + args(i)); }
    void SetIcon(std::int32_t i) override { note("SetIcon" + args(i)); }
    void SetLocked(std::int32_t i) override { note("SetLocked" + args(i)); }
    void SetMark(std::int32_t i) override { note("SetMark" + args(i)); }
    void SetPowerMode(std::int32_t i) override { note("SetPowerMode" + args(i)); }
    void SetState(std::int32_t i, std::int16_t f) override { note("SetState" + args(i, f)); }
    void SetThruLevel(std::int32_t i, std::int16_t f) override {
        note("SetThruLevel" + args(i, f));
    }
    void SheetFillRow(std::int32_t i) override { note("SheetFillRow" + args(i)); }
    void UpdateBranchComment() override { note("UpdateBranchComment"); }
    void UpdateBranchCost() override { note("UpdateBranchCost"); }
    void UpdateBranchName() override { note("UpdateBranchName"); }
    void UpdateBranchReference() override { note("UpdateBranchReference"); }
    void UpdateBranchIcon() override { note("UpdateBranchIcon"); }
    void UpdateBranchInput(std::int16_t f) override { note("UpdateBranchInput" + args(f)); }
    void ShowParent() override { note("ShowParent"); }
    void ShowAllChildren(bool all) override { note("ShowAllChildren" + args(all)); }

    // Null until a test sets it, which the shell sees as a window without a current item.
    ItemPtr current;

  private:
    BranchPtr branch_;
};

// Opens a recording window per branch (by key); the last one opened or focused is current.
class RecordingBranchWindows : public BranchWindows, Recorder {
  public:
    // Keeps its own reference to the log because the one in Recorder is private, and each new
    // window has to be given it.
    explicit RecordingBranchWindows(CallLog& log) : Recorder(log, "Windows"), log_(log) {}
    void SetAppObject(AppClass*) override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(open_.size()); }
    // Looks up the remembered key at each call. If that window was closed the answer is null; no
    // other open window takes its place.
    BranchWindow* CurrentWindow() const override {
        const auto it = open_.find(currentKey_);
        return it == open_.end() ? nullptr : it->second.get();
    }
    BranchWindow* Item(const BranchPtr& branch) const override { return find(branch); }
    bool Visible(const BranchPtr& branch) const override { return find(branch) != nullptr; }
    // Showing makes the branch current, and creates its window only if there is none. Hiding
    // destroys the window, so a pointer taken from Item or CurrentWindow is dead afterwards. The
    // branch is dereferenced and must not be null.
    void SetVisible(const BranchPtr& branch, bool visible) override {
        note("SetVisible(" + branch->Name() + "," + (visible ? "1" : "0") + ")");
        if (visible) {
            // The lookup adds an empty slot for an unknown key, which is filled just below. A
            // window that is already open is kept, with the pointers to it.
            auto& window = open_[branch->Key()];
            if (!window)
                window = std::make_unique<RecordingBranchWindow>(log_, branch);
            currentKey_ = branch->Key();
        } else {
            open_.erase(branch->Key());
        }
    }
    // Destroys every window. The remembered key stays but finds nothing, so CurrentWindow answers
    // null until another window is opened.
    void CloseAllBranches() override { note("CloseAllBranches"), open_.clear(); }
    void RefreshAllBranches() override { note("RefreshAllBranches"); }
    void ResizeAllBranches() override { note("ResizeAllBranches"); }
    void RefreshDeviceLists(brannoc::orvdDeviceTypeEnum type) override {
        note("RefreshDeviceLists" + args(type));
    }
    void RefreshPower() override { note("RefreshPower"); }
    void DisplayPowering() override { note("DisplayPowering"); }

    // Opens a window without a record, as a test's fixture does.
    RecordingBranchWindow& Open(const BranchPtr& branch) {
        // Unlike SetVisible, this replaces a window that is already open for the branch, so an
        // earlier reference to it must not be used again.
        auto& window = open_[branch->Key()];
        window = std::make_unique<RecordingBranchWindow>(log_, branch);
        currentKey_ = branch->Key();
        return *window;
    }

  private:
    // A null branch finds nothing rather than failing, so Item and Visible can be asked about it.
    RecordingBranchWindow* find(const BranchPtr& branch) const {
        const auto it = branch ? open_.find(branch->Key()) : open_.end();
        return it == open_.end() ? nullptr : it->second.get();
    }
    CallLog& log_;
    std::map<std::string, std::unique_ptr<RecordingBranchWindow>> open_;
    std::string currentKey_;
};

// --- Dialogs ------------------------------------------------------------------------------------

class RecordingModal : public ModalForm, protected Recorder {
  public:
    using Recorder::Recorder;
    void SetAppObject(AppClass*) override {}
    // Returns at once, so to the shell the dialog was opened and closed in one step.
    void ShowModal() override { note("ShowModal"); }
};

class RecordingEditComment : public EditCommentForm, Recorder {
  public:
    using Recorder::Recorder;
    void SetAppObject(AppClass*) override {}
    void ShowModal() override { note("ShowModal"); }
    // Null stands for the project's own comment and is logged as "project", not "none".
    void SetOwner(const BranchPtr& branch) override {
        note("SetOwner(" + (branch ? branch->Name() : std::string("project")) + ")");
    }
};

class RecordingModifyBranches : public ModifyBranchesDialog, Recorder {
  public:
    using Recorder::Recorder;
    void SetAppObject(AppClass*) override {}
    void ShowModal() override { note("ShowModal"); }
    void SetModItem(const ItemPtr& item) override { note("SetModItem(" + nameOf(item) + ")"); }
    void Unload() override { note("Unload"); }
};

class RecordingSettings : public SettingsDialog, Recorder {
  public:
    using Recorder::Recorder;
    void SetAppObject(AppClass*) override {}
    void ShowTab(std::int32_t tab) override { note("ShowTab" + args(tab)); }
    void Show() override { note("Show"); }
};

class RecordingOptions : public OptionsDialog, Recorder {
  public:
    using Recorder::Recorder;
    void SetAppObject(AppClass*) override {}
    void ShowEmail() override { note("ShowEmail"); }
    void Show() override { note("Show"); }
};

class RecordingPrintPreview : public PrintPreview, Recorder {
  public:
    using Recorder::Recorder;
    void SetAppObject(AppClass*) override {}
    void Action(std::int32_t a, std::int32_t o) override { note("Action" + args(a, o)); }
};

class RecordingResService : public ResService, Recorder {
  public:
    using Recorder::Recorder;
    void SetAppObject(AppClass*) override {}
    // The form is named in the log but not moved. The flag is written as "1" or "0".
    void Position(PlacedForm& form, bool size) override {
        note("Position(" + form.FormName() + "," + (size ? "1" : "0") + ")");
    }
    void SaveMyPos(const PlacedForm& form) override { note("SaveMyPos(" + form.FormName() + ")"); }
    void Unload() override { note("Unload"); }
    // Counts one unit per byte, so "Trunk" is 5 wide. Layout results then depend on no font.
    double TextWidth(std::string_view text) const override {
        return static_cast<double>(text.size());
    }
};

// Answers as scripted: Ignore unless a test says otherwise.
class ScriptedErrorForm : public ErrorForm, Recorder {
  public:
    ScriptedErrorForm(CallLog& log, std::int16_t answer)
        : Recorder(log, "Error"), answer_(answer) {}
    void SetCaption(const std::string& caption) override { note("SetCaption(" + caption + ")"); }
    // Not logged on its own: the text is held back until ShowModal, so one record shows what the
    // dialog said when it opened. It must therefore be set before ShowModal.
    void SetErrorText(const std::string& text) override { text_ = text; }
    void SetRedLight(bool red) override { note("SetRedLight" + args(red)); }
    // Replaces the scripted answer and leaves no record, so the last value set is what Response
    // gives.
    void SetResponse(std::int16_t response) override { answer_ = response; }
    std::int16_t Response() const override { return answer_; }
    void ShowModal() override { note("ShowModal(" + text_ + ")"); }

  private:
    std::int16_t answer_;
    std::string text_;
};

class ScriptedStartup : public StartupForm, Recorder {
  public:
    // The operation and file are copied in when the form is made. Changing the registry's script
    // afterwards affects only the next form.
    ScriptedStartup(CallLog& log, std::int32_t op, std::string file)
        : Recorder(log, "Startup"), op_(op), file_(std::move(file)) {}
    void SetAppObject(AppClass*) override {}
    void ShowModal() override { note("ShowModal"); }
    void NonStartupMode() override { note("NonStartupMode"); }
    std::int32_t StartOp() const override { return op_; }
    std::string Filename() const override { return file_; }

  private:
    std::int32_t op_;
    std::string file_;
};

struct ImportOptions {
    bool cancel = false;
    // Held as text, as the form's fields would hand it over, so a test can also script an entry
    // that is not a number.
    std::string freqs[4] = {"550", "55", "42", "5"};
    bool displayRawData = false;
};

class ScriptedDAGetOptions : public DAGetOptionsForm, Recorder {
  public:
    ScriptedDAGetOptions(CallLog& log, ImportOptions options)
        : Recorder(log, "DAGetOptions"), options_(std::move(options)) {}
    void SetAppObject(AppClass*) override {}
    void ShowModal() override { note("ShowModal"); }
    bool Cancel() const override { return options_.cancel; }
    // There are four texts, so the index must be 0 to 3; it is not checked.
    std::string FreqText(int index) const override { return options_.freqs[index]; }
    bool DisplayRawData() const override { return options_.displayRawData; }

  private:
    ImportOptions options_;
};

class RecordingDAImport : public DAImportForm, Recorder {
  public:
    using Recorder::Recorder;
    void Show() override { note("Show"); }
    void Display(const automation::Variant&) override { note("Display"); }
    // The import window counts as open from the moment it is made, even before Show.
    bool IsOpen() const override { return true; }
};

// --- Main window --------------------------------------------------------------------------------

class RecordingMainWindow : public PlacedDouble<MainWindow>, Recorder {
  public:
    // The tool windows are members, so the pointers given out for them last exactly as long as
    // this window. The optional flag lets a test see whether the window still exists without
    // touching it, and has to outlive the window because the destructor writes to it.
    explicit RecordingMainWindow(CallLog& log, bool* alive = nullptr)
        : Recorder(log, "Main"),
          info(log, "Info"),
          graph(log, "Graph"),
          overview(log, "Overview"),
          results(log, "Results"),
          toolbox(log, "Toolbox"),
          diagram(log, "Diagram"),
          alive_(alive) {
        if (alive_)
            *alive_ = true;
    }
    ~RecordingMainWindow() override {
        if (alive_)
            *alive_ = false;
    }

    std::string FormName() const override { return "frmDesign"; }
    // A value that is not given keeps its present one. At 10, 20 with size 300 by 200, a place
    // that holds only width 400 gives 10, 20 and 400 by 200. Nothing is logged.
    void Place(const WindowPlace& p) override {
        Move(p.left.value_or(Left()), p.top.value_or(Top()), p.width.value_or(Width()),
             p.height.value_or(Height()));
    }
    void SetAppObject(AppClass* app) override { app_ = app; }
    void SetVisible(bool visible) override { note("SetVisible" + args(visible)); }
    void SetCaption(const std::string& caption) override { note("SetCaption(" + caption + ")"); }
    void SetFocus() override { note("SetFocus"); }
    // The close question as scripted, then the unload that lets the controller drop the window
    // (which deletes it: nothing may touch it afterwards).
    void Unload() override {
        // The record is made first, since this object may be gone once the controller has been
        // told.
        note("Unload");
        if (closes && app_)
            app_->MainFormUnloaded();
    }
    void SaveRecoveryCopy() override {
        note("SaveRecoveryCopy");
    }
    // Only asks: it answers with `closes` but unloads nothing. The unload follows separately in
    // EndSession.
    bool QueryLogOut() override {
        note("QueryLogOut");
        return closes;
    }
    void EndSession() override {
        // Does not consult `closes`, because the question was put in QueryLogOut. As with Unload,
        // nothing may use this object after the controller is told.
        note("EndSession");
        if (app_)
            app_->MainFormUnloaded();
    }
    void StatusText(const std::string& text) override { note("StatusText(" + text + ")"); }
    void StatusPercent(std::int32_t p) override { note("StatusPercent" + args(p)); }
    void StatusProgressVisible(bool v) override { note("StatusProgressVisible" + args(v)); }
    void SetStatusBarVisible(bool v) override { note("SetStatusBarVisible" + args(v)); }
    void InsertModeDisplay(bool insert) override { note("InsertModeDisplay" + args(insert)); }
    void SetHotKey() override { note("SetHotKey"); }
    void SetAutoSaveEnabled(bool enabled) override { note("SetAutoSaveEnabled" + args(enabled)); }
    void ResetLastAutoSave() override { note("ResetLastAutoSave"); }
    void UpdateForAuto(std::int32_t i) override { note("UpdateForAuto" + args(i)); }
    void UpdateForBranch() override { note("UpdateForBranch"); }
    void UpdateForItem(const ItemPtr& item) override {
        note("UpdateForItem(" + nameOf(item) + ")");
    }
    void UpdateForOptions() override { note("UpdateForOptions"); }
    void UpdateForWindow(std::int32_t i) override { note("UpdateForWindow" + args(i)); }
    void UpdatePastFiles() override { note("UpdatePastFiles"); }
    InfoView* ItemDetailForm() override { return &info; }
    GraphView* GraphForm() override { return &graph; }
    OverviewView* OverviewForm() override { return &overview; }
    ResultsView* ResultsForm() override { return &results; }
    ToolboxView* ToolboxForm() override { return &toolbox; }
    ToolForm* DiagramForm() override { return &diagram; }
    // The shell gets no recycle bin window here, nor an options dialog from OptionsForm, so the
    // paths taken are those for windows that do not exist.
    ToolForm* RecycleBinForm() override { return nullptr; }
    SettingsDialog* SettingsForm() override { return settings_.get(); }
    // The window owns the settings dialog: setting another one, or null, destroys the one before.
    void SetSettingsForm(std::unique_ptr<SettingsDialog> form) override {
        settings_ = std::move(form);
    }
    OptionsDialog* OptionsForm() override { return nullptr; }
    ModifyBranchesDialog* ModifyBranchesForm() override { return modify_; }
    // Only the pointer is kept. The owner of the dialog has to clear it with null before the
    // dialog dies.
    void SetModifyBranchesForm(ModifyBranchesDialog* form) override { modify_ = form; }
    void PoweringNotice(brannoc::orvdResultEnum result) override {
        note("PoweringNotice" + args(result));
    }

    // What the close question answers: false keeps the window (Cancel).
    bool closes = true;

    // Public so that a test can arrange a tool directly, for instance the overview's selected
    // branch.
    RecordingInfoView info;
    RecordingGraphView graph;
    RecordingOverviewView overview;
    RecordingResultsView results;
    RecordingToolboxView toolbox;
    // The plain tool form needs no calls of its own recorded, so the shared template is used as it
    // is.
    RecordingTool<ToolForm> diagram;

  private:
    bool* alive_;
    AppClass* app_ = nullptr;
    std::unique_ptr<SettingsDialog> settings_;
    ModifyBranchesDialog* modify_ = nullptr;
};

// --- Registry -----------------------------------------------------------------------------------

class RecordingRegistry : public FormRegistry {
  public:
    // The doubles hold references to this member, so the registry must not be destroyed or moved
    // while one of them lives. Emptying the log leaves those references valid.
    CallLog log;
    // Scripts for the windows made later.
    std::int32_t startOp = 0;
    // The scripts are read when a form is made, so a test sets them before the action that asks
    // for the form.
    std::string startFile;
    ImportOptions importOptions;
    std::int16_t errorAnswer = 2;  // Ignore
    // What was made last, still owned by whoever took it.
    RecordingMainWindow* mainWindow = nullptr;
    // These pointers do not own anything and are not cleared when their object dies. Check
    // mainWindowAlive before using mainWindow after a close.
    RecordingBranchWindows* branchWindows = nullptr;
    bool mainWindowAlive = false;
    // Counts the option forms made, whether or not ShowModal was called on them.
    int importOptionsShown = 0;

    std::unique_ptr<MainWindow> NewMainWindow() override {
        // The new window sets the flag to true and clears it again on destruction, whoever owns it
        // by then.
        auto window = std::make_unique<RecordingMainWindow>(log, &mainWindowAlive);
        mainWindow = window.get();
        return window;
    }
    std::unique_ptr<BranchWindows> NewBranchWindows() override {
        auto windows = std::make_unique<RecordingBranchWindows>(log);
        branchWindows = windows.get();
        return windows;
    }
    std::unique_ptr<ResService> NewResForm() override {
        return std::make_unique<RecordingResService>(log, "Res");
    }
    std::unique_ptr<PrintPreview> NewPrintForm() override {
        return std::make_unique<RecordingPrintPreview>(log, "Print");
    }
    std::unique_ptr<ErrorForm> NewErrorForm() override {
        // Each error form gets the answer that is current at this moment, so a test can change it
        // between two errors.
        return std::make_unique<ScriptedErrorForm>(log, errorAnswer);
    }
    std::unique_ptr<StartupForm> NewStartupForm() override {
        return std::make_unique<ScriptedStartup>(log, startOp, startFile);
    }
    std::unique_ptr<ModalForm> NewTipForm() override {
        return std::make_unique<RecordingModal>(log, "Tip");
    }
    std::unique_ptr<DAGetOptionsForm> NewDAGetOptionsForm() override {
        ++importOptionsShown;
        return std::make_unique<ScriptedDAGetOptions>(log, importOptions);
    }
    std::unique_ptr<DAImportForm> NewDAImportForm() override {
        return std::make_unique<RecordingDAImport>(log, "DAImport");
    }
    std::unique_ptr<EditCommentForm> NewEditCommentForm() override {
        return std::make_unique<RecordingEditComment>(log, "EditComment");
    }
    std::unique_ptr<ModalForm> NewBookmarksForm() override {
        return std::make_unique<RecordingModal>(log, "Bookmarks");
    }
    std::unique_ptr<ModalForm> NewCADItemEditorForm() override {
        return std::make_unique<RecordingModal>(log, "CADItemEditor");
    }
    std::unique_ptr<ModifyBranchesDialog> NewModifyBranchesForm() override {
        return std::make_unique<RecordingModifyBranches>(log, "ModifyBranches");
    }
    std::unique_ptr<SettingsDialog> NewSettingsForm() override {
        return std::make_unique<RecordingSettings>(log, "Settings");
    }
    std::unique_ptr<OptionsDialog> NewOptionsForm() override {
        return std::make_unique<RecordingOptions>(log, "Options");
    }

    // The calls recorded since the last Take, and a fresh start.
    CallLog Take() { return std::exchange(log, {}); }
};

// --- Desktop ------------------------------------------------------------------------------------

// Message boxes answer from a script (then `defaultAnswer`), file dialogs choose from a script
// (then cancel); every prompt is recorded.
class ScriptedShellUi : public ShellUi {
  public:
    // Holds one message box as it was asked for, including the buttons and icon, which the text
    // log leaves out.
    struct Prompt {
        std::string title;
        std::string text;
        Buttons buttons;
        Icon icon;
        bool defaultCancel;
    };

    // Used from the front, one per message box. A test that expects several boxes queues the
    // answers in the order they will appear.
    std::deque<Answer> answers;
    Answer defaultAnswer = Answer::Cancel;
    // An entry without a value scripts a cancelled dialog in the middle of a sequence, after which
    // later entries still apply.
    std::deque<std::optional<std::string>> files;
    std::vector<Prompt> prompts;
    std::vector<FileDialog> dialogs;
    std::vector<Pointer> pointers;
    // When set, pointer changes and message boxes also land in this log ("Ui.Pointer(1)").
    CallLog* log = nullptr;

    Answer Message(const std::string& title, const std::string& text, Buttons buttons, Icon icon,
                   bool defaultCancel = false) override {
        // Recorded before an answer is picked, so boxes answered by the default are also seen.
        prompts.push_back({title, text, buttons, icon, defaultCancel});
        if (log)
            log->push_back("Ui.Message(" + title + "|" + text + ")");
        if (answers.empty())
            return defaultAnswer;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> ChooseFile(const FileDialog& dialog) override {
        // File dialogs are kept here only; they do not reach the text log even when one is set.
        dialogs.push_back(dialog);
        if (files.empty())
            return std::nullopt;
        auto file = files.front();
        files.pop_front();
        return file;
    }
    void SetPointer(Pointer pointer) override {
        pointers.push_back(pointer);
        if (log)
            log->push_back("Ui.Pointer" + args(static_cast<int>(pointer)));
    }
    // Handles no events, so nothing can run in the middle of a shell operation.
    void DoEvents() override {}
    // Twips are 1440 to the inch, so 15 for each pixel means 96 pixels to the inch.
    float TwipsPerPixelX() const override { return 15; }
    float TwipsPerPixelY() const override { return 15; }
    // The screen is 1920 by 1080 pixels, given in twips: 28800 by 16200.
    float ScreenWidth() const override { return 1920 * 15; }
    float ScreenHeight() const override { return 1080 * 15; }
};

// --- Outside tools ------------------------------------------------------------------------------

// The outside components as scripted switches; every call lands in the shared log ("CAD.New",
// "Report.ShowReport(3)", "Mail.SendProjectFile(/x.dsgn)"). A component with `missing` set
// cannot be made; one with `dead` set fails its probe (CAD: ShowInterface).
class RecordingOutsideTools : public OutsideTools, public ProcessLauncher {
  public:
    struct Switches {
        bool missing = false;
        bool dead = false;
    };
    explicit RecordingOutsideTools(CallLog& log) : log_(log) {}

    // Read at the moment of each call, so a test can let a component be made and set `dead` on it
    // afterwards.
    Switches cad, report, mail;
    bool launcherAvailable = true;
    bool startFails = false;
    // Separate from `dead`: the report module passes its probe and fails only when a report is
    // shown.
    bool reportShowFails = false;
    // The end of the last started program, as the launcher would report it.
    std::function<void()> finishLast;
    // One flag for each started program, in order of starting. A test can set one to false to end
    // a program without the launcher reporting it.
    std::vector<std::shared_ptr<bool>> running;

    std::unique_ptr<CADTools> NewCADTools() override {
        note("CAD.New");
        // The attempt is logged before this check can throw, so a component that cannot be made
        // still leaves its "New" in the log.
        check(cad, "CAD.New");
        return std::make_unique<Cad>(*this);
    }
    std::unique_ptr<ReportModule> NewReportModule() override {
        note("Report.New");
        check(report, "Report.New");
        return std::make_unique<Report>(*this);
    }
    std::unique_ptr<MailClient> NewMail(AppClass&) override {
        note("Mail.New");
        check(mail, "Mail.New");
        return std::make_unique<Mail>(*this);
    }
    // Null stands for a desktop that can start no programs at all, while startFails covers a
    // launcher that exists but fails.
    ProcessLauncher* Processes() override { return launcherAvailable ? this : nullptr; }
    void ShowAbout(const std::string& title, std::int32_t major, std::int32_t minor,
                   std::int32_t revision) override {
        note("About(" + title + "," + std::to_string(major) + "." + std::to_string(minor) + "." +
             std::to_string(revision) + ")");
    }
    void ShowHelp(std::int32_t command) override { note("Help" + args(command)); }
    void ShowSystemInfo() override { note("SystemInfo"); }
    void OpenWebAddress(const std::string& address) override { note("Web(" + address + ")"); }

    std::unique_ptr<ChildProcess> Start(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        std::function<void()> finished) override {
        // The program and its arguments are joined by commas: program "view" with "a.txt" gives
        // "Start(view,a.txt)". A comma inside an argument is not marked.
        std::string call = "Start(" + program;
        for (const auto& a : arguments)
            call += "," + a;
        note(call + ")");
        // Fails after the record but before any flag is made, so `running` and finishLast still
        // describe the program started before.
        if (startFails)
            throw automation::Error(0x80070002, "Start", "The program could not be started.");
        // The flag is shared by the returned process, the `running` list and finishLast, so it
        // stays valid even when the shell drops its process object.
        auto alive = std::make_shared<bool>(true);
        running.push_back(alive);
        // The flag is cleared before the callback, so code run from it already sees the program as
        // ended. Each start replaces this function, and before the first successful start it is
        // empty and must not be called.
        finishLast = [alive, finished] {
            *alive = false;
            finished();
        };
        return std::make_unique<Child>(alive);
    }

  private:
    void note(const std::string& call) { log_.push_back(call); }
    // Throws the error a missing component gives. The same text serves as the error's source and
    // as the log record, such as "CAD.New".
    static void check(const Switches& s, const std::string& what) {
        if (s.missing)
            throw automation::Error(429, what, "ActiveX component can't create object");
    }
    struct Cad : CADTools {
        explicit Cad(RecordingOutsideTools& t) : t(t) {}
        void SetProject(const std::shared_ptr<brannoc::Project>&) override {
            t.note("CAD.SetProject");
        }
        void ShowInterface() override {
            // Logged first, so a server that has gone away still shows that it was asked.
            t.note("CAD.ShowInterface");
            if (t.cad.dead)
                throw automation::Error(0x800706BA, "CAD", "The server is unavailable.");
        }
        RecordingOutsideTools& t;
    };
    struct Report : ReportModule {
        explicit Report(RecordingOutsideTools& t) : t(t) {}
        void SetProject(const std::shared_ptr<brannoc::Project>&) override {
            t.note("Report.SetProject");
        }
        void Probe() override {
            // Here the probe is a call of its own, so `dead` affects this one and not SetProject
            // or ShowReport.
            t.note("Report.Probe");
            if (t.report.dead)
                throw automation::Error(0x800706BA, "Report", "The server is unavailable.");
        }
        void ShowReport(std::int32_t n) override {
            t.note("Report.ShowReport" + args(n));
            if (t.reportShowFails)
                throw automation::Error(5, "Report", "Invalid procedure call or argument");
        }
        void Close() override { t.note("Report.Close"); }
        RecordingOutsideTools& t;
    };
    struct Mail : MailClient {
        explicit Mail(RecordingOutsideTools& t) : t(t) {}
        void NewMessage() override { t.note("Mail.NewMessage"); }
        void SendProjectFile(const std::string& f) override {
            t.note("Mail.SendProjectFile(" + f + ")");
        }
        void CheckMail(bool i) override { t.note("Mail.CheckMail" + args(i)); }
        void SupportMessage() override { t.note("Mail.SupportMessage"); }
        RecordingOutsideTools& t;
    };
    struct Child : ChildProcess {
        explicit Child(std::shared_ptr<bool> alive) : alive(std::move(alive)) {}
        // Reads the shared flag at each call. Destroying this object does not change the flag, so
        // the program goes on counting as running.
        bool Running() const override { return *alive; }
        std::shared_ptr<bool> alive;
    };

    CallLog& log_;
};

}  // namespace orvdesk::doubles
