// The sheet window's controls, with the names and places they were designed with, and their
// layout for the window's size.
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
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include <utility>

#include "automation/ArgumentLimits.h"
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
constexpr int kLabelHeight = 16;    // the reference, start-level and title rows
constexpr int kCommentHeight = 17;  // one line of the item comment
constexpr int kRowHeight = 16;
// The cells draw their text 2 px inside each side; a pixel more keeps it off the borders.
constexpr int kCellPaddingPixels = 3;

QLabel* sheetLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(QFont("Arial", 8));
    return l;
}

// The node-view button's two pictures: a frame in two panes (split off) or one (split on).
QIcon nodeViewIcon(bool split) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.drawRect(1, 1, 13, 13);
    p.fillRect(2, 2, 12, 3, QColor(0, 0, 128));
    if (!split)
        p.drawLine(2, 9, 13, 9);
    return QIcon(picture);
}
}  // namespace

void SheetWindow::build() {
    body_ = new QWidget(this);
    body_->setObjectName("body");
    body_->setAutoFillBackground(true);
    setWidget(body_);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(650, 278);  // 9750 x 4170 twips

    txtComment_ = new QLineEdit(body_);
    txtComment_->setObjectName("txtComment");
    txtComment_->setFrame(false);
    txtComment_->setMaxLength(255);
    txtComment_->setToolTip("Comments ");
    txtComment_->setFont(QFont("Arial", 8));
    txtComment_->setStyleSheet("background: palette(button);");
    connect(txtComment_, &QLineEdit::textEdited, this,
            [this](const QString& text) { commentEdited(text); });

    lblReference_ = sheetLabel(body_, "lblReference");
    lblReference_->setAutoFillBackground(true);
    lblReference_->setBackgroundRole(QPalette::Base);
    imgIcon_ = sheetLabel(body_, "imgIcon");
    imgIcon_->setFixedSize(16, 16);
    txtEditReference_ = new QLineEdit(body_);
    txtEditReference_->setObjectName("txtEditReference");
    // A reference text is edited here whole, however long; the box's usual 32767 characters
    // would store a longer one cut.
    txtEditReference_->setMaxLength(static_cast<int>(kLongestText));
    txtEditReference_->setFont(QFont("Arial", 8));
    txtEditReference_->hide();

    const QString yellow = "background:#FFFFC0;";
    for (int i = 0; i < 5; ++i) {
        auto* l = sheetLabel(body_, "lblStartLevel");
        l->setProperty("index", i);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(yellow);
        lblStartLevel_[static_cast<std::size_t>(i)] = l;
    }
    for (int i = 0; i < 2; ++i) {
        auto* l = sheetLabel(body_, "lblVoltage");
        l->setProperty("index", i);
        l->setStyleSheet(yellow);
        lblVoltage_[static_cast<std::size_t>(i)] = l;
    }
    for (int i = 3; i <= 11; ++i) {
        auto* l = sheetLabel(body_, "lblTitle");
        l->setProperty("index", i);
        l->setAlignment((i == 3 || i == 4 || i == 11 ? Qt::AlignHCenter : Qt::AlignRight) |
                        Qt::AlignVCenter);
        lblTitle_[static_cast<std::size_t>(i)] = l;
    }
    lblTitle_[3]->setText("Code");
    lblTitle_[4]->setText("Name");
    lblTitle_[10]->setText("V  ");
    lblTitle_[11]->setText("I");

    cmdNodeView_ = new QToolButton(body_);
    cmdNodeView_->setObjectName("cmdNodeView");
    cmdNodeView_->setToolTip("Toggle NodeView Mode ");
    cmdNodeView_->setCheckable(true);
    cmdNodeView_->setFixedSize(18, 17);
    cmdNodeView_->setIcon(nodeViewIcon(false));
    connect(cmdNodeView_, &QToolButton::clicked, this, [this] {
        ssSheet_->setFocus();
        prompted("Orvdesk.frmSheet.cmdNodeView",
                 [&] { window_->SetNodeView(!window_->NodeView()); });
        ShowNodeViewButton(window_->NodeView());
    });

    ssNodes_ = new QTableWidget(1, 1, body_);
    ssNodes_->setObjectName("ssNodes");
    ssNodes_->horizontalHeader()->hide();
    ssNodes_->verticalHeader()->hide();
    ssNodes_->horizontalHeader()->setStretchLastSection(true);
    ssNodes_->setShowGrid(false);
    auto* notice = new QTableWidgetItem("This feature is Preview only");
    notice->setFlags(Qt::ItemIsEnabled);
    notice->setForeground(Qt::red);
    notice->setFont(QFont("Arial", 8, QFont::Bold));
    ssNodes_->setItem(0, 0, notice);
    ssNodes_->hide();

    ssSheet_ = new QTableView(body_);
    ssSheet_->setObjectName("ssSheet");
    ssSheet_->setModel(model_);
    ssSheet_->setItemDelegate(new SheetDelegate(
        [this](const QString& key) { return SheetPictureFor(app_, key); }, ssSheet_));
    // Connected after the view's own slot: the view has let go of the editor when this runs.
    connect(ssSheet_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (!window_)
                    return;
                // The commit's boxes (a refused entry, an error) run their loops above it.
                const QtBranchWindow::Working working(*window_);
                const QModelIndex at = ssSheet_->currentIndex();
                const bool kept = window_->EditorClosed(at.row() + 1, at.column() + 1);
                // Enter goes on to the next row, so that a run of codes typed one after another
                // keeps its order in insert mode too. A withdrawn entry leaves the cursor where
                // its row was.
                // The commit may have closed the sheet (a project loaded from a macro, say): the
                // sheet has then left its set and closes once this has returned.
                if (kept && window_ && hint == QAbstractItemDelegate::SubmitModelCache)
                    prompted("Orvdesk.frmSheet.ssSheet_EditMode",
                             [&] { window_->GotoItem(window_->ActiveRow() + 1); });
            });
    connect(ssSheet_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        if (window_)
            prompted("Orvdesk.frmSheet.ssSheet_DblClick",
                     [&] { sheetDoubleClick(at.row() + 1, at.column() + 1); });
    });
    ssSheet_->setFont(QFont("Arial", 8));
    ssSheet_->horizontalHeader()->hide();
    ssSheet_->verticalHeader()->setFixedWidth(kRowHeaderWidth);
    ssSheet_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    ssSheet_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ssSheet_->verticalHeader()->setFont(QFont("Arial", 7));
    ssSheet_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header, hidden, would still hold every column at least as wide as its own font asks:
    // the mark and icon columns would take the width the level columns were laid out with.
    ssSheet_->horizontalHeader()->setMinimumSectionSize(1);
    ssSheet_->setShowGrid(false);
    ssSheet_->setSelectionBehavior(QAbstractItemView::SelectRows);
    ssSheet_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only a sheet too narrow for its columns at their narrowest scrolls sideways.
    ssSheet_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ssSheet_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ssSheet_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    // The grid is the window's first focus stop. An MDI window that is activated without a
    // focus widget of its own gives the keyboard to the first child in its focus chain, which
    // would be the comment line; a sheet a script opened while the program was hidden is such a
    // window, as the move into the main window drops the focus the grid had in the set's own area.
    setTabOrder(this, ssSheet_);
    ssSheet_->setColumnWidth(sheetcol::Mark - 1, kMarkWidth);
    ssSheet_->setColumnWidth(sheetcol::Icon - 1, kIconWidth);
    connect(ssSheet_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                if (window_ && now.isValid())
                    prompted("Orvdesk.frmSheet.ssSheet_LeaveRow",
                             [&] { window_->RowEntered(now.row() + 1); });
            });

    stbBranch_ = new QStatusBar(body_);
    stbBranch_->setObjectName("stbBranch");
    stbBranch_->setSizeGripEnabled(false);
    stbBranch_->setFont(QFont("Arial", 8));
    panel1_ = sheetLabel(stbBranch_, "panel1");
    panel2_ = sheetLabel(stbBranch_, "panel2");
    panel2_->setMinimumWidth(20);
    panel2_->setToolTip("Cost of all devices in this branch ");
    stbBranch_->addWidget(panel1_, 1);
    stbBranch_->addPermanentWidget(panel2_);

    // The row header widens when the row numbers gain a digit; the titles follow any sideways
    // scroll of the grid.
    const auto checkRowHeader = [this] {
        if (ssSheet_->verticalHeader()->width() != rowHeaderWidth())
            Form_Resize();
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, checkRowHeader);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, checkRowHeader);
    connect(model_, &QAbstractItemModel::modelReset, this, checkRowHeader);
    connect(ssSheet_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // The layout's own width changes move the bar too; that layout places the titles.
        if (!layingOut_)
            Form_Resize();
    });

    ssSheet_->installEventFilter(this);
    ssSheet_->viewport()->installEventFilter(this);
    ssSheet_->verticalHeader()->viewport()->installEventFilter(this);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblReference_, txtEditReference_, txtComment_, stbBranch_,
                                         panel1_, panel2_, imgIcon_, body_})
        w->installEventFilter(this);
    for (QLabel* l : lblStartLevel_)
        l->installEventFilter(this);
    for (QLabel* l : lblVoltage_)
        l->installEventFilter(this);
    for (int i = 3; i <= 11; ++i)
        lblTitle_[static_cast<std::size_t>(i)]->installEventFilter(this);

    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
        if (window_ && window_->Branch())
            prompted("Orvdesk.frmSheet.Activate",
                     [&] { window_->Set().SetTopBranch(window_->Branch()->Key()); });
    });
}

void SheetWindow::ShowNodeViewButton(bool split) {
    cmdNodeView_->setIcon(nodeViewIcon(split));
    cmdNodeView_->setChecked(split);
}

int SheetWindow::rowHeaderWidth() const {
    const QFontMetrics metrics(ssSheet_->verticalHeader()->font());
    const int widest = metrics.horizontalAdvance(QString::number(std::max(1, model_->rowCount())));
    return std::max(kRowHeaderWidth, widest + 8);
}

int SheetWindow::levelColumnMinimum() const {
    QFont bold = ssSheet_->font();
    bold.setBold(true);
    const QFontMetrics cells(bold);
    const std::string separator =
        MainProgram::DecimalSeparator.empty() ? "." : MainProgram::DecimalSeparator;
    const std::string format = app_ ? app_->NumberFormat() : "#0.0";
    int widest = cells.horizontalAdvance(QString::fromStdString(SheetCells::FormatLevel(
        automation::Currency::FromInteger(-888), format, separator)));
    for (std::int32_t c = sheetcol::Level; c <= sheetcol::Current; ++c) {
        const QLabel* title = lblTitle_[static_cast<std::size_t>(c)];
        if (!ssSheet_->isColumnHidden(c - 1))
            widest = std::max(widest, QFontMetrics(title->font()).horizontalAdvance(title->text()));
    }
    return widest + 2 * kCellPaddingPixels;
}

int SheetWindow::HeightForRows(int rows) const {
    // As Form_Resize lays the window out, without the node view that a new window never shows.
    const bool comments = app_ && app_->Options().BranchShowComments();
    const int header = kLabelHeight + (comments ? kCommentHeight : 0) + 16;
    // A window that has not been shown yet measures its bars as it will once shown.
    ensurePolished();
    stbBranch_->ensurePolished();
    ssSheet_->ensurePolished();
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return caption + 2 * frame + header + 2 * ssSheet_->frameWidth() +
           rows * ssSheet_->verticalHeader()->defaultSectionSize() +
           stbBranch_->sizeHint().height();
}

void SheetWindow::Form_Resize() {
    if (!window_ || isMinimized())
        return;
    const bool nested = std::exchange(layingOut_, true);
    prompted("Orvdesk.frmSheet.Resize", [&] {
        const bool painting = body_->updatesEnabled();
        body_->setUpdatesEnabled(false);
        const int W = body_->width();
        const int H = body_->height();
        const bool comments = app_ && app_->Options().BranchShowComments();
        txtComment_->setGeometry(2, 0, W - 2, kCommentHeight);
        txtComment_->setVisible(comments);
        const int Hc = comments ? kCommentHeight : 0;
        int T = kLabelHeight + Hc;
        int A = H - T - 17;
        cmdNodeView_->move(W - cmdNodeView_->width(), Hc);
        if (window_->NodeView()) {
            const int h = static_cast<int>(std::lround(A * (window_->NodeViewDelta() + 0.5)));
            ssNodes_->setGeometry(0, T, W, h);
            ssNodes_->setColumnWidth(0, W);
            T += h;
            A -= h;
            ssNodes_->show();
        } else {
            ssNodes_->hide();
        }
        // Wide enough for the highest row number: a long branch has five-digit rows.
        const int rowHeader = rowHeaderWidth();
        if (ssSheet_->verticalHeader()->width() != rowHeader) {
            ssSheet_->verticalHeader()->setFixedWidth(rowHeader);
            // The view places its header and cells again now, not at the next turn.
            QMetaObject::invokeMethod(ssSheet_, "updateGeometries");
        }
        const int statusHeight = stbBranch_->sizeHint().height();
        stbBranch_->setGeometry(0, H - statusHeight, W, statusHeight);
        ssSheet_->setGeometry(0, T + 16, W, std::max(0, H - statusHeight - (T + 16)));

        const auto project = window_->Branch()->Project();
        int displayed = 0;
        for (std::int16_t f = 0; f < 5; ++f)
            displayed += !ssSheet_->isColumnHidden(sheetcol::Level + f - 1) ? 1 : 0;
        const bool powering = project && project->Settings()->DisplayPowering();
        // The grid's client area: the row header and the cells beside the scroll bar.
        const int clientWidth = ssSheet_->width() - 2 * ssSheet_->frameWidth() -
                                ssSheet_->verticalScrollBar()->sizeHint().width();
        const auto widths = SheetColumnLayout(clientWidth, rowHeader, kMarkWidth, kIconWidth,
                                              displayed, powering, levelColumnMinimum());
        ssSheet_->setColumnWidth(sheetcol::Mark - 1, kMarkWidth);
        ssSheet_->setColumnWidth(sheetcol::Icon - 1, kIconWidth);
        ssSheet_->setColumnWidth(sheetcol::Code - 1, widths.level);
        ssSheet_->setColumnWidth(sheetcol::Name - 1, std::max(0, widths.name));
        for (std::int32_t c = sheetcol::Level; c <= sheetcol::Current; ++c)
            ssSheet_->setColumnWidth(c - 1, widths.level);

        // The titles follow the columns as the view lays them out, so they stay over them
        // whether or not the icon column is shown.
        const int left = ssSheet_->x() + ssSheet_->frameWidth() + rowHeader;
        const auto colLeft = [&](std::int32_t c) {
            return left + ssSheet_->columnViewportPosition(c - 1);
        };
        const int x0 = colLeft(sheetcol::Level);
        const int nameLeft = colLeft(sheetcol::Name);
        const int nameWidth = ssSheet_->columnWidth(sheetcol::Name - 1);
        imgIcon_->move(2, Hc + 1);
        lblReference_->setGeometry(0, Hc, x0, kLabelHeight);
        txtEditReference_->setGeometry(0, std::max(0, Hc - 2), x0, kLabelHeight + 4);
        const int Tt = T + 1;
        lblTitle_[4]->setGeometry(nameLeft, Tt, nameWidth, kLabelHeight);
        lblTitle_[3]->setGeometry(0, Tt, nameLeft, kLabelHeight);
        const int p = widths.level;
        int k = 0;
        for (std::int16_t f = 0; f < 5; ++f) {
            if (ssSheet_->isColumnHidden(sheetcol::Level + f - 1))
                continue;
            lblStartLevel_[static_cast<std::size_t>(f)]->setGeometry(x0 + p * k, Hc, p,
                                                                     kLabelHeight);
            lblTitle_[static_cast<std::size_t>(5 + f)]->setGeometry(x0 + p * k, Tt, p,
                                                                    kLabelHeight);
            ++k;
        }
        lblVoltage_[0]->setGeometry(x0 + p * k, Hc, p, kLabelHeight);
        lblVoltage_[1]->setGeometry(x0 + p * (k + 1), Hc, p, kLabelHeight);
        lblTitle_[10]->setGeometry(x0 + p * k, Tt, p, kLabelHeight);
        if (powering)
            lblTitle_[11]->setGeometry(x0 + p * (k + 1), Tt, W - (x0 + p * (k + 1)), kLabelHeight);
        imgIcon_->raise();
        cmdNodeView_->raise();
        body_->setUpdatesEnabled(painting);
    });
    layingOut_ = nested;
}

}  // namespace orvdesk
