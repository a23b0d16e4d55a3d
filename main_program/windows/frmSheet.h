#pragma once

#include <array>
#include <string>

#include <QMdiSubWindow>

#include "shell/Forms.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableView;
class QTableWidget;
class QToolButton;

namespace orvdesk {

class QtBranchWindow;
class SheetModel;

// The sheet window of one branch: reference line, start levels and column titles over the
// grid, the item comment line at the top and the branch comment and cost below. Its branch
// window fills it; what the designer does in the header, comment line and status bar is here.
class frmSheet : public QMdiSubWindow {
    Q_OBJECT
  public:
    static constexpr int kRowHeaderWidth = 28;
    static constexpr int kMarkWidth = 10;
    static constexpr int kIconWidth = 18;
    static constexpr int kMinWidth = 333;
    static constexpr int kMinHeight = 110;

    frmSheet(QtBranchWindow* window, AppClass* app, SheetModel* model);
    ~frmSheet() override;

    // Puts the current item's comment into the comment line without writing it back.
    void ItemComment(const std::string& text);
    void UpdateComment();
    void UpdateCost();
    // Panel 1 = the text as it is.
    void Comment(const std::string& text);
    void EditReference();
    // The node-view button's picture and state for the split on or off.
    void ShowNodeViewButton(bool split);
    // Lays the controls and the grid's columns out for the present size.
    void Form_Resize();

    QTableView* Sheet() const { return ssSheet_; }
    QLabel* Title(int index) const { return lblTitle_[static_cast<std::size_t>(index)]; }
    QLabel* StartLevel(int index) const { return lblStartLevel_[static_cast<std::size_t>(index)]; }
    QLabel* VoltageBox(int index) const { return lblVoltage_[static_cast<std::size_t>(index)]; }
    QLabel* Reference() const { return lblReference_; }
    QLabel* Icon() const { return imgIcon_; }
    QToolButton* NodeViewButton() const { return cmdNodeView_; }
    QTableWidget* Nodes() const { return ssNodes_; }
    // The part of the window below the title bar, for pictures of the sheet.
    QWidget* Body() const { return body_; }

    // The cost in the system's currency, with a blank after it.
    static QString CostText(automation::Currency cost);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    void startLevelDoubleClick();
    // A key that reached the grid with no cell being edited; true when it is consumed.
    bool sheetKeyPress(QKeyEvent* key);
    bool sheetKeyDown(QKeyEvent* key);
    // Marks and power modes toggle on a double click of an item row's cell.
    void sheetDoubleClick(std::int32_t row, std::int32_t column);
    // A row (the key-in row too) pops up the item menu on it; elsewhere the branch menu.
    void sheetRightButtonUp(QWidget* over, const QPoint& at);
    void showBranchMenu(QWidget* over, const QPoint& at);
    void commitReference();
    void commentEdited(const QString& text);
    template <typename Step>
    void prompted(const char* source, Step&& step);

    QtBranchWindow* window_;
    AppClass* app_;
    SheetModel* model_;
    QWidget* body_ = nullptr;
    QLineEdit* txtComment_ = nullptr;
    QLabel* lblReference_ = nullptr;
    QLabel* imgIcon_ = nullptr;
    QLineEdit* txtEditReference_ = nullptr;
    std::array<QLabel*, 5> lblStartLevel_{};
    std::array<QLabel*, 2> lblVoltage_{};
    std::array<QLabel*, 12> lblTitle_{};  // 3..11 used
    QToolButton* cmdNodeView_ = nullptr;
    QTableWidget* ssNodes_ = nullptr;
    QTableView* ssSheet_ = nullptr;
    QStatusBar* stbBranch_ = nullptr;
    QLabel* panel1_ = nullptr;
    QLabel* panel2_ = nullptr;
    bool commentFill_ = false;
    bool unloaded_ = false;
    double splitterStartY_ = 0;
};

}  // namespace orvdesk
