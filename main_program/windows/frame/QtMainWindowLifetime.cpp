// The main window's life: its load and first activation (tool windows, tip of the day, start
// dialog, the first design), and its end by Exit's question or by the session's end.
#include "shell/ProgramSection.h"
#include "windows/frame/QtMainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QResizeEvent>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <optional>
#include <utility>

#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/AutoSave.h"
#include "shell/FindSettings.h"
#include "shell/Forms.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/Startup.h"
#include "shell/StepRunner.h"
#include "windows/analysis/DesignResultsWindow.h"
#include "windows/analysis/DiagramWindow.h"
#include "windows/analysis/ItemDetailWindow.h"
#include "windows/analysis/LevelGraphWindow.h"
#include "windows/analysis/OverviewWindow.h"
#include "windows/analysis/RecycleBinWindow.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/KeyHandOn.h"
#include "windows/frame/SplashWindow.h"
#include "windows/frame/TypeAheadKeys.h"
#include "windows/shared/UtilitiesClient.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetWindow.h"
#include "windows/sheets/ToolboxWindow.h"

namespace orvdesk {

namespace {

// Preferences of the main window live in section 1.

template <typename Step>
void ignoringErrors(Step&& step) {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

void QtMainWindow::SetVisible(bool visible) {
    if (!visible) {
        hide();
        return;
    }
    bool maximized = isMaximized();
    if (!loaded_) {
        loaded_ = true;
        load();
        maximized = isMaximized() || windowState().testFlag(Qt::WindowMaximized);
    }
    if (maximized)
        showMaximized();
    else
        show();
    if (activated_) {
        // A script may have made, loaded or saved a design while the window was hidden: the
        // project's events name it only in a shown window.
        SetCaption(app_->Title());
        return;
    }
    // The first activation places the tool windows by the frame's size and may load a design
    // while the event loop waits, so it runs once the window is on the screen: by then the
    // window manager has given it its final size (a maximised window loses the height of its
    // title bar), and the status bar that shows the load's progress is inside the screen.
    // A desktop without a window manager never activates the window but does show it.
    QWindow* handle = windowHandle();
    if (handle && !handle->isExposed())
        handle->installEventFilter(this);
    else
        QTimer::singleShot(0, this, [this] { Activate(); });
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && mdiArea_ && watched == mdiArea_->viewport()) {
        areaResized(*static_cast<QResizeEvent*>(event));
        return false;
    }
    // The empty background holds no keys of its own: a click there leaves the keyboard in the
    // sheet in front, as a click on that sheet would, rather than where it was (the comment line)
    // or nowhere.
    if (event->type() == QEvent::MouseButtonPress && mdiArea_ && watched == mdiArea_->viewport() &&
        app_ != nullptr) {
        if (BranchWindow* sheet = app_->BranchWindows().CurrentWindow())
            sheet->SetFocus();
        return false;
    }
    if (event->type() == QEvent::Expose && watched == windowHandle() &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // The window takes its expose first: a repaint made before that never reaches the
        // screen, and the first activation may paint a load's progress and nothing else.
        watched->event(event);
        Activate();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void QtMainWindow::load() {
    StepRunner step([this](const automation::Error& error,
                           const std::string& source) { return app_->PromptError(error, source); },
                    "Orvdesk.frmDesign.Load");
    step([this] {
        // The splash stays above the main window while it builds.
        SplashWindow::ShowSplash(this);
    });
    step([this] { placeAtLoad(); });
    step([this] { setWindowTitle(QStringLiteral("Orvane Design")); });
    step([this] { setMinimumSize(350, 170); });
    step([] { FindSettings::Shared().Reset(); });
    step([this] { SetupMenus(); });
    // Right from the first paint: no command looks available that cannot act.
    step([this] {
        UpdateForBranch();
        showBarsUnavailable();
    });
    step([this] { statusBar1_->InsertModeDisplay(app_->Options().InsertMode()); });
    // The user's arrangement replaces the built one; a missing or unreadable file leaves it.
    ignoringErrors([this] { RestoreLayout(LayoutFile()); });
    ignoringErrors([this] { WrapToolbars(); });
}

bool QtMainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && loaded_ &&
        (!windowHandle() || windowHandle()->isExposed()))
        Activate();
    return QMainWindow::event(event);
}

void QtMainWindow::Activate() {
    if (activated_ || !app_)
        return;
    // Set first: a modal dialog shown below activates the window again.
    activated_ = true;
    placeFirstFrame();
    StepRunner run([this](const automation::Error& error,
                          const std::string& source) { return app_->PromptError(error, source); },
                   "Orvdesk.frmDesign.Activate");
    // A log-out while a dialog below is up (Tip of the Day, Startup Options, the recovery offer)
    // ends the window under it: what would have followed the dialog no longer runs.
    const auto step = [this, &run](auto&& action) {
        if (app_ && !unloaded_)
            run(action);
    };
    step([this] { statusBar1_->setVisible(app_->Options().Statusbar()); });
    step([this] { StatusText(""); });
    // The tool windows that exist are made here; every window whose flag was on when the program
    // last ended shows again (the others keep their flags until their windows exist).
    step([this] {
        graph_ = NewQtGraphView(mdiArea_);
        graph_->SetAppObject(app_);
    });
    step([this] {
        info_ = NewQtInfoView(mdiArea_);
        info_->SetAppObject(app_);
    });
    step([this] {
        results_ = NewQtResultsView(mdiArea_);
        results_->SetAppObject(app_);
    });
    step([this] {
        toolbox_ = NewQtToolboxView(mdiArea_);
        toolbox_->SetAppObject(app_);
    });
    step([this] {
        overview_ = NewQtOverviewView(mdiArea_);
        overview_->SetAppObject(app_);
    });
    step([this] {
        diagram_ = NewQtDiagramForm(mdiArea_);
        diagram_->SetAppObject(app_);
    });
    // Shown only by an automation client: it is not among the windows shown again below.
    step([this] {
        recycleBin_ = NewQtRecycleBinForm(mdiArea_);
        recycleBin_->SetAppObject(app_);
    });
    for (const std::int32_t n : {3, 1, 5, 2, 4, 7}) {
        step([this, n] {
            AppWindow& tool = app_->AppWindows().Item(n);
            if (tool.Visible() && tool.MyForm())
                tool.SetVisible(true);
        });
    }
    // Each raised itself as it showed, and the area raises the one last shown again as the first
    // sheet comes in: where places stored at a smaller area overlap, the caption of one would be
    // under another. Stacked once the sheet is in.
    step([this] {
        QTimer::singleShot(0, this, [this] {
            if (mdiArea_)
                DockedToolLayout::Stack(*mdiArea_);
        });
    });
    step([this] {
        if (SplashWindow::Current())
            SplashWindow::Current()->setParent(nullptr, SplashWindow::Current()->windowFlags());
        SplashWindow::UnloadSplash();
        app_->Ui().SetPointer(ShellUi::Pointer::Default);
    });
    // Sheets a script opened while the program was hidden come in now, among the tool windows.
    step([this] {
        if (auto* sheets = dynamic_cast<QtBranchWindows*>(&app_->BranchWindows()))
            sheets->HomeSheets();
    });

    const bool automation = ProcessStart().automation;
    if (!automation) {
        step([this] {
            if (app_->Settings().ReadNumber(kProgramSection, "Tip of the Day", 1) == 0)
                return;
            if (auto tip = app_->Forms().NewTipForm()) {
                tip->SetAppObject(app_);
                tip->ShowModal();
            }
        });
        // A file that cannot be loaded was reported by the load itself; the empty project then
        // gets its first branch. A log-out while a box of the load was up (the file could not be
        // opened, it is damaged) has ended the window under it: nothing follows.
        const auto loadOrNew = [this](const std::string& file) {
            try {
                app_->fProjectLoad(file, false);
                if (!app_ || unloaded_ || !app_->ActiveProject()->File().empty())
                    return;
            } catch (...) {
            }
            ignoringErrors([this] {
                if (app_ && !unloaded_)
                    app_->CreateNewBranch();
            });
        };
        step([this, &loadOrNew] {
            const std::string file = StartFile(ProcessStart().commandLine, [](const auto& name) {
                std::error_code ignored;
                return std::filesystem::is_regular_file(name, ignored);
            });
            if (!file.empty()) {
                loadOrNew(file);
                return;
            }
            std::int32_t startOp =
                app_->Settings().ReadNumber(kProgramSection, "Program Startup", 0);
            std::string startFile;
            if (startOp == 0) {
                if (auto dialog = app_->Forms().NewStartupForm()) {
                    dialog->SetAppObject(app_);
                    dialog->ShowModal();
                    if (!app_ || unloaded_)
                        return;
                    startOp = dialog->StartOp();
                    startFile = dialog->Filename();
                    dialog.reset();
                    app_->Ui().DoEvents();
                }
            }
            switch (startOp) {
                case 2:
                    // A new design from a template, as File > New makes it: the designer hears
                    // what became of a journal beside the template.
                    app_->NewProject(startFile);
                    break;
                case 3:
                    loadOrNew(startFile);
                    break;
                case 0:
                case 1:
                    app_->CreateNewBranch();
                    break;
                default:
                    break;
            }
            // A new design from the start dialog is named as File > New names it.
            if (app_ && !unloaded_)
                SetCaption(app_->Title());
        });
        step([this] { keepSheetEntriesOff(); });
    }
    // The design a script made or loaded while the program was hidden is named once it shows.
    if (automation)
        step([this] { SetCaption(app_->Title()); });
    step([this] {
        app_->ActiveProject()->SetDirty(false);
        ResetLastAutoSave();
        SetAutoSaveEnabled(app_->Options().AutoSave());
        UpdateForAuto(0);
        UpdateForOptions();
        SetHotKey();
    });
    // After a crash the untitled design's recovery copy is offered back, as a changed design.
    // Keys typed before the question was read were for the empty design it replaces.
    if (!automation)
        step([this] {
            if (autoSave_ && autoSave_->OfferRecovery())
                KeyHandOn::DesignReplaced(*this);
        });
}

// --- Close question, unload -------------------------------------------------------------------

void QtMainWindow::Unload() {
    close();
}

void QtMainWindow::QuitComing() {
    if (typeAhead_ != nullptr && !unloaded_)
        typeAhead_->DropUntilNextBoxIsShown();
}

void QtMainWindow::EndSession() {
    if (unloaded_ || !app_)
        return;
    ignoringErrors([&] { enterTypedCodes(); });
    if (autoSave_)
        autoSave_->KeepForNextStart();
    unloadSteps();
    close();
}

void QtMainWindow::StorePlaces() {
    if (unloaded_ || !app_)
        return;
    ignoringErrors([&] { savePlacement(); });
    for (std::int32_t n = 1; n <= 7; ++n)
        ignoringErrors([&] {
            if (ToolForm* tool = app_->AppWindows().Item(n).MyForm(); tool && tool->Loaded())
                tool->StorePlace();
        });
}

void QtMainWindow::SaveRecoveryCopy() {
    if (unloaded_ || !app_ || !autoSave_)
        return;
    autoSave_->SaveRecoveryCopy();
}

bool QtMainWindow::QueryLogOut() {
    if (unloaded_ || !app_)
        return true;
    const bool goOn = queryUnload();
    // Asked or not, the question is over: keys go where they are typed again.
    if (typeAhead_ != nullptr)
        typeAhead_->StopDropping();
    return goOn;
}

void QtMainWindow::enterTypedCodes() {
    // Codes typed under a box that is still up count as typed, as once it is answered.
    if (typeAhead_->BoxUp()) {
        auto* sheet = dynamic_cast<QtBranchWindow*>(app_->BranchWindows().CurrentWindow());
        typeAhead_->HandOn(sheet && sheet->Form() ? sheet->Form()->Sheet() : nullptr);
    }
    // A code typed but not entered is entered as leaving its cell enters it.
    if (typeAhead_->CodeHalfTyped())
        mdiArea_->setFocus(Qt::OtherFocusReason);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    if (unloaded_ || !app_) {
        event->accept();
        return;
    }
    const bool closing = queryUnload();
    // Asked or not, the question is over: keys go where they are typed again.
    if (typeAhead_ != nullptr)
        typeAhead_->StopDropping();
    if (!closing) {
        event->ignore();
        return;
    }
    unloadSteps();
    event->accept();
}

bool QtMainWindow::queryUnload() {
    constexpr const char* kSource = "Orvdesk.frmDesign.QueryUnload";
    bool ask = true;
    try {
        ask = app_->ActiveProject()->Dirty() && app_->Options().WarnSaveProject();
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), kSource);
    }
    if (!ask)
        return true;
    ShellUi::Answer answer = ShellUi::Answer::No;
    try {
        answer = app_->Ui().Message(kExitTitle, kSaveQuestion, ShellUi::Buttons::YesNoCancel,
                                    ShellUi::Icon::Question);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), kSource);
        return true;
    }
    if (answer == ShellUi::Answer::Cancel)
        return false;
    if (answer != ShellUi::Answer::Yes)
        return true;
    // A save that was cancelled or failed keeps the window open, so nothing is lost.
    try {
        return app_->Save(std::string(), BranchPtr());
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), kSource);
        return false;
    }
}

void QtMainWindow::unloadSteps() {
    unloaded_ = true;
    AppClass* app = app_;
    // What the closing windows store reaches the settings file in one replacement: at the end of
    // these steps, or, when the program ends with this window, with what the controller stores
    // as it ends.
    if (!ProcessStart().automation)
        app->HoldSettingsUntilEnd();
    std::optional<zemtra::ZemtraSettings::Batch> stored;
    ignoringErrors([&] { stored.emplace(app->Settings()); });
    ignoringErrors([&] { app->Ui().SetPointer(ShellUi::Pointer::Hourglass); });
    ignoringErrors([] {
        const std::filesystem::path folder = zemtra::ZemtraSettings::UserFolder();
        std::filesystem::create_directories(folder);
    });
    ignoringErrors([&] { SaveLayout(LayoutFile()); });
    // The tool windows close with the main window: each stores its place and keep-on-top state
    // and keeps its visible flag, so the ones open now come back at the next start.
    for (std::int32_t n = 1; n <= 7; ++n)
        ignoringErrors([&] {
            if (ToolForm* tool = app->AppWindows().Item(n).MyForm(); tool && tool->Loaded())
                tool->Unload();
        });
    // From here on the controller's handlers no longer reach this window.
    ignoringErrors([&] { app->MainFormUnloaded(); });
    ignoringErrors([&] { SetAutoSaveEnabled(false); });
    ignoringErrors([&] { savePlacement(); });
    ignoringErrors([&] {
        if (utilities_)
            utilities_->Quit();
    });
    ignoringErrors([&] {
        SplashWindow::UnloadSplash();
        for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow())
                child->close();
    });
    ignoringErrors([&] { app->CloseReport(); });
    // The print preview is a window of its own, the controller's: a program that lives on for a
    // script after the main window has gone must not leave it on the screen.
    ignoringErrors([&] {
        if (auto* preview = dynamic_cast<QWidget*>(app->PrintForm()))
            preview->close();
    });
    settingsForm_.reset();
    optionsForm_.reset();
    modifyBranchesForm_ = nullptr;
    ignoringErrors([&] { app->Ui().SetPointer(ShellUi::Pointer::Default); });
    app_ = nullptr;
}

void QtMainWindow::Dispose() {
    // Hidden at once, and every tool window let go: the controller and its service form end
    // before the deferred delete comes, and a tool window's pending redraw must not reach them.
    hide();
    toolbox_.reset();
    overview_.reset();
    diagram_.reset();
    graph_.reset();
    info_.reset();
    results_.reset();
    recycleBin_.reset();
    deleteLater();
}

}  // namespace orvdesk
