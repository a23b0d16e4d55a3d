#include "windows/frmResults.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/ShellUi.h"
#include "shell/StringTable.h"
#include "windows/frmRes.h"

namespace orvdesk {

namespace {

constexpr std::int32_t kSection = 1;
constexpr const char* kStem = "Results";

QColor fromBgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

frmResults::frmResults(QWidget* parent)
    : QWidget(parent),
      table_(new QTableView(this)),
      model_(new QStandardItemModel(0, 6, this)),
      status_(new QLabel(this)) {
    setWindowTitle(q(StringTable::Text(321)));
    setMinimumSize(200, 66);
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
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenRow(index.row() + 1); });
}

float frmResults::tppX() const {
    return app_ ? app_->Ui().TwipsPerPixelX() : 15.0f;
}
float frmResults::tppY() const {
    return app_ ? app_->Ui().TwipsPerPixelY() : 15.0f;
}
float frmResults::Left() const {
    return static_cast<float>(x()) * tppX();
}
float frmResults::Top() const {
    return static_cast<float>(y()) * tppY();
}
float frmResults::Width() const {
    return static_cast<float>(width()) * tppX();
}
float frmResults::Height() const {
    return static_cast<float>(height()) * tppY();
}
void frmResults::Move(float left, float top, float width, float height) {
    setGeometry(qRound(left / tppX()), qRound(top / tppY()), qRound(width / tppX()),
                qRound(height / tppY()));
}

void frmResults::ShowTool() {
    if (!loaded_ && app_) {
        loaded_ = true;
        const QSize area =
            parentWidget() ? parentWidget()->size() : screen()->availableGeometry().size();
        const float w = static_cast<float>(area.width()) * tppX();
        const float h = static_cast<float>(area.height()) * tppY();
        Move(static_cast<float>(kDefaultPlace[0] * w), static_cast<float>(kDefaultPlace[1] * h),
             static_cast<float>(kDefaultPlace[2] * w), static_cast<float>(kDefaultPlace[3] * h));
        const QSize screenSize = screen()->size();
        RestoreToolPosition(app_->Settings(), *this, kStem,
                            static_cast<float>(screenSize.width()) * tppX(),
                            static_cast<float>(screenSize.height()) * tppY());
        if (app_->Settings().ReadNumber(kSection, std::string(kStem) + "KeepOnTop", 0) != 0)
            app_->AppWindows().Item(orvdAppWindowResults).SetKeepOnTop(true);
        // A window shown after a calculation lists its findings at once.
        refill();
    }
    show();
    raise();
}

void frmResults::storePlace() {
    if (!app_ || !loaded_)
        return;
    SaveToolPosition(app_->Settings(), *this, kStem);
    app_->Settings().WriteNumber(
        kSection, std::string(kStem) + "KeepOnTop",
        app_->AppWindows().Item(orvdAppWindowResults).KeepOnTop() ? -1 : 0);
}

void frmResults::Unload() {
    storePlace();
    loaded_ = false;
    hide();
}

void frmResults::closeEvent(QCloseEvent* event) {
    // Closed by hand: stays closed at the next start.
    storePlace();
    if (app_)
        app_->AppWindows().Item(orvdAppWindowResults).SetVisibleFlag(false);
    loaded_ = false;
    QWidget::closeEvent(event);
}

void frmResults::SetFloating(bool floating) {
    const bool shown = isVisible();
    setWindowFlag(Qt::Tool, floating);
    if (shown)
        show();
}

void frmResults::reportError(const automation::Error& error, const char* source) {
    if (app_)
        app_->PromptError(error, source);
}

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
    QTimer::singleShot(0, this, [this] {
        if (refillPending_)
            refill();
    });
}

void frmResults::refill() {
    refillPending_ = false;
    if (!app_ || !app_->ActiveProject() || !app_->ActiveProject()->Results())
        return;
    ++refills_;
    table_->setUpdatesEnabled(false);
    // A new model row by row: nothing of the previous fill survives in a cell left empty now.
    model_->setRowCount(0);
    rows_ = ResultRows::Fill(*app_->ActiveProject(), app_->NumberFormat(),
                             [this](const automation::Error& error) {
                                 reportError(error, "Orvdesk.frmResults.AddResult");
                             });
    frmRes* res = frmRes::From(*app_);
    model_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const ResultRow& row = rows_[static_cast<std::size_t>(r)];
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
        if (row.showsDevice && row.symbol && res) {
            QStandardItem* picture = model_->item(r, 2);
            picture->setBackground(Qt::white);
            picture->setData(res->CadItemImages().Picture(q(row.symbol->Name())),
                             Qt::DecorationRole);
        }
    }
    table_->setUpdatesEnabled(true);
}

void frmResults::OpenRow(long row) {
    if (!app_)
        return;
    try {
        ResultRows::OpenRow(rows_, row, app_->BranchWindows());
    } catch (const automation::Error& error) {
        reportError(error, "Orvdesk.frmResults.ssResult_DblClick");
    }
}

QString frmResults::StatusText() const {
    return status_->text();
}

void frmResults::CopyToClipboard() {
    QApplication::clipboard()->setText(q(ResultRows::ClipboardText(rows_)));
}

void frmResults::PrintIt() {
    QPrinter printer;
    PrintTo(printer);
}

void frmResults::PrintTo(QPrinter& printer) {
    QFont font("Courier New", 10);
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    QPainter painter;
    if (!painter.begin(&printer))
        throw automation::Error(482, "Orvdesk.frmResults.PrintDesign (Passed)", "Printer error");
    const std::string file = app_ && app_->ActiveProject() ? app_->ActiveProject()->File() : "";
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
        if (y + step > page.height()) {
            printer.newPage();
            y = 0;
        }
        painter.drawText(0, y + painter.fontMetrics().ascent(), q(lines[i]));
        y += step;
    }
    painter.end();
}

std::unique_ptr<ResultsView> NewQtResultsView(QWidget* parent) {
    return std::make_unique<frmResults>(parent);
}

}  // namespace orvdesk
