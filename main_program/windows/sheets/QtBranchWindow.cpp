#include "windows/sheets/QtBranchWindow.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>
#include <kallow/WindowBoxes.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/ShownText.h"
#include "shell/StringTable.h"
#include "windows/analysis/ToolWindowFrame.h"
#include "windows/frame/SheetArrangement.h"
#include "windows/sheets/QtBranchWindowSteps.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetModel.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

namespace {
constexpr std::int16_t kFrequencies = 5;
constexpr std::int32_t kGraphWindow = 2;

std::shared_ptr<brannoc::Frequency> frequencyOf(const brannoc::Project& project, std::int16_t f) {
    const auto frequencies = project.Frequencies();
    return frequencies && f < frequencies->Count() ? frequencies->Item(f) : nullptr;
}
}  // namespace

QtBranchWindow::QtBranchWindow(AppClass* app, QtBranchWindows& set) : app_(app), set_(set) {}

QtBranchWindow::~QtBranchWindow() {
    try {
        if (SheetWindow* form = form_) {
            form->close();
            delete form;
        }
    } catch (...) {
    }
}

SheetLook QtBranchWindow::look() const {
    SheetLook look;
    if (app_) {
        look.options = &app_->Options();
        look.numberFormat = app_->NumberFormat();
        if (!MainProgram::DecimalSeparator.empty())
            look.decimalSeparator = MainProgram::DecimalSeparator;
    }
    if (branch_) {
        if (const auto project = branch_->Project())
            look.optimizeFrequency = project->Frequencies()->Optimize();
    }
    look.lastDisplayedFreq = lastDisplayedFreq_;
    return look;
}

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
    if (view->updatesEnabled() == on)
        return;
    view->setUpdatesEnabled(on);
    if (!on) {
        // A sequence that switches painting off ends with the model call that started it; should
        // no later operation switch it on (an error, an event that never came), the sheet comes
        // back once control returns to the event loop.
        QPointer<QTableView> guarded(view);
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
            QueueCommit(row, column, text.toStdString());
            return true;
        });
        form_ = new SheetWindow(this, app_, model_);
        if (area)
            area->addSubWindow(form_);
        const QtBranchWindow* before = set_.Count() > 1 ? set_.Second() : nullptr;
        Place(before ? before->Form() : nullptr);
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

void QtBranchWindow::Place(const SheetWindow* after) {
    if (!form_)
        return;
    QMdiArea* mdi = form_->mdiArea();
    const QSize client = mdi ? mdi->viewport()->size() : QSize(800, 600);
    const QSize least(SheetWindow::kMinWidth, SheetWindow::kMinHeight);
    // A new sheet shows at least ten item rows where the area has the room, so that a designer
    // can work in it at once; its width is the free part's.
    // Rounded up to a whole row: the status bar's height follows what it shows, and a sheet
    // opened later must take the same place as the first.
    const int row = form_->HeightForRows(1) - form_->HeightForRows(0);
    const int rows = form_->HeightForRows(10);
    const QSize working =
        QSize(SheetWindow::kMinWidth, (rows + row - 1) / row * row).boundedTo(client);
    // Sheets open beside the tool windows, not over them: the tools a designer reaches for
    // while typing stay in view. The diagram is the exception: where it takes the room a sheet
    // needs, the sheet goes over it rather than open too small to use.
    std::vector<QRect> tools;
    std::vector<QRect> diagram;
    if (mdi) {
        for (QMdiSubWindow* sub : mdi->subWindowList()) {
            if (sub == form_ || !sub->isVisible() || sub->isMinimized() ||
                dynamic_cast<SheetWindow*>(sub))
                continue;
            const auto* tool = dynamic_cast<const ToolWindowFrame*>(sub->widget());
            (tool && tool->Traits().window == orvdAppWindowDiagram ? diagram : tools)
                .push_back(sub->geometry());
        }
    }
    // Room for two more sheets to cascade from the first inside the same free part.
    const QPoint step(20, 24);
    const QSize cascadeRoom(step.x() * 2, step.y() * 2);
    QRect home = NewSheetPlace(client, tools, diagram, client / 2, working.expandedTo(least),
                               cascadeRoom);
    // Where no part the tool windows leave holds ten rows (the small area of a restored main
    // window), the sheet opens smaller in the room they keep for the sheets, not over them.
    if (!QRect(QPoint(0, 0), client).contains(home) ||
        std::any_of(tools.begin(), tools.end(),
                    [&](const QRect& tool) { return tool.intersects(home); }))
        home = NewSheetPlace(client, tools, diagram, client / 2, least, cascadeRoom);
    QRect rect = after ? CascadedSheetPlace(client, tools, after->geometry(), home, step) : home;
    if (rect.right() + 1 > client.width() || rect.bottom() + 1 > client.height())
        rect.moveTo(0, 0);
    rect.setSize(rect.size().expandedTo(least));
    form_->setGeometry(rect);
}

void QtBranchWindow::DestructWindow() {
    try {
        // Closing runs the form's unload, which forgets it here and leaves the set.
        if (SheetWindow* form = form_) {
            form->close();
            delete form;
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.BranchWindow.DestructWindow");
    }
}

QtBranchWindow::Working::Working(QtBranchWindow& window) : window_(window) {
    if (window_.work_++ > 0)
        return;
    window_.workLoopLevel_ = QThread::currentThread()->loopLevel();
    // Looked for only under a loop of some box or menu: the calls that fill a sheet row by row
    // come here too, and go at the rate of the model's events.
    if (QApplication::activeModalWidget() != nullptr || QThread::currentThread()->loopLevel() > 1)
        window_.boxesBelowWork_ = kallow::BoxesOf(nullptr);
    else
        window_.boxesBelowWork_.clear();
}

QtBranchWindow::Working::~Working() {
    if (--window_.work_ > 0 || !window_.closing_ || !window_.closeOnceIdle_)
        return;
    // From the event loop: the handler that began the work still has its last lines to run.
    QTimer::singleShot(0, window_.closeOnceIdle_.get(), [&window = window_] { window.closeNow(); });
}

void QtBranchWindow::CloseOnceIdle() {
    if (closing_)
        return;
    closing_ = true;
    closeOnceIdle_ = std::make_unique<QObject>();
    // The work waits in the loops of the boxes that came up above it, innermost first.
    for (const QPointer<QDialog>& box : kallow::BoxesOf(nullptr)) {
        if (!box.isNull() &&
            std::find(boxesBelowWork_.begin(), boxesBelowWork_.end(), box) == boxesBelowWork_.end())
            box->reject();
    }
    // The sheet's prompts stand over the main window; what the work asks on its way out is
    // answered as cancelled, as its boxes were, until the sheet has closed. A close the work
    // asks for itself (Delete Branch of its own branch), from no loop above it, has ended no box
    // of it: what it asks afterwards is asked.
    if (QThread::currentThread()->loopLevel() > workLoopLevel_)
        nobodyAnswers_ = std::make_unique<const kallow::PromptService::NobodyAnswers>(
            form_ != nullptr ? form_->window() : nullptr, true);
    if (work_ == 0)
        QTimer::singleShot(0, closeOnceIdle_.get(), [this] { closeNow(); });
}

void QtBranchWindow::closeNow() {
    // Work begun again meanwhile closes the window as it ends.
    if (work_ > 0)
        return;
    nobodyAnswers_.reset();
    DestructWindow();
    // Kept from the set's clearing until here: the close runs from the window's own timer.
    closing_ = false;
}

void QtBranchWindow::FormUnloaded() {
    form_ = nullptr;
    model_ = nullptr;
    EndLifetime();
}

void QtBranchWindow::UpdateBranchName() {
    passUp("UpdateBranchName", [&] {
        if (form_)
            form_->setWindowTitle(QString::fromStdString(ShownText(branch_->Name())));
    });
}

void QtBranchWindow::UpdateBranchReference() {
    passUp("UpdateBranchReference", [&] {
        const std::string separator = app_ ? app_->Options().PathSeparator() : ":";
        const std::string text = SheetCells::ReferenceText(*branch_, separator);
        form_->Reference()->setText(QString::fromStdString(SheetCells::ReferenceCaption(text)));
        form_->Reference()->setToolTip(QString::fromStdString(SheetCells::ReferenceToolTip(text)));
    });
}

void QtBranchWindow::UpdateBranchInput(std::int16_t freqIndex) {
    passUp("UpdateBranchInput", [&] {
        if (freqIndex < 0 || freqIndex >= kFrequencies)
            automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                              "Orvdesk.BranchWindow.UpdateBranchInput");
        form_->StartLevel(freqIndex)->setText(QString::fromStdString(SheetCells::FormatLevel(
            branch_->BranchInput(freqIndex), look().numberFormat, look().decimalSeparator)));
    });
    // An empty branch hands on what it is fed: its key-in row follows the start levels (once the
    // rows are made; the first fill writes the row itself).
    if (branch_->ItemCount() == 0 && rows_.Count() > 0)
        UpdateBranchOutputs();
}

void QtBranchWindow::UpdateBranchOutputs() {
    passUp("UpdateBranchOutputs", [&] {
        auto& cells = rows_.At(rows_.KeyInRow()).cells;
        const SheetLook sheetLook = look();
        // A branch that was never calculated holds no output yet.
        for (std::int16_t f = 0; f < kFrequencies; ++f)
            cells[static_cast<std::size_t>(sheetcol::Level + f)].text =
                SheetCells::BranchOutputText(*branch_, f, sheetLook);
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
            title->setText(
                QString::fromStdString(ShownText(frequency ? frequency->Label() : "") + "  "));
            QFont font = title->font();
            font.setBold(f == optimize);
            title->setFont(font);
            UpdateBranchInput(f);
        }
        QTableView* view = form_->Sheet();
        for (std::int16_t f = 0; f < kFrequencies; ++f) {
            const auto frequency = frequencyOf(*project, f);
            const bool shown = frequency && frequency->Display();
            view->setColumnHidden(sheetcol::Level + f - 1, !shown);
            form_->Title(sheetcol::Level + f)->setVisible(shown);
            form_->StartLevel(f)->setVisible(shown);
            if (shown)
                lastDisplayedFreq_ = f;
        }
        ShowPowerColumns();
        view->setColumnHidden(sheetcol::Icon - 1, !(app_ && app_->Options().BranchShowIcons()));

        // The rows are made again, but the designer's place in them stays.
        const QModelIndex current = view->currentIndex();
        model_->BeginReset();
        rows_.Reset(*branch_);
        const SheetLook sheetLook = look();
        for (std::int32_t r = 1; r < rows_.Count(); ++r) {
            auto& row = rows_.At(r);
            SheetCells::FormatRow(row.cells, sheetLook);
            SheetCells::FillRow(row.cells, *row.item, sheetLook, equipList(*row.item));
            for (std::int16_t f = 0; f < kFrequencies; ++f)
                SheetCells::SetState(row.cells, *row.item, f, *sheetLook.options);
        }
        SheetCells::FormatKeyInRow(rows_.At(rows_.KeyInRow()).cells);
        model_->EndReset();
        if (current.isValid() && current.row() < view->model()->rowCount())
            view->setCurrentIndex(view->model()->index(current.row(), current.column()));
        if (branch_->ItemCount() > 0)
            BranchItemComment(branch_->Item(1)->Comment());
        UpdateBranchIcon();
        UpdateBranchOutputs();
        UpdateBranchReference();
        UpdateBranchName();
        UpdateBranchComment();
        UpdateBranchCost();
        // New titles or decimals may need wider columns.
        form_->Form_Resize();
    });
}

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
    const std::int32_t row = rows.RowOfIndex(index);
    return row >= 1 && row < rows.Count() && rows.ItemAt(row) ? row : 0;
}
}  // namespace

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
            model_->RowsChanged(row, row);
        }
    });
}

void QtBranchWindow::SetIcon(std::int32_t index) {
    if (const std::int32_t row = itemRow(rows_, index)) {
        SheetCells::SetIcon(rows_.At(row).cells, *rows_.ItemAt(row), look().optimizeFrequency);
        model_->CellChanged(row, sheetcol::Icon);
    }
}

void QtBranchWindow::ShowPowerColumns() {
    const auto project = branch_->Project();
    const bool shown = project && project->Settings()->DisplayPowering();
    for (int i = 0; i < 2; ++i) {
        form_->VoltageBox(i)->setVisible(shown);
        form_->Title(sheetcol::Voltage + i)->setVisible(shown);
        form_->Sheet()->setColumnHidden(sheetcol::Voltage + i - 1, !shown);
    }
}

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
    if (target >= 1 && ActiveRow() != target)
        form_->Sheet()->setCurrentIndex(model_->index(target - 1, sheetcol::Code - 1));
}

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
    if (index < 1 || index > rows_.Count())
        throw automation::Error(5, "Orvdesk.BranchWindow.InsertItem", "Invalid Index");
    InsertRow(index);
    if (form_)
        form_->Sheet()->setCurrentIndex(model_->index(index - 1, sheetcol::Code - 1));
    SetEditMode(true);
}

void QtBranchWindow::ItemAdd(std::int32_t index) {
    passUp("ItemAdd", [&] {
        const auto item = branch_->Item(index);
        const bool fillsPending = rows_.PendingRow() != 0 && rows_.PendingRow() == index;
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

void QtBranchWindow::removeRow(std::int32_t row) {
    setPainting(false);
    const std::int32_t cursor = ActiveRow();
    model_->BeginRemove(row);
    rows_.RemoveRow(row);
    model_->EndRemove();
    keepCursorRow(cursor);
}

void QtBranchWindow::RemoveFrom(std::int32_t index) {
    passUp("RemoveFrom", [&] { removeRow(rows_.RowOfIndex(index)); });
}

void QtBranchWindow::RemoveItem(std::int32_t index) {
    passUp("RemoveItem", [&] {
        // The sheet withdraws its pending row by its row number; the model names items.
        const std::int32_t row =
            rows_.PendingRow() == index && !rows_.ItemAt(index) ? index : rows_.RowOfIndex(index);
        removeRow(row);
        // The removal of the last item starts no recalculation, whose Recalc would rewrite the
        // key-in row; the branch's output has moved all the same.
        UpdateBranchOutputs();
        setPainting(true);
        GotoItem(row);
        refreshGraph();
    });
}

void QtBranchWindow::MoveItem(std::int32_t fromIndex, std::int32_t toIndex) {
    passUp("MoveItem", [&] {
        setPainting(false);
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
        if (!branch_->Project()->AutoCalc())
            setPainting(true);
        refreshGraph();
    });
}

void QtBranchWindow::Recalc(std::int32_t startIndex) {
    passUp("Recalc", [&] {
        const std::int32_t start = startIndex == 0 ? 1 : startIndex;
        const std::int32_t count = branch_->ItemCount();
        setPainting(false);
        const SheetLook sheetLook = look();
        std::int32_t first = 0, last = 0;
        for (std::int32_t i = start; i <= count; ++i) {
            const std::int32_t row = rows_.RowOfIndex(i);
            if (row < 1 || row >= rows_.Count())
                break;
            auto& entry = rows_.At(row);
            entry.item = branch_->Item(i);
            entry.cells[sheetcol::Code].text = SheetCells::CodeText(*entry.item);
            entry.cells[sheetcol::Name].text = SheetCells::NameText(*entry.item);
            for (std::int16_t f = 0; f < kFrequencies; ++f) {
                SheetCells::SetThruLevel(entry.cells, *entry.item, f, sheetLook);
                SheetCells::SetState(entry.cells, *entry.item, f, *sheetLook.options);
            }
            // A walk that stops at an item without its device leaves the power of what lies
            // past it unknown as well.
            SheetCells::SetVoltage(entry.cells, *entry.item, sheetLook);
            SheetCells::SetCurrent(entry.cells, *entry.item, sheetLook);
            first = first == 0 ? row : first;
            last = row;
        }
        if (first != 0)
            model_->RowsChanged(first, last);
        UpdateBranchOutputs();
        setPainting(true);
        UpdateBranchCost();
        refreshGraph();
    });
}

void QtBranchWindow::refreshGraph() {
    if (!app_ || !app_->AppWindows().Item(kGraphWindow).Visible())
        return;
    if (MainWindow* main = app_->MainForm())
        if (GraphView* graph = main->GraphForm())
            graph->UpdateGraph();
}

}  // namespace orvdesk
