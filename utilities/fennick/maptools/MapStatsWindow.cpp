/*
 * Runs the main window of the map statistics tool, which hosts StatsWindow children in an MDI
 * area. A slot number ties a child to its record, its window pointer and its in-use flag, held in
 * arrays with the same index. The menu handlers find the active child, change its record or the
 * window itself, and have it redrawn where needed. Their work runs in steps, so that a failure
 * ends one step and the next still runs. Settings are read in load() and written back by
 * StoreWork() as the frame closes.
 */
#include "MapStatsWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidgetItem>
#include <QToolBar>

#include <filesystem>
#include <functional>
#include <string>

#include <automation/Error.h>
#include <engines/MapStatFile.h>
#include <engines/MapStatList.h>
#include <engines/TextAttributes.h>
#include <engines/TextFileWriter.h>
#include <engines/TitleBlock.h>
#include <kallow/KallowDialog.h>
#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "BOMSupport.h"
#include "CompileTotalsDialog.h"
#include "DialogTypeAhead.h"
#include "FormSupport.h"
#include "ListPrintJob.h"
#include "StatsWindow.h"
#include "TextAttributesDialog.h"
#include "TitleBlockSettingsDialog.h"
#include "TitleBlockUpdateDialog.h"
#include "TypedNameExtension.h"
#include "UtilitiesServer.h"
#include "cad/AcadWindows.h"
#include "windows/CellCopyGrid.h"

namespace fennick {
namespace {

using bom::dataFolder;
using bom::kHelpStatus;
using bom::kSource;
using bom::message;
using bom::step;

// Graph Style entries by index: 2-D bars, 3-D bars, pie.
constexpr std::array<int, 3> kStyles{1, 0, 14};

}  // namespace

MapStatsWindow::MapStatsWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmBOM");
    setWindowTitle("Map Stats");
    area_ = new QMdiArea(this);
    area_->setObjectName("MDIClient");
    area_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(area_);
    // Menus, toolbar and status panel have to be there before load(), which enables actions, shows
    // the toolbar and writes the status text.
    buildMenus();
    buildToolbar();
    panel1_ = new QLabel(this);
    panel1_->setObjectName("StatusBar1Panel1");
    statusBar()->addWidget(panel1_, 1);
    for (const char* state : {"INS", "CAPS", "NUM"}) {
        auto* panel = new QLabel(state, this);
        panel->setObjectName(QString("StatusBar1%1").arg(state));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(panel);
    }
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // A window comes up before the open command has given it its slot.
        if (auto* stats = qobject_cast<StatsWindow*>(window); stats && stats->HasSlot()) {
            step("Form_Activate", [this, stats] { StatsActivated(stats->Slot()); });
        }
    });
    // Not kept in a member: the frame is its QObject parent and deletes it.
    new DialogTypeAhead(this);
    new TypedNameExtension(this);
    load();
}

MapStatsWindow::~MapStatsWindow() {
    closing_ = true;
}

void MapStatsWindow::SetCadWindows(std::shared_ptr<CadWindows> cad) {
    // The update box was made with the CAD windows in use before, so it goes first;
    // mnuEditUpdateClick() makes another with the new ones.
    acad_.reset();
    cad_ = std::move(cad);
}

// Makes the session bus access on first use, and again after SetCadWindows() was given a null
// pointer.
CadWindows& MapStatsWindow::Cad() {
    if (!cad_) {
        cad_ = CadWindows::OnSessionBus();
    }
    return *cad_;
}

// Takes up the stored settings in separate steps, so that one that cannot be read leaves the
// others in effect. The default geometry is set before the stored position, which then has the
// last word.
void MapStatsWindow::load() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const UtilitiesServer& server = UtilitiesServer::Instance();
    step("MDIForm_Load", [this, &server] {
        setWindowTitle(kCaption);
        setMinimumSize(250, 150);
        // The size is raised, never lowered: at 15 twips per pixel the floor is 333 by 200.
        resize(std::max(width(), 5000 / server.ScreenTwipsX()),
               std::max(height(), 3000 / server.ScreenTwipsY()));
    });
    step("MDIForm_Load", [this] {
        mapStat_ = {};
        statWindows_ = {};
        slotInUse_ = {};
        openWindowCount_ = 0;
    });
    step("MDIForm_Load", [this] {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            // Leaves a gap at the left and top only: a free area of 1920 by 1040 at the origin
            // gives 1915 by 1035 at 5, 5.
            setGeometry(available.left() + 5, available.top() + 5, available.width() - 5,
                        available.height() - 5);
        }
        zemtra::ZemtraWidgets::RestoreFormPosition(settings_, kSection, this);
    });
    step("MDIForm_Load", [this] {
        // Any number but zero shows the toolbar; StoreWork() writes -1 for shown and 0 for hidden.
        toolbarVisible_ = settings_.ReadNumber(kSection, "Toolbars", -1, true) != 0;
        toolbar1_->setVisible(toolbarVisible_);
    });
    // No list is open yet, so the commands that need one start disabled.
    setListCommands(false);
    step("MDIForm_Load", [this] { TextAttributes::Current().Load(settings_, kSection); });
    step("MDIForm_Load", [this] {
        chartStyle_ = settings_.ReadNumber(kSection, "Chart Style", 1, true);
        for (std::size_t i = 0; i < kStyles.size(); ++i) {
            // A stored 14 checks the third entry. A number that is not in kStyles checks none, but
            // is kept and stored again.
            mnuWindowGraphStyle_[i]->setChecked(kStyles[i] == chartStyle_);
        }
    });
    setStatus(kHelpStatus);
    QApplication::restoreOverrideCursor();
}

void MapStatsWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // ActivationChange also comes when the frame loses activation, hence the isActiveWindow()
    // test. Only a minimized frame is restored.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isMinimized()) {
        step("MDIForm_Activate", [this] { showNormal(); });
    }
}

void MapStatsWindow::closeEvent(QCloseEvent* event) {
    // Set before the children are closed: StatsClosing() reads it and, when the count comes down
    // to zero, leaves the list commands and the status text alone.
    closing_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step("MDIForm_QueryUnload", [this] {
        for (int slot = 0; slot < kSlots; ++slot) {
            if (StatsWindow* window = statWindows_[static_cast<std::size_t>(slot)]) {
                // The answer of close() is not used, and the event is accepted at the end, so a
                // child does not keep the frame open.
                window->close();
            }
            statWindows_[static_cast<std::size_t>(slot)] = nullptr;
        }
    });
    step("MDIForm_QueryUnload", [this] {
        delete total_;
        delete textAtt_;
        // A box still up ends here; the box itself goes with the frame.
        if (acad_ && acad_->isVisible()) {
            acad_->reject();
        }
    });
    StoreWork();
    QApplication::restoreOverrideCursor();
    event->accept();
}

// The writes share one step: when one fails, those after it are not made.
void MapStatsWindow::StoreWork() {
    step("MDIForm_QueryUnload", [this] {
        zemtra::ZemtraWidgets::SaveFormPosition(settings_, kSection, this);
        settings_.WriteNumber(kSection, "Toolbars", toolbarVisible_ ? -1 : 0, true);
        TextAttributes::Current().Save(settings_, kSection);
        settings_.WriteNumber(kSection, "Chart Style", chartStyle_, true);
    });
}

kallow::KallowDialog& MapStatsWindow::dialog() {
    return OwnedDialog(dialog_, this);
}

StatsWindow* MapStatsWindow::ActiveStats() const {
    // QMdiArea has no active child while the frame itself is not active, as with a dialog in
    // front; the current child is then taken instead. Null when there is no child or it is not a
    // StatsWindow.
    return qobject_cast<StatsWindow*>(area_->activeSubWindow() ? area_->activeSubWindow()
                                                               : area_->currentSubWindow());
}

// For callers that cannot go on without a child: the error raised ends the step they run in.
// ActiveStats() is the one to ask when having none is normal.
int MapStatsWindow::activeSlot() const {
    const StatsWindow* stats = ActiveStats();
    if (stats == nullptr) {
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                          std::string(kSource) + "ActiveForm");
    }
    return stats->Slot();
}

StatsWindow* MapStatsWindow::StatWindow(int slot) const {
    return statWindows_.at(static_cast<std::size_t>(slot));
}

const MapStatRecord& MapStatsWindow::Record(int slot) const {
    // at() throws for a slot out of range, also for a negative one: -1 turns into the largest
    // std::size_t.
    return mapStat_.at(static_cast<std::size_t>(slot));
}

void MapStatsWindow::SetView(int slot, int view) {
    mapStat_.at(static_cast<std::size_t>(slot)).view = view;
}

QString MapStatsWindow::StatusText() const {
    return panel1_->text();
}

void MapStatsWindow::setStatus(const QString& text) {
    panel1_->setText(text);
}

// Covers the commands that need an open list. Open is left out, on the menu and as button 1,
// because setOpenEnabled() switches it by the number of windows.
void MapStatsWindow::setListCommands(bool enabled) {
    for (QAction* action : {mnuFileClose_, mnuFileSave_, mnuFileDelim_, mnuFilePrint_}) {
        action->setEnabled(enabled);
    }
    mnuEdit_->menuAction()->setEnabled(enabled);
    mnuWindow_->menuAction()->setEnabled(enabled);
    for (int position : {2, 3, 4, 6}) {
        toolButton_[static_cast<std::size_t>(position)]->setEnabled(enabled);
    }
}

void MapStatsWindow::setOpenEnabled(bool enabled) {
    mnuFileOpen_->setEnabled(enabled);
    toolButton_[1]->setEnabled(enabled);
}

void MapStatsWindow::EnableCopy(bool enabled) {
    // The same menu and button that setListCommands() switches, so whichever of the two runs last
    // decides.
    mnuEdit_->menuAction()->setEnabled(enabled);
    toolButton_[6]->setEnabled(enabled);
}

void MapStatsWindow::StatsActivated(int slot) {
    setStatus(QString::fromStdString(Record(slot).compiled));
}

void MapStatsWindow::StatsClosing(int slot) {
    // Counted down first, as the tests below go by the windows that remain: closing the tenth
    // leaves 9 and enables Open, closing the last leaves 0 and disables the list commands.
    --openWindowCount_;
    if (openWindowCount_ == 0 && !closing_) {
        setListCommands(false);
        mnuEditZero_->setChecked(false);
        setStatus("Press [F1] for Help.");
    }
    // Slot 0 is tied to the totals command, which can be chosen again once that slot is given up.
    if (slot == 0) {
        mnuTotals_->setEnabled(true);
    }
    slotInUse_.at(static_cast<std::size_t>(slot)) = false;
    if (openWindowCount_ < 10) {
        setOpenEnabled(true);
    }
}

void MapStatsWindow::mnuEditClick() {
    step("mnuEdit_Click", [this] { mnuEditUpdate_->setEnabled(openWindowCount_ > 0); });
}

void MapStatsWindow::mnuEditCopyClick() {
    step("mnuEditCopy_Click", [this] {
        // With no list to copy from, the clipboard keeps what it has.
        if (openWindowCount_ == 0 || ActiveStats() == nullptr) {
            return;
        }
        CellCopyGrid& grid = ActiveStats()->Grid();
        grid.setFocus();
        QApplication::clipboard()->setText(grid.SelectedText());
    });
}

QString MapStatsWindow::GetAcadDrawingName() {
    const std::string source = std::string(kSource) + "GetAcadDrawingName";
    try {
        const std::string title = AcadMainTitle(Cad());
        // An empty title is returned as it is, without being parsed for a drawing name.
        return QString::fromStdString(title.empty() ? title : DrawingNameOfTitle(title, source));
    } catch (...) {
        // No value is returned after this call, so PassUpError() must not come back; the caller
        // gets the failure under this method's name.
        UtilitiesServer::PassUpError(source);
    }
}

std::vector<std::string> MapStatsWindow::TitleBlockValues() const {
    const StatsWindow* window = ActiveStats();
    if (window == nullptr) {
        throw automation::Error(automation::platform_error::ObjectNotSet,
                                std::string(kSource) + "TitleBlockValues",
                                "There is no active statistics window.");
    }
    // The namespace has to be written out: inside the class the plain name finds this method,
    // which takes no arguments.
    return fennick::TitleBlockValues(settings_, window->windowTitle().toStdString(),
                                     Record(window->Slot()));
}

// Looks for the CAD window first, then compares the drawing's name with the active list's caption,
// and only then runs the update box with the frame hidden. A failure in the first check is logged
// and ends the command, before anything has been hidden.
void MapStatsWindow::mnuEditUpdateClick() {
    const std::string procedure = "mnuEditUpdate_Click";
    try {
        if (FindAcadWHandle(Cad()) == 0) {
            TitleBlockUpdateDialog::SayAcadNotOpen(this);
            return;
        }
    } catch (...) {
        UtilitiesServer::LogError(kSource + procedure);
        return;
    }
    // From here on a failing step is logged and the next one runs.
    QString name;
    // If this step fails the name stays empty, which differs from any caption with text in it, so
    // the question below is asked.
    step(procedure.c_str(), [this, &name] { name = GetAcadDrawingName(); });
    bool proceed = true;
    step(procedure.c_str(), [this, &name, &proceed] {
        const StatsWindow* window = ActiveStats();
        const QString caption = window ? window->windowTitle() : QString();
        // Upper and lower case count as equal: "PLAN1" and "plan1" go on without a question.
        if (name.compare(caption, Qt::CaseInsensitive) != 0) {
            proceed = kallow::PromptService::Current().Message(
                          this, "Drawing Name Mismatch",
                          "The active drawing name, \"" + name +
                              "\", does not match the Stat file name, \"" + caption +
                              "\", proceed anyway?",
                          kallow::MessageButtons::YesNo,
                          kallow::MessageIcon::Question) != kallow::MessageAnswer::No;
        }
    });
    if (!proceed) {
        return;
    }
    step(procedure.c_str(), [this] { hide(); });
    step(procedure.c_str(), [this] {
        if (!acad_) {
            // Called for its effect: it fills cad_, which the box is given on the next line.
            Cad();
            // The box is kept for later updates. The values are fetched through the callback, so
            // they come from the list that is active when it is called.
            acad_ = std::make_unique<TitleBlockUpdateDialog>(cad_, settings_,
                                                             [this] { return TitleBlockValues(); });
        }
        kallow::PromptService::Current().RunDialog(*acad_);
    });
    // A step of its own, so the frame comes back even when the box fails.
    step(procedure.c_str(), [this] { show(); });
}

// Takes out the entries of the last call, separator included, and makes the list anew from the
// children open now. The first child, titled "Plan", becomes "&1 Plan", with its digit as the
// access key. With no children the menu gets no separator either.
void MapStatsWindow::listChildWindows() {
    for (QAction* listed : childEntries_) {
        mnuWindow_->removeAction(listed);
        delete listed;
    }
    childEntries_.clear();
    const QList<QMdiSubWindow*> children = area_->subWindowList();
    if (children.isEmpty()) {
        return;
    }
    childEntries_.push_back(mnuWindow_->addSeparator());
    for (int i = 0; i < children.size(); ++i) {
        QMdiSubWindow* child = children[i];
        QAction* listed =
            mnuWindow_->addAction(QString("&%1 %2").arg(i + 1).arg(child->windowTitle()));
        listed->setCheckable(true);
        listed->setChecked(child == area_->activeSubWindow());
        connect(listed, &QAction::triggered, this, [this, child] {
            step("mnuWindow_Click", [this, child] { area_->setActiveSubWindow(child); });
        });
        childEntries_.push_back(listed);
    }
}

void MapStatsWindow::mnuWindowClick() {
    // Apart from the marks below, because those need an active list and the child entries do not.
    step("mnuWindow_Click", [this] { listChildWindows(); });
    step("mnuWindow_Click", [this] {
        mnuWindowToolbar_->setChecked(toolbarVisible_);
        for (int i = 1; i <= 8; ++i) {
            mnuWPush_[static_cast<std::size_t>(i)]->setChecked(false);
        }
        // Raises when no list is active. The old view marks are already cleared by then, so none
        // is left from a closed window.
        const MapStatRecord& record = Record(activeSlot());
        // Views 1 to 8 share their numbers with the menu entries; any other view leaves them all
        // unchecked.
        if (record.view >= 1 && record.view <= 8) {
            mnuWPush_[static_cast<std::size_t>(record.view)]->setChecked(true);
        }
        mnuEditZero_->setChecked(record.showZeros);
    });
}

void MapStatsWindow::mnuTextAttributesClick() {
    step("mnuTextAttributes_Click", [this] {
        delete textAtt_;
        textAtt_ = new TextAttributesDialog(this);
        textAtt_->SetLabels("Stat Name Field", "Stat Count Field");
        kallow::PromptService::Current().RunDialog(*textAtt_);
        delete textAtt_;
        // The fonts are applied after Cancel as well; they are then the same.
        if (ActiveStats() != nullptr) {
            Regen(activeSlot());
        }
    });
}

void MapStatsWindow::mnuEditZeroClick() {
    step("mnuEditZero_Click", [this] {
        MapStatRecord& record = mapStat_.at(static_cast<std::size_t>(activeSlot()));
        // The flag belongs to the record, so each list has its own. The menu mark is set from it,
        // and Regen() comes last, once the record has changed.
        record.showZeros = !record.showZeros;
        mnuEditZero_->setChecked(record.showZeros);
        Regen(activeSlot());
    });
}

void MapStatsWindow::mnuWindowToolbarClick() {
    step("mnuWindowToolbar_Click", [this] {
        toolbarVisible_ = !toolbarVisible_;
        toolbar1_->setVisible(toolbarVisible_);
    });
}

void MapStatsWindow::mnuWindowGraphStyleClick(int index) {
    step("mnuWindowGraphStyle_Click", [this, index] {
        // `index` is the entry's place in the menu, not the style itself: 2 gives style 14.
        // Another index makes at() throw before anything has changed.
        chartStyle_ = kStyles.at(static_cast<std::size_t>(index));
        for (std::size_t i = 0; i < kStyles.size(); ++i) {
            mnuWindowGraphStyle_[i]->setChecked(static_cast<int>(i) == index);
        }
        // Only the active window changes at once; chartStyle_ keeps the choice for StoreWork().
        if (StatsWindow* active = ActiveStats()) {
            active->SetChartStyle(chartStyle_);
        }
    });
}

void MapStatsWindow::mnuWPushClick(int index) {
    step("mnuWPush_Click", [this, index] {
        StatsWindow* active = ActiveStats();
        if (active == nullptr) {
            return;
        }
        // The button is pressed before its action runs, with the number that mnuWindowClick()
        // compares with the record's view.
        active->PressButton(index);
        active->ProcessButton(index);
    });
}

void MapStatsWindow::mnuHelpContentsClick() {
    // Goes through dialog(), so the frame's one common dialog is made here if nothing has used it
    // yet.
    step("mnuHelpContents_Click", [this] { ShowHelpContents(dialog(), "1000"); });
}

void MapStatsWindow::mnuHelpAboutClick() {
    step("mnuHelpAbout_Click", [this] { ShowAbout(this, "Map Stat"); });
}

}  // namespace fennick
