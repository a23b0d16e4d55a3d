#pragma once

#include <QMdiSubWindow>

#include <array>

class QAction;
class QActionGroup;
class QChartView;
class QLabel;
class QToolBar;

namespace fennick {

class CellCopyGrid;
class MapStatsWindow;
class StatsChartView;

// One statistics window of the Map Stats window: a slot's entries as a two-column list, or three
// charts of homes, plant and cable lengths in feet or in metres. Its hidden label "Label" holds
// the slot ("-1" until the frame writes it); the view buttons are "Toolbar2Button1" to
// "Toolbar2Button8", the list "ssStat", the charts "Graph1" to "Graph3".
class StatsWindow : public QMdiSubWindow {
    Q_OBJECT
  public:
    StatsWindow(MapStatsWindow& frame, int chartStyle);

    // The slot the label holds; raises error 9 while it is not one of 0 to 10.
    int Slot() const;
    bool HasSlot() const;
    void SetSlot(int slot);

    CellCopyGrid& Grid() const { return *ssStat_; }
    // Presses view button 1 to 8 without running it.
    void PressButton(int button);
    int PressedButton() const;
    // Makes `button` the view of the slot and shows the list or the charts.
    void ProcessButton(int button);
    // Refills the three charts from the slot's record.
    void UpdateGraphs();
    // 1 two-dimensional bars, 0 three-dimensional bars, 14 pie; any other value draws flat bars.
    void SetChartStyle(int style);
    int ChartStyle() const { return chartStyle_; }
    QChartView* Graph(int index) const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void layoutControls();
    void showCharts(bool charts);

    MapStatsWindow& frame_;
    QWidget* body_ = nullptr;
    QLabel* label_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QActionGroup* buttons_ = nullptr;
    std::array<QAction*, 8> button_{};
    CellCopyGrid* ssStat_ = nullptr;
    std::array<StatsChartView*, 3> graph_{};
    int chartStyle_ = 1;
};

}  // namespace fennick
