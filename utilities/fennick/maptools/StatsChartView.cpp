/*
 * Shows one value per named series as a Qt chart that is built anew whenever the style or the
 * values change. The title, names, values and style are kept in members, and rebuild turns them
 * into a fresh QChart and deletes the one before, so pointers to the chart or its series do not
 * survive a change. The 3-D style uses the same bar chart as the flat one; drawForeground then
 * paints a lid and a side onto each bar.
 */
#include "StatsChartView.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>
#include <vector>

namespace fennick {
namespace {

// How far the drawn depth of the 3-D bars reaches up and to the right, in pixels.
constexpr qreal kDepth = 10;

}  // namespace

// The values start as one zero per name, since rebuild reads a value for each name and runs at
// once.
StatsChartView::StatsChartView(const QString& title, const QStringList& seriesNames,
                               QWidget* parent)
    : QChartView(parent),
      title_(title),
      names_(seriesNames),
      values_(static_cast<std::size_t>(seriesNames.size()), 0.0) {
    setRenderHint(QPainter::Antialiasing);
    rebuild();
}

// Pie builds a pie and Bars3D bars with depth; any other number gives flat bars.
void StatsChartView::SetStyle(int style) {
    style_ = style;
    rebuild();
}

void StatsChartView::SetValues(const std::vector<double>& values) {
    values_ = values;
    // Keeps one value per name: for three names, {5, 2} becomes {5, 2, 0}, and a fourth value
    // would be dropped.
    values_.resize(static_cast<std::size_t>(names_.size()), 0.0);
    rebuild();
}

// Reads the numbers back from the series on display instead of from values_. Each bar set holds a
// single value, hence at(0).
std::vector<double> StatsChartView::Values() const {
    std::vector<double> values;
    const auto series = chart()->series();
    if (series.isEmpty()) {
        return values;
    }
    if (const auto* pie = qobject_cast<const QPieSeries*>(series.first())) {
        for (const QPieSlice* slice : pie->slices()) {
            values.push_back(slice->value());
        }
    } else if (const auto* bars = qobject_cast<const QBarSeries*>(series.first())) {
        for (const QBarSet* set : bars->barSets()) {
            values.push_back(set->at(0));
        }
    }
    return values;
}

void StatsChartView::rebuild() {
    auto* chart = new QChart();
    chart->setTitle(title_);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Narrow charts still name every series.
    QFont small = chart->legend()->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    chart->legend()->setFont(small);
    if (style_ == Pie) {
        auto* pie = new QPieSeries();
        for (int i = 0; i < names_.size(); ++i) {
            pie->append(names_[i], values_[static_cast<std::size_t>(i)]);
        }
        chart->addSeries(pie);
    } else {
        auto* bars = new QBarSeries();
        double top = 0;
        double bottom = 0;
        for (int i = 0; i < names_.size(); ++i) {
            auto* set = new QBarSet(names_[i]);
            const double value = values_[static_cast<std::size_t>(i)];
            *set << value;
            bars->append(set);
            top = std::max(top, value);
            bottom = std::min(bottom, value);
        }
        chart->addSeries(bars);
        // The single blank category puts the bars side by side in one group; the legend names
        // them.
        auto* categories = new QBarCategoryAxis();
        categories->append(QString(" "));
        // Series and axis both have to belong to the chart before attachAxis can link them.
        chart->addAxis(categories, Qt::AlignBottom);
        bars->attachAxis(categories);
        auto* axis = new QValueAxis();
        // Both limits start from 0, so the zero line stays in range. Values 40 and 100 give 0 to
        // 110; when all are zero, 0 to 1 avoids an empty range.
        axis->setRange(bottom, top > bottom ? top * 1.1 : 1.0);
        axis->applyNiceNumbers();
        axis->setLabelFormat("%g");
        chart->addAxis(axis, Qt::AlignLeft);
        bars->attachAxis(axis);
    }
    // setChart hands the previous chart back to the caller, so it is fetched first and deleted
    // once the new one is in place.
    QChart* old = this->chart();
    setChart(chart);
    delete old;
}

void StatsChartView::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    if (style_ != Bars3D || chart()->series().isEmpty()) {
        return;
    }
    auto* bars = qobject_cast<QBarSeries*>(chart()->series().first());
    if (bars == nullptr || bars->count() == 0) {
        return;
    }
    // The bars of the one category share the series' bar width around category 0.
    const qreal groupWidth = bars->barWidth();
    // With a bar width of 0.6 and three sets, each bar is 0.2 wide and they start at -0.3, -0.1
    // and 0.1.
    const qreal each = groupWidth / bars->count();
    // Each bar's top edge on screen, in chart coordinates.
    std::vector<qreal> tops;
    // Screen y grows downwards, so the smaller y is the top; for a negative value that is the zero
    // line. The tops are gathered beforehand because each side needs the top of the next bar.
    for (int i = 0; i < bars->count(); ++i) {
        const qreal left = -groupWidth / 2 + i * each;
        tops.push_back(
            std::min(chart()->mapToPosition(QPointF(left, bars->barSets()[i]->at(0)), bars).y(),
                     chart()->mapToPosition(QPointF(left, 0), bars).y()));
    }
    // Widened upwards and to the right by the depth, so that the lid of a full-height bar is not
    // cut off.
    const QRectF plot = chart()->plotArea().adjusted(0, -kDepth, kDepth, 0);
    painter->save();
    for (int i = 0; i < bars->count(); ++i) {
        QBarSet* set = bars->barSets()[i];
        const qreal left = -groupWidth / 2 + i * each;
        const QPointF topLeft = chart()->mapToPosition(QPointF(left, set->at(0)), bars);
        const QPointF bottomRight = chart()->mapToPosition(QPointF(left + each, 0), bars);
        const qreal top = tops[static_cast<std::size_t>(i)];
        const qreal bottom = std::max(topLeft.y(), bottomRight.y());
        const QPointF depth(kDepth, -kDepth);
        const QPolygonF lid({QPointF(topLeft.x(), top), QPointF(bottomRight.x(), top),
                             QPointF(bottomRight.x(), top) + depth,
                             QPointF(topLeft.x(), top) + depth});
        const QPolygonF side({QPointF(bottomRight.x(), top), QPointF(bottomRight.x(), bottom),
                              QPointF(bottomRight.x(), bottom) + depth,
                              QPointF(bottomRight.x(), top) + depth});
        const QColor colour = set->color();
        painter->setPen(colour.darker(160));
        painter->setClipRect(chart()->mapRectToScene(plot));
        painter->setBrush(colour.lighter(125));
        painter->drawPolygon(chart()->mapToScene(lid));
        // The next bar stands beside this one and hides its side below its own top.
        QRectF sideRoom = plot;
        // With this top at y 120 and the next at 150, the side shows only above 150; if the next
        // top is at 90, nothing of it shows. The last bar keeps the whole plot area.
        if (i + 1 < bars->count()) {
            sideRoom.setBottom(tops[static_cast<std::size_t>(i) + 1]);
        }
        painter->setClipRect(chart()->mapRectToScene(sideRoom));
        painter->setBrush(colour.darker(140));
        painter->drawPolygon(chart()->mapToScene(side));
    }
    painter->restore();
}

}  // namespace fennick
