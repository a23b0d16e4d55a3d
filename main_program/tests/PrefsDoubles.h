/*
 * Lets tests run the real controller without a window on screen, and check what it asked for by
 * reading one list of strings. ShellFixture owns that list and lends it by reference to the
 * registry and the desktop double; the registry passes it on to the windows it makes, and those to
 * their forms, so entries from different objects stand in the order of the calls. Start() builds
 * the controller and has to come before ShowMain(), which makes the tool forms and empties the
 * list. Many overrides do nothing or give a fixed answer and leave no entry, so a missing entry
 * means something only for calls that are recorded.
 */
#pragma once

// Recording doubles of the windows and the desktop for the preference and tool-window tests:
// every call the shell makes on them is written to one log, as "Form.Call args".

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <zemtra/ZemtraSettings.h>

#include "NoFormsRegistry.h"
#include "shell/AppClass.h"
#include "shell/Forms.h"
#include "shell/SecretStore.h"
#include "shell/ShellUi.h"

namespace orvdesk::prefs_test {

using CallLog = std::vector<std::string>;

// Cuts the fraction off towards zero, so 1234.9 is logged as "1234". Expected strings in tests
// need whole numbers, not rounded ones.
inline std::string num(float value) {
    return std::to_string(static_cast<long>(value));
}

// Implements the members common to the tool forms once, on top of whichever view interface is
// given, so the derived doubles add only what is particular to theirs. The log is held by
// reference and must outlive the form.
template <class View>
class ToolDouble : public View {
  public:
    ToolDouble(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    float Left() const override { return left; }
    float Top() const override { return top; }
    float Width() const override { return width; }
    float Height() const override { return height; }
    // The place is stored as well as logged, so the getters answer with the new values afterwards.
    // On the form named "Info", Move(150, 300.7, 4500, 3000) logs "Info.Move 150 300 4500 3000",
    // while Top() still gives 300.7.
    void Move(float l, float t, float w, float h) override {
        left = l, top = t, width = w, height = h;
        record("Move " + num(l) + " " + num(t) + " " + num(w) + " " + num(h));
    }
    std::string FormName() const override { return name_; }
    void SetAppObject(AppClass*) override {}
    void ShowTool() override {
        loaded = true;
        record("ShowTool");
    }
    // Clears only the flag. The object stays with its owner, so pointers to it remain valid and
    // ShowTool() can set the flag again.
    void Unload() override {
        loaded = false;
        record("Unload");
    }
    bool Loaded() const override { return loaded; }
    void SetFocus() override { record("SetFocus"); }
    void SetFloating(bool floating) override {
        // The parameter hides the member of the same name, hence this->.
        this->floating = floating;
        record(floating ? "SetFloating 1" : "SetFloating 0");
    }

    // Public, so that a test can set up or check a form's state directly without adding an entry
    // to the log.
    float left = 0, top = 0, width = 0, height = 0;
    bool loaded = false;
    bool floating = false;

  protected:
    void record(const std::string& call) { log_.push_back(name_ + "." + call); }

  private:
    CallLog& log_;
    std::string name_;
};

class InfoDouble : public ToolDouble<InfoView> {
  public:
    using ToolDouble::ToolDouble;
    void Fresh(const ItemPtr&) override {}
    void UpdateFrequencies() override {}
};

// Of the graph's own calls only the chart type and the legend are logged; the drawing, printing
// and clipboard calls pass silently.
class GraphDouble : public ToolDouble<GraphView> {
  public:
    using ToolDouble::ToolDouble;
    void UpdateGraph() override {}
    void UpdateFrequencies() override {}
    void UpdateCaption() override {}
    void PrintGraph() override {}
    void CopyToClipboard() override {}
    void SetChartType(int chartType) override {
        record("SetChartType " + std::to_string(chartType));
    }
    void SetShowLegend(bool show) override { record(show ? "SetShowLegend 1" : "SetShowLegend 0"); }
};

class ResultsDouble : public ToolDouble<ResultsView> {
  public:
    using ToolDouble::ToolDouble;
    void Clear() override {}
    void UpdateResults(const BranchPtr&, std::int32_t) override {}
    void CopyToClipboard() override {}
    void PrintIt() override {}
};

class ToolboxDouble : public ToolDouble<ToolboxView> {
  public:
    using ToolDouble::ToolDouble;
    void Reload() override {}
    void ReloadButton(const DevicePtr&) override {}
    void ReloadButtons() override {}
    void ReloadList(brannoc::orvdDeviceTypeEnum) override {}
    void SetListText(std::int32_t, const std::string&) override {}
};

class OverviewDouble : public ToolDouble<OverviewView> {
  public:
    using ToolDouble::ToolDouble;
    void SetIcons(bool show) override { record(show ? "SetIcons 1" : "SetIcons 0"); }
    BranchPtr SelectedBranch() const override { return nullptr; }
    void SetSelectedBranch(const BranchPtr&) override {}
    void Expand(std::int32_t) override {}
    void StartNameChange() override {}
};

// The main window with a movable position but a fixed size. Until MakeToolForms() has run, the
// form getters return null, so code under test meets a main window that has no tool forms yet.
class MainDouble : public MainWindow {
  public:
    explicit MainDouble(CallLog& log) : log_(log) {}

    // The forms the main window makes at its first activation.
    void MakeToolForms() {
        // The second argument becomes the prefix of the form's log entries. Calling this again
        // destroys the earlier forms, and pointers taken from them must not be used any more.
        info = std::make_unique<InfoDouble>(log_, "Info");
        graph = std::make_unique<GraphDouble>(log_, "Graph");
        overview = std::make_unique<OverviewDouble>(log_, "Overview");
        results = std::make_unique<ResultsDouble>(log_, "Results");
        toolbox = std::make_unique<ToolboxDouble>(log_, "Toolbox");
        diagram = std::make_unique<ToolDouble<ToolForm>>(log_, "Diagram");
    }
    // Counts from 1: 1 is info, 2 graph, 3 overview, 4 results, 5 toolbox and 7 diagram. Index 6
    // gives null, as does any form not made yet. The index must lie between 1 and 7, since it is
    // not checked.
    ToolForm* Form(int index) {
        ToolForm* forms[] = {info.get(),    graph.get(), overview.get(), results.get(),
                             toolbox.get(), nullptr,     diagram.get()};
        return forms[index - 1];
    }

    float Left() const override { return left; }
    float Top() const override { return top; }
    // In twips: at UiDouble's 15 per pixel, 12000 by 9000 is a window of 800 by 600 pixels.
    float Width() const override { return 12000; }
    float Height() const override { return 9000; }
    // Keeps the position and ignores the size, and leaves no log entry, unlike the tool forms'
    // Move.
    void Move(float l, float t, float, float) override { left = l, top = t; }
    void Place(const WindowPlace& p) override {
        // A coordinate missing from the place keeps its present value: with the window at 300, 600
        // and only left given as 450, it ends at 450, 600. The zeros are harmless because Move
        // ignores the size.
        Move(p.left.value_or(Left()), p.top.value_or(Top()), 0, 0);
    }
    std::string FormName() const override { return "frmDesign"; }
    void SetAppObject(AppClass*) override {}
    void SetVisible(bool) override {}
    void SetCaption(const std::string&) override {}
    void SetFocus() override {}
    void Unload() override {}
    void EndSession() override {}
    void SaveRecoveryCopy() override {}
    bool QueryLogOut() override { return true; }
    void StatusText(const std::string&) override {}
    void StatusPercent(std::int32_t) override {}
    void StatusProgressVisible(bool) override {}
    void SetStatusBarVisible(bool visible) override { record("SetStatusBarVisible", visible); }
    void InsertModeDisplay(bool insert) override { record("InsertModeDisplay", insert); }
    void SetHotKey() override { log_.push_back("Main.SetHotKey"); }
    void SetAutoSaveEnabled(bool enabled) override { record("SetAutoSaveEnabled", enabled); }
    void ResetLastAutoSave() override {}
    void UpdateForAuto(std::int32_t) override {}
    void UpdateForBranch() override {}
    void UpdateForItem(const ItemPtr&) override {}
    void UpdateForOptions() override { log_.push_back("Main.UpdateForOptions"); }
    void UpdateForWindow(std::int32_t index) override { record("UpdateForWindow", index); }
    void UpdatePastFiles() override {}
    InfoView* ItemDetailForm() override { return info.get(); }
    GraphView* GraphForm() override { return graph.get(); }
    OverviewView* OverviewForm() override { return overview.get(); }
    ResultsView* ResultsForm() override { return results.get(); }
    ToolboxView* ToolboxForm() override { return toolbox.get(); }
    ToolForm* DiagramForm() override { return diagram.get(); }
    ToolForm* RecycleBinForm() override { return nullptr; }
    SettingsDialog* SettingsForm() override { return nullptr; }
    // The dialog is taken over and destroyed with the unnamed parameter, so SettingsForm() goes on
    // returning null.
    void SetSettingsForm(std::unique_ptr<SettingsDialog>) override {}
    OptionsDialog* OptionsForm() override { return nullptr; }
    ModifyBranchesDialog* ModifyBranchesForm() override { return nullptr; }
    void SetModifyBranchesForm(ModifyBranchesDialog*) override {}
    void PoweringNotice(brannoc::orvdResultEnum) override {}

    float left = 0, top = 0;
    std::unique_ptr<InfoDouble> info;
    std::unique_ptr<GraphDouble> graph;
    std::unique_ptr<OverviewDouble> overview;
    std::unique_ptr<ResultsDouble> results;
    std::unique_ptr<ToolboxDouble> toolbox;
    std::unique_ptr<ToolDouble<ToolForm>> diagram;

  private:
    // Flags arrive here as int, so true is logged as 1: "Main.SetAutoSaveEnabled 1".
    void record(const std::string& call, int value) {
        log_.push_back("Main." + call + " " + std::to_string(value));
    }
    CallLog& log_;
};

class BranchWindowDouble : public BranchWindow {
  public:
    BranchWindowDouble(CallLog& log, BranchPtr branch) : log_(log), branch_(std::move(branch)) {}
    BranchPtr Branch() const override { return branch_; }
    ItemPtr CurrentItem() const override { return nullptr; }
    void SetFocus() override {}
    void GotoItem(std::int32_t) override {}
    void BranchItemComment(const std::string&) override {}
    void ItemAdd(std::int32_t) override {}
    void ItemAutoAdd(std::int32_t) override {}
    void MoveItem(std::int32_t, std::int32_t) override {}
    void Recalc(std::int32_t) override {}
    void Redraw(bool) override {}
    void RemoveFrom(std::int32_t) override {}
    void RemoveItem(std::int32_t) override {}
    void SetIcon(std::int32_t) override {}
    void SetLocked(std::int32_t) override {}
    void SetMark(std::int32_t) override {}
    void SetPowerMode(std::int32_t) override {}
    void SetState(std::int32_t, std::int16_t) override {}
    void SetThruLevel(std::int32_t, std::int16_t) override {}
    void SheetFillRow(std::int32_t) override {}
    void UpdateBranchComment() override {}
    void UpdateBranchCost() override {}
    void UpdateBranchName() override {}
    void UpdateBranchReference() override {
        // The name is read at the time of the call, so a renamed branch is logged under its new
        // name. The branch must not be null.
        log_.push_back("Branch " + branch_->Name() + ".UpdateBranchReference");
    }
    void UpdateBranchIcon() override {}
    void UpdateBranchInput(std::int16_t) override {}
    void ShowParent() override {}
    void ShowAllChildren(bool) override {}

  private:
    CallLog& log_;
    BranchPtr branch_;
};

class BranchWindowsDouble : public BranchWindows {
  public:
    explicit BranchWindowsDouble(CallLog& log) : log_(log) {}
    // For the test to call; it is not part of the interface. Duplicates are not checked: opening
    // one branch twice makes Count() 2.
    void Open(const BranchPtr& branch) {
        windows_.push_back(std::make_unique<BranchWindowDouble>(log_, branch));
    }
    void SetAppObject(AppClass*) override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(windows_.size()); }
    // The window opened last counts as the current one; setting the focus does not change that.
    BranchWindow* CurrentWindow() const override {
        return windows_.empty() ? nullptr : windows_.back().get();
    }
    // Compares the branch pointers, not the names, and returns the first match, or null for a
    // branch that was not opened.
    BranchWindow* Item(const BranchPtr& branch) const override {
        for (const auto& window : windows_)
            if (window->Branch() == branch)
                return window.get();
        return nullptr;
    }
    bool Visible(const BranchPtr& branch) const override { return Item(branch) != nullptr; }
    void SetVisible(const BranchPtr&, bool) override {}
    // Leaves the windows in the list, so Count() and Visible() answer as before.
    void CloseAllBranches() override {}
    void RefreshAllBranches() override { log_.push_back("Branches.RefreshAllBranches"); }
    void ResizeAllBranches() override { log_.push_back("Branches.ResizeAllBranches"); }
    void RefreshDeviceLists(brannoc::orvdDeviceTypeEnum) override {}
    void RefreshPower() override {}
    void DisplayPowering() override {}

  private:
    CallLog& log_;
    std::vector<std::unique_ptr<BranchWindowDouble>> windows_;
};

class RegistryDouble : public testing::NoFormsRegistry {
  public:
    explicit RegistryDouble(CallLog& log) : log_(log) {}
    std::unique_ptr<MainWindow> NewMainWindow() override {
        auto window = std::make_unique<MainDouble>(log_);
        // The raw pointer is taken before ownership goes to the caller. It stays usable only as
        // long as the caller keeps the window, and a second call replaces it.
        main = window.get();
        return window;
    }
    std::unique_ptr<BranchWindows> NewBranchWindows() override {
        auto windows = std::make_unique<BranchWindowsDouble>(log_);
        branches = windows.get();
        return windows;
    }

    MainDouble* main = nullptr;
    BranchWindowsDouble* branches = nullptr;

  private:
    CallLog& log_;
};

// A 1024 by 768 pixel screen at 15 twips per pixel.
class UiDouble : public ShellUi {
  public:
    explicit UiDouble(CallLog& log) : log_(log) {}
    Answer Message(const std::string&, const std::string&, Buttons, Icon, bool) override {
        return Answer::Ok;
    }
    std::optional<std::string> ChooseFile(const FileDialog&) override { return std::nullopt; }
    void SetPointer(Pointer) override {}
    void DoEvents() override { log_.push_back("Ui.DoEvents"); }
    float TwipsPerPixelX() const override { return 15; }
    float TwipsPerPixelY() const override { return 15; }
    // 15360 twips wide and, below, 11520 high.
    float ScreenWidth() const override { return 1024 * 15; }
    float ScreenHeight() const override { return 768 * 15; }

  private:
    CallLog& log_;
};

// A settings file of the test's own, removed afterwards.
class ScratchSettings {
  public:
    ScratchSettings() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, the counter the fixtures
        // within one process: the second one in process 4321 uses "orvdesk-prefs-4321-2".
        folder_ = std::filesystem::temp_directory_path() /
                  ("orvdesk-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(folder_);
        settings_ = std::make_unique<zemtra::ZemtraSettings>(folder_ / "orvane.ini");
    }
    ~ScratchSettings() {
        // The overload with an error code reports a failed removal there instead of throwing,
        // which in a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    zemtra::ZemtraSettings& operator*() { return *settings_; }
    zemtra::ZemtraSettings* operator->() { return settings_.get(); }
    // The text of a key, or "<absent>".
    std::string Raw(std::int32_t section, const std::string& key) const {
        // The marker as default tells a missing key from one stored with empty text.
        return settings_->ReadText(section, key, "<absent>");
    }

  private:
    std::filesystem::path folder_;
    std::unique_ptr<zemtra::ZemtraSettings> settings_;
};

// The controller over the doubles, on a settings file of its own.
struct ShellFixture {
    // Declared first because the doubles below bind to it; it is therefore also destroyed last.
    CallLog log;
    ScratchSettings settings;
    RegistryDouble forms{log};
    UiDouble ui{log};
    std::shared_ptr<SecretStore> secrets = SecretStore::Memory();
    // Declared last so that it is destroyed first, while the doubles and settings it was given
    // pointers to still exist.
    std::unique_ptr<AppClass> app;

    void Start() {
        // A step of its own, so a test can write settings before the controller is built. On a
        // second call the new controller is built before the old one is destroyed.
        app = std::make_unique<AppClass>(AppClass::Services{&forms, &ui, &*settings, secrets});
    }
    // Shows the main window and lets it make its tool forms, as its first activation does.
    MainDouble& ShowMain() {
        // This has to come first: forms.main is null until the controller has asked the registry
        // for its main window.
        app->SetVisible(true);
        forms.main->MakeToolForms();
        // Drops what was logged during start-up, so a test sees only the calls that follow. To
        // check the start-up calls themselves, call SetVisible directly.
        log.clear();
        return *forms.main;
    }
};

}  // namespace orvdesk::prefs_test
