#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "presenters/LevelSeries.h"
#include "shell/Forms.h"
#include "windows/analysis/ToolWindowFrame.h"

class QChart;
class QChartView;
class QPainter;
class QPrinter;
class QValueAxis;

namespace orvdesk {

// The level graph: the thru levels along the active branch, one line per displayed frequency,
// rebuilt one quiet "Graph Interval" after the last request.
class LevelGraphWindow : public ToolWindow<GraphView> {
  public:
    explicit LevelGraphWindow(QWidget* parent = nullptr);
    ~LevelGraphWindow() override;

    void UpdateGraph() override;
    void UpdateFrequencies() override;
    void UpdateCaption() override;
    void PrintGraph() override;
    void CopyToClipboard() override;
    void SetChartType(int chartType) override;
    void SetShowLegend(bool show) override;

    // Rebuilds the chart from the active branch at once.
    void RegenGraph();
    // The chart on `printer`, as large as the page allows and centred.
    void PrintTo(QPrinter& printer);
    // The same page drawn on any device (a picture of the printout).
    void PaintPage(QPainter& painter, const QRectF& page);
    QImage Picture() const;

    const std::vector<LevelSeries>& Series() const { return series_; }
    std::int32_t PointCount() const { return points_; }
    int ChartType() const { return chartType_; }
    int Rebuilds() const { return rebuilds_; }
    // How many rebuilds changed what the chart draws.
    int Redraws() const { return redraws_; }
    QChart& Chart() const { return *chart_; }
    const QTimer& Timer() const { return timer_; }

  protected:
    void loadContents(StepRunner& step) override;
    void unloadContents() override;

  private:
    void draw();
    void setCaption(const QString& caption);
    // Whether the branch the chart and caption show has left the design.
    bool shownBranchGone() const;

    QChartView* view_;
    QChart* chart_;
    // The chart's axes.
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
    QTimer timer_;
    std::vector<LevelSeries> series_;
    // The branch the caption names; not kept alive by the graph.
    std::weak_ptr<brannoc::Branch> shown_;
    bool namesBranch_ = false;
    std::int32_t points_ = 0;
    int chartType_ = 3;
    int rebuilds_ = 0;
    int redraws_ = 0;
};

std::unique_ptr<GraphView> NewQtGraphView(QWidget* parent = nullptr);

}  // namespace orvdesk
