#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QPixmap>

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
class SheetWindow : public QMdiSubWindow {
    Q_OBJECT
  public:
    static constexpr int kRowHeaderWidth = 28;
    static constexpr int kMarkWidth = 10;
    static constexpr int kIconWidth = 18;
    static constexpr int kMinWidth = 333;
    static constexpr int kMinHeight = 110;

    SheetWindow(QtBranchWindow* window, AppClass* app, SheetModel* model);
    ~SheetWindow() override;

    // The window's height, caption and frame included, at which the grid shows `rows` rows.
    int HeightForRows(int rows) const;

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

    // Ctrl+C (3), Ctrl+X (24), Ctrl+V (22) and Ctrl+Z (26) typed while no cell is edited:
    // the item as text to the clipboard and its key-in code to the recycle bin; the newest
    // code of the bin pasted at the cursor.
    void ClipboardKeypress(int characterCode);

    // Dragging a row to another place in the branch: true while the row is carried. Setting
    // it starts a drag of the current row (grey row, the device's picture under the pointer,
    // the status text) or ends one.
    bool DragFlag() const { return dragFlag_; }
    void SetDragFlag(bool value);
    void SetDragItem1(std::int32_t row) { dragItem1_ = row; }
    void SetDragItem2(std::int32_t row) { dragItem2_ = row; }
    void SetDragIcon(const QPixmap& picture) { dragIcon_ = picture; }
    const QPixmap& DragIcon() const { return dragIcon_; }
    // What a drop outside the rows sounds; tests listen here.
    static std::function<void()>& Beep();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    int rowHeaderWidth() const;
    // The narrowest a level column may be: its widest shown title, or a level of three digits
    // before the separator at the current decimals, whichever is wider.
    int levelColumnMinimum() const;
    void startLevelDoubleClick();
    // A key that reached the grid with no cell being edited; true when it is consumed.
    bool sheetKeyPress(QKeyEvent* key);
    bool sheetKeyDown(QKeyEvent* key);
    // Marks and power modes toggle on a double click of an item row's cell.
    void sheetDoubleClick(std::int32_t row, std::int32_t column);
    // A row (the key-in row too) pops up the item menu on it; elsewhere the branch menu.
    void sheetRightButtonUp(QWidget* over, const QPoint& at);
    void showBranchMenu(QWidget* over, const QPoint& at);
    // The drag's mouse events on the grid; true when consumed.
    bool sheetMouseDown(const QPoint& at);
    void sheetDragOver(const QPoint& at);
    void sheetDragDrop(const QPoint& at);
    // The row under a point of the grid's viewport; 0 outside the rows.
    std::int32_t rowAt(const QPoint& at) const;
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
    bool dragFlag_ = false;
    std::int32_t dragItem1_ = 0;
    std::int32_t dragItem2_ = 0;
    QPixmap dragIcon_;
    // Whether this sheet is the client area's active window, the one with the keyboard.
    bool hasKeyboard() const;

    // When the designer answered the question that a key typed on a design with no devices
    // asked, by the window system's clock.
    std::optional<std::uint64_t> noDevicesAnswered_;

    bool commentFill_ = false;
    bool unloaded_ = false;
    bool layingOut_ = false;
    double splitterStartY_ = 0;
};

}  // namespace orvdesk
