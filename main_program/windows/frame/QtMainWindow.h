#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "commands/CommandStates.h"
#include "shell/Forms.h"
#include "windows/frame/DockedToolLayout.h"
#include "windows/frame/SheetArrangement.h"

class QMdiArea;
class QKeySequence;
class QShortcut;

namespace automation {
class Error;
}

namespace orvdesk {
class AutoSave;
class CommandBars;
class DesignStatusBar;
class TypeAheadKeys;
class GlobalHotKey;
class FrameEdgesWatch;
class UtilitiesClient;
}  // namespace orvdesk

namespace orvdesk {

// The main window: an MDI frame over the controller. It loads when the controller first makes
// it visible, runs its first-activation steps once, asks about unsaved changes when closing and
// hands itself back to the controller when it unloads.
class QtMainWindow : public QMainWindow, public MainWindow {
  public:
    QtMainWindow();
    ~QtMainWindow() override;

    // --- PlacedForm, in twips -----------------------------------------------------------------
    float Left() const override;
    float Top() const override;
    float Width() const override;
    float Height() const override;
    void Move(float left, float top, float width, float height) override;
    std::string FormName() const override { return "frmDesign"; }

    // --- MainWindow ---------------------------------------------------------------------------
    void SetAppObject(AppClass* app) override;
    void SetVisible(bool visible) override;
    void Place(const WindowPlace& place) override;
    void SetCaption(const std::string& caption) override;
    void SetFocus() override;
    void Unload() override;
    void QuitComing() override;
    void EndSession() override;
    void StorePlaces() override;
    void SaveRecoveryCopy() override;
    bool QueryLogOut() override;

    void StatusText(const std::string& text) override;
    void StatusPercent(std::int32_t percent) override;
    void StatusProgressVisible(bool visible) override;
    void SetStatusBarVisible(bool visible) override;
    void InsertModeDisplay(bool insert) override;
    void SetHotKey() override;
    void registerDesktopHotKey(const QKeySequence& sequence);

    void SetAutoSaveEnabled(bool enabled) override;
    void ResetLastAutoSave() override;
    std::chrono::system_clock::time_point LastAutoSave() const;
    bool AutoSaveEnabled() const { return tmrAutoSave_.isActive(); }

    void UpdateForAuto(std::int32_t index) override;
    void UpdateForBranch() override;
    void UpdateForItem(const ItemPtr& item) override;
    void UpdateForOptions() override;
    void UpdateForWindow(std::int32_t index) override;
    void UpdatePastFiles() override;

    InfoView* ItemDetailForm() override { return info_.get(); }
    GraphView* GraphForm() override { return graph_.get(); }
    OverviewView* OverviewForm() override { return overview_.get(); }
    ResultsView* ResultsForm() override { return results_.get(); }
    ToolboxView* ToolboxForm() override { return toolbox_.get(); }
    ToolForm* DiagramForm() override { return diagram_.get(); }
    ToolForm* RecycleBinForm() override { return recycleBin_.get(); }

    SettingsDialog* SettingsForm() override { return settingsForm_.get(); }
    void SetSettingsForm(std::unique_ptr<SettingsDialog> form) override;
    OptionsDialog* OptionsForm() override { return optionsForm_.get(); }
    ModifyBranchesDialog* ModifyBranchesForm() override { return modifyBranchesForm_; }
    void SetModifyBranchesForm(ModifyBranchesDialog* form) override;

    void PoweringNotice(brannoc::orvdResultEnum result) override;
    bool SheetNotice(const std::string& title, const std::string& text) override;

    // The window deletes itself once the events under way are done: it may be unloading.
    void Dispose() override;

    QMdiArea* MdiArea() const { return mdiArea_; }
    bool Activated() const { return activated_; }
    // The first-activation steps; later calls do nothing.
    void Activate();

    // --- Command bars -----------------------------------------------------------------------
    // A chosen tool: menu entry, toolbar button, shortcut key or window-list entry (whose name
    // is the key of its branch).
    void Menu(std::int32_t id, const std::string& name = {});
    // Refills the bands that follow the design before they open.
    void Band_Open(const std::string& band);
    // A band reset from the customise dialog: built anew as at start.
    void ActiveBar1_Reset(const std::string& band);
    // The customise dialog: the toolbars' contents, and their reset.
    void Customize();
    CommandBars& Bars() const { return *bars_; }
    DesignStatusBar& StatusBar1() const { return *statusBar1_; }
    // The file the command bars' arrangement is kept in, in the per-user folder.
    static std::filesystem::path LayoutFile();
    // Reads the arrangement; an unreadable file leaves the bars as built.
    bool RestoreLayout(const std::filesystem::path& file);
    void SaveLayout(const std::filesystem::path& file) const;
    // The utilities program's client; tests give one that starts nothing.
    void SetUtilities(std::unique_ptr<UtilitiesClient> utilities);
    UtilitiesClient* Utilities() const { return utilities_.get(); }
    // Made on first use and kept for the window's life.
    UtilitiesClient& UtilitiesClientOf();
    // The Preferences dialog, made once and shown modeless.
    void ShowPreferences();
    // Every band and tool built anew after the question.
    void ResetMenus();
    // The active branch saved as a web page or a worksheet under a name the user chooses.
    void ExportBranch(const BranchPtr& branch, bool excel);
    // The Window menu's layouts: they move the branch sheets only.
    void ArrangeSheets(SheetArrangement how);
    // Toolbars that do not fit beside one another in the frame's width go to a row of their own.
    void WrapToolbars();

    // Texts of the close question.
    static constexpr const char* kSaveQuestion = "Save changes to Project before proceeding?";
    static constexpr const char* kExitTitle = "Exit Orvane";

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The Window menu's entries for the open sheets are numbered on from here.
    static constexpr std::int32_t kWindowListBase = 20000;

    void load();
    // The remembered or maximised place, or the one a client gave before the first show.
    void placeAtLoad();
    // The frame to the client's place, once the window manager has framed the window.
    void placeFirstFrame();
    // Calls back on every new set of frame edges the window manager gives the window.
    void watchFrameEdges();
    void savePlacement();
    // At the session's end: codes held under a box, or typed and not entered, are entered.
    void enterTypedCodes();
    // Keeps the docked tool windows in their shares of the area as it changes size.
    void areaResized(const QResizeEvent& event);
    // The frame where the window manager has it now. QWidget's own frame geometry takes the
    // frame's edges anew only at the window's next move, so it is off right after the window
    // manager has framed the window; QWindow's follows the window manager.
    QRect frameNow() const;
    // The frame's place in pixels while neither maximised nor minimised.
    QRect normalFrame() const;
    // The frame the window had, or was given, when last neither maximised nor minimised: where
    // the designer last had it, else the place stored or the design-time place it loaded with.
    QRect lastNormalFrame() const;
    // The window inside that frame, where it is known: the designer's last normal place or the
    // place stored, not the design-time place, which is the frame's.
    std::optional<QRect> lastNormalWindow() const;
    // The frame's edges while normal, also while maximised: the window manager's last word on
    // them, else the best known.
    QMargins normalEdges() const;
    // The window manager took the window back from maximised (a double click on its title bar,
    // its window menu): the frame comes back at its last normal place, whole on the screen.
    void restoredByWindowManager();
    QRect frameFor(const WindowPlace& place) const;
    // Puts the frame at `frame`, so that a place read back is the place set.
    void placeFrame(const QRect& frame);
    // Lets a restore from maximised go when the designer moves the window before it is framed.
    void refit();
    // Places the frame again where a restore from maximised asked for it each time the window
    // manager frames the restored window with new `edges`, until the designer moves it.
    void refitTo(const QMargins& edges);
    // The frame's edges while normal: the window manager's word once it has given them.
    QMargins frameEdges() const;
    // Places the frame at `frame` again once the window manager gives the window frame edges
    // other than `margins`; where the place wanted is the `window`'s own, the window stays there
    // and the frame goes around it with the new edges.
    void refitOnNewEdges(const QRect& frame, const QMargins& margins,
                         std::optional<QRect> window = std::nullopt);
    // Keeps the frame's place and edges while the window is neither maximised nor minimised.
    void rememberNormal();
    void SetupMenus();
    void rebuildBars();
    // No command looks available that cannot act: everything off until the state is known.
    void showBarsUnavailable();
    // The main window's Undo, Cut, Copy, Paste and Delete: the sheet has its own.
    void keepSheetEntriesOff();
    // The error prompt for a chosen command, which also says on screen that the command failed
    // when the error dialog is switched off.
    std::int32_t commandFailed(const automation::Error& error, const std::string& source);
    // Puts the status bar on the screen while a load or save holds the event loop.
    void paintProgressDuringWork(bool now);
    void setupStatusBar();
    void refillLegs(const std::string& band, const std::string& stem);
    void refillWindows();
    // True when the window may close.
    bool queryUnload();
    void unloadSteps();
    void showPoweringNotice();
    // Hands the keys held under a box to the sheet in front; those it could not take are told
    // in the status bar.
    void handHeldKeysToSheet();
    // Applies the item command states at once, and the power supply's in the next loop turn.
    void applyItemStates(CommandStateMap states, const ItemPtr& item);
    void applySupplyState();
    static constexpr const char* kSupplyTool = "Jump To Power Supply";

    AppClass* app_ = nullptr;
    bool loaded_ = false;
    bool activated_ = false;
    // Measures a client gave before the first show, and the frame they make: the window manager
    // frames the window only as it shows, so the frame's edges are known only then.
    WindowPlace firstPlace_;
    std::optional<QRect> firstFrame_;
    // A stored place whose frame may reach past the screen, kept to it once the window manager
    // has told the frame's edges.
    std::optional<QRect> firstClient_;
    // The window inside its frame at the stored place it loaded with.
    std::optional<QRect> storedNormal_;
    std::optional<QRect> refitFrame_;
    // The window's place a restore brings back, where that is the window's rather than the
    // frame's: `refitFrame_` is worked out around it anew with each new set of edges.
    std::optional<QRect> refitWindow_;
    // The frame's edges `refitFrame_` was placed with.
    QMargins refitMargins_;
    // Whether the frame has been where `refitFrame_` puts it since it was placed there last.
    bool refitReached_ = false;
    std::unique_ptr<FrameEdgesWatch> frameEdges_;
    bool placing_ = false;
    bool normalKnown_ = false;
    // The window inside its frame when last normal.
    QRect normalClient_;
    QMargins normalMargins_;
    bool unloaded_ = false;
    QMdiArea* mdiArea_ = nullptr;
    DockedToolLayout toolLayout_;
    CommandBars* bars_ = nullptr;
    DesignStatusBar* statusBar1_ = nullptr;
    QShortcut* hotKey_ = nullptr;
    GlobalHotKey* globalHotKey_ = nullptr;
    std::unique_ptr<UtilitiesClient> utilities_;
    QTimer tmrAutoSave_;
    // The item whose power supply the command states wait for, and the turn that looks.
    std::weak_ptr<brannoc::BranchItem> supplyItem_;
    QTimer supplyTimer_;
    // Counts the minutes and saves; made once the controller is known.
    std::unique_ptr<AutoSave> autoSave_;
    std::unique_ptr<ResultsView> results_;
    std::unique_ptr<GraphView> graph_;
    std::unique_ptr<InfoView> info_;
    std::unique_ptr<ToolboxView> toolbox_;
    std::unique_ptr<OverviewView> overview_;
    std::unique_ptr<ToolForm> diagram_;
    std::unique_ptr<ToolForm> recycleBin_;
    std::unique_ptr<SettingsDialog> settingsForm_;
    std::unique_ptr<OptionsDialog> optionsForm_;
    ModifyBranchesDialog* modifyBranchesForm_ = nullptr;
    QElapsedTimer lastWorkPaint_;
    // The bar holds a percentage that the screen does not show yet.
    bool progressUnpainted_ = false;
    bool poweringPending_ = false;
    brannoc::orvdResultEnum poweringResult_{};
    // Since the notice was due: it waits a while for windows just shown to draw.
    QElapsedTimer poweringDue_;
    TypeAheadKeys* typeAhead_ = nullptr;
};

}  // namespace orvdesk
