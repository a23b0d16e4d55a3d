/*
 * Shows one channel plan at a time as a coloured grid of five columns. Construction builds the
 * menus, prepares the grid and reads back the placement and the plan number, while the first show
 * event fills the grid. Choosing a plan puts its index in plan_ and runs ShowSys, which has chart_
 * work out the rows and copies them into cells. The check mark in the System menu and the stored
 * settings are both taken from plan_. Handlers do their work through freqChartStep, so a failing
 * step is logged and the next one still runs.
 */
#include "FrequencyChartWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <cmath>
#include <functional>
#include <string>

#include <automation/Error.h>
#include <engines/ChannelPlans.h>
#include <kallow/KallowDialog.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "CellCopyGrid.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

constexpr const char* kFreqChartSource = "Fennicks.frmFreqChart.";
// ShowSys reads this many cells and bold flags from each chart row, so it must not exceed what a
// ChartRow holds.
constexpr int kColumns = 5;

// Runs one step of a handler; a failure is logged under the procedure's name and the caller goes
// on with its next step.
void freqChartStep(const char* procedure, const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        UtilitiesServer::LogError(std::string(kFreqChartSource) + procedure);
    }
}

// The chart's colours are kept in blue-green-red order.
QColor colour(std::uint32_t bgr) {
    // The lowest byte is red: 0xFF8000 gives red 0, green 128 and blue 255.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace

FrequencyChartWindow::FrequencyChartWindow(QWidget* parent) : QMainWindow(parent) {
    // A sizable tool window without minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    grid_ = new CellCopyGrid(this);
    grid_->setObjectName("ssGrdFreq");
    setCentralWidget(grid_);
    buildMenus();
    load();
}

FrequencyChartWindow::~FrequencyChartWindow() = default;

void FrequencyChartWindow::buildMenus() {
    QMenu* system = menuBar()->addMenu("&System");
    system->setObjectName("mnuSystem");
    // The plan's index is also its slot in mnuSys_, so it has to lie from 0 to PlanCount - 1.
    for (const ChannelPlanInfo& plan : ChannelPlans()) {
        QAction* entry = system->addAction(plan.menuCaption);
        entry->setObjectName(QString("mnuSys%1").arg(plan.index));
        entry->setCheckable(true);
        // Copied so that the handler holds the number itself and not a reference to the loop's
        // plan.
        const int index = plan.index;
        connect(entry, &QAction::triggered, this, [this, index] { mnuSysClick(index); });
        mnuSys_[static_cast<std::size_t>(index)] = entry;
    }
    system->addSeparator();
    QAction* exit = system->addAction("E&xit");
    exit->setObjectName("mnuExit");
    // Going through close() brings on closeEvent, so leaving by the menu stores the settings too.
    connect(exit, &QAction::triggered, this,
            [this] { freqChartStep("mnuExit_Click", [this] { close(); }); });
    // A click on a checkable entry toggles its own mark, so the marks are set afresh from plan_
    // each time the menu is about to open.
    connect(system, &QMenu::aboutToShow, this, &FrequencyChartWindow::mnuSystemClick);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    QAction* copy = edit->addAction("&Copy");
    copy->setObjectName("mnuEditCopy");
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copy, &QAction::triggered, this, &FrequencyChartWindow::mnuEditCopyClick);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    QAction* contents = help->addAction("&Frequency Chart Help...");
    contents->setObjectName("mnuHelpContents");
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    connect(contents, &QAction::triggered, this, &FrequencyChartWindow::mnuHelpContentsClick);
    QAction* about = help->addAction("&About Frequency Chart...");
    about->setObjectName("mnuHelpAbout");
    connect(about, &QAction::triggered, this, &FrequencyChartWindow::mnuHelpAboutClick);
}

void FrequencyChartWindow::load() {
    // Has to be paired with the restore at the end. The steps between catch their own exceptions,
    // so a failing one does not leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    freqChartStep("Form_Load", [this] { setMinimumSize(400, 100); });
    freqChartStep("Form_Load", [this] {
        grid_->setColumnCount(kColumns);
        grid_->verticalHeader()->hide();
        grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid_->setAlternatingRowColors(false);
        grid_->setWordWrap(false);
        grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
        // The viewport is the part of the grid that holds the cells, so its resize events give the
        // width the columns have to share.
        grid_->viewport()->installEventFilter(this);
    });
    freqChartStep("Form_Load", [this] {
        const UtilitiesServer& server = UtilitiesServer::Instance();
        const int tx = server.ScreenTwipsX();
        const int ty = server.ScreenTwipsY();
        // The default placement, in twips turned into pixels: at 15 twips to the pixel it is 500
        // by 380 at 60, 60. It comes before the restore, which would otherwise be overwritten by
        // it.
        setGeometry(900 / tx, 900 / ty, 7500 / tx, 5700 / ty);
        zemtra::ZemtraWidgets::RestoreFormPosition(settings_, kSection, this);
    });
    // If the read fails, plan_ keeps its initial 0. The number is not checked here; ShowSys and
    // mnuSystemClick deal with one that names no plan.
    freqChartStep("Form_Load",
                  [this] { plan_ = settings_.ReadNumber(kSection, "System", 0, true); });
    QApplication::restoreOverrideCursor();
}

void FrequencyChartWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The chart is built when the window first shows, not when it is made.
    if (!activated_) {
        // Set before the chart is built, so a window hidden and shown again keeps its grid, and a
        // failed first build is not repeated by later shows.
        activated_ = true;
        freqChartStep("Form_Activate", [this] { mnuSysClick(plan_); });
    }
}

// StoreWork catches its own failures, so settings that cannot be written do not keep the window
// from closing.
void FrequencyChartWindow::closeEvent(QCloseEvent* event) {
    StoreWork();
    event->accept();
}

void FrequencyChartWindow::StoreWork() {
    // Both writes share one step: if writing the plan fails, the placement is not written either.
    freqChartStep("Form_QueryUnload", [this] {
        settings_.WriteNumber(kSection, "System", plan_, true);
        zemtra::ZemtraWidgets::SaveFormPosition(settings_, kSection, this);
    });
}

bool FrequencyChartWindow::eventFilter(QObject* watched, QEvent* event) {
    // The grid fills the window, so its client area changes size with the window's.
    if (watched == grid_->viewport() && event->type() == QEvent::Resize) {
        freqChartStep("Form_Resize", [this] { fitColumns(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrequencyChartWindow::fitColumns() {
    grid_->setUpdatesEnabled(false);
    // The 5.0 stands for kColumns. Rounding can leave the columns a little off the full width: 502
    // pixels give five columns of 100 with 2 to spare, 503 give five of 101, which is 2 too many.
    // The horizontal scroll bar is switched off, so it does not appear for those 2.
    const int width = static_cast<int>(std::lround(grid_->viewport()->width() / 5.0));
    for (int column = 0; column < kColumns; ++column) {
        grid_->setColumnWidth(column, width);
    }
    grid_->setUpdatesEnabled(true);
}

void FrequencyChartWindow::mnuSysClick(int index) {
    freqChartStep("mnuSys_Click", [this, index] {
        // Set first because ShowSys takes the plan from this member. ShowSys logs its own
        // failures, so they do not reach this step.
        plan_ = index;
        ShowSys();
    });
}

void FrequencyChartWindow::mnuSystemClick() {
    freqChartStep("mnuSystem_Click", [this] {
        // The entries are not in an exclusive group, so the old mark has to be removed by hand.
        for (QAction* entry : mnuSys_) {
            entry->setChecked(false);
        }
        // A stored plan number can be out of range. Raising the error here keeps it from indexing
        // mnuSys_; the step logs it and the menu opens with no entry marked.
        if (plan_ < 0 || plan_ >= FrequencyChart::PlanCount) {
            automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                              std::string(kFreqChartSource) + "mnuSystem_Click");
        }
        mnuSys_[static_cast<std::size_t>(plan_)]->setChecked(true);
    });
}

void FrequencyChartWindow::ShowSys() {
    freqChartStep("ShowSys", [this] {
        chart_.ShowSys(plan_);  // an unknown plan fails here, before the grid is touched
        setWindowTitle(QString::fromStdString(chart_.Caption()));
        // Painting is held back while the old rows go and the new ones are filled in, so the grid
        // is redrawn once.
        grid_->setUpdatesEnabled(false);
        grid_->clearContents();
        grid_->setRowCount(0);
        QStringList header;
        for (const std::string& text : chart_.Header()) {
            header << QString::fromStdString(text);
        }
        grid_->setHorizontalHeaderLabels(header);
        const auto& rows = chart_.Rows();
        grid_->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const ChartRow& row = rows[static_cast<std::size_t>(r)];
            for (int c = 0; c < kColumns; ++c) {
                auto* cell = new QTableWidgetItem(
                    QString::fromStdString(row.cells[static_cast<std::size_t>(c)]));
                // Without the editable flag a cell can be selected and copied but not changed.
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                cell->setTextAlignment(Qt::AlignCenter);
                cell->setBackground(colour(row.background));
                cell->setForeground(colour(row.foreground));
                if (row.bold[static_cast<std::size_t>(c)]) {
                    // Starts from the grid's own font so that a bold cell differs in weight alone.
                    QFont bold = grid_->font();
                    bold.setBold(true);
                    cell->setFont(bold);
                }
                // The table takes ownership of the item and deletes it when the rows are cleared
                // for the next plan.
                grid_->setItem(r, c, cell);
            }
        }
        grid_->setUpdatesEnabled(true);
    });
}

void FrequencyChartWindow::mnuEditCopyClick() {
    // The focused control copies with its own copy, as if Ctrl+C had been typed there.
    freqChartStep("mnuEditCopy_Click", [this] {
        // When no widget of the application has the focus, the one this window would give it to is
        // used instead.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : focusWidget();
        if (target == nullptr || copying_) {
            return;
        }
        // If the target does not take the key, it may set off the Copy shortcut and so this
        // handler again. The flag makes that second call return at once instead of sending the key
        // round without end.
        copying_ = true;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
        // sendEvent returns only after the event is handled, so the events can live on the stack
        // and the flag can be cleared right after.
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        copying_ = false;
    });
}

void FrequencyChartWindow::mnuHelpContentsClick() {
    freqChartStep("mnuHelpContents_Click", [this] {
        // Made at the first request for help and kept for later ones; the About box below is made
        // anew each time.
        if (!dialog_) {
            dialog_ = std::make_unique<kallow::KallowDialog>();
        }
        dialog_->OwnerWindow = this;
        dialog_->HelpCommand = kallow::KallowDialog::kHelpContext;
        dialog_->HelpContext = "5000";
        dialog_->HelpWindow();
    });
}

void FrequencyChartWindow::mnuHelpAboutClick() {
    freqChartStep("mnuHelpAbout_Click", [this] {
        kallow::KallowAbout about;
        about.OwnerWindow = this;
        about.Title = "Frequency Chart";
        about.Major = FENNICK_VERSION_MAJOR;
        about.Minor = FENNICK_VERSION_MINOR;
        about.Revision = FENNICK_VERSION_REVISION;
        about.Show();
    });
}

}  // namespace fennick
