// What the designer's keys and mouse do on the sheet window's grid: typing that starts a key-in,
// the editing and clipboard keys, the right-button menus, double clicks and the drag-move of rows.
#include "windows/sheets/SheetWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include <kallow/DesignerInput.h>

#include <cstdint>
#include <utility>

#include "presenters/SheetEdits.h"
#include "shell/AppClass.h"
#include "shell/ItemClipboard.h"
#include "shell/ItemInsertion.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/RecycleBin.h"
#include "shell/SheetCells.h"
#include "shell/ShellUi.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/shared/PopupMenuHolder.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetModel.h"
#include "windows/sheets/SheetWindowSteps.h"

namespace orvdesk {

namespace {

// The window system's time of the latest key or click the program is handed while this lives:
// the designer's answer to a question asked meanwhile. Window system times are 32-bit
// milliseconds that wrap.
class LatestInput : public QObject {
  public:
    // Installed on the application, it sees the input of every window, a message box included.
    // With no newer input Time() stays at the starting value.
    explicit LatestInput(std::uint64_t since) : time_(since) { qApp->installEventFilter(this); }
    ~LatestInput() override { qApp->removeEventFilter(this); }
    LatestInput(const LatestInput&) = delete;
    LatestInput& operator=(const LatestInput&) = delete;

    std::uint64_t Time() const { return time_; }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
                // Only events from the window system count, not those the program sends itself.
                // The signed 32-bit difference keeps the order across a wrap: with time_
                // 4294967290 and a new time of 5 it is 11, so the new one is later.
                if (const std::uint64_t at = static_cast<QInputEvent*>(event)->timestamp();
                    event->spontaneous() && static_cast<std::int32_t>(at - time_) > 0)
                    time_ = at;
                break;
            default:
                break;
        }
        // It only watches; the event goes on to its receiver.
        return false;
    }

  private:
    std::uint64_t time_;
};

}  // namespace

// True keeps an event from its receiver, false lets the control handle it. The labels and status
// panels are recognised by object name, the grid and edit boxes by pointer, so a renamed label
// would lose its handling without any error.
bool SheetWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!window_)
        return QMdiSubWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const QString name = watched->objectName();
    const bool header = name == "lblReference" || name == "lblStartLevel" || name == "lblVoltage" ||
                        name == "lblTitle";
    const bool statusBar = name == "stbBranch" || name == "panel1" || name == "panel2";
    switch (event->type()) {
        case QEvent::Resize:
            if (watched == body_)
                Form_Resize();
            break;
        case QEvent::MouseButtonDblClick:
            if (name == "lblReference") {
                EditReference();
                return true;
            }
            if (name == "lblStartLevel") {
                startLevelDoubleClick();
                return true;
            }
            if (statusBar) {
                prompted("Orvdesk.frmSheet.stbBranch_DblClick",
                         [&] { app_->EditComment(window_->Branch()); });
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
            if (watched == ssSheet_->viewport()) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton &&
                    sheetMouseDown(mouse->position().toPoint()))
                    return true;
                break;
            }
            if (name == "lblTitle") {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // 0 in splitterStartY_ means that no splitter drag is on, so a press at the very
                // top of the label is stored as 1 rather than 0.
                if (mouse->button() == Qt::LeftButton && window_->NodeView())
                    splitterStartY_ = std::max(1.0, mouse->position().y());
            }
            break;
        case QEvent::MouseMove:
            if (watched == ssSheet_->viewport() && dragFlag_) {
                sheetDragOver(static_cast<QMouseEvent*>(event)->position().toPoint());
                return true;
            }
            if (name == "lblTitle" && splitterStartY_ > 0) {
                const double y = static_cast<QMouseEvent*>(event)->position().y();
                prompted("Orvdesk.frmSheet.lblTitle_MouseMove", [&] {
                    // The value is the node list's share of the joint height less one half, 0
                    // being an even split. With both 200 high, a press at y 5 and the pointer now
                    // at y 45, it is (200 + 45 - 5) / 400 - 0.5 = 0.1.
                    window_->SetNodeViewDelta(
                        static_cast<float>((ssNodes_->height() + y - splitterStartY_) /
                                               double(ssSheet_->height() + ssNodes_->height()) -
                                           0.5));
                });
            }
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (watched == ssSheet_->viewport() ||
                watched == ssSheet_->verticalHeader()->viewport()) {
                // The grid holds the mouse while a row is carried: wherever the button comes
                // up, the release is the drop.
                if (dragFlag_ && mouse->button() == Qt::LeftButton) {
                    // A point on the row header is in the header's own coordinates and could be
                    // mistaken for a row of the grid. (-1, -1) lies outside the viewport, so rowAt
                    // gives 0 and nothing is moved.
                    sheetDragDrop(watched == ssSheet_->viewport() ? mouse->position().toPoint()
                                                                  : QPoint(-1, -1));
                    return true;
                }
                // Releasing another button during a drag ends it without a move; with no row
                // carried this changes nothing.
                SetDragFlag(false);
                if (mouse->button() == Qt::RightButton) {
                    sheetRightButtonUp(widget, mouse->position().toPoint());
                    return true;
                }
                break;
            }
            if (name == "lblTitle")
                splitterStartY_ = 0;
            if ((header || statusBar) && mouse->button() == Qt::RightButton) {
                showBranchMenu(widget, mouse->position().toPoint());
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (watched == txtEditReference_)
                txtEditReference_->selectAll();
            break;
        case QEvent::FocusOut:
            if (watched == txtEditReference_)
                commitReference();
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (watched == ssSheet_)
                return sheetKeyPress(key);
            if (watched == txtEditReference_) {
                // Escape puts the branch's own text back before the commit, which then finds no
                // change and does not mark the branch dirty.
                if (key->key() == Qt::Key_Escape)
                    txtEditReference_->setText(
                        QString::fromStdString(window_->Branch()->Reference()));
                if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return ||
                    key->key() == Qt::Key_Enter) {
                    commitReference();
                    window_->SetFocus();
                    return true;
                }
            }
            if (watched == txtComment_) {
                if (window_->Branch()->ItemCount() == 0)
                    return true;  // nothing to comment on
                // Enter only moves the focus to the grid; storing the text is commentEdited's
                // work.
                if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    ssSheet_->setFocus();
                    return true;
                }
            }
            break;
        }
        default:
            break;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

// Handles a key in two stages: sheetKeyDown takes the editing keys, then clipboard keys and
// printable characters are dealt with here. False passes the key to the view, which is how the
// first character of a code gets into the cell.
bool SheetWindow::sheetKeyPress(QKeyEvent* key) {
    // Keys that reach the view itself: no cell is being edited.
    bool consumed = false;
    prompted("Orvdesk.frmSheet.ssSheet_KeyDown", [&] { consumed = sheetKeyDown(key); });
    if (consumed)
        return true;
    const QString text = key->text();
    int clipboardCode = 0;
    // Ctrl must be down without Alt or Meta, as AltGr can arrive as Ctrl+Alt and then types a
    // character. Shift is not looked at, so Ctrl+Shift+C counts as Ctrl+C.
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::ControlModifier) {
        // Each code is the letter's place in the alphabet, as for control characters: C is the 3rd
        // letter, X the 24th.
        switch (key->key()) {
            case Qt::Key_C:
                clipboardCode = 3;
                break;
            case Qt::Key_X:
                clipboardCode = 24;
                break;
            case Qt::Key_V:
                clipboardCode = 22;
                break;
            case Qt::Key_Z:
                clipboardCode = 26;
                break;
            default:
                break;
        }
    }
    // Arrows and function keys have no printable text and go to the view. The clipboard keys need
    // the exception because their text is not printable either.
    if (clipboardCode == 0 && (text.size() != 1 || !text.at(0).isPrint()))
        return false;
    // Typing drops the carried row where it was, and the key goes on without a row being inserted
    // for it.
    if (dragFlag_) {
        SetDragFlag(false);
        return false;
    }
    prompted("Orvdesk.frmSheet.ssSheet_KeyPress", [&] {
        const std::int32_t active = window_->ActiveRow();
        const auto project = window_->Branch()->Project();
        if (project->Devices()->Count() == 0) {
            consumed = true;
            // The rest of a code whose first key asked, typed before the designer answered (held
            // behind the question and handed on after it): the question was its answer already.
            // A key the program hands on itself carries no time; one typed before a box the
            // designer had not read is such a rest.
            const std::uint64_t typed = key->timestamp();
            // For an answer at 12000, a key typed at 11950 gives -50 and is swallowed without a
            // new question; one typed at 12100 gives 100 and asks again.
            if (noDevicesAnswered_ &&
                (typed != 0 ? static_cast<std::int32_t>(typed - *noDevicesAnswered_) < 0
                            : kallow::DesignerInput::Unseen()))
                return;
            // Must exist before the message opens, to see the key or click that answers it. It
            // starts from this key's time, so the stored answer is not earlier than the key that
            // asked.
            LatestInput answer(key->timestamp());
            const bool edit =
                app_->Ui().Message("Orvane", StringTable::Text(251), ShellUi::Buttons::YesNo,
                                   ShellUi::Icon::None) == ShellUi::Answer::Yes;
            // Taken before the equipment editor opens, so that input in the editor does not count
            // as the answer.
            noDevicesAnswered_ = answer.Time();
            if (edit)
                app_->ShowEquipEditor();
            return;
        }
        if (clipboardCode != 0) {
            consumed = true;
            ClipboardKeypress(clipboardCode);
            return;
        }
        // Any other plain character begins the entry too, rather than vanishing unseen with
        // the rest of the code going on without it: Enter then refuses the code as a whole and
        // says why, as for any code that is not understood.
        const char16_t c = text.at(0).unicode();
        const bool plain =
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
            Qt::NoModifier;
        // Shift does not make a character less plain. One typed with Ctrl, Alt or Meta begins an
        // entry only if StartsKeyinCode accepts it.
        if ((!SheetEdits::StartsKeyinCode(c) && !plain) || active < 1)
            return;
        // On the last row, or on any row in insert mode, a row is inserted for the code; elsewhere
        // the code is typed over the current row.
        if (active == window_->Rows().Count() || app_->Options().InsertMode())
            window_->InsertRow(active);
        // The view opens its editor in the current cell, so the Code column must be current before
        // the key reaches it.
        ssSheet_->setCurrentIndex(model_->index(active - 1, sheetcol::Code - 1));
        // The key goes on to the view: it is the first character of the cell's new text.
    });
    return consumed;
}

bool SheetWindow::sheetKeyDown(QKeyEvent* key) {
    const std::int32_t active = window_->ActiveRow();
    if (active < 1 || active > window_->Rows().Count())
        return false;
    // Arrow keys can carry the keypad flag, on the keypad and on macOS, and would then fail the
    // exact comparisons below.
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F2 && modifiers == Qt::NoModifier) {
        window_->SetEditMode(true);
        return true;
    }
    if (modifiers == Qt::ShiftModifier &&
        (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        // Shift with Up or Down steps the current item itself and leaves the cursor where it is,
        // since the key is consumed. A row without an item raises an error.
        const auto item = window_->CurrentItem();
        if (!item)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.frmSheet.ssSheet_KeyDown");
        if (key->key() == Qt::Key_Up)
            item->BumpUp();
        else
            item->BumpDown();
        return true;
    }
    if (modifiers == Qt::ShiftModifier &&
        (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
        // The menu prepares its entries as it opens; the key still goes on to the grid.
        if (PopupMenuHolder* res = app_ ? PopupMenuHolder::From(*app_) : nullptr)
            if (QMenu* jump = res->Menu(PopupMenuId::Jump))
                jump->popup(QCursor::pos());
    }
    return false;
}

void SheetWindow::sheetDoubleClick(std::int32_t row, std::int32_t column) {
    // Rows without an item ignore the double click.
    if (const auto item = window_->Rows().ItemAt(row))
        SheetEdits::CellDoubleClicked(*item, column);
}

void SheetWindow::sheetRightButtonUp(QWidget* over, const QPoint& at) {
    const QPoint screen = over->mapToGlobal(at);
    // The view gives -1 below the last row, which becomes 0, the same as for the row header; Qt
    // row 2 becomes sheet row 3.
    const int row = over == ssSheet_->viewport() ? ssSheet_->rowAt(at.y()) + 1 : 0;
    if (row < 1) {
        // The header or the empty area below the rows.
        showBranchMenu(over, at);
        return;
    }
    prompted("Orvdesk.frmSheet.ssSheet_MouseUp", [&] {
        // The row is made current before the menu opens, because ShowItemMenu is given a screen
        // point and no row.
        window_->GotoItem(row);
        app_->RefreshItem(window_->Branch(), window_->Rows().IndexOfRow(row));
        window_->Set().ShowItemMenu(screen);
    });
}

// One function serves all sheet windows, and assigning to the returned reference replaces it for
// all of them. It must not be left empty, as calling an empty std::function throws.
std::function<void()>& SheetWindow::Beep() {
    static std::function<void()> beep = [] { QApplication::beep(); };
    return beep;
}

std::int32_t SheetWindow::rowAt(const QPoint& at) const {
    // The view's rowAt looks at the height only, so without this test a point to the left or right
    // of the grid would still hit a row.
    if (!ssSheet_->viewport()->rect().contains(at))
        return 0;
    const int row = ssSheet_->rowAt(at.y());
    return row < 0 ? 0 : row + 1;
}

// Setting true is a request: with no current item the flag stays as it was, so callers must read
// DragFlag to learn whether a row is carried.
void SheetWindow::SetDragFlag(bool value) {
    try {
        if (!value) {
            // False is also set on ordinary button releases over the grid, so the shading and the
            // pointer are touched only if a row was carried.
            if (dragFlag_) {
                model_->SetShadedRows(0, 0);
                ssSheet_->viewport()->unsetCursor();
            }
            dragFlag_ = false;
            return;
        }
        const auto item = window_ ? window_->CurrentItem() : nullptr;
        if (!item)
            return;  // only an item row is carried
        const std::int32_t row = window_->ActiveRow();
        // The row of origin has to be kept, because sheetDragOver moves the current cell along
        // with the pointer and the active row no longer tells where the drag began.
        SetDragItem1(row);
        SetDragItem2(row);
        model_->SetShadedRows(dragItem1_, dragItem2_);
        const auto device = item->Device();
        // A device or its symbol may be missing; the picture is then null and the pointer is the
        // plain move cursor.
        const auto symbol = device ? device->CadItem() : nullptr;
        SetDragIcon(symbol ? SheetPictureFor(app_, QString::fromStdString(symbol->Name()))
                           : QPixmap());
        if (app_)
            app_->SetStatus(StringTable::Text(215) + std::to_string(row) + " [" +
                            SheetCells::DeviceNameText(*item) + "]");
        ssSheet_->viewport()->setCursor(dragIcon_.isNull() ? QCursor(Qt::DragMoveCursor)
                                                           : QCursor(dragIcon_));
        // Set last, once the shading, picture and pointer are ready.
        dragFlag_ = true;
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.frmSheet.DragFlag_Let");
    }
}

bool SheetWindow::sheetMouseDown(const QPoint& at) {
    // A row picked up by the Move command is carried until the button comes up.
    if (dragFlag_)
        return true;
    const QModelIndex index = ssSheet_->indexAt(at);
    const std::int32_t row = index.row() + 1;
    // Only the Icon column of an item row starts a drag, and the last row never does: with 5 rows,
    // rows 1 to 4 can be lifted. Other presses go to the view as usual.
    if (!index.isValid() || index.column() + 1 != sheetcol::Icon || row < 1 ||
        row >= window_->Rows().Count() || !window_->Rows().ItemAt(row))
        return false;
    prompted("Orvdesk.frmSheet.ssSheet_MouseDown", [&] {
        // Comes before SetDragFlag, which lifts whatever row is current.
        window_->GotoItem(row);
        app_->RefreshItem(window_->Branch(), window_->Rows().IndexOfRow(row));
        SetDragFlag(true);
    });
    return true;
}

void SheetWindow::sheetDragOver(const QPoint& at) {
    prompted("Orvdesk.frmSheet.ssSheet_DragOver", [&] {
        const bool inside = ssSheet_->viewport()->rect().contains(at);
        // Over the grid the pointer carries the device; elsewhere nothing can be dropped.
        ssSheet_->viewport()->setCursor(!inside              ? QCursor(Qt::ForbiddenCursor)
                                        : dragIcon_.isNull() ? QCursor(Qt::DragMoveCursor)
                                                             : QCursor(dragIcon_));
        const std::int32_t row = rowAt(at);
        // The current cell follows the pointer to show where the row would land; it is left alone
        // while the pointer stays on the same row.
        if (row >= 1 && row <= window_->Rows().Count() && row != window_->ActiveRow())
            ssSheet_->setCurrentIndex(model_->index(row - 1, sheetcol::Code - 1));
    });
}

void SheetWindow::sheetDragDrop(const QPoint& at) {
    prompted("Orvdesk.frmSheet.ssSheet_DragDrop", [&] {
        const std::int32_t row = rowAt(at);
        // Unlike the start of a drag, a drop may be on the last row. Row 2 released over row 5
        // calls MoveItem(2, 5); the target comes from the pointer, not from the current cell.
        if (row >= 1 && row <= window_->Rows().Count())
            window_->Branch()->MoveItem(dragItem1_, row);
        else
            Beep()();
    });
    // The carry ends whether or not the row was moved, and the status text set at its start is
    // cleared.
    SetDragFlag(false);
    if (app_)
        app_->SetStatus("");
}

}  // namespace orvdesk
