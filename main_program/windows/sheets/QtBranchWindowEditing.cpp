// The branch window's cursor and cell editing: where the cursor stands, the edit and drag modes,
// and the designer's entries in the code and name cells, which SheetEdits settles.
#include "windows/sheets/QtBranchWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "presenters/SheetEdits.h"
#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/SheetCells.h"
#include "shell/StringTable.h"
#include "windows/shared/OwnWindow.h"
#include "windows/sheets/QtBranchWindowSteps.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetModel.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

// --- Cursor, navigation
// ---------------------------------------------------------------------------

std::int32_t QtBranchWindow::ActiveRow() const {
    // Rows count from 1, so 0 stands for no row, whether the sheet is gone or its grid has no
    // current cell.
    if (!form_)
        return 0;
    const QModelIndex current = form_->Sheet()->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

ItemPtr QtBranchWindow::CurrentItem() const {
    try {
        return rows_.ItemAt(ActiveRow());
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.BranchWindow.CurrentItem");
    }
}

void QtBranchWindow::GotoItem(std::int32_t index) {
    passUp("GotoItem", [&] {
        // An index outside 1 to Count() is ignored without an error. A cursor already on the row
        // stays in its column instead of jumping to the code cell.
        if (index <= 0 || index > rows_.Count() || index == ActiveRow())
            return;
        // The Qt model counts rows and columns from 0, the sheet from 1: item 4 is model row 3.
        form_->Sheet()->setCurrentIndex(model_->index(index - 1, sheetcol::Code - 1));
    });
}

void QtBranchWindow::RowEntered(std::int32_t row) {
    if (app_)
        app_->RefreshItem(branch_, rows_.IndexOfRow(row));
}

void QtBranchWindow::SetFocus() {
    passUp("SetFocus", [&] {
        if (!form_)
            return;
        // A sheet opened while the program had no main window goes there now.
        set_.HomeSheets();
        // The sheet may stand in no area yet. Activation comes before the grid takes the focus,
        // because activating a subwindow can move the focus itself.
        if (QMdiArea* area = form_->mdiArea())
            area->setActiveSubWindow(form_);
        form_->Sheet()->setFocus();
        // The activation of the window tells the set; an offscreen window may get no focus
        // event, so the set hears it here as well.
        set_.SetTopBranch(branch_->Key());
    });
}

namespace {
// The open cell editor of the grid, if any: editors live on the view's viewport.
QWidget* openEditor(QTableView* view) {
    // Climbs from the focused widget to the direct child of the viewport, so focus on a part
    // inside an editor still finds the editor. Null means the focus is outside the cells; an
    // editor that has lost the focus is not found.
    QWidget* focus = QApplication::focusWidget();
    while (focus && focus->parentWidget() != view->viewport())
        focus = focus->parentWidget();
    return focus;
}
}  // namespace

bool QtBranchWindow::EditMode() const {
    return form_ && openEditor(form_->Sheet()) != nullptr;
}

void QtBranchWindow::SetEditMode(bool value) {
    passUp("EditMode.Let", [&] {
        QTableView* view = form_->Sheet();
        if (!value) {
            if (QWidget* editor = openEditor(view)) {
                // The text has to be handed over while the editor still exists; closing it first
                // would drop what was typed.
                emit view->itemDelegate()->commitData(editor);
                emit view->itemDelegate()->closeEditor(editor);
            }
            return;
        }
        // Without a current cell ActiveRow() is 0, and editing starts in row 1.
        const std::int32_t row = std::max(ActiveRow(), 1);
        const QModelIndex code = model_->index(row - 1, sheetcol::Code - 1);
        view->setCurrentIndex(code);
        // The cursor has already moved by now, so a locked code cell becomes current but opens no
        // editor.
        if (rows_.At(row).cells[sheetcol::Code].locked)
            return;
        view->edit(code);
    });
}

void QtBranchWindow::SetDragMode(bool value) {
    passUp("DragMode.Let", [&] {
        // Only a row with an item can be dragged: on a row without one, asking for drag mode
        // switches it off.
        const bool carried = value && CurrentItem() != nullptr;
        if (form_)
            form_->SetDragFlag(carried);
    });
}

bool QtBranchWindow::DragMode() const {
    return form_ && form_->DragFlag();
}

namespace {
// Sets a flag for the length of a scope, on every way out.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag whatever it held before the scope began; the earlier value is not restored.
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
};
}  // namespace

// What the sheet shows while an entry settles: a withdrawn pending row goes as the model's
// removal would take it, a refused cell is drawn again from the model.
class QtBranchWindow::EditView : public SheetEditView {
  public:
    explicit EditView(QtBranchWindow& window) : window_(window) {}
    // Goes through the window's own RemoveItem, so the grid and the row list change together.
    void WithdrawRow(std::int32_t row) override { window_.RemoveItem(row); }
    void ShowCellAgain(std::int32_t row, std::int32_t column) override {
        window_.model_->CellChanged(row, column);
    }

  private:
    QtBranchWindow& window_;
};

bool QtBranchWindow::CommitCell(std::int32_t row, std::int32_t column, const std::string& text) {
    // The last row is refused as well: with 5 rows, entries are taken in rows 1 to 4. EditorClosed
    // keeps the same range.
    if (!form_ || row < 1 || row >= rows_.Count())
        return false;
    // Calculations that add rows during the designer's own edit keep the cursor on the item.
    FlagScope editing(userEdit_);
    EditView view(*this);
    SheetEdits edits(app_, branch_, rows_, view);
    // An error while the entry settles ends here and the caller gets false, unlike in the methods
    // that run their body through passUp.
    try {
        if (column == sheetcol::Code)
            return edits.CommitCode(row, text);
        if (column == sheetcol::Name)
            return edits.CommitName(row, text);
    } catch (...) {
        if (app_)
            app_->PromptError(MainProgram::CurrentError(), "Orvdesk.frmSheet.ssSheet_Change");
    }
    // Reached after an error, and for columns other than code and name, which take no entry.
    return false;
}

void QtBranchWindow::QueueCommit(std::int32_t row, std::int32_t column, const std::string& text) {
    // There is one slot, so a later text replaces one not yet committed. The commit waits for
    // EditorClosed because settling an entry can remove the very row the editor stands on.
    queuedCommit_ = QueuedCommit{row, column, text};
}

bool QtBranchWindow::EditorClosed(std::int32_t row, std::int32_t column) {
    if (queuedCommit_) {
        // Copied and emptied before the commit: a box shown while the entry settles can bring
        // control back here, and a text still queued would then be committed twice. The queued row
        // and column are used, not the arguments.
        const QueuedCommit commit = *queuedCommit_;
        queuedCommit_.reset();
        return CommitCell(commit.row, commit.column, commit.text);
    }
    // Left without a change (Escape): an entry that never began takes its pending row away.
    try {
        // Nothing has to be undone outside the code column or the rows that take entries, so the
        // close counts as accepted.
        if (column != sheetcol::Code || row < 1 || row >= rows_.Count())
            return true;
        if (row == rows_.PendingRow()) {
            RemoveItem(row);
            return false;
        }
        // The row already has its item, so only the cell is drawn again, with the code the model
        // holds.
        model_->CellChanged(row, sheetcol::Code);
        return true;
    } catch (...) {
        if (app_)
            app_->PromptError(MainProgram::CurrentError(), "Orvdesk.frmSheet.ssSheet_EditMode");
    }
    return false;
}

void QtBranchWindow::ShowParent() {
    passUp("ShowParent", [&] {
        // A branch that no item feeds has no parent to show, and the caller gets the
        // object-not-set error.
        const auto parent = branch_->ParentItem();
        if (!parent)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.BranchWindow.ShowParent");
        const auto parentBranch = parent->Branch();
        // The parent's sheet is shown first, so that the set has a window for it when the cursor
        // is sent to the feeding item.
        set_.SetVisible(parentBranch, true);
        set_.Item(parentBranch)->GotoItem(parent->ItemIndex());
    });
}

void QtBranchWindow::ShowAllChildren(bool allGenerations) {
    passUp("ShowAllChildren", [&] {
        const std::int32_t count = branch_->ItemCount();
        for (std::int32_t i = 1; i <= count; ++i) {
            const auto item = branch_->Item(i);
            for (std::int32_t leg = 1; leg <= SheetCells::OutputLegs(*item); ++leg) {
                const auto child = item->BranchTo(leg);
                if (!child)
                    continue;
                // Each child is shown before its own children: if item 1 feeds A, A feeds B and
                // item 2 feeds C, the order is A, B, C. Without allGenerations, B is left out.
                set_.SetVisible(child, true);
                if (allGenerations)
                    if (auto* window = set_.Window(child))
                        window->ShowAllChildren(true);
            }
        }
    });
}

// --- Geometry and modes
// -----------------------------------------------------------------------------

void QtBranchWindow::Refresh() {
    // Only schedules a repaint; the painting happens once control is back in the event loop.
    passUp("Refresh", [&] { form_->update(); });
}

void QtBranchWindow::Resize() {
    passUp("Resize", [&] { form_->Form_Resize(); });
}

void QtBranchWindow::Move(float left, float top, float width, float height) {
    passUp("Move", [&] {
        const QRect now = form_->geometry();
        // A negative value keeps that side as it is. Others are rounded to whole pixels: at 15
        // twips to the pixel, 1500 gives 100.
        const auto px = [](float twips, float perPixel, int keep) {
            return twips < 0 ? keep : static_cast<int>(std::lround(twips / perPixel));
        };
        form_->setGeometry(px(left, MainProgram::TwipsPerPixelX, now.left()),
                           px(top, MainProgram::TwipsPerPixelY, now.top()),
                           px(width, MainProgram::TwipsPerPixelX, now.width()),
                           px(height, MainProgram::TwipsPerPixelY, now.height()));
    });
}

float QtBranchWindow::Left() const {
    // Computed from whole pixels, so a value set by Move may read back slightly changed: at 15
    // twips to the pixel, 100 becomes 7 pixels and returns as 105.
    return form_ ? static_cast<float>(form_->x()) * MainProgram::TwipsPerPixelX : 0;
}
float QtBranchWindow::Top() const {
    return form_ ? static_cast<float>(form_->y()) * MainProgram::TwipsPerPixelY : 0;
}
float QtBranchWindow::Width() const {
    return form_ ? static_cast<float>(form_->width()) * MainProgram::TwipsPerPixelX : 0;
}
float QtBranchWindow::Height() const {
    return form_ ? static_cast<float>(form_->height()) * MainProgram::TwipsPerPixelY : 0;
}

std::int64_t QtBranchWindow::hwnd() const {
    // A hidden sheet reports 0, just as a missing one does.
    if (!form_ || !form_->isVisible())
        return 0;
    return OwnWindowId(*form_);
}

void QtBranchWindow::SetNodeView(bool value) {
    passUp("NodeView.Let", [&] {
        if (value == nodeView_)
            return;
        // Set before the resize, so that the layout already runs in the new mode.
        nodeView_ = value;
        form_->Form_Resize();
        for (int i = 3; i <= 11; ++i)
            form_->Title(i)->setCursor(value ? Qt::SizeVerCursor : Qt::ArrowCursor);
        form_->ShowNodeViewButton(value);
        // Branch > NodeView Mode shows the split of the active branch's window as its check.
        if (app_ && app_->Visible() && app_->ActiveBranch() == branch_)
            if (MainWindow* main = app_->MainForm())
                main->UpdateForBranch();
    });
}

void QtBranchWindow::SetNodeViewDelta(float value) {
    passUp("NodeViewDelta.Let", [&] {
        // A value beyond the limits is ignored, not clamped: 0.4 leaves the old delta, while 0.3
        // itself is taken.
        if (value < -0.3F || value > 0.3F)
            return;
        // Kept even while node view is off; the resize in SetNodeView runs after the mode is
        // switched on, with this value in place.
        nodeViewDelta_ = value;
        if (nodeView_)
            form_->Form_Resize();
    });
}

void QtBranchWindow::EditReference() {
    passUp("EditReference", [&] { form_->EditReference(); });
}

}  // namespace orvdesk
