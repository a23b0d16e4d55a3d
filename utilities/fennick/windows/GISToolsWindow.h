#pragma once

#include <QWidget>

#include <array>

#include "StoresWork.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace fennick {

class CoordinateBox;

// The great-circle distance tool: two points, a unit, and the distance between them that follows
// every edit. Its unit and position live in settings section 12.
class GISToolsWindow : public QWidget, public StoresWork {
    Q_OBJECT
  public:
    static constexpr int kSettingsSection = 12;

    explicit GISToolsWindow(QWidget* parent = nullptr);
    ~GISToolsWindow() override;

    void Recalc();
    void GC_Recalc();
    double Fix360(double angle);
    double Fix24(double hours);

    // Its settings, as closing writes them.
    void StoreWork() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void formLoad();
    void cmdActionClick(int index);
    void tabStripClick();
    // The list index of the unit list: -1 when its text names none of the entries.
    int unitIndex() const;

    QTabWidget* TabStrip1_ = nullptr;
    std::array<QGroupBox*, 2> fraPoint_{};
    QFrame* fraDistance_ = nullptr;
    QFrame* fraSun_ = nullptr;
    QFrame* fraTime_ = nullptr;
    std::array<CoordinateBox*, 4> coordinates_{};
    QComboBox* cboUnits_ = nullptr;
    QLabel* lblDistance_ = nullptr;
    std::array<QPushButton*, 2> cmdAction_{};
};

}  // namespace fennick
