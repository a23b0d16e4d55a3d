#include "windows/analysis/DesignResultsWindow.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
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
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/MainProgram.h"
#include "shell/ShellUi.h"
#include "shell/ShownText.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/shared/BgrColour.h"
#include "windows/shared/ModelText.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {

namespace {

const ToolWindowTraits kDesignResultsTraits{orvdAppWindowResults,
                                            "frmResults",
                                            "Results",
                                            321,
                                            "",
                                            QSize(200, 66),
                                            std::array<double, 4>{0.2, 0.0, 0.6, 0.25},
                                            true,
                                            true,
                                            PopupMenuId::Results};

}  // namespace

// The rows of the last refill as the table shows them. Cells are read when painted, so a long
// list costs its refill only the findings' links and values; a row's texts are made when it is
// first shown.
class DesignResultsWindow::RowsModel : public QAbstractTableModel {
  public:
    // `complete` makes a row's texts; `picture` gives a CAD symbol's picture.
    RowsModel(std::function<void(ResultRow&)> complete,
              std::function<QPixmap(const std::string&)> picture, QObject* parent)
        : QAbstractTableModel(parent),
          complete_(std::move(complete)),
          picture_(std::move(picture)) {}

    // Every row with its texts, for the copy, the printout and a double click.
    const std::vector<ResultRow>& Rows() const {
        if (!allMade_) {
            all_.clear();
            all_.reserve(findings_.size());
            for (std::size_t r = 0; r < findings_.size(); ++r)
                all_.push_back(row(static_cast<int>(r)));
            allMade_ = true;
        }
        return all_;
    }
    // Takes the project's findings. A list that is what it was keeps its view (scroll place,
    // current row and selection): a calculation that confirms the last one, as most do on a
    // large plant, then costs one pass over the findings and no repaint. A changed list is a
    // new list row by row: nothing of the previous fill survives in a cell left empty now.
    void Refill(const brannoc::Project& project) {
        const std::size_t first = ResultRows::FirstDifference(project, findings_);
        const auto results = project.Results();
        const std::size_t count = results ? static_cast<std::size_t>(results->Count()) : 0;
        if (first == findings_.size() && first == count) {
            refreshTexts();
            return;
        }
        beginResetModel();
        ResultRows::Regather(project, findings_, first);
        forgetRows();
        endResetModel();
    }
    void Clear() {
        beginResetModel();
        findings_.clear();
        forgetRows();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(findings_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(findings_.size()))
            return {};
        const int column = index.column();
        // Asked of every painted cell: answered without making the row's texts.
        if (role == Qt::TextAlignmentRole) {
            if (column == 5)
                return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
            return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::BackgroundRole &&
            role != Qt::ForegroundRole)
            return {};
        const ResultRow& row = this->row(index.row());
        switch (role) {
            case Qt::DisplayRole:
                switch (column) {
                    case 0:
                        return q(row.branchName);
                    case 3:
                        return q(row.deviceName);
                    case 4:
                        return q(row.message);
                    case 5:
                        return q(row.level);
                    default:
                        return QString();
                }
            case Qt::DecorationRole:
                if (column == 2 && row.showsDevice && row.symbol) {
                    auto picture = pictures_.find(row.symbol.get());
                    if (picture == pictures_.end())
                        picture =
                            pictures_.emplace(row.symbol.get(), picture_(row.symbol->Name())).first;
                    return picture->second;
                }
                return {};
            case Qt::BackgroundRole:
                if (column == 2 && row.showsDevice && row.symbol)
                    return QBrush(Qt::white);
                return QBrush(FromBgr(ResultRows::RowBackColour(index.row() + 1)));
            default:  // Qt::ForegroundRole
                if (column == 4 && row.messageColour)
                    return QBrush(FromBgr(*row.messageColour));
                return QBrush(Qt::black);
        }
    }

  private:
    // Past this many made rows a refresh repaints the whole list rather than remaking them all.
    static constexpr std::size_t kRefreshedRows = 256;

    const ResultRow& row(int r) const {
        auto made = shown_.find(r);
        if (made == shown_.end()) {
            made =
                shown_.emplace(r, ResultRows::RowAt(findings_, static_cast<std::size_t>(r))).first;
            complete_(made->second);
        }
        return made->second;
    }
    void forgetRows() {
        shown_.clear();
        all_.clear();
        allMade_ = false;
        pictures_.clear();
    }
    static bool sameLook(const ResultRow& a, const ResultRow& b) {
        return a.branchName == b.branchName && a.deviceName == b.deviceName &&
               a.message == b.message && a.level == b.level && a.messageColour == b.messageColour &&
               a.symbol == b.symbol;
    }
    // The same findings may still read differently (a branch or device renamed, another number
    // format or frequency label): the rows made so far are made again and repainted where they
    // differ, as a full refill would show them.
    void refreshTexts() {
        all_.clear();
        allMade_ = false;
        pictures_.clear();
        if (shown_.size() > kRefreshedRows) {
            shown_.clear();
            if (!findings_.empty())
                emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
            return;
        }
        for (auto& [r, made] : shown_) {
            ResultRow again = ResultRows::RowAt(findings_, static_cast<std::size_t>(r));
            complete_(again);
            if (!sameLook(again, made))
                emit dataChanged(index(r, 0), index(r, columnCount({}) - 1));
            made = std::move(again);
        }
    }

    ResultRows::Findings findings_;
    // Rows are made, with their texts, when first shown.
    mutable std::unordered_map<int, ResultRow> shown_;
    mutable std::vector<ResultRow> all_;
    mutable bool allMade_ = false;
    std::function<void(ResultRow&)> complete_;
    std::function<QPixmap(const std::string&)> picture_;
    mutable std::unordered_map<const brannoc::CadItem*, QPixmap> pictures_;
};

DesignResultsWindow::DesignResultsWindow(QWidget* parent)
    : ToolWindow<ResultsView>(kDesignResultsTraits, parent) {
    // Made here, not above: the frame's filters see the children as they are made.
    table_ = new QTableView(this);
    model_ = new RowsModel(
        [this](ResultRow& row) {
            if (app() && app()->ActiveProject())
                ResultRows::Complete(
                    row, *app()->ActiveProject(), app()->NumberFormat(),
                    [this](const automation::Error& error) { reportError(error, "AddResult"); },
                    MainProgram::DecimalSeparator.empty() ? "." : MainProgram::DecimalSeparator);
        },
        [this](const std::string& name) {
            PopupMenuHolder* res = app() ? PopupMenuHolder::From(*app()) : nullptr;
            return res ? res->CadItemImages().Picture(q(name)) : QPixmap();
        },
        this);
    status_ = new QLabel(this);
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
    // A message wider than its column wraps, as the narrow window of a small screen needs.
    table_->setWordWrap(true);
    table_->setColumnWidth(1, 30);
    table_->setColumnWidth(2, 12);
    table_->viewport()->installEventFilter(this);
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { fitShownRowsSoon(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { fitShownRowsSoon(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { fitShownRowsSoon(); });
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenRow(index.row() + 1); });
}

bool DesignResultsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (table_ && watched == table_->viewport() && event->type() == QEvent::Resize) {
        layoutColumns();
        fitShownRowsSoon();
    }
    return ToolWindow<ResultsView>::eventFilter(watched, event);
}

void DesignResultsWindow::fitShownRowsSoon() {
    if (std::exchange(fitPending_, true))
        return;
    QTimer::singleShot(0, this, [this] { fitShownRows(); });
}

int DesignResultsWindow::messageHeight(int row) const {
    // The message is the one column that wraps; the others keep to one line.
    constexpr int kMessage = 4;
    QStyleOptionViewItem option;
    option.initFrom(table_->viewport());
    option.font = table_->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features |= QStyleOptionViewItem::WrapText;
    option.rect = QRect(0, 0, table_->columnWidth(kMessage), 0);
    option.widget = table_;
    return table_->itemDelegate()->sizeHint(option, model_->index(row, kMessage)).height();
}

void DesignResultsWindow::fitShownRows() {
    fitPending_ = false;
    // Only the rows in view: a long list makes a row's texts when it is first shown, and so its
    // height. A row grown by its message may push others out of view, so the range is taken
    // again until it holds.
    const int plain = table_->verticalHeader()->defaultSectionSize();
    const int rows = model_->rowCount({});
    for (int pass = 0; pass < 4; ++pass) {
        const int first = table_->rowAt(0);
        if (first < 0)
            return;
        int last = table_->rowAt(table_->viewport()->height() - 1);
        if (last < 0)
            last = rows - 1;
        bool changed = false;
        for (int r = first; r <= last; ++r) {
            const int wanted = std::max(plain, messageHeight(r));
            if (table_->rowHeight(r) != wanted) {
                table_->setRowHeight(r, wanted);
                changed = true;
            }
        }
        if (!changed)
            return;
    }
}

void DesignResultsWindow::layoutColumns() {
    // A sixth of the client width, less the two narrow columns, is the unit: the message takes
    // two, the device and the level one each, the branch name the rest.
    const int client = table_->viewport()->width();
    const int u = std::max(0, (client - 42) / 6);
    table_->setColumnWidth(0, std::max(0, client - 4 * u - 49));
    table_->setColumnWidth(3, u);
    table_->setColumnWidth(4, 2 * u);
    table_->setColumnWidth(5, u);
}

void DesignResultsWindow::loadContents(StepRunner& step) {
    // A window shown after a calculation lists its findings at once.
    step([this] { refill(); });
}

void DesignResultsWindow::Clear() {
    refillPending_ = false;
    pendingStatus_.reset();
    model_->Clear();
    statusBranch_.reset();
    status_->clear();
}

void DesignResultsWindow::UpdateResults(const BranchPtr& branch, std::int32_t startIndex) {
    // A global calculation announces every branch: the status line shows the last of them once
    // the burst is over.
    if (branch)
        pendingStatus_ = Start{branch, startIndex};
    // The level and the powering calculation of one edit each announce their findings: one
    // refill, once both are in, serves them.
    if (refillPending_)
        return;
    refillPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (pendingStatus_) {
            statusBranch_ = pendingStatus_->branch;
            statusIndex_ = pendingStatus_->index;
            status_->setText(startText(*std::exchange(pendingStatus_, std::nullopt)));
        }
        if (refillPending_)
            refill();
    });
}

QString DesignResultsWindow::startText(const Start& start) {
    return q("Started " + ShownText(start.branch->Name()) + ", item #" +
             std::to_string(start.index));
}

void DesignResultsWindow::refill() {
    refillPending_ = false;
    if (!app() || !app()->ActiveProject() || !app()->ActiveProject()->Results())
        return;
    // The start line must not name a branch that was deleted since, nor an item that is gone
    // from it (Clear All Items leaves the branch but none of its items).
    if (const auto started = statusBranch_.lock();
        started && (!MainProgram::InDesign(app()->ActiveProject().get(), started.get()) ||
                    started->ItemCount() == 0 || statusIndex_ > started->ItemCount())) {
        statusBranch_.reset();
        status_->clear();
    }
    ++refills_;
    model_->Refill(*app()->ActiveProject());
}

void DesignResultsWindow::OpenRow(long row) {
    if (!app())
        return;
    try {
        // A row listed before its branch was deleted opens no sheet: the designer is told why
        // nothing opens, whatever the error-prompt preference.
        const auto& rows = model_->Rows();
        if (row >= 1 && row <= static_cast<long>(rows.size())) {
            const BranchPtr& branch = rows[static_cast<std::size_t>(row - 1)].branch;
            if (branch && !MainProgram::InDesign(app()->ActiveProject().get(), branch.get())) {
                app()->Ui().Message(StringTable::Text(321), MainProgram::BranchGoneText(*branch),
                                    ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
                return;
            }
        }
        ResultRows::OpenRow(rows, row, app()->BranchWindows());
    } catch (const automation::Error& error) {
        reportError(error, "ssResult_DblClick");
    }
}

const std::vector<ResultRow>& DesignResultsWindow::Rows() const {
    return model_->Rows();
}

QString DesignResultsWindow::StatusText() const {
    return pendingStatus_ ? startText(*pendingStatus_) : status_->text();
}

void DesignResultsWindow::CopyToClipboard() {
    QApplication::clipboard()->setText(q(ResultRows::ClipboardText(model_->Rows())));
}

void DesignResultsWindow::PrintIt() {
    QPrinter printer;
    kallow::UseDefaultPaper(printer);
    printer.setDocName(QStringLiteral("Calculation Results"));
    // Offered as every print is, so that a PDF can be made, with or without a printer.
    if (!kallow::PromptService::Current().ChoosePrinter(this, printer))
        return;
    try {
        PrintTo(printer);
    } catch (const automation::Error& error) {
        // Logged and said on screen here, whatever the error setting: the user asked for pages
        // and has none.
        MainProgram::LogError(error, "Orvdesk.frmResults.PrintDesign");
        kallow::PromptService::Current().Message(this, QStringLiteral("Print"),
                                                 q(error.Description()), kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
    }
}

void DesignResultsWindow::PrintTo(QPrinter& printer) {
    QFont font("Courier New", 10);
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    kallow::PdfOutput pdf(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        throw automation::Error(
            482, "Orvdesk.frmResults.PrintDesign (Passed)",
            ("The results were not printed. " + pdf.Failure()).toStdString());
    const std::string file = app() && app()->ActiveProject() ? app()->ActiveProject()->File() : "";
    const QLocale locale;
    const std::string printedAt =
        (QDateTime::currentDateTime().toString(locale.dateFormat(QLocale::ShortFormat) + " " +
                                               locale.timeFormat(QLocale::LongFormat)))
            .toStdString();
    auto lines = ResultRows::PrintHeading(file, printedAt);
    const auto body = ResultRows::PrintLines(model_->Rows());
    lines.insert(lines.end(), body.begin(), body.end());
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    int y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QFont lineFont = font;
        lineFont.setBold(i == 0);
        painter.setFont(lineFont);
        const int step = painter.fontMetrics().lineSpacing();
        if (y + step > page.height()) {
            printer.newPage();
            y = 0;
        }
        painter.drawText(0, y + painter.fontMetrics().ascent(), q(lines[i]));
        y += step;
    }
    painter.end();
    if (const QString failed = pdf.Commit(); !failed.isEmpty())
        throw automation::Error(482, "Orvdesk.frmResults.PrintDesign (Passed)",
                                ("The results were not printed. " + failed).toStdString());
}

std::unique_ptr<ResultsView> NewQtResultsView(QWidget* parent) {
    return std::make_unique<DesignResultsWindow>(parent);
}

}  // namespace orvdesk
