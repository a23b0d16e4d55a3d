#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include <kallow/PromptService.h>

#include "shell/Forms.h"
#include "shell/SheetCells.h"
#include "shell/SheetExport.h"
#include "shell/SheetRows.h"

class QDialog;
class QMdiArea;
class QObject;
class QPainter;
class QPrinter;
class QRect;

namespace orvdesk {

class QtBranchWindows;
class SheetModel;
class SheetWindow;

// One open branch sheet: owns the sheet window, keeps its rows in step with the branch's items
// as the controller relays the model's events, and is what commands and automation call.
class QtBranchWindow : public BranchWindow {
  public:
    QtBranchWindow(AppClass* app, QtBranchWindows& set);
    ~QtBranchWindow() override;

    // Creates, places, fills and shows the sheet window of `branch` inside `area`.
    void SetBranch(const BranchPtr& branch, QMdiArea* area);
    // Closes the sheet window, which takes the window out of the set.
    void DestructWindow();

    // Work of the window on the call stack: a handler of its sheet, a call on the window. A box
    // the work brings up runs its event loop above it, and a call served in that loop (a
    // script's) may close the sheet: the work would then go on in a window that has gone.
    class Working {
      public:
        explicit Working(QtBranchWindow& window);
        ~Working();
        Working(const Working&) = delete;
        Working& operator=(const Working&) = delete;

      private:
        QtBranchWindow& window_;
    };
    // Whether work of the window is on the call stack, or its close waits for work to return.
    bool Busy() const { return work_ > 0 || closing_; }
    // Closes the sheet window once the window's work has returned: the boxes that came up above
    // the work are answered as cancelled now, as is every prompt the work asks on its way out.
    void CloseOnceIdle();
    // Places the sheet window as a new one is placed in its area: down and right of `after`
    // with its size, or without one in the part of the area that no tool window covers.
    void Place(const SheetWindow* after);

    // --- BranchWindow ---------------------------------------------------------------------------
    BranchPtr Branch() const override { return branch_; }
    ItemPtr CurrentItem() const override;
    void SetFocus() override;
    void GotoItem(std::int32_t index) override;
    void BranchItemComment(const std::string& text) override;
    void ItemAdd(std::int32_t index) override;
    void ItemAutoAdd(std::int32_t index) override;
    void MoveItem(std::int32_t fromIndex, std::int32_t toIndex) override;
    void Recalc(std::int32_t startIndex) override;
    void Redraw(bool flag) override;
    void RemoveFrom(std::int32_t index) override;
    void RemoveItem(std::int32_t index) override;
    void SetIcon(std::int32_t index) override;
    void SetLocked(std::int32_t index) override;
    void SetMark(std::int32_t index) override;
    void SetPowerMode(std::int32_t index) override;
    void SetState(std::int32_t index, std::int16_t freqIndex) override;
    void SetThruLevel(std::int32_t index, std::int16_t freqIndex) override;
    void SheetFillRow(std::int32_t index) override;
    void UpdateBranchComment() override;
    void UpdateBranchCost() override;
    void UpdateBranchName() override;
    void UpdateBranchReference() override;
    void UpdateBranchIcon() override;
    void UpdateBranchInput(std::int16_t freqIndex) override;
    void ShowParent() override;
    void ShowAllChildren(bool allGenerations) override;

    // --- The rest of the window's public members ------------------------------------------------
    void Update() override;
    void UpdateBranchOutputs();
    void InsertItem(std::int32_t index) override;
    void InsertRow(std::int32_t row) override;
    void RefreshPower() override;
    void UpdatePowerCells();
    void ShowPowerColumns();
    void UpdateLists(std::int32_t deviceType);
    void Refresh() override;
    void Resize();
    void Move(float left, float top, float width, float height) override;
    float Left() const override;
    float Top() const override;
    float Width() const override;
    float Height() const override;
    std::int64_t hwnd() const override;
    bool EditMode() const override;
    void SetEditMode(bool value) override;
    void SetDragMode(bool value) override;
    bool DragMode() const override;
    bool NodeView() const override { return nodeView_; }
    void SetNodeView(bool value) override;
    float NodeViewDelta() const { return nodeViewDelta_; }
    void SetNodeViewDelta(float value);
    void SetUserEdit(bool value) override { userEdit_ = value; }
    bool UserEdit() const { return userEdit_; }
    std::int32_t PendingInsertRow() const override { return rows_.PendingRow(); }
    void EditReference() override;
    void SaveHTML(const std::string& filename, bool append = false) override;
    void SaveExcel(const std::string& filename) override;
    // Asks for the printer (or the PDF file) first, as the menu's Print Sheet does.
    void PrintSheet();
    void PrintSheetUnasked() override;
    // Prints on the given printer; error 5 when it cannot be started.
    void PrintSheetTo(QPrinter& printer);
    // The printed layout on any painter: `page` is the printable area, `newPage` starts the
    // next page.
    void PaintPages(QPainter& painter, const QRect& page, const std::function<void()>& newPage);

    static constexpr std::int32_t SheetMarkColumn() { return sheetcol::Mark; }
    static constexpr std::int32_t SheetCodeColumn() { return sheetcol::Code; }
    static constexpr std::int32_t SheetIconColumn() { return sheetcol::Icon; }
    static constexpr std::int32_t SheetNameColumn() { return sheetcol::Name; }
    static constexpr std::int32_t SheetLevelColumn() { return sheetcol::Level; }
    static constexpr std::int32_t SheetVoltageColumn() { return sheetcol::Voltage; }
    static constexpr std::int32_t SheetCurrentColumn() { return sheetcol::Current; }
    static constexpr std::int32_t SheetLastColumn() { return sheetcol::Last; }

    // --- Used by the sheet window
    // -----------------------------------------------------------------
    SheetWindow* Form() const { return form_; }
    const SheetRows& Rows() const { return rows_; }
    AppClass* App() const { return app_; }
    QtBranchWindows& Set() const { return set_; }
    std::int32_t ActiveRow() const;
    std::int32_t LastDisplayedFreq() const { return lastDisplayedFreq_; }
    // The text typed into an unlocked cell; false when the sheet keeps the old text.
    bool CommitCell(std::int32_t row, std::int32_t column, const std::string& text);
    // A cell editor handed over its text; it is committed when the editor has closed.
    void QueueCommit(std::int32_t row, std::int32_t column, const std::string& text);
    // The cell editor of (row, column) closed: the handed-over text is committed; without one
    // (Escape) a pending row goes. False when the entry was withdrawn or refused.
    bool EditorClosed(std::int32_t row, std::int32_t column);
    // The cursor moved to another row: the item detail and commands follow the row's item.
    void RowEntered(std::int32_t row);
    // The form is going; the window forgets it.
    void FormUnloaded();
    // What an export writes: the shown columns' titles and cells.
    SheetTable ShownTable() const;
    // Painting of the grid; off until the operation that ends a sequence switches it on.
    bool Painting() const;

  private:
    class PaintGuard;
    class EditView;
    SheetLook look() const;
    std::string equipList(const brannoc::BranchItem& item) const;
    void fillRow(std::int32_t row);
    void insertAt(std::int32_t row);
    void keepCursorRow(std::int32_t row);
    void removeRow(std::int32_t row);
    void refreshGraph();
    void setPainting(bool on);
    void closeNow();
    template <typename Body>
    void passUp(const char* source, Body&& body);

    AppClass* app_;
    QtBranchWindows& set_;
    BranchPtr branch_;
    SheetWindow* form_ = nullptr;  // cleared by the form when it goes
    SheetRows rows_;
    SheetModel* model_ = nullptr;  // owned by the form
    bool nodeView_ = false;
    float nodeViewDelta_ = 0;
    std::int32_t lastDisplayedFreq_ = 0;
    bool userEdit_ = false;
    struct QueuedCommit {
        std::int32_t row;
        std::int32_t column;
        std::string text;
    };
    std::optional<QueuedCommit> queuedCommit_;
    int work_ = 0;
    // The level of the event loop the outermost work runs in.
    int workLoopLevel_ = 0;
    // The boxes up when the outermost work began: its own work runs above their loops.
    std::vector<QPointer<QDialog>> boxesBelowWork_;
    bool closing_ = false;
    std::unique_ptr<const kallow::PromptService::NobodyAnswers> nobodyAnswers_;
    // Goes with the window, and a close still waiting with it.
    std::unique_ptr<QObject> closeOnceIdle_;
};

}  // namespace orvdesk
