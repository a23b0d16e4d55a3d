#include "windows/frame/QtMainWindow.h"

#include "windows/frame/FrameEdgesWatch.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <utility>

#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "commands/GatherCommandFacts.h"
#include "shell/AppClass.h"
#include "shell/AutoSave.h"
#include "shell/Options.h"
#include "shell/StringTable.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/TypeAheadKeys.h"
#include "windows/shared/UtilitiesClient.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

namespace {

// The box's text is string-table text 300 + Result; only results 10 to 15 come here.
std::string poweringText(brannoc::orvdResultEnum result) {
    const int id = 300 + static_cast<int>(result);
    return result >= 10 && result <= 15 && StringTable::Has(id) ? StringTable::Text(id)
                                                                : std::string();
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
    // The docked tool windows follow the area itself: it also changes when the toolbars wrap
    // to another row, after the window's own resize.
    mdiArea_->viewport()->installEventFilter(this);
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
    typeAhead_->BoxDue();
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
    //
    // Keys read since the box was due were held for it: when it does not come up now, they go
    // where they were typed.
    const struct NotComing {
        TypeAheadKeys* keys;
        ~NotComing() { keys->BoxNotComing(); }
    } notComing{typeAhead_};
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
    handHeldKeysToSheet();
}

bool QtMainWindow::SheetNotice(const std::string& title, const std::string& text) {
    // Over a modal dialog the box would be the dialog's, and a box already up holds the keys.
    if (!app_ || unloaded_ || !isVisible() || typeAhead_->BoxUp() ||
        QApplication::activeModalWidget() != nullptr)
        return false;
    typeAhead_->HoldWhileBoxIsUp();
    try {
        kallow::PromptService::Current().Notice(this, QString::fromStdString(title),
                                                QString::fromStdString(text),
                                                kallow::MessageIcon::Warning);
    } catch (...) {
        typeAhead_->Drop();
        throw;
    }
    // The entry that brought the box is still settling (its editor closing): the keys held go
    // to the sheet once it has.
    // A window disposed of meanwhile (its controller gone) is hidden and hands on nothing.
    QTimer::singleShot(0, this, [this] {
        if (!app_ || unloaded_ || !isVisible()) {
            typeAhead_->Drop();
            return;
        }
        if (typeAhead_->BoxUp())
            handHeldKeysToSheet();
    });
    return true;
}

void QtMainWindow::handHeldKeysToSheet() {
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
