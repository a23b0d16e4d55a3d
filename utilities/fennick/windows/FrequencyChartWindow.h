#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

#include <engines/FrequencyChart.h>
#include <zemtra/ZemtraSettings.h>

#include "StoresWork.h"

class QAction;

namespace kallow {
class KallowDialog;
}

namespace fennick {

class CellCopyGrid;

// The channel frequency chart: one of ten channel plans with its band edges and carriers, the
// plan chosen from the System menu and kept with the window's placement from one opening to the
// next. Menu entries are named as their menus ("mnuSys0" to "mnuSys9", "mnuEditCopy").
class FrequencyChartWindow : public QMainWindow, public StoresWork {
    Q_OBJECT
  public:
    static constexpr int kSection = 9;

    explicit FrequencyChartWindow(QWidget* parent = nullptr);
    ~FrequencyChartWindow() override;

    int CurrentPlan() const { return plan_; }

    // Its settings, as closing writes them.
    void StoreWork() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void buildMenus();
    void ShowSys();
    void mnuSysClick(int index);
    void mnuSystemClick();
    void mnuEditCopyClick();
    void mnuHelpContentsClick();
    void mnuHelpAboutClick();
    void fitColumns();

    FrequencyChart chart_;
    zemtra::ZemtraSettings settings_;
    std::unique_ptr<kallow::KallowDialog> dialog_;
    int plan_ = 0;
    bool activated_ = false;
    bool copying_ = false;
    CellCopyGrid* grid_ = nullptr;
    std::array<QAction*, FrequencyChart::PlanCount> mnuSys_{};
};

}  // namespace fennick
