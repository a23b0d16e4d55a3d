#include "windows/analysis/LevelGraphWindow.h"

#include <algorithm>
#include <tuple>

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>
#include <QValueAxis>

#include <automation/Error.h>
#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/shared/ModelText.h"

namespace orvdesk {

namespace {

const ToolWindowTraits kLevelGraphTraits{orvdAppWindowGraph,
                                         "frmGraph",
                                         "Graph",
                                         307,
                                         "",
                                         QSize(200, 167),
                                         std::array<double, 4>{0.0, 0.7, 0.7, 0.3},
                                         true,
                                         true,
                                         PopupMenuId::Graph};

constexpr int kThreeD = 2;
// More points than this in a line are drawn as the envelope of runs of items.
constexpr std::size_t kDrawnPointsMax = 1024;

// The smallest of 1, 2, 5, 10, 20, 50 ... that divides `span` into at most `ticks` steps.
int wholeStep(int span, int ticks) {
    for (int scale = 1;; scale *= 10)
        for (const int step : {1, 2, 5})
            if (span <= step * scale * ticks)
                return step * scale;
}

bool sameSeries(const std::vector<LevelSeries>& a, const std::vector<LevelSeries>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const LevelSeries& x, const LevelSeries& y) {
            return x.frequency == y.frequency && x.label == y.label && x.points == y.points;
        });
}

}  // namespace

LevelGraphWindow::LevelGraphWindow(QWidget* parent)
    : ToolWindow<GraphView>(kLevelGraphTraits, parent),
      view_(new QChartView(this)),
      chart_(new QChart) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setObjectName("MSChart1");
    view_->setChart(chart_);
    view_->setRenderHint(QPainter::Antialiasing);
    chart_->setFont(QFont("Arial", 8));
    chart_->legend()->setFont(QFont("Arial", 8));
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    // One pair of axes for the window's life: the series come and go on them.
    x_ = new QValueAxis;
    y_ = new QValueAxis;
    for (QValueAxis* axis : {x_, y_}) {
        axis->setLabelFormat("%d");
        axis->setLabelsFont(QFont("Arial", 8));
        axis->setTickType(QValueAxis::TicksDynamic);
    }
    x_->setTickAnchor(1);
    y_->setTickAnchor(0);
    // Along the branch item by item; up, the thru level.
    x_->setTitleText("Item");
    y_->setTitleText("Level (dB)");
    for (QValueAxis* axis : {x_, y_})
        axis->setTitleFont(QFont("Arial", 8));
    chart_->addAxis(x_, Qt::AlignBottom);
    chart_->addAxis(y_, Qt::AlignLeft);
    timer_.setObjectName("Timer1");
    timer_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early, before the designer's interval is over.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        // A graph no longer shown (its program closing, its controller perhaps gone) is not
        // rebuilt; showing it again loads it, which rebuilds it.
        if (!isVisible())
            return;
        try {
            RegenGraph();
        } catch (const automation::Error& error) {
            reportError(error, "Timer");
        }
    });
}

LevelGraphWindow::~LevelGraphWindow() = default;

void LevelGraphWindow::loadContents(StepRunner& step) {
    step([this] { SetChartType(app()->Options().Graph3D() ? 2 : 3); });
    step([this] { SetShowLegend(app()->Options().GraphLegend()); });
    step([this] { UpdateFrequencies(); });
    step([this] { RegenGraph(); });
}

void LevelGraphWindow::unloadContents() {
    // A hidden graph is not kept up to date; nothing is rebuilt for it.
    timer_.stop();
}

void LevelGraphWindow::UpdateGraph() {
    // An unloaded graph is not kept up to date: the program may be ending, and a rebuild would
    // reach for a controller that is gone.
    if (!loaded())
        return;
    try {
        // A deleted branch is not left on screen for the interval: the graph lets go at once.
        if (shownBranchGone()) {
            timer_.stop();
            RegenGraph();
            return;
        }
        if (app())
            timer_.setInterval(std::max(0, app()->Options().GraphInterval()));
        // Starting a running timer counts down from the full interval again.
        timer_.start();
    } catch (const automation::Error& error) {
        reportError(error, "UpdateGraph");
    }
}

void LevelGraphWindow::UpdateFrequencies() {
    if (!app() || !app()->ActiveProject())
        return;
    try {
        const auto& project = *app()->ActiveProject();
        auto series = LevelGraph::Series(*project.Settings(), project.Frequencies()->Count());
        // A frequency that stays keeps its points until the next rebuild.
        bool added = false;
        for (LevelSeries& s : series) {
            const auto old =
                std::find_if(series_.begin(), series_.end(),
                             [&](const LevelSeries& o) { return o.frequency == s.frequency; });
            if (old != series_.end())
                s.points = old->points;
            else if (s.frequency < LevelGraph::kDrawnFrequencies)
                added = true;
        }
        series_ = std::move(series);
        // A frequency shown again has no points kept: its line is read from the branch now, as
        // a line at 0 dB until the next edit would show levels the branch does not have.
        if (added && points_ > 0)
            RegenGraph();
        else
            draw();
    } catch (const automation::Error& error) {
        reportError(error, "UpdateFrequencies");
    }
}

void LevelGraphWindow::RegenGraph() {
    ++rebuilds_;
    if (!app() || !app()->ActiveProject())
        return;
    try {
        const auto branch = app()->BranchWindows().Count() > 0 ? app()->ActiveBranch() : nullptr;
        if (!branch) {
            // The caption keeps naming the branch shown last while that branch is in the design.
            if (shownBranchGone()) {
                shown_.reset();
                namesBranch_ = false;
                setCaption(q(StringTable::Text(307)));
            }
            points_ = 0;
            for (LevelSeries& s : series_)
                s.points.clear();
            draw();
            return;
        }
        shown_ = branch;
        namesBranch_ = true;
        setCaption(q(LevelGraph::Caption(branch->Name())));
        const auto& project = *app()->ActiveProject();
        auto series =
            LevelGraph::Points(*branch, *project.Settings(), project.Frequencies()->Count());
        const std::int32_t points = branch->ItemCount();
        // A calculation that left the branch's levels as they were changes nothing drawn:
        // handing the chart the same points again would still lay it out and repaint it.
        if (points == points_ && sameSeries(series, series_))
            return;
        series_ = std::move(series);
        points_ = points;
        ++redraws_;
        draw();
    } catch (const automation::Error& error) {
        reportError(error, "RegenGraph");
    }
}

void LevelGraphWindow::UpdateCaption() {
    if (const auto branch = shown_.lock(); namesBranch_ && branch)
        setCaption(q(LevelGraph::Caption(branch->Name())));
}

void LevelGraphWindow::setCaption(const QString& caption) {
    setWindowTitle(caption);
    Placed()->setWindowTitle(caption);
}

bool LevelGraphWindow::shownBranchGone() const {
    if (!namesBranch_)
        return false;
    const auto branch = shown_.lock();
    return !branch || !app() || !MainProgram::InDesign(app()->ActiveProject().get(), branch.get());
}

void LevelGraphWindow::SetChartType(int chartType) {
    chartType_ = chartType;
    draw();
}

void LevelGraphWindow::SetShowLegend(bool show) {
    chart_->legend()->setVisible(show);
}

void LevelGraphWindow::draw() {
    int low = 0;
    int high = 0;
    bool any = false;
    for (const LevelSeries& s : series_)
        for (const auto& p : s.points) {
            if (!p)
                continue;
            low = any ? std::min<int>(low, *p) : *p;
            high = any ? std::max<int>(high, *p) : *p;
            any = true;
        }
    if (!any)
        high = low + 1;
    const int points = std::max(points_, 1);
    const bool threeD = chartType_ == kThreeD;
    const int depth = static_cast<int>(series_.size());
    // Each series one step further back: to the right and up, by a share of the chart's span.
    const double stepX = threeD ? std::max(0.25, points / 40.0) : 0;
    const double stepY = threeD ? std::max(0.5, (high - low) / 12.0) : 0;
    const double thick = 0.6;
    // An item without a level has no point: the line runs on from the item before it to the
    // item after it, as the level does.
    const auto line = [&](const LevelSeries& s, double offset) {
        QList<QPointF> at;
        const auto point = [&](std::size_t r) {
            if (s.points[r])
                at.append(QPointF(static_cast<double>(r + 1) + offset * stepX,
                                  *s.points[r] + offset * stepY));
        };
        const std::size_t count = s.points.size();
        if (count <= kDrawnPointsMax) {
            at.reserve(static_cast<qsizetype>(count));
            for (std::size_t r = 0; r < count; ++r)
                point(r);
            return at;
        }
        // A long branch has more items than the chart has pixels across: each run of items
        // is drawn as its lowest and highest level, in their order, which is the same line on
        // screen for a fraction of the work to lay out and stroke it.
        const std::size_t run = (count + kDrawnPointsMax / 2 - 1) / (kDrawnPointsMax / 2);
        at.reserve(static_cast<qsizetype>(2 * ((count + run - 1) / run)));
        for (std::size_t first = 0; first < count; first += run) {
            const std::size_t end = std::min(count, first + run);
            std::size_t low = end, high = end;
            for (std::size_t r = first; r < end; ++r) {
                if (!s.points[r])
                    continue;
                if (low == end || *s.points[r] < *s.points[low])
                    low = r;
                if (high == end || *s.points[r] > *s.points[high])
                    high = r;
            }
            if (low == end)
                continue;  // a run of items without levels
            point(std::min(low, high));
            if (low != high)
                point(std::max(low, high));
        }
        return at;
    };

    // The same lines with new points are only moved: building the chart anew costs far more
    // than the calculation it follows.
    const auto shown = chart_->series();
    const bool sameLines = !threeD && shown.size() == depth &&
                           std::all_of(shown.begin(), shown.end(), [](QAbstractSeries* s) {
                               return s->type() == QAbstractSeries::SeriesTypeLine;
                           });
    if (sameLines) {
        for (int k = 0; k < depth; ++k) {
            auto* series = static_cast<QLineSeries*>(shown[depth - 1 - k]);
            const LevelSeries& s = series_[static_cast<std::size_t>(k)];
            series->setName(q(s.label));
            series->replace(line(s, 0));
        }
    } else {
        chart_->removeAllSeries();
        // Back to front, so nearer ribbons cover those behind them.
        for (int k = depth - 1; k >= 0; --k) {
            const LevelSeries& s = series_[static_cast<std::size_t>(k)];
            auto* front = new QLineSeries;
            front->setName(q(s.label));
            front->replace(line(s, k));
            if (!threeD) {
                chart_->addSeries(front);
                front->attachAxis(x_);
                front->attachAxis(y_);
                continue;
            }
            auto* back = new QLineSeries;
            back->replace(line(s, k + thick));
            auto* ribbon = new QAreaSeries(back, front);
            ribbon->setName(q(s.label));
            chart_->addSeries(ribbon);
            ribbon->attachAxis(x_);
            ribbon->attachAxis(y_);
            ribbon->setPen(QPen(ribbon->color().darker(150), 1));
        }
    }
    // Ticks on whole numbers only: points are numbered and levels are whole. The step goes in
    // before the range: a long branch's range under a short one's step of 1 would lay out a
    // label per item first.
    double xMin = 1.0;
    double xMax = points + (threeD ? (depth + 1) * stepX : 0);
    // A range of no width leaves the chart drawing the axis it had: a branch emptied or gone
    // would keep showing the numbers of its old items. One item is centred; none shows none.
    if (xMax - xMin < 1.0) {
        xMin = 0.5;
        xMax = 1.5;
    }
    // No item, no number. The labels keep their room, drawn in no colour: hidden, they would
    // leave the axis's title too little room, and it would show as "...".
    x_->setLabelsColor(points_ > 0 ? y_->labelsColor() : QColor(Qt::transparent));
    const double yMin = low - 2;
    const double yMax = high + 2 + (threeD ? (depth + 1) * stepY : 0);
    const int xStep = wholeStep(points - 1, 10);
    const int yStep = wholeStep(static_cast<int>(yMax - yMin), 6);
    for (const auto& [axis, step, min, max] :
         {std::tuple{x_, xStep, xMin, xMax}, std::tuple{y_, yStep, yMin, yMax}}) {
        if (step > axis->tickInterval()) {
            axis->setTickInterval(step);
            axis->setRange(min, max);
        } else {
            axis->setRange(min, max);
            axis->setTickInterval(step);
        }
    }
}

QImage LevelGraphWindow::Picture() const {
    // The chart lays itself out at the next turn of the event loop; a picture taken before
    // would show the old layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return view_->grab().toImage();
}

void LevelGraphWindow::CopyToClipboard() {
    QApplication::clipboard()->setImage(Picture());
}

void LevelGraphWindow::PrintGraph() {
    // Straight to the printer: whatever the user keeps on the clipboard stays there.
    QPrinter printer;
    kallow::UseDefaultPaper(printer);
    printer.setDocName(windowTitle());
    if (!kallow::PromptService::Current().ChoosePrinter(this, printer))
        return;
    try {
        PrintTo(printer);
    } catch (const automation::Error& error) {
        kallow::PromptService::Current().Message(this, "Orvane", q(error.Description()),
                                                 kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
    }
}

void LevelGraphWindow::PrintTo(QPrinter& printer) {
    kallow::PdfOutput pdf(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        throw automation::Error(482, "Orvdesk.frmGraph.PrintGraph",
                                ("The graph was not printed. " + pdf.Failure()).toStdString());
    PaintPage(
        painter,
        printer.pageLayout()
            .paintRectPixels(printer.resolution())
            .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()));
    painter.end();
    if (const QString failed = pdf.Commit(); !failed.isEmpty())
        throw automation::Error(482, "Orvdesk.frmGraph.PrintGraph",
                                ("The graph was not printed. " + failed).toStdString());
}

void LevelGraphWindow::PaintPage(QPainter& painter, const QRectF& page) {
    // The window caption heads the page, as the printout's header.
    QFont header("Arial", 10);
    painter.setFont(header);
    const double headerHeight = painter.fontMetrics().lineSpacing() * 2.0;
    painter.drawText(QRectF(page.left(), page.top(), page.width(), headerHeight),
                     Qt::AlignLeft | Qt::AlignTop, windowTitle());
    const QRectF body(page.left(), page.top() + headerHeight, page.width(),
                      page.height() - headerHeight);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect source = view_->viewport()->rect();
    const PrintPlace place =
        LevelGraph::FitCentred(body.width(), body.height(), source.width(), source.height());
    view_->render(
        &painter,
        QRectF(body.left() + place.left, body.top() + place.top, place.width, place.height), source,
        Qt::KeepAspectRatio);
}

std::unique_ptr<GraphView> NewQtGraphView(QWidget* parent) {
    return std::make_unique<LevelGraphWindow>(parent);
}

}  // namespace orvdesk
