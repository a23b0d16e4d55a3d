#pragma once

#include <QChartView>
#include <QStringList>

#include <vector>

namespace fennick {

// One chart of a statistics window: a title, one value per series, drawn as flat bars, bars with
// a drawn depth, or a pie. The depth is painted over flat bars, so the chart needs no 3-D
// support of the graphics system.
class StatsChartView : public QChartView {
    Q_OBJECT
  public:
    enum Style { Bars2D = 1, Bars3D = 0, Pie = 14 };

    StatsChartView(const QString& title, const QStringList& seriesNames, QWidget* parent = nullptr);

    void SetStyle(int style);
    void SetValues(const std::vector<double>& values);
    int Style() const { return style_; }
    // The values the chart's series hold, in series order.
    std::vector<double> Values() const;

  protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

  private:
    void rebuild();

    QString title_;
    QStringList names_;
    std::vector<double> values_;
    int style_ = Bars2D;
};

}  // namespace fennick
