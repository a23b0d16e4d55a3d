/*
 * Shows one statistics record in an MDI child window, either as a two-column list or as three
 * charts in the same place. The record and the chosen view belong to the MapStatsWindow frame, and
 * a slot number kept as text in a hidden label links the window to them. A toolbar click goes
 * through ProcessButton, which tells the frame the view, has it regenerate the slot and then shows
 * the list or refills the charts. SetSlot has to come before this, since Slot raises an error
 * until a number from 0 to 10 is set.
 */
#include "StatsWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>

#include <cmath>
#include <functional>
#include <string>

#include <automation/Error.h>

#include "FormSupport.h"
#include "MapStatsWindow.h"
#include "StatsChartView.h"
#include "UtilitiesServer.h"
#include "windows/CellCopyGrid.h"

namespace fennick {
namespace {

constexpr const char* kStatsSource = "Fennicks.frmStats.";

// Hands the work to LoggedStep with this window's prefix, so that handlers name only their
// procedure.
void statsStep(const char* procedure, const std::function<void()>& work) {
    LoggedStep(kStatsSource, procedure, work);
}

// The view buttons: the five categories, all, and the charts in feet and in metres.
struct ViewButton {
    const char* text;
    const char* tip;
};
// Row i is button i + 1, and ProcessButton, UpdateGraphs and layoutControls test for 7 and 8 by
// number, so the chart rows have to stay last.
constexpr std::array<ViewButton, 8> kButtons{{
    {"Base", "Base items"},
    {"Strand", "Strand items"},
    {"Elect.", "Electronics"},
    {"Pass.", "Passives"},
    {"Other", "Other stats"},
    {"All", "All items"},
    {"Gr. ft", "Graphs in feet"},
    {"Gr. m", "Graphs in meters"},
}};

}  // namespace

StatsWindow::StatsWindow(MapStatsWindow& frame, int chartStyle)
    : frame_(frame), chartStyle_(chartStyle) {
    // Qt deletes the window once a close is accepted, so pointers to it end there.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmStats");
    body_ = new QWidget(this);
    setWidget(body_);

    // Marks the window as having no slot yet: HasSlot returns false for -1.
    label_ = new QLabel("-1", body_);
    label_->setObjectName("Label");
    label_->hide();

    toolbar_ = new QToolBar(body_);
    toolbar_->setObjectName("Toolbar2");
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttons_ = new QActionGroup(this);
    buttons_->setExclusive(true);
    for (int i = 0; i < 8; ++i) {
        QAction* button = toolbar_->addAction(kButtons[static_cast<std::size_t>(i)].text);
        button->setObjectName(QString("Toolbar2Button%1").arg(i + 1));
        button->setToolTip(kButtons[static_cast<std::size_t>(i)].tip);
        button->setCheckable(true);
        buttons_->addAction(button);
        // triggered comes from a click and not from setChecked, so PressButton can move the mark
        // without running ProcessButton.
        connect(button, &QAction::triggered, this, [this, i] {
            statsStep("Toolbar2_ButtonClick", [this, i] { ProcessButton(i + 1); });
        });
        button_[static_cast<std::size_t>(i)] = button;
    }

    ssStat_ = new CellCopyGrid(body_);
    ssStat_->setObjectName("ssStat");
    graph_[0] = new StatsChartView("Homes", {"AR", "UG"}, body_);
    graph_[1] = new StatsChartView("Plant", {"AR", "UG"}, body_);
    graph_[2] = new StatsChartView("Cable", {"Dist", "Trunk", "Fiber"}, body_);
    for (int i = 0; i < 3; ++i) {
        graph_[static_cast<std::size_t>(i)]->setObjectName(QString("Graph%1").arg(i + 1));
        graph_[static_cast<std::size_t>(i)]->hide();
    }

    statsStep("Form_Load", [this] {
        setMinimumSize(200, 100);
        ssStat_->setColumnCount(2);
        ssStat_->setHorizontalHeaderLabels({"  Item Code", "  Count"});
        QFont bold = ssStat_->horizontalHeader()->font();
        bold.setBold(true);
        ssStat_->horizontalHeader()->setFont(bold);
        ssStat_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        ssStat_->horizontalHeader()->setStretchLastSection(true);
        ssStat_->verticalHeader()->hide();
        ssStat_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ssStat_->setWordWrap(false);
        // Room for about 20 average characters: at 7 pixels each the column is 148 wide.
        ssStat_->setColumnWidth(0, ssStat_->fontMetrics().averageCharWidth() * 20 + 8);
        ssStat_->setAlternatingRowColors(true);
        QPalette colours = ssStat_->palette();
        colours.setColor(QPalette::Base, QColor(0xF0, 0xF0, 0xF0));
        colours.setColor(QPalette::AlternateBase, Qt::white);
        colours.setColor(QPalette::Text, Qt::black);
        ssStat_->setPalette(colours);
        // The list never scrolls sideways and its name column keeps a useful width.
        connect(ssStat_->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int section, int, int size) {
                    statsStep("ssStat_ColWidthChange", [this, section, size] {
                        const int least = ssStat_->fontMetrics().averageCharWidth() * 5;
                        // Setting the width emits sectionResized again, but then size equals least
                        // and the test fails, which ends the recursion.
                        if (section == 0 && size < least) {
                            ssStat_->setColumnWidth(0, least);
                        }
                    });
                });
    });
    statsStep("Form_Load", [this] { SetChartStyle(chartStyle_); });

    // The children are placed by hand in body_ coordinates, so its resizes have to be watched. The
    // filter goes in last, when the controls that layoutControls moves exist.
    body_->installEventFilter(this);
}

bool StatsWindow::HasSlot() const {
    bool ok = false;
    const int slot = label_->text().toInt(&ok);
    return ok && slot >= 0 && slot <= 10;
}

// Reads the slot back from the label and raises SubscriptOutOfRange for text that is no number or
// lies outside 0 to 10, such as the initial -1. HasSlot makes the same test without raising.
int StatsWindow::Slot() const {
    bool ok = false;
    const int slot = label_->text().toInt(&ok);
    if (!ok || slot < 0 || slot > 10) {
        automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                          std::string(kStatsSource) + "Slot");
    }
    return slot;
}

void StatsWindow::SetSlot(int slot) {
    label_->setText(QString::number(slot));
    if (slot == 0) {
        // The totals window is light grey, which shows as a frame around its list and charts.
        QPalette grey = body_->palette();
        grey.setColor(QPalette::Window, QColor(192, 192, 192));
        body_->setPalette(grey);
        body_->setAutoFillBackground(true);
    }
    // The margin depends on whether this is slot 0, so the controls are placed again.
    layoutControls();
}

// Only moves the mark, and the exclusive group clears the previous one; the view itself changes
// through ProcessButton. Numbers outside 1 to 8 are ignored.
void StatsWindow::PressButton(int button) {
    if (button >= 1 && button <= 8) {
        button_[static_cast<std::size_t>(button - 1)]->setChecked(true);
    }
}

int StatsWindow::PressedButton() const {
    for (int i = 0; i < 8; ++i) {
        if (button_[static_cast<std::size_t>(i)]->isChecked()) {
            return i + 1;
        }
    }
    return 0;
}

// Takes 1 to 3, like the object names Graph1 to Graph3; at() throws for 0 or 4. The window keeps
// ownership.
QChartView* StatsWindow::Graph(int index) const {
    return graph_.at(static_cast<std::size_t>(index - 1));
}

// Switches the window to a view from 1 to 8. Views below 7 show the list and enable copying, while
// 7 and 8 fill the charts and disable it. The button has to be checked beforehand, because
// UpdateGraphs takes the unit from PressedButton and not from this argument; a toolbar click has
// already done so.
void StatsWindow::ProcessButton(int button) {
    statsStep("ProcessButton", [this, button] {
        const int slot = Slot();
        frame_.SetView(slot, button);
        frame_.Regen(slot);
        if (button < 7) {
            showCharts(false);
            frame_.EnableCopy(true);
        } else {
            UpdateGraphs();
            showCharts(true);
            frame_.EnableCopy(false);
        }
    });
}

void StatsWindow::UpdateGraphs() {
    statsStep("UpdateGraphs", [this] {
        const MapStatRecord& record = frame_.Record(Slot());
        // Offset from the feet values to the metre values. Plant uses 2 to 4 in feet and 5 to 7 in
        // metres, and Cable 8 to 10 and 11 to 13; the Homes counts at 0 and 1 have no unit.
        const int u = PressedButton() == 7 ? 0 : 3;
        auto q = [&record](int slot) { return static_cast<double>(record.GraphValue(slot)); };
        graph_[0]->SetValues({q(0), q(1)});
        // Underground and conduit are summed in single precision, as they are kept.
        const float underground = record.GraphValue(3 + u) + record.GraphValue(4 + u);
        graph_[1]->SetValues({q(2 + u), static_cast<double>(underground)});
        // The names run Dist, Trunk, Fiber but the record holds Trunk first, so in feet the order
        // is 9, 8, 10.
        graph_[2]->SetValues({q(9 + u), q(8 + u), q(10 + u)});
    });
}

void StatsWindow::SetChartStyle(int style) {
    chartStyle_ = style;
    for (StatsChartView* graph : graph_) {
        graph->SetStyle(style);
    }
}

// List and charts fill the same area, so one is hidden whenever the other shows.
void StatsWindow::showCharts(bool charts) {
    ssStat_->setVisible(!charts);
    for (StatsChartView* graph : graph_) {
        graph->setVisible(charts);
    }
}

// Passes the event on to the base class after the layout, so body_ still gets its resize. A
// minimised window is not laid out.
bool StatsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::Resize && !isMinimized()) {
        statsStep("Form_Resize", [this] { layoutControls(); });
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void StatsWindow::layoutControls() {
    bool totals = frame_.OpenTotals();
    bool ok = false;
    // The initial -1 is not 0 and so gets no margin unless the frame's OpenTotals says otherwise.
    totals = totals || label_->text().toInt(&ok) == 0;
    // The totals window keeps a grey frame of 100 twips around its list and charts.
    const int m =
        totals ? static_cast<int>(std::lround(100.0 / UtilitiesServer::Instance().ScreenTwipsX()))
               : 0;
    const int t = toolbar_->sizeHint().height();
    const int width = body_->width();
    toolbar_->setGeometry(0, 0, width, t);
    // The limits at 0 keep sizes from going negative in a very small window. With a body 300 wide
    // and a margin of 7, each chart is 286 / 3 = 95 wide, at x 7, 102 and 197.
    const int h = std::max(0, body_->height() - t - 2 * m);
    const int w = std::max(0, (width - 2 * m) / 3);
    ssStat_->setGeometry(m, t + m, std::max(0, width - 2 * m), h);
    for (int i = 0; i < 3; ++i) {
        graph_[static_cast<std::size_t>(i)]->setGeometry(m + i * w, t + m, w, h);
    }
    // Makes visibility follow the pressed button again; with none pressed the list shows.
    const int pressed = PressedButton();
    showCharts(pressed == 7 || pressed == 8);
}

void StatsWindow::closeEvent(QCloseEvent* event) {
    // The frame is told while the label can still be read, before the close goes ahead and the
    // window is deleted.
    statsStep("Form_QueryUnload", [this] { frame_.StatsClosing(Slot()); });
    event->accept();
    QMdiSubWindow::closeEvent(event);
}

}  // namespace fennick
