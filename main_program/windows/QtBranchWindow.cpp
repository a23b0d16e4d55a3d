/*
 * Shows one branch of the design as a grid and carries edits in the grid back to the branch. Cell
 * contents live in rows_, which a SheetModel presents to the form's table; row operations change
 * rows_ and tell the model. A typed cell goes the other way: it is queued, then committed once its
 * editor has closed. Row operations switch painting off, and a later step such as Recalc switches
 * it on. SetBranch must come first, since it supplies the branch, model and form. Sheet rows and
 * columns count from 1, the view's from 0.
 */
#include "windows/QtBranchWindow.h"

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

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "shell/StringTable.h"
#include "shell/basDesign.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/SheetModel.h"
#include "windows/frmSheet.h"

namespace orvdesk {

namespace {
// Frequencies are addressed by an index from 0 to 4, and the level cell of index f stands in
// column sheetcol::Level + f.
constexpr std::int16_t kFrequencies = 5;
constexpr std::int32_t kGraphWindow = 2;

// Null when the project has no frequency collection or fewer than f + 1 entries. There is no lower
// bound check, so f must not be negative.
std::shared_ptr<brannoc::Frequency> frequencyOf(const brannoc::Project& project, std::int16_t f) {
    const auto frequencies = project.Frequencies();
    return frequencies && f < frequencies->Count() ? frequencies->Item(f) : nullptr;
}
}  // namespace

QtBranchWindow::QtBranchWindow(AppClass* app, QtBranchWindows& set) : app_(app), set_(set) {}

QtBranchWindow::~QtBranchWindow() {
    try {
        // The local copy is needed: closing the form leads to FormUnloaded, which clears form_
        // before the delete. Exceptions end here, because one that left a destructor would
        // terminate the program.
        if (frmSheet* form = form_) {
            form->close();
            delete form;
        }
    } catch (...) {
    }
}

// Wraps the body of a method so that a failure is handed to PassUpError under that method's name:
// a source of "Redraw" becomes "Orvdesk.BranchWindow.Redraw". Nested calls are fine, since
// switching painting on twice does nothing the second time.
template <typename Body>
void QtBranchWindow::passUp(const char* source, Body&& body) {
    try {
        body();
    } catch (...) {
        // A failure half-way through a row operation must not leave the sheet frozen.
        setPainting(true);
        basDesign::PassUpError(basDesign::CurrentError(),
                               std::string("Orvdesk.BranchWindow.") + source);
    }
}

// Gathers the options and formats that the SheetCells functions need. It is built afresh on each
// call, so changed options count from the next fill. Without an application the options pointer is
// not set here, and an empty decimal separator leaves the default of SheetLook in place.
SheetLook QtBranchWindow::look() const {
    SheetLook look;
    if (app_) {
        look.options = &app_->Options();
        look.numberFormat = app_->NumberFormat();
        if (!basDesign::DecimalSeparator.empty())
            look.decimalSeparator = basDesign::DecimalSeparator;
    }
    if (branch_) {
        if (const auto project = branch_->Project())
            look.optimizeFrequency = project->Frequencies()->Optimize();
    }
    look.lastDisplayedFreq = lastDisplayedFreq_;
    return look;
}

// The choices offered in an item's name cell depend on its device type; an item without a device
// gets an empty list.
std::string QtBranchWindow::equipList(const brannoc::BranchItem& item) const {
    const auto device = item.Device();
    if (!app_ || !device)
        return {};
    return app_->EquipList(device->DeviceType());
}

// --- Painting -----------------------------------------------------------------------------------

bool QtBranchWindow::Painting() const {
    return form_ && form_->Sheet()->updatesEnabled();
}

void QtBranchWindow::setPainting(bool on) {
    if (!form_)
        return;
    QTableView* view = form_->Sheet();
    // Leaving early when nothing changes means that a run of row operations, which each switch
    // painting off, queues one timer and not one for each operation.
    if (view->updatesEnabled() == on)
        return;
    view->setUpdatesEnabled(on);
    if (!on) {
        // A sequence that switches painting off ends with the model call that started it; should
        // no later operation switch it on (an error, an event that never came), the sheet comes
        // back once control returns to the event loop.
        QPointer<QTableView> guarded(view);
        // The view is the timer's context, so the call is dropped if the view is destroyed first.
        QTimer::singleShot(0, view, [guarded] {
            if (guarded && !guarded->updatesEnabled())
                guarded->setUpdatesEnabled(true);
        });
    }
}

void QtBranchWindow::Redraw(bool flag) {
    passUp("Redraw", [&] { setPainting(flag); });
}

// --- Creation and the header --------------------------------------------------------------------

void QtBranchWindow::SetBranch(const BranchPtr& branch, QMdiArea* area) {
    // The order matters: Update reads branch_ and writes to both model_ and form_, so it can run
    // only after the three are set. The form gets its place before it is filled and shown, and its
    // layout is run again after show.
    passUp("Branch.Let", [&] {
        branch_ = branch;
        model_ = new SheetModel(rows_);
        // The edit is taken to the model once the editor has closed, so that no row the
        // model's events change is under an open editor.
        model_->SetCommit([this](std::int32_t row, std::int32_t column, const QString& text) {
            // An editor that closes with the text it began with changed nothing: the view also
            // hands over the text when the cursor moves away from an open editor.
            if (row >= 1 && row <= rows_.Count() && column >= 1 && column <= sheetcol::Last &&
                rows_.At(row).cells[static_cast<std::size_t>(column)].text == text.toStdString())
                return true;
            // Nothing is applied yet; EditorClosed picks the text up. An unchanged text is not
            // queued, so EditorClosed treats it like Escape: an empty code cell left empty on a
            // pending row takes that row away.
            QueueCommit(row, column, text.toStdString());
            return true;
        });
        form_ = new frmSheet(this, app_, model_);
        if (area)
            area->addSubWindow(form_);
        place();
        Update();
        GotoItem(1);
        form_->show();
        form_->Form_Resize();
        if (area)
            area->setActiveSubWindow(form_);
        // Typing goes to the grid from the start, not to whichever box comes first.
        form_->Sheet()->setFocus();
    });
}

// The first window takes the middle half of the area: in 800 by 600 it stands at 200, 150 with a
// size of 400 by 300. A further one goes 20 pixels right and 24 down from the set's second window,
// so at 220, 174.
void QtBranchWindow::place() {
    QWidget* area = form_->mdiArea();
    const QSize client = area ? area->size() : QSize(800, 600);
    QRect rect;
    if (set_.Count() > 1 && set_.Second() && set_.Second()->Form()) {
        const QRect before = set_.Second()->Form()->geometry();
        rect = QRect(before.left() + 20, before.top() + 24, before.width(), before.height());
    } else {
        rect =
            QRect(client.width() / 4, client.height() / 4, client.width() / 2, client.height() / 2);
    }
    // QRect::right() is left + width - 1, hence the + 1. A window that would pass the right or
    // bottom edge starts again in the corner with its size kept. The minimum size is applied
    // afterwards, so in a small area the window can still reach past the edge.
    if (rect.right() + 1 > client.width() || rect.bottom() + 1 > client.height())
        rect.moveTo(0, 0);
    rect.setSize(rect.size().expandedTo(QSize(frmSheet::kMinWidth, frmSheet::kMinHeight)));
    form_->setGeometry(rect);
}

void QtBranchWindow::DestructWindow() {
    try {
        // Closing runs the form's unload, which forgets it here and leaves the set.
        if (frmSheet* form = form_) {
            form->close();
            delete form;
        }
    } catch (...) {
        // A failure while closing is logged and goes no further, unlike in the methods that use
        // passUp.
        basDesign::LogError(basDesign::CurrentError(), "Orvdesk.BranchWindow.DestructWindow");
    }
}

// From here on the window counts as closed: ActiveRow gives 0, Painting gives false and the
// geometry getters give 0. The branch and rows_ stay as they are.
void QtBranchWindow::FormUnloaded() {
    form_ = nullptr;
    model_ = nullptr;
}

void QtBranchWindow::UpdateBranchName() {
    passUp("UpdateBranchName", [&] {
        if (form_)
            form_->setWindowTitle(QString::fromStdString(branch_->Name()));
    });
}

void QtBranchWindow::UpdateBranchReference() {
    passUp("UpdateBranchReference", [&] {
        // Without an application the parts of the path are joined with a colon.
        const std::string separator = app_ ? app_->Options().PathSeparator() : ":";
        const std::string text = SheetCells::ReferenceText(*branch_, separator);
        form_->Reference()->setText(QString::fromStdString(SheetCells::ReferenceCaption(text)));
        form_->Reference()->setToolTip(QString::fromStdString(SheetCells::ReferenceToolTip(text)));
    });
}

void QtBranchWindow::UpdateBranchInput(std::int16_t freqIndex) {
    passUp("UpdateBranchInput", [&] {
        // The check comes before the index reaches the form's boxes or the branch: 0 to 4 pass,
        // anything else raises an out of range error.
        if (freqIndex < 0 || freqIndex >= kFrequencies)
            automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                              "Orvdesk.BranchWindow.UpdateBranchInput");
        form_->StartLevel(freqIndex)->setText(QString::fromStdString(SheetCells::FormatLevel(
            branch_->BranchInput(freqIndex), look().numberFormat, look().decimalSeparator)));
    });
}

void QtBranchWindow::UpdateBranchOutputs() {
    passUp("UpdateBranchOutputs", [&] {
        // The output levels of the branch are written into the level cells of the key-in row, so
        // they have to be written again whenever rows_ has been reset.
        auto& cells = rows_.At(rows_.KeyInRow()).cells;
        const SheetLook sheetLook = look();
        for (std::int16_t f = 0; f < kFrequencies; ++f)
            cells[static_cast<std::size_t>(sheetcol::Level + f)].text = SheetCells::FormatLevel(
                branch_->BranchOutput(f), sheetLook.numberFormat, sheetLook.decimalSeparator);
        if (model_)
            model_->RowsChanged(rows_.KeyInRow(), rows_.KeyInRow());
    });
}

void QtBranchWindow::UpdateBranchComment() {
    passUp("UpdateBranchComment", [&] { form_->UpdateComment(); });
}

void QtBranchWindow::UpdateBranchCost() {
    passUp("UpdateBranchCost", [&] { form_->UpdateCost(); });
}

void QtBranchWindow::BranchItemComment(const std::string& text) {
    passUp("BranchItemComment", [&] { form_->ItemComment(text); });
}

void QtBranchWindow::UpdateBranchIcon() {
    passUp("UpdateBranchIcon", [&] {
        QPixmap picture = SheetPicture(sheetpicture::RootBranch);
        if (const auto parent = branch_->ParentItem()) {
            const auto device = parent->Device();
            const auto cad = device ? device->CadItem() : nullptr;
            // A branch that hangs on an item must not keep the root picture. The picture is
            // emptied first, so an item without a device, or a device without a CAD item, shows
            // none.
            picture = QPixmap();
            if (cad) {
                const auto bytes = cad->Picture();
                picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
            }
        }
        form_->Icon()->setPixmap(picture);
    });
}

// --- Rows ---------------------------------------------------------------------------------------

void QtBranchWindow::Update() {
    // Rebuilds the whole sheet from the branch: titles and start levels, then which columns show,
    // then the rows, and last the parts around the grid. It needs the form, the model and a branch
    // that belongs to a project.
    passUp("Update", [&] {
        const auto project = branch_->Project();
        if (!project)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.BranchWindow.Update");
        const auto frequencies = project->Frequencies();
        const std::int32_t optimize = frequencies->Optimize();
        for (std::int16_t f = 0; f < kFrequencies; ++f) {
            const auto frequency = frequencyOf(*project, f);
            QLabel* title = form_->Title(sheetcol::Level + f);
            // The two trailing spaces keep the label off the edge of its title; ShownTable trims
            // them again for export. The title of the frequency being optimized is bold.
            title->setText(QString::fromStdString((frequency ? frequency->Label() : "") + "  "));
            QFont font = title->font();
            font.setBold(f == optimize);
            title->setFont(font);
            UpdateBranchInput(f);
        }
        QTableView* view = form_->Sheet();
        for (std::int16_t f = 0; f < kFrequencies; ++f) {
            const auto frequency = frequencyOf(*project, f);
            const bool shown = frequency && frequency->Display();
            // The view counts columns from 0 and sheetcol from 1, hence the - 1. A frequency the
            // project lacks is hidden like one switched off. lastDisplayedFreq_ ends as the
            // highest shown index: with 0, 1 and 3 shown it is 3, and with none shown it keeps its
            // former value.
            view->setColumnHidden(sheetcol::Level + f - 1, !shown);
            form_->Title(sheetcol::Level + f)->setVisible(shown);
            form_->StartLevel(f)->setVisible(shown);
            if (shown)
                lastDisplayedFreq_ = f;
        }
        ShowPowerColumns();
        view->setColumnHidden(sheetcol::Icon - 1, !(app_ && app_->Options().BranchShowIcons()));

        // Rows are replaced and filled between BeginReset and EndReset, so the view does not read
        // them half done. The look is taken after the columns were chosen, because it carries
        // lastDisplayedFreq_.
        model_->BeginReset();
        rows_.Reset(*branch_);
        const SheetLook sheetLook = look();
        // Stops short of Count(): the rows before it hold an item after a reset, and the loop
        // relies on that when it dereferences row.item.
        for (std::int32_t r = 1; r < rows_.Count(); ++r) {
            auto& row = rows_.At(r);
            SheetCells::FormatRow(row.cells, sheetLook);
            SheetCells::FillRow(row.cells, *row.item, sheetLook, equipList(*row.item));
            for (std::int16_t f = 0; f < kFrequencies; ++f)
                SheetCells::SetState(row.cells, *row.item, f, *sheetLook.options);
        }
        SheetCells::FormatKeyInRow(rows_.At(rows_.KeyInRow()).cells);
        model_->EndReset();
        if (branch_->ItemCount() > 0)
            BranchItemComment(branch_->Item(1)->Comment());
        UpdateBranchIcon();
        UpdateBranchOutputs();
        UpdateBranchReference();
        UpdateBranchName();
        UpdateBranchComment();
        UpdateBranchCost();
    });
}

// A row without an item, such as a pending one, is left alone. The level states are not set here,
// so callers that put a new or moved item on a row call SetState for each frequency as well.
void QtBranchWindow::fillRow(std::int32_t row) {
    auto& entry = rows_.At(row);
    if (!entry.item)
        return;
    const SheetLook sheetLook = look();
    SheetCells::FillRow(entry.cells, *entry.item, sheetLook, equipList(*entry.item));
    model_->RowsChanged(row, row);
}

void QtBranchWindow::SheetFillRow(std::int32_t index) {
    passUp("SheetFillRow", [&] {
        // The model speaks of item indexes and the grid of rows, and the two can differ while a
        // pending row stands among the items. An index without a row is ignored.
        const std::int32_t row = rows_.RowOfIndex(index);
        if (row < 1 || row >= rows_.Count())
            return;
        // A swap of two items refills both rows without moving them: the row takes the item
        // the model now has at that index.
        if (rows_.At(row).kind == SheetRows::Kind::Item)
            rows_.At(row).item = branch_->Item(index);
        fillRow(row);
    });
}

namespace {
// The row of a single-row operation, or 0 when the index has none.
std::int32_t itemRow(const SheetRows& rows, std::int32_t index) {
    // Rows count from 1, which leaves 0 free to mean none, and callers can test the result
    // directly.
    const std::int32_t row = rows.RowOfIndex(index);
    return row >= 1 && row < rows.Count() && rows.ItemAt(row) ? row : 0;
}
}  // namespace

// The pattern of the single-cell updates: itemRow finds the row, SheetCells rewrites the cell from
// the item, and the model announces that one cell. An index without an item on the sheet does
// nothing.
void QtBranchWindow::SetThruLevel(std::int32_t index, std::int16_t freqIndex) {
    passUp("SetThruLevel", [&] {
        if (const std::int32_t row = itemRow(rows_, index)) {
            SheetCells::SetThruLevel(rows_.At(row).cells, *rows_.ItemAt(row), freqIndex, look());
            model_->CellChanged(row, sheetcol::Level + freqIndex);
        }
    });
}

void QtBranchWindow::SetState(std::int32_t index, std::int16_t freqIndex) {
    passUp("SetState", [&] {
        if (const std::int32_t row = itemRow(rows_, index)) {
            SheetCells::SetState(rows_.At(row).cells, *rows_.ItemAt(row), freqIndex,
                                 app_->Options());
            model_->CellChanged(row, sheetcol::Level + freqIndex);
        }
    });
}

void QtBranchWindow::SetLocked(std::int32_t index) {
    passUp("SetLocked", [&] {
        if (const std::int32_t row = itemRow(rows_, index)) {
            SheetCells::SetLocked(rows_.At(row).cells, *rows_.ItemAt(row));
            model_->CellChanged(row, sheetcol::Name);
        }
    });
}

void QtBranchWindow::SetMark(std::int32_t index) {
    passUp("SetMark", [&] {
        if (const std::int32_t row = itemRow(rows_, index)) {
            SheetCells::SetMark(rows_.At(row).cells, *rows_.ItemAt(row));
            model_->CellChanged(row, sheetcol::Mark);
        }
    });
}

void QtBranchWindow::SetPowerMode(std::int32_t index) {
    passUp("SetPowerMode", [&] {
        if (const std::int32_t row = itemRow(rows_, index)) {
            SheetCells::SetPowerMode(rows_.At(row).cells, *rows_.ItemAt(row));
            // Announces the whole row and not one cell, as the other single-item updates do.
            model_->RowsChanged(row, row);
        }
    });
}

// Runs outside passUp, so an exception reaches the caller with its own source. The icon depends on
// the frequency being optimized, which look() takes from the project.
void QtBranchWindow::SetIcon(std::int32_t index) {
    if (const std::int32_t row = itemRow(rows_, index)) {
        SheetCells::SetIcon(rows_.At(row).cells, *rows_.ItemAt(row), look().optimizeFrequency);
        model_->CellChanged(row, sheetcol::Icon);
    }
}

// Voltage and the column after it go together: box, title and grid column of both appear or
// vanish. A branch without a project shows neither.
void QtBranchWindow::ShowPowerColumns() {
    const auto project = branch_->Project();
    const bool shown = project && project->Settings()->DisplayPowering();
    for (int i = 0; i < 2; ++i) {
        form_->VoltageBox(i)->setVisible(shown);
        form_->Title(sheetcol::Voltage + i)->setVisible(shown);
        form_->Sheet()->setColumnHidden(sheetcol::Voltage + i - 1, !shown);
    }
}

// Does nothing while the power columns are off. Otherwise it rewrites voltage, current and power
// mode of the rows that hold an item, and announces the rows once at the end.
void QtBranchWindow::UpdatePowerCells() {
    const auto project = branch_->Project();
    if (!project || !project->Settings()->DisplayPowering())
        return;
    const SheetLook sheetLook = look();
    for (std::int32_t r = 1; r < rows_.Count(); ++r) {
        auto& row = rows_.At(r);
        if (!row.item)
            continue;
        SheetCells::SetVoltage(row.cells, *row.item, sheetLook);
        SheetCells::SetCurrent(row.cells, *row.item, sheetLook);
        SheetCells::SetPowerMode(row.cells, *row.item);
    }
    model_->RowsChanged(1, rows_.Count());
}

// Unlike UpdatePowerCells it leaves the power mode as it is and does not ask whether the columns
// are shown.
void QtBranchWindow::RefreshPower() {
    passUp("RefreshPower", [&] {
        const SheetLook sheetLook = look();
        for (std::int32_t r = 1; r < rows_.Count(); ++r) {
            auto& row = rows_.At(r);
            if (!row.item)
                continue;
            SheetCells::SetVoltage(row.cells, *row.item, sheetLook);
            SheetCells::SetCurrent(row.cells, *row.item, sheetLook);
        }
        model_->RowsChanged(1, rows_.Count());
    });
}

void QtBranchWindow::UpdateLists(std::int32_t deviceType) {
    passUp("UpdateLists", [&] {
        for (std::int32_t r = 1; r < rows_.Count(); ++r) {
            auto& row = rows_.At(r);
            if (!row.item || !row.item->Device())
                continue;
            // A device type of 0 stands for all types. The new list is stored in the cell without
            // a notice to the view, as the shown text does not change.
            if (deviceType == 0 || row.item->Device()->DeviceType() == deviceType)
                row.cells[sheetcol::Name].list = equipList(*row.item);
        }
    });
}

// --- Row operations -----------------------------------------------------------------------------

void QtBranchWindow::keepCursorRow(std::int32_t row) {
    // The view carries its cursor along with the rows; the sheet keeps the row number instead,
    // so that a row inserted where the designer stands is the row being keyed in.
    const std::int32_t target = std::min(row, rows_.Count());
    // With the cursor on row 3 and a row inserted at 3, Qt moves the cursor to 4, and this puts it
    // back on 3, the new row. After a removal the row is capped at the last one. A row of 0,
    // meaning no cursor, changes nothing.
    if (target >= 1 && ActiveRow() != target)
        form_->Sheet()->setCurrentIndex(model_->index(target - 1, sheetcol::Code - 1));
}

// Leaves painting off for the caller to switch on. The cursor row is read before BeginInsert,
// since Qt shifts the current index once the row is in.
void QtBranchWindow::insertAt(std::int32_t row) {
    setPainting(false);
    const std::int32_t cursor = ActiveRow();
    model_->BeginInsert(row);
    rows_.InsertPending(row);
    model_->EndInsert();
    SheetCells::FormatRow(rows_.At(row).cells, look());
    keepCursorRow(cursor);
}

void QtBranchWindow::InsertRow(std::int32_t row) {
    passUp("InsertRow", [&] {
        insertAt(row);
        setPainting(true);
    });
}

void QtBranchWindow::InsertItem(std::int32_t index) {
    // The row can go in front of any existing row, the last included, but not after it. The check
    // stands outside passUp, so the caller sees "Invalid Index" under this method's own source.
    if (index < 1 || index > rows_.Count())
        throw automation::Error(5, "Orvdesk.BranchWindow.InsertItem", "Invalid Index");
    InsertRow(index);
    if (form_)
        form_->Sheet()->setCurrentIndex(model_->index(index - 1, sheetcol::Code - 1));
    // Opens the code cell of the new row. From here the entry runs through the queued commit to
    // commitCode, which either adds an item or withdraws the row.
    SetEditMode(true);
}

void QtBranchWindow::ItemAdd(std::int32_t index) {
    passUp("ItemAdd", [&] {
        const auto item = branch_->Item(index);
        // A row the designer opened already waits for this item when its number equals the item's
        // index. Then the item moves into it and no insertion is announced, because the number of
        // rows stays the same.
        const bool fillsPending = rows_.PendingRow() != 0 && rows_.PendingRow() == index;
        // Worked out before AddItem changes rows_, on which both answers depend.
        const std::int32_t row = fillsPending ? rows_.PendingRow() : rows_.RowOfIndex(index);
        if (fillsPending) {
            rows_.AddItem(index, item);
        } else {
            const std::int32_t cursor = ActiveRow();
            model_->BeginInsert(row);
            rows_.AddItem(index, item);
            model_->EndInsert();
            SheetCells::FormatRow(rows_.At(row).cells, look());
            keepCursorRow(cursor);
        }
        fillRow(row);
        for (std::int16_t f = 0; f < kFrequencies; ++f)
            SheetCells::SetState(rows_.At(row).cells, *item, f, app_->Options());
    });
}

// For an item that did not come from the pending row: a new row is put in whether or not one is
// pending. Painting stays off until a later step such as Recalc, or the timer in setPainting,
// switches it on.
void QtBranchWindow::ItemAutoAdd(std::int32_t index) {
    passUp("ItemAutoAdd", [&] {
        const auto item = branch_->Item(index);
        setPainting(false);
        const std::int32_t row = rows_.RowOfIndex(index);
        const std::int32_t cursor = ActiveRow();
        model_->BeginInsert(row);
        rows_.InsertItem(index, item);
        model_->EndInsert();
        SheetCells::FormatRow(rows_.At(row).cells, look());
        fillRow(row);
        keepCursorRow(cursor);
        // The designer's item was pushed one row down: the cursor goes with it.
        if (userEdit_ && cursor >= row)
            GotoItem(cursor + 1);
    });
}

// Leaves painting off and the cursor on the same row number, so it comes to stand on the row that
// moved up, or on the new last row if the bottom one went.
void QtBranchWindow::removeRow(std::int32_t row) {
    setPainting(false);
    const std::int32_t cursor = ActiveRow();
    model_->BeginRemove(row);
    rows_.RemoveRow(row);
    model_->EndRemove();
    keepCursorRow(cursor);
}

// Takes away the row alone; painting, cursor and graph are left to what follows. RemoveItem does
// those as well.
void QtBranchWindow::RemoveFrom(std::int32_t index) {
    passUp("RemoveFrom", [&] { removeRow(rows_.RowOfIndex(index)); });
}

void QtBranchWindow::RemoveItem(std::int32_t index) {
    passUp("RemoveItem", [&] {
        // The sheet withdraws its pending row by its row number; the model names items.
        const std::int32_t row =
            rows_.PendingRow() == index && !rows_.ItemAt(index) ? index : rows_.RowOfIndex(index);
        removeRow(row);
        setPainting(true);
        // Puts the cursor where the removed row was. If that number is now past the end, GotoItem
        // does nothing and the place chosen by keepCursorRow stands.
        GotoItem(row);
        refreshGraph();
    });
}

void QtBranchWindow::MoveItem(std::int32_t fromIndex, std::int32_t toIndex) {
    passUp("MoveItem", [&] {
        setPainting(false);
        // Both rows are looked up before MoveRow, while the indexes still fit the rows. The move
        // is announced as a reset, which drops the view's cursor, so GotoItem has to set it again.
        const std::int32_t from = rows_.RowOfIndex(fromIndex);
        const std::int32_t to = rows_.RowOfIndex(toIndex);
        model_->BeginReset();
        rows_.MoveRow(from, to);
        model_->EndReset();
        SheetCells::FormatRow(rows_.At(to).cells, look());
        fillRow(to);
        for (std::int16_t f = 0; f < kFrequencies; ++f)
            SheetCells::SetState(rows_.At(to).cells, *rows_.ItemAt(to), f, app_->Options());
        GotoItem(to);
        // With automatic calculation on, painting stays off for a following Recalc, which switches
        // it on when done; otherwise nothing further is expected and the sheet is shown at once.
        if (!branch_->Project()->AutoCalc())
            setPainting(true);
        refreshGraph();
    });
}

void QtBranchWindow::Recalc(std::int32_t startIndex) {
    passUp("Recalc", [&] {
        // A start of 0 means from the first item. A start past the last item skips the loop, and
        // the outputs, cost and graph are still brought up to date.
        const std::int32_t start = startIndex == 0 ? 1 : startIndex;
        const std::int32_t count = branch_->ItemCount();
        setPainting(false);
        const SheetLook sheetLook = look();
        std::int32_t first = 0, last = 0;
        for (std::int32_t i = start; i <= count; ++i) {
            const std::int32_t row = rows_.RowOfIndex(i);
            // The branch can hold more items than the sheet has rows; the update then ends at the
            // first item without one.
            if (row < 1 || row >= rows_.Count())
                break;
            auto& entry = rows_.At(row);
            // The item, code and name are taken again along with the levels, so a device that was
            // changed for an item shows up here too.
            entry.item = branch_->Item(i);
            const auto device = entry.item->Device();
            entry.cells[sheetcol::Code].text = entry.item->KeyinCode();
            entry.cells[sheetcol::Name].text = device ? device->Name() : std::string();
            for (std::int16_t f = 0; f < kFrequencies; ++f) {
                SheetCells::SetThruLevel(entry.cells, *entry.item, f, sheetLook);
                SheetCells::SetState(entry.cells, *entry.item, f, *sheetLook.options);
            }
            // Collects the touched rows into one notice: starting at 3 with five items and no
            // pending row, rows 3 to 5 are announced together. A first of 0 means that no row was
            // touched.
            first = first == 0 ? row : first;
            last = row;
        }
        if (first != 0)
            model_->RowsChanged(first, last);
        UpdateBranchOutputs();
        // Painting comes back after the outputs are written, so the grid is repainted with both
        // the levels and the outputs in place.
        setPainting(true);
        UpdateBranchCost();
        refreshGraph();
    });
}

// Redraws the graph only while its window is marked visible; the main window or the graph form may
// still be missing, and then nothing happens.
void QtBranchWindow::refreshGraph() {
    if (!app_ || !app_->AppWindows().Item(kGraphWindow).Visible())
        return;
    if (MainWindow* main = app_->MainForm())
        if (GraphView* graph = main->GraphForm())
            graph->UpdateGraph();
}

// --- Cursor, navigation
// ---------------------------------------------------------------------------

std::int32_t QtBranchWindow::ActiveRow() const {
    // Gives the row counted from 1, or 0 when there is no form or no current cell.
    if (!form_)
        return 0;
    const QModelIndex current = form_->Sheet()->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

ItemPtr QtBranchWindow::CurrentItem() const {
    try {
        return rows_.ItemAt(ActiveRow());
    } catch (...) {
        basDesign::PassUpError(basDesign::CurrentError(), "Orvdesk.BranchWindow.CurrentItem");
    }
}

void QtBranchWindow::GotoItem(std::int32_t index) {
    passUp("GotoItem", [&] {
        // The argument is used as a row number, and the last row is allowed. Going to the row the
        // cursor is already on returns early, which also keeps its column; any other move lands in
        // the code column.
        if (index <= 0 || index > rows_.Count() || index == ActiveRow())
            return;
        form_->Sheet()->setCurrentIndex(model_->index(index - 1, sheetcol::Code - 1));
    });
}

void QtBranchWindow::RowEntered(std::int32_t row) {
    // The application is told the item's index, which is not the row number when a pending row
    // stands above.
    if (app_)
        app_->RefreshItem(branch_, rows_.IndexOfRow(row));
}

void QtBranchWindow::SetFocus() {
    passUp("SetFocus", [&] {
        if (!form_)
            return;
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
    // Climbs from the focused widget to the direct child of the viewport, so an editor made of
    // several widgets is found as a whole. The result is null when the focus is outside the grid's
    // cells, or on nothing.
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
                // The text is committed first, while the editor still holds it, and the closing
                // follows. The commit merely queues the text, as set up in SetBranch.
                emit view->itemDelegate()->commitData(editor);
                emit view->itemDelegate()->closeEditor(editor);
            }
            return;
        }
        // Without a current cell the edit starts in row 1. The cursor moves to the code cell even
        // if that cell is locked, but then no editor opens.
        const std::int32_t row = std::max(ActiveRow(), 1);
        const QModelIndex code = model_->index(row - 1, sheetcol::Code - 1);
        view->setCurrentIndex(code);
        if (rows_.At(row).cells[sheetcol::Code].locked)
            return;
        view->edit(code);
    });
}

void QtBranchWindow::SetDragMode(bool value) {
    passUp("DragMode.Let", [&] {
        // A drag needs an item to carry, so asking for one on a row without an item clears the
        // flag.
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
    // Sets the flag to false and not back to its earlier value, so two scopes on the same flag
    // must not be nested.
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
};
}  // namespace

// Returns whether the edit was taken. Rows from Count() on and columns other than code and name
// are refused. Errors are shown to the designer here and not thrown, since the call comes from a
// closing editor.
bool QtBranchWindow::CommitCell(std::int32_t row, std::int32_t column, const std::string& text) {
    if (!form_ || row < 1 || row >= rows_.Count())
        return false;
    // Calculations that add rows during the designer's own edit keep the cursor on the item.
    FlagScope editing(userEdit_);
    try {
        if (column == sheetcol::Code)
            return commitCode(row, text);
        if (column == sheetcol::Name)
            return commitName(row, text);
    } catch (...) {
        if (app_)
            app_->PromptError(basDesign::CurrentError(), "Orvdesk.frmSheet.ssSheet_Change");
    }
    return false;
}

// A pending row makes a new item from the text, while a row with an item gets a new code. If no
// item results, the sheet is put back as it was before anything is said; otherwise the branches on
// a device's outputs are dealt with.
bool QtBranchWindow::commitCode(std::int32_t row, const std::string& text) {
    const bool pending = row == rows_.PendingRow();
    ItemPtr item;
    std::string rejected;
    if (!text.empty()) {
        if (pending) {
            try {
                // The new item goes before the one on the next row. With four items and the
                // pending row at 3, row 4 holds item 3, so it is added before 3. With the pending
                // row after the last item there is none below, and 4 + 1 = 5 appends it.
                const std::int32_t before = rows_.IndexOfRow(row + 1) != 0
                                                ? rows_.IndexOfRow(row + 1)
                                                : branch_->ItemCount() + 1;
                item = branch_->AddItem(text, nullptr, before);
            } catch (...) {
                rejected = basDesign::CurrentError().Description();
                // A text the branch cannot add withdraws its row.
                if (rows_.PendingRow() != 0)
                    RemoveItem(rows_.PendingRow());
                tellNotUnderstood(text, rejected);
                return false;
            }
        } else if (const auto onRow = rows_.ItemAt(row)) {
            try {
                // Changes the code on the same item, which therefore keeps its place in the
                // branch.
                onRow->SetKeyinCode(text);
                item = onRow;
            } catch (...) {
                // Rejected: the old code comes back below.
                rejected = basDesign::CurrentError().Description();
            }
        }
    }
    // Reached with an empty text, a rejected code or a row without an item. A pending row is
    // withdrawn; on another row the notice makes the view read the stored code again. An empty
    // text gets no message.
    if (!item) {
        if (pending)
            RemoveItem(row);
        else
            model_->CellChanged(row, sheetcol::Code);
        if (!text.empty())
            tellNotUnderstood(text, rejected);
        return false;
    }
    const auto device = item->Device();
    if (device && device->NumberOfOutputs() > 1) {
        // A point or comma in the text counts as naming the leg that continues this branch.
        // Without one, ModifyBranches deals with the outputs; with one, the remaining legs can be
        // given branches here, unless the setting is 0.
        const bool thruLegGiven = text.find_first_of(".,") != std::string::npos;
        if (!thruLegGiven) {
            app_->ModifyBranches(item);
        } else if (app_->Settings().ReadNumber(1, "Default Create Branch", -1) != 0) {
            for (std::int32_t leg = 1; leg <= device->NumberOfOutputs(); ++leg) {
                // The through leg and legs that already have a branch are skipped. On a device
                // with three outputs, through leg 1 and a branch on leg 2, one branch is created,
                // for leg 3, and its reference ends in "3".
                if (leg == item->ThruLeg() || item->BranchTo(leg))
                    continue;
                const auto created = branch_->Project()->Branches()->Add();
                item->SetBranchTo(leg, created);
                created->SetReference(StringTable::Text(298) + " " + std::to_string(leg));
            }
        }
    }
    return true;
}

void QtBranchWindow::tellNotUnderstood(const std::string& text, const std::string& why) const {
    // The sheet is already as it was before the entry: the designer reads what was not taken
    // over the unchanged rows. The model has logged its own error.
    if (!app_)
        return;
    std::string message = "The key-in code \"" + text + "\" was not understood.";
    // The reason is empty when nothing was thrown, for example when the row held no item to
    // change.
    if (!why.empty())
        message += "\n\n" + why;
    app_->Ui().Message("Orvane", message, ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
}

bool QtBranchWindow::commitName(std::int32_t row, const std::string& text) {
    const auto item = rows_.ItemAt(row);
    if (!item)
        return false;
    const auto before = item->Device();
    // Noted before the device is replaced, to tell whether the number of outputs changes.
    const std::int32_t outputsBefore = before ? before->NumberOfOutputs() : 0;
    DevicePtr device;
    // A lookup that throws is treated the same as one that finds nothing.
    try {
        device = branch_->Project()->Devices()->Item(text);
    } catch (...) {
    }
    if (!device) {
        // A name that matches no device leaves the item as it was; the old name comes back.
        model_->CellChanged(row, sheetcol::Name);
        return false;
    }
    // Locked first, so that the calculation the new device starts keeps the designer's choice.
    item->SetLocked(true);
    item->SetDevice(device);
    // Going from one output to two calls for the branches to be looked at again; going from two to
    // two, or from two to one, does not. Nor does an item that had no device before.
    if (device->NumberOfOutputs() > 1 && before && outputsBefore != device->NumberOfOutputs())
        app_->ModifyBranches(item);
    return true;
}

void QtBranchWindow::QueueCommit(std::int32_t row, std::int32_t column, const std::string& text) {
    // There is a single slot, so a second text queued before the editor closes replaces the first.
    queuedCommit_ = QueuedCommit{row, column, text};
}

bool QtBranchWindow::EditorClosed(std::int32_t row, std::int32_t column) {
    if (queuedCommit_) {
        // The slot is emptied before the commit runs, since a commit can show messages and change
        // rows; an editor closing in the meantime then does not commit the same text twice.
        const QueuedCommit commit = *queuedCommit_;
        queuedCommit_.reset();
        return CommitCell(commit.row, commit.column, commit.text);
    }
    // Left without a change (Escape): an entry that never began takes its pending row away.
    try {
        // For a name cell, or a row outside the items and the pending row, there is nothing to
        // undo. The result is false when the row was taken away and true when it still stands.
        if (column != sheetcol::Code || row < 1 || row >= rows_.Count())
            return true;
        if (row == rows_.PendingRow()) {
            RemoveItem(row);
            return false;
        }
        model_->CellChanged(row, sheetcol::Code);
        return true;
    } catch (...) {
        if (app_)
            app_->PromptError(basDesign::CurrentError(), "Orvdesk.frmSheet.ssSheet_EditMode");
    }
    return false;
}

// A root branch has no parent item and raises an error. The parent's window is made visible before
// the set is asked for it, and its cursor then goes to the item this branch hangs on.
void QtBranchWindow::ShowParent() {
    passUp("ShowParent", [&] {
        const auto parent = branch_->ParentItem();
        if (!parent)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.BranchWindow.ShowParent");
        const auto parentBranch = parent->Branch();
        set_.SetVisible(parentBranch, true);
        set_.Item(parentBranch)->GotoItem(parent->ItemIndex());
    });
}

// Goes through the outputs of each item in order and shows the branches connected there. With
// allGenerations a child's own children are shown before the next leg, which relies on no branch
// being its own descendant.
void QtBranchWindow::ShowAllChildren(bool allGenerations) {
    passUp("ShowAllChildren", [&] {
        const std::int32_t count = branch_->ItemCount();
        for (std::int32_t i = 1; i <= count; ++i) {
            const auto item = branch_->Item(i);
            const auto device = item->Device();
            const std::int32_t outputs = device ? device->NumberOfOutputs() : 0;
            for (std::int32_t leg = 1; leg <= outputs; ++leg) {
                const auto child = item->BranchTo(leg);
                if (!child)
                    continue;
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
    passUp("Refresh", [&] { form_->update(); });
}

void QtBranchWindow::Resize() {
    passUp("Resize", [&] { form_->Form_Resize(); });
}

void QtBranchWindow::Move(float left, float top, float width, float height) {
    passUp("Move", [&] {
        const QRect now = form_->geometry();
        // Takes twips, and a negative value keeps what the window has now. At 15 twips a pixel a
        // left of 600 becomes 40 pixels, while -1 leaves it in place.
        const auto px = [](float twips, float perPixel, int keep) {
            return twips < 0 ? keep : static_cast<int>(std::lround(twips / perPixel));
        };
        form_->setGeometry(px(left, basDesign::TwipsPerPixelX, now.left()),
                           px(top, basDesign::TwipsPerPixelY, now.top()),
                           px(width, basDesign::TwipsPerPixelX, now.width()),
                           px(height, basDesign::TwipsPerPixelY, now.height()));
    });
}

// The counterpart of Move: the form's pixels turned into twips, or 0 once there is no form.
float QtBranchWindow::Left() const {
    return form_ ? static_cast<float>(form_->x()) * basDesign::TwipsPerPixelX : 0;
}
float QtBranchWindow::Top() const {
    return form_ ? static_cast<float>(form_->y()) * basDesign::TwipsPerPixelY : 0;
}
float QtBranchWindow::Width() const {
    return form_ ? static_cast<float>(form_->width()) * basDesign::TwipsPerPixelX : 0;
}
float QtBranchWindow::Height() const {
    return form_ ? static_cast<float>(form_->height()) * basDesign::TwipsPerPixelY : 0;
}

void QtBranchWindow::SetNodeView(bool value) {
    passUp("NodeView.Let", [&] {
        if (value == nodeView_)
            return;
        // Stored before the layout runs, so that a layout that asks for the mode finds the new
        // one.
        nodeView_ = value;
        form_->Form_Resize();
        for (int i = 3; i <= 11; ++i)
            form_->Title(i)->setCursor(value ? Qt::SizeVerCursor : Qt::ArrowCursor);
        form_->ShowNodeViewButton(value);
    });
}

void QtBranchWindow::SetNodeViewDelta(float value) {
    passUp("NodeViewDelta.Let", [&] {
        // A value outside the range is dropped, not cut to the limit: after 0.2, a call with 0.5
        // leaves 0.2. An accepted value is kept even while the node view is off, when no new
        // layout is needed.
        if (value < -0.3F || value > 0.3F)
            return;
        nodeViewDelta_ = value;
        if (nodeView_)
            form_->Form_Resize();
    });
}

void QtBranchWindow::EditReference() {
    passUp("EditReference", [&] { form_->EditReference(); });
}

// --- Export and print ---------------------------------------------------------------------------

SheetTable QtBranchWindow::ShownTable() const {
    SheetTable table;
    std::vector<std::int32_t> columns;
    QTableView* view = form_->Sheet();
    for (std::int32_t c = sheetcol::Mark; c <= sheetcol::Last; ++c) {
        // The mark and icon columns hold only pictures, which the files do not carry: a file
        // gets the columns with a title.
        if (view->isColumnHidden(c - 1) || c == sheetcol::Mark || c == sheetcol::Icon)
            continue;
        columns.push_back(c);
        // The code column takes its title from label 3; the others use the label of their own
        // number. From the first level column on, columns are marked as numeric.
        table.titles.push_back(
            form_->Title(c == sheetcol::Code ? 3 : c)->text().trimmed().toStdString());
        table.numeric.push_back(c >= sheetcol::Level);
    }
    // Includes the last row, unlike the loops that fill items, so what stands in the key-in row,
    // such as the output levels, is exported too.
    for (std::int32_t r = 1; r <= rows_.Count(); ++r) {
        std::vector<SheetCell> line;
        for (std::int32_t c : columns) {
            SheetCell cell = rows_.At(r).cells[static_cast<std::size_t>(c)];
            if (cell.type == SheetCellType::Picture)
                cell.text.clear();
            line.push_back(std::move(cell));
        }
        table.rows.push_back(std::move(line));
    }
    return table;
}

void QtBranchWindow::SaveHTML(const std::string& filename, bool) {
    passUp("SaveHTML", [&] {
        // Writes the whole sheet every time: appending would leave two documents in one file.
        if (!SheetExport::WriteHtml(ShownTable(), branch_->Name(), filename))
            throw automation::Error(5, "Orvdesk.BranchWindow.SaveHTML",
                                    "Could not complete the operation");
    });
}

void QtBranchWindow::SaveExcel(const std::string& filename) {
    passUp("SaveExcel", [&] {
        if (!SheetExport::WriteXlsx(ShownTable(), branch_->Name(), filename))
            throw automation::Error(5, "Orvdesk.BranchWindow.SaveExcel",
                                    "Could not complete the operation");
    });
}

void QtBranchWindow::PrintSheet() {
    passUp("PrintSheet", [&] {
        QPrinter printer(QPrinter::HighResolution);
        kallow::UseDefaultPaper(printer);
        printer.setDocName(QString::fromStdString(branch_->Name()));
        // The print dialog is where a PDF is made, and the only way to one without a printer.
        if (!kallow::PromptService::Current().ChoosePrinter(form_, printer))
            return;
        // A print failure raised as an automation error is shown over the form and ends here;
        // other exceptions go on to passUp.
        try {
            PrintSheetTo(printer);
        } catch (const automation::Error& error) {
            kallow::PromptService::Current().Message(
                form_, QString::fromStdString(StringTable::Text(1421)).remove('&'),
                QString::fromStdString(error.Description()), kallow::MessageButtons::Ok,
                kallow::MessageIcon::Warning);
        }
    });
}

void QtBranchWindow::PrintSheetTo(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw automation::Error(
            5, "Orvdesk.BranchWindow.PrintSheet",
            ("The sheet was not printed. " + kallow::PrintFailure(printer)).toStdString());
    // Paints the number of copies that CopiesToPaint asks for. A page break comes before a copy
    // and between its pages, never before the first page: two copies of three pages make five
    // breaks.
    const int copies = kallow::CopiesToPaint(printer);
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            printer.newPage();
        PaintPages(painter, printer.pageLayout().paintRectPixels(printer.resolution()),
                   [&] { printer.newPage(); });
    }
    painter.end();
}

void QtBranchWindow::PaintPages(QPainter& painter, const QRect& page,
                                const std::function<void()>& newPage) {
    QTableView* view = form_->Sheet();
    // The sheet is drawn at screen size, scaled to the page width; long sheets go on over
    // further pages, each headed by the branch name.
    constexpr int kHeading = 20;
    const int rowHeader = view->verticalHeader()->width();
    int width = rowHeader;
    for (int c = 0; c < model_->columnCount(); ++c)
        width += view->isColumnHidden(c) ? 0 : view->columnWidth(c);
    // Enlarges at most three times: a sheet 800 wide gives 2 on a page of 1600 and 3, not 6, on
    // one of 4800. The inner max keeps the divisor from being zero.
    const double scale = std::min(3.0, page.width() / std::max(1.0, double(width)));
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    // Page height is first turned into sheet units: 3000 at scale 2 is 1500, less 20 for the
    // heading, and with rows of 20 that makes 74. At least one row is taken, as the loop would not
    // advance with 0.
    const int rowsPerPage = std::max(1, int((page.height() / scale - kHeading) / rowHeight));
    const QFont font = view->font();
    SheetDelegate delegate([this](const QString& key) { return SheetPictureFor(app_, key); });
    for (int first = 0; first < model_->rowCount(); first += rowsPerPage) {
        if (first > 0)
            newPage();
        // Saved and restored for each page, since the shift and scale would otherwise add up from
        // one page to the next.
        painter.save();
        painter.translate(page.topLeft());
        painter.scale(scale, scale);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, width, kHeading), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(branch_->Name()));
        int y = kHeading;
        // The last page takes what is left: 100 rows at 74 a page give pages of 74 and 26. Row
        // numbers run on across pages.
        for (int r = first; r < std::min(model_->rowCount(), first + rowsPerPage); ++r) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(0, y, rowHeader, rowHeight), Qt::AlignCenter,
                             QString::number(r + 1));
            int x = rowHeader;
            for (int c = 0; c < model_->columnCount(); ++c) {
                if (view->isColumnHidden(c))
                    continue;
                QStyleOptionViewItem option;
                option.rect = QRect(x, y, view->columnWidth(c), rowHeight);
                option.font = font;
                // Cells are drawn by a delegate of the grid's kind, straight from the model, so
                // rows scrolled out of view print as well.
                delegate.paint(&painter, option, model_->index(r, c));
                x += view->columnWidth(c);
            }
            y += rowHeight;
        }
        painter.restore();
    }
}

}  // namespace orvdesk
