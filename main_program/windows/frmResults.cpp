/*
 * Lists the findings of the active project in a six-column table and gives the same rows to the
 * clipboard and the printer. Announcements of new results set a pending flag and a zero timer, and
 * the refill that follows builds the rows once for a burst of them. The vector of rows is the
 * source for opening, copying and printing, while the table model is a coloured picture of it.
 * Both are filled in the same order, so a table row finds its finding by position.
 */
#include "windows/frmResults.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/ShellUi.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/frmRes.h"

namespace orvdesk {

namespace {

const ToolWindowSpec kSpec{orvdAppWindowResults,
                           "frmResults",
                           "Results",
                           321,
                           "",
                           QSize(200, 66),
                           std::array<double, 4>{0.2, 0.0, 0.6, 0.25},
                           true,
                           true,
                           PopupMenuId::Results};

// The lowest byte is red and the third is blue, the reverse of Qt's RGB order: 0x0000FF gives red
// and 0xFF0000 gives blue.
QColor fromBgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

frmResults::frmResults(QWidget* parent)
    : ToolWindow<ResultsView>(kSpec, parent),
      table_(new QTableView(this)),
      model_(new QStandardItemModel(0, 6, this)),
      status_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_);
    layout->addWidget(status_);
    table_->setModel(model_);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setFont(QFont("Arial", 8));
    status_->setFont(QFont("Arial"));
    table_->setColumnWidth(1, 30);
    table_->setColumnWidth(2, 12);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Qt counts rows from 0 and OpenRow from 1.
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenRow(index.row() + 1); });
}

void frmResults::loadContents(StepRunner& step) {
    // A window shown after a calculation lists its findings at once.
    step([this] { refill(); });
}

// Dropping the pending flag also cancels a refill already scheduled: its timer still fires, but
// finds the flag down and leaves the list empty.
void frmResults::Clear() {
    refillPending_ = false;
    rows_.clear();
    model_->setRowCount(0);
    status_->clear();
}

void frmResults::UpdateResults(const BranchPtr& branch, std::int32_t startIndex) {
    if (branch)
        status_->setText(q("Started " + branch->Name() + ", item #" + std::to_string(startIndex)));
    // The level and the powering calculation of one edit each announce their findings: one
    // refill, once both are in, serves them.
    if (refillPending_)
        return;
    refillPending_ = true;
    // The timer fires once control is back in the event loop, so a second call made before then
    // adds no refill of its own. With this form as its context, the timer's function does not run
    // after the form is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (refillPending_)
            refill();
    });
}

// The flag goes down before the early return, or a refill that finds no project would block the
// scheduling of later ones. In that case the old rows stay as they are.
void frmResults::refill() {
    refillPending_ = false;
    if (!app() || !app()->ActiveProject() || !app()->ActiveProject()->Results())
        return;
    ++refills_;
    table_->setUpdatesEnabled(false);
    // A new model row by row: nothing of the previous fill survives in a cell left empty now.
    model_->setRowCount(0);
    // Errors met while the rows are gathered go to the callback, under the source name AddResult.
    rows_ = ResultRows::Fill(
        *app()->ActiveProject(), app()->NumberFormat(),
        [this](const automation::Error& error) { reportError(error, "AddResult"); });
    frmRes* res = frmRes::From(*app());
    model_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const ResultRow& row = rows_[static_cast<std::size_t>(r)];
        // The row colour is asked for by 1-based row number, hence r + 1.
        const QColor back = fromBgr(ResultRows::RowBackColour(r + 1));
        const QString texts[6] = {q(row.branchName), {},          {}, q(row.deviceName),
                                  q(row.message),    q(row.level)};
        for (int c = 0; c < 6; ++c) {
            auto* cell = new QStandardItem(texts[c]);
            cell->setBackground(back);
            cell->setForeground(Qt::black);
            model_->setItem(r, c, cell);
        }
        if (row.messageColour)
            model_->item(r, 4)->setForeground(fromBgr(*row.messageColour));
        model_->item(r, 5)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The picture needs a row that shows its device, a symbol and the resource form; if one of
        // them is missing, the cell keeps the row's background and stays empty.
        if (row.showsDevice && row.symbol && res) {
            QStandardItem* picture = model_->item(r, 2);
            picture->setBackground(Qt::white);
            picture->setData(res->CadItemImages().Picture(q(row.symbol->Name())),
                             Qt::DecorationRole);
        }
    }
    table_->setUpdatesEnabled(true);
}

// Takes a 1-based row, as the double click passes it. An automation error is reported here rather
// than thrown on into Qt's signal handling.
void frmResults::OpenRow(long row) {
    if (!app())
        return;
    try {
        ResultRows::OpenRow(rows_, row, app()->BranchWindows());
    } catch (const automation::Error& error) {
        reportError(error, "ssResult_DblClick");
    }
}

QString frmResults::StatusText() const {
    return status_->text();
}

void frmResults::CopyToClipboard() {
    QApplication::clipboard()->setText(q(ResultRows::ClipboardText(rows_)));
}

// Prints on a default-constructed QPrinter, without showing a print dialog.
void frmResults::PrintIt() {
    QPrinter printer;
    PrintTo(printer);
}

void frmResults::PrintTo(QPrinter& printer) {
    QFont font("Courier New", 10);
    // QFontInfo describes the font really found, which may be a substitute. The rows are laid out
    // in character columns, so a proportional one would put them out of line.
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Set again because the system's fixed font comes with a size of its own.
    font.setPointSize(10);
    QPainter painter;
    if (!painter.begin(&printer))
        throw automation::Error(482, "Orvdesk.frmResults.PrintDesign (Passed)", "Printer error");
    const std::string file = app() && app()->ActiveProject() ? app()->ActiveProject()->File() : "";
    const QLocale locale;
    const std::string printedAt =
        (QDateTime::currentDateTime().toString(locale.dateFormat(QLocale::ShortFormat) + " " +
                                               locale.timeFormat(QLocale::LongFormat)))
            .toStdString();
    auto lines = ResultRows::PrintHeading(file, printedAt);
    const auto body = ResultRows::PrintLines(rows_);
    lines.insert(lines.end(), body.begin(), body.end());
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    int y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QFont lineFont = font;
        lineFont.setBold(i == 0);
        painter.setFont(lineFont);
        const int step = painter.fontMetrics().lineSpacing();
        // A line that would cross the bottom edge starts a new page. With a page height of 1000
        // and a step of 30, the line at y = 960 still fits, ending at 990; the next would end at
        // 1020 and goes to the top of a new page.
        if (y + step > page.height()) {
            printer.newPage();
            y = 0;
        }
        // drawText places the baseline, so the ascent is added to keep the top of the text at y.
        painter.drawText(0, y + painter.fontMetrics().ascent(), q(lines[i]));
        y += step;
    }
    painter.end();
}

std::unique_ptr<ResultsView> NewQtResultsView(QWidget* parent) {
    return std::make_unique<frmResults>(parent);
}

}  // namespace orvdesk
