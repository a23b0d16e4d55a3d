#include "windows/frame/QtMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <utility>

#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "commands/GatherCommandFacts.h"
#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/AutoSave.h"
#include "shell/FindSettings.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/Startup.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/analysis/DesignResultsWindow.h"
#include "windows/analysis/DiagramWindow.h"
#include "windows/analysis/ItemDetailWindow.h"
#include "windows/analysis/LevelGraphWindow.h"
#include "windows/analysis/OverviewWindow.h"
#include "windows/analysis/RecycleBinWindow.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/GlobalHotKey.h"
#include "windows/frame/HotKeySequence.h"
#include "windows/frame/SplashWindow.h"
#include "windows/frame/TypeAheadKeys.h"
#include "windows/shared/UtilitiesClient.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetWindow.h"
#include "windows/sheets/ToolboxWindow.h"

namespace orvdesk {

namespace {

// Preferences and placement of the main window live in section 1.
constexpr std::int32_t kSection = 1;

// The box's text is string-table text 300 + Result; only results 10 to 15 come here.
std::string poweringText(brannoc::orvdResultEnum result) {
    const int id = 300 + static_cast<int>(result);
    return result >= 10 && result <= 15 && StringTable::Has(id) ? StringTable::Text(id)
                                                                : std::string();
}

template <typename Step>
void ignoringErrors(Step&& step) {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

QtMainWindow::QtMainWindow() {
    setObjectName(QStringLiteral("frmDesign"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Design-time place until the load restores the stored one.
    setGeometry(96, 106, 1080, 510);
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("MDIClient"));
    mdiArea_->setBackground(QApplication::palette().color(QPalette::Dark));
    setCentralWidget(mdiArea_);
    tmrAutoSave_.setInterval(AutoSave::kTickMilliseconds);
    supplyTimer_.setSingleShot(true);
    supplyTimer_.setInterval(0);
    connect(&supplyTimer_, &QTimer::timeout, this, [this] { applySupplyState(); });
    connect(&tmrAutoSave_, &QTimer::timeout, this, [this] {
        if (autoSave_)
            autoSave_->Tick();
    });
    bars_ = new CommandBars(
        *this,
        CommandBars::Handlers{[this](std::int32_t id, const std::string& name) { Menu(id, name); },
                              [this](const std::string& band) { Band_Open(band); },
                              [this](const std::string& text) {
                                  try {
                                      StatusText(text);
                                  } catch (...) {
                                  }
                              }});
    setupStatusBar();
    typeAhead_ = new TypeAheadKeys(this);
}

QtMainWindow::~QtMainWindow() = default;

// --- Placement ------------------------------------------------------------------------------

float QtMainWindow::Left() const {
    return static_cast<float>(frameGeometry().x()) * MainProgram::TwipsPerPixelX;
}
float QtMainWindow::Top() const {
    return static_cast<float>(frameGeometry().y()) * MainProgram::TwipsPerPixelY;
}
float QtMainWindow::Width() const {
    return static_cast<float>(frameGeometry().width()) * MainProgram::TwipsPerPixelX;
}
float QtMainWindow::Height() const {
    return static_cast<float>(frameGeometry().height()) * MainProgram::TwipsPerPixelY;
}
void QtMainWindow::Move(float left, float top, float width, float height) {
    Place(WindowPlace{left, top, width, height});
}

namespace {
constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

QMargins marginsOf(const QRect& frame, const QRect& client) {
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}
}  // namespace

QRect QtMainWindow::normalFrame() const {
    if (!(windowState() & kNotNormal))
        return frameGeometry();
    if (normalKnown_)
        return normalFrame_;
    return normalGeometry().marginsAdded(marginsOf(frameGeometry(), geometry()));
}

QRect QtMainWindow::frameFor(const WindowPlace& place) const {
    const QRect normal = normalFrame();
    const auto pixels = [](const std::optional<float>& twips, float perPixel, int otherwise) {
        return twips ? static_cast<int>(*twips / perPixel) : otherwise;
    };
    QRect frame(pixels(place.left, MainProgram::TwipsPerPixelX, normal.x()),
                pixels(place.top, MainProgram::TwipsPerPixelY, normal.y()),
                pixels(place.width, MainProgram::TwipsPerPixelX, normal.width()),
                pixels(place.height, MainProgram::TwipsPerPixelY, normal.height()));
    // Measures not given give way to keep the window on the screen: the normal place of a window
    // that first opened maximised is the whole screen (its caption above it), and moved right or
    // down it would reach past the screen's edge with the tool windows along it.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shown) {
        const QRect room = shown->availableGeometry();
        if (!place.left && frame.left() < room.left())
            frame.moveLeft(room.left());
        if (!place.top && frame.top() < room.top())
            frame.moveTop(room.top());
        if (!place.width && frame.right() > room.right())
            frame.setRight(std::max(room.right(), frame.left() + minimumWidth() - 1));
        if (!place.height && frame.bottom() > room.bottom())
            frame.setBottom(std::max(room.bottom(), frame.top() + minimumHeight() - 1));
    }
    return frame;
}

void QtMainWindow::placeFrame(const QRect& frame) {
    setGeometry(frame.marginsRemoved(marginsOf(frameGeometry(), geometry())));
}

void QtMainWindow::Place(const WindowPlace& place) {
    if (!loaded_) {
        // Taken over the remembered or maximised place as the window loads.
        for (auto [given, kept] : {std::pair{&place.left, &firstPlace_.left},
                                   std::pair{&place.top, &firstPlace_.top},
                                   std::pair{&place.width, &firstPlace_.width},
                                   std::pair{&place.height, &firstPlace_.height}})
            if (*given)
                *kept = *given;
        return;
    }
    const QRect frame = frameFor(place);
    // A place set on a maximised or minimised window is where it is to show: the window manager
    // would keep a maximised window over the whole screen with its contents slid aside.
    const bool restoring = windowState() & kNotNormal;
    if (restoring) {
        // Placed with its normal edges while still maximised, then restored: the window is
        // normal at once as far as Qt knows, before the window manager has framed it so.
        const QMargins margins =
            normalKnown_ ? normalMargins_ : marginsOf(frameGeometry(), geometry());
        const bool wasPlacing = std::exchange(placing_, true);
        setWindowState(windowState() & ~kNotNormal);
        setGeometry(frame.marginsRemoved(margins));
        placing_ = wasPlacing;
        // Placed again once the window manager has restored it, should its edges differ.
        refitFrame_ = frame;
        return;
    }
    placeFrame(frame);
}

void QtMainWindow::rememberNormal() {
    if (placing_ || !isVisible() || (windowState() & kNotNormal))
        return;
    normalFrame_ = frameGeometry();
    normalMargins_ = marginsOf(frameGeometry(), geometry());
    normalKnown_ = true;
}

void QtMainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    refit();
    rememberNormal();
}

void QtMainWindow::refit() {
    if (placing_ || !refitFrame_ || (windowState() & kNotNormal))
        return;
    const QRect frame = *std::exchange(refitFrame_, std::nullopt);
    if (frameGeometry() != frame)
        placeFrame(frame);
}

// --- Load, activation -------------------------------------------------------------------------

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
    step([this] {
        if (app_->Settings().RestorePlacement(kSection, "")) {
            zemtra::ZemtraWidgets::RestoreFormPosition(app_->Settings(), kSection, this);
        } else {
            // Filling the screen first makes the window look maximized also where no window
            // manager honours the state.
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                setGeometry(screen->availableGeometry());
            setWindowState(windowState() | Qt::WindowMaximized);
        }
        // A place a client set before the first show wins over both.
        if (!firstPlace_.Empty()) {
            const QRect frame = frameFor(std::exchange(firstPlace_, {}));
            setWindowState(windowState() & ~kNotNormal);
            setGeometry(frame);
            firstFrame_ = frame;
        }
    });
    step([this] { setWindowTitle(QStringLiteral("Orvane Design")); });
    step([this] { setMinimumSize(350, 170); });
    step([] { FindSettings::Shared().Reset(); });
    step([this] { SetupMenus(); });
    // Right from the first paint: no command looks available that cannot act.
    step([this] {
        UpdateForBranch();
        bars_->Apply(CommandStates::Unavailable());
        // The sheet does its own undo and clipboard: these entries never do anything.
        for (const char* tool : {"Undo", "Cut", "Copy", "Paste", "Delete"})
            bars_->Apply({{tool, ToolState{false}}});
    });
    step([this] { statusBar1_->InsertModeDisplay(app_->Options().InsertMode()); });
    // The user's arrangement replaces the built one; a missing or unreadable file leaves it.
    ignoringErrors([this] { RestoreLayout(LayoutFile()); });
    ignoringErrors([this] { WrapToolbars(); });
}

void QtMainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    refit();
    rememberNormal();
    if (loaded_)
        WrapToolbars();
}

void QtMainWindow::WrapToolbars() {
    // The toolbars along the top, row by row and left to right as they stand; a new row starts
    // where the next one would not fit in the width.
    std::vector<QToolBar*> bars;
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (toolBarArea(bar) == Qt::TopToolBarArea && !bar->isHidden() && !bar->isFloating())
            bars.push_back(bar);
    // Toolbars of one row share their top edge.
    std::stable_sort(bars.begin(), bars.end(), [](const QToolBar* a, const QToolBar* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    const int spacing = style()->pixelMetric(QStyle::PM_ToolBarItemSpacing) + 6;
    int used = 0;
    for (QToolBar* bar : bars) {
        const int needed = bar->sizeHint().width() + spacing;
        const bool wrap = used > 0 && used + needed > width();
        if (wrap)
            used = 0;
        used += needed;
        if (toolBarBreak(bar) == wrap)
            continue;
        if (wrap)
            insertToolBarBreak(bar);
        else
            removeToolBarBreak(bar);
    }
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
    // Now that the window manager has framed the window, the frame takes the place the client
    // set, not the window inside it.
    if (const auto frame = std::exchange(firstFrame_, std::nullopt);
        frame && frameGeometry() != *frame)
        placeFrame(*frame);
    StepRunner step([this](const automation::Error& error,
                           const std::string& source) { return app_->PromptError(error, source); },
                    "Orvdesk.frmDesign.Activate");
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
            if (app_->Settings().ReadNumber(kSection, "Tip of the Day", 1) == 0)
                return;
            if (auto tip = app_->Forms().NewTipForm()) {
                tip->SetAppObject(app_);
                tip->ShowModal();
            }
        });
        // A file that cannot be loaded was reported by the load itself; the empty project then
        // gets its first branch.
        const auto loadOrNew = [this](const std::string& file) {
            try {
                app_->fProjectLoad(file, false);
                if (!app_->ActiveProject()->File().empty())
                    return;
            } catch (...) {
            }
            ignoringErrors([this] { app_->CreateNewBranch(); });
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
            std::int32_t startOp = app_->Settings().ReadNumber(kSection, "Program Startup", 0);
            std::string startFile;
            if (startOp == 0) {
                if (auto dialog = app_->Forms().NewStartupForm()) {
                    dialog->SetAppObject(app_);
                    dialog->ShowModal();
                    startOp = dialog->StartOp();
                    startFile = dialog->Filename();
                    dialog.reset();
                    app_->Ui().DoEvents();
                }
            }
            switch (startOp) {
                case 2:
                    app_->ActiveProject()->LoadEquipment(startFile,
                                                         brannoc::orvdLoadEquipmentNoMatch);
                    app_->ActiveProject()->LoadSettings(startFile);
                    app_->CreateNewBranch();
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
            SetCaption(app_->Title());
        });
        // The sheet does its own undo and clipboard; the main window's entries stay off.
        step([this] {
            for (const char* tool : {"Undo", "Cut", "Copy", "Paste", "Delete"})
                bars_->Apply({{tool, ToolState{false}}});
        });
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
    if (!automation)
        step([this] {
            if (autoSave_)
                autoSave_->OfferRecovery();
        });
}

// --- Close question, unload -------------------------------------------------------------------

void QtMainWindow::Unload() {
    close();
}

void QtMainWindow::EndSession() {
    if (unloaded_ || !app_)
        return;
    if (autoSave_)
        autoSave_->KeepForNextStart();
    unloadSteps();
    close();
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    if (unloaded_ || !app_) {
        event->accept();
        return;
    }
    if (!queryUnload()) {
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
    ignoringErrors(
        [&] { zemtra::ZemtraWidgets::SaveFormPosition(app->Settings(), kSection, this); });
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

// --- Auto-save clock, command states, dialogs -------------------------------------------------

void QtMainWindow::SetAppObject(AppClass* app) {
    app_ = app;
    autoSave_ = app ? std::make_unique<AutoSave>(*app, std::chrono::system_clock::now,
                                                 zemtra::ZemtraSettings::UserFolder())
                    : nullptr;
}

void QtMainWindow::SetAutoSaveEnabled(bool enabled) {
    if (autoSave_)
        autoSave_->SetEnabled(enabled);
    if (enabled)
        tmrAutoSave_.start();
    else
        tmrAutoSave_.stop();
}

void QtMainWindow::ResetLastAutoSave() {
    if (autoSave_)
        autoSave_->ResetLastAutoSave();
}

std::chrono::system_clock::time_point QtMainWindow::LastAutoSave() const {
    return autoSave_ ? autoSave_->LastAutoSave() : std::chrono::system_clock::time_point{};
}

// --- Command states -------------------------------------------------------------------------

void QtMainWindow::UpdateForAuto(std::int32_t index) {
    if (app_)
        bars_->Apply(CommandStates::UpdateForAuto(
            GatherCommandFacts(*app_, nullptr, SupplySearch::Skip), index));
}
void QtMainWindow::UpdateForBranch() {
    if (!app_)
        return;
    const ItemPtr item = app_->ActiveItem();
    applyItemStates(
        CommandStates::UpdateForBranch(GatherCommandFacts(*app_, item, SupplySearch::Skip)), item);
}
void QtMainWindow::UpdateForItem(const ItemPtr& item) {
    if (app_)
        applyItemStates(
            CommandStates::UpdateForItem(GatherCommandFacts(*app_, item, SupplySearch::Skip)),
            item);
}
void QtMainWindow::UpdateForOptions() {
    if (app_)
        bars_->Apply(CommandStates::UpdateForOptions(
            GatherCommandFacts(*app_, nullptr, SupplySearch::Skip)));
}
void QtMainWindow::UpdateForWindow(std::int32_t index) {
    if (app_)
        bars_->Apply(CommandStates::UpdateForWindow(
            GatherCommandFacts(*app_, nullptr, SupplySearch::Skip), index));
}

void QtMainWindow::applyItemStates(CommandStateMap states, const ItemPtr& item) {
    // One key-in raises several item events, each of which would walk the item's power area:
    // the power supply is looked for once, when the event loop next turns, for the item the
    // last of them named.
    states.erase(kSupplyTool);
    bars_->Apply(states);
    supplyItem_ = item;
    if (!supplyTimer_.isActive())
        supplyTimer_.start();
}

void QtMainWindow::applySupplyState() {
    const ItemPtr item = supplyItem_.lock();
    supplyItem_.reset();
    if (!app_)
        return;
    CommandStateMap states;
    states[kSupplyTool].enabled = PowerSupplyKnown(item);
    bars_->Apply(states);
}

void QtMainWindow::UpdatePastFiles() {
    if (!app_)
        return;
    // The captions are shortened against the width of the shared service's font.
    const ResService* res = app_->ResForm();
    bars_->Apply(CommandStates::UpdatePastFiles(
        GatherCommandFacts(*app_), res ? CommandStates::TextWidth([res](std::string_view text) {
            return res->TextWidth(text);
        })
                                       : CommandStates::TextWidth(CommandStates::CharacterWidth)));
}

void QtMainWindow::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void QtMainWindow::SetFocus() {
    activateWindow();
    raise();
}

void QtMainWindow::SetSettingsForm(std::unique_ptr<SettingsDialog> form) {
    settingsForm_ = std::move(form);
}

void QtMainWindow::SetModifyBranchesForm(ModifyBranchesDialog* form) {
    modifyBranchesForm_ = form;
}

void QtMainWindow::PoweringNotice(brannoc::orvdResultEnum result) {
    // Shown once the model call that raised it has returned, so a burst of results during one
    // call gives one box, with the last result.
    poweringResult_ = result;
    if (poweringPending_)
        return;
    poweringPending_ = true;
    poweringDue_.start();
    QTimer::singleShot(0, this, [this] { showPoweringNotice(); });
}

void QtMainWindow::showPoweringNotice() {
    // The box does not come up over a code typed part way in the sheet: it waits until the
    // code is entered (which may bring a finding of its own) or the edit is left. Nor does it
    // come up under a modal dialog (Modify Branches opened by the same code, a script's
    // message), which would hide it and take no input until it was answered: it waits for the
    // dialog to close. A window just shown (the raw data of an import) draws first, rather than
    // staying blank behind the box until it closes; one that never draws (minimised) is not
    // waited for long.
    using std::chrono::milliseconds;
    const auto later = [this](milliseconds wait) {
        QTimer::singleShot(wait, this, [this] { showPoweringNotice(); });
    };
    if (typeAhead_->CodeHalfTyped() || typeAhead_->BoxUp() ||
        QApplication::activeModalWidget() != nullptr) {
        later(milliseconds(50));
        return;
    }
    bool undrawn = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        undrawn = undrawn || (top->isVisible() && !top->isMinimized() && top->windowHandle() &&
                              !top->windowHandle()->isExposed());
    if (undrawn && poweringDue_.elapsed() < 3000) {
        later(milliseconds(50));
        return;
    }
    poweringPending_ = false;
    // A box without its window (closed meanwhile, or never shown to an automation client) would
    // stand alone on the screen and keep the program running; the results list keeps the notice.
    if (!app_ || unloaded_ || !isVisible())
        return;
    const std::string text = poweringText(poweringResult_);
    if (text.empty())
        return;
    // The box only tells: keys typed while it is up, but for it, go to the sheet once it has
    // closed, in the order typed. However the box ends (a Quit meanwhile, a failure), the
    // keyboard is never left held.
    typeAhead_->HoldWhileBoxIsUp();
    struct Held {
        TypeAheadKeys* keys;
        ~Held() { keys->Drop(); }
    } held{typeAhead_};
    kallow::PromptService::Current().Notice(this, QStringLiteral("Powering"),
                                            QString::fromStdString(text),
                                            kallow::MessageIcon::Warning);
    // A Quit while the box was up unloads this window before the box returns.
    if (!app_ || unloaded_)
        return;
    BranchWindow* window = app_->BranchWindows().CurrentWindow();
    if (window)
        window->SetFocus();
    auto* sheet = dynamic_cast<QtBranchWindow*>(window);
    const QString lost = typeAhead_->HandOn(sheet && sheet->Form() ? sheet->Form()->Sheet()
                                                                    : nullptr);
    if (!lost.isEmpty())
        StatusText("Not entered, as the sheet they were typed for has closed: " +
                   lost.toStdString());
}

}  // namespace orvdesk
