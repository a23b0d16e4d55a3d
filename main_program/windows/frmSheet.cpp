/*
 * Shows one branch as a sheet: a grid of items under a band of reference, start-level and title
 * labels, with a comment box, a status bar and an optional node pane. An event filter on the child
 * widgets turns keys, clicks and drags into calls on the branch window, its branch and the
 * application, and one layout routine places everything from the body's size. Most actions run
 * through a wrapper that puts errors to the user and can repeat the action. The pointer to the
 * branch window is cleared when the form unloads, so handlers that may run later test it first.
 */
#include "windows/frmSheet.h"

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

#include <utility>

#include "shell/AppClass.h"
#include "shell/ItemClipboard.h"
#include "shell/ItemInsertion.h"
#include "shell/Options.h"
#include "shell/RecycleBin.h"
#include "shell/SheetCells.h"
#include "shell/ShellUi.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "shell/basDesign.h"
#include "windows/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/SheetModel.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {

namespace {
constexpr int kLabelHeight = 16;    // the reference, start-level and title rows
constexpr int kCommentHeight = 17;  // one line of the item comment
constexpr int kRowHeight = 16;

QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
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

// Runs the step and puts whatever it throws to the application's error prompt; the answer 1 runs
// the step again from its start, and other answers give up. A step must therefore stand being
// repeated after it got part of the way. Without an application the error is dropped. Callers
// cannot tell success from giving up, so a result has to be carried out through a captured
// variable.
template <typename Step>
void frmSheet::prompted(const char* source, Step&& step) {
    for (;;) {
        try {
            step();
            return;
        } catch (...) {
            const auto error = basDesign::CurrentError();
            if (!app_ || app_->PromptError(error, source) != 1)
                return;
        }
    }
}

// The form becomes the model's parent and so deletes it. Closing the form does not delete it,
// because the attribute for that is turned off.
frmSheet::frmSheet(QtBranchWindow* window, AppClass* app, SheetModel* model)
    : window_(window), app_(app), model_(model) {
    setObjectName("frmSheet");
    setAttribute(Qt::WA_DeleteOnClose, false);
    model_->setParent(this);
    build();
}

frmSheet::~frmSheet() {
    // The grid and the model go after this body, with the window's members already gone: none
    // of their signals may reach the layout any more.
    ssSheet_->horizontalScrollBar()->disconnect(this);
    model_->disconnect(this);
    // Unloading is announced once, here or in closeEvent, whichever comes first. The key and the
    // window are copied to locals and the member is cleared before the calls, so a handler of this
    // form reached from them finds no window.
    if (!unloaded_ && window_) {
        unloaded_ = true;
        const std::string key = window_->Branch() ? window_->Branch()->Key() : std::string();
        QtBranchWindow* window = window_;
        window_ = nullptr;
        window->FormUnloaded();
        window->Set().WindowUnloaded(key);
    }
}

void frmSheet::build() {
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
    // textEdited comes from the user's typing and not from setText, so showing another item's
    // comment does not come back as an edit.
    connect(txtComment_, &QLineEdit::textEdited, this,
            [this](const QString& text) { commentEdited(text); });

    lblReference_ = label(body_, "lblReference");
    lblReference_->setAutoFillBackground(true);
    lblReference_->setBackgroundRole(QPalette::Base);
    imgIcon_ = label(body_, "imgIcon");
    imgIcon_->setFixedSize(16, 16);
    txtEditReference_ = new QLineEdit(body_);
    txtEditReference_->setObjectName("txtEditReference");
    txtEditReference_->setFont(QFont("Arial", 8));
    txtEditReference_->hide();

    const QString yellow = "background:#FFFFC0;";
    // The five labels share one object name, which is what the event filter goes by: a double
    // click on one of them does the same as on the others. The index property tells them apart.
    for (int i = 0; i < 5; ++i) {
        auto* l = label(body_, "lblStartLevel");
        l->setProperty("index", i);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(yellow);
        lblStartLevel_[static_cast<std::size_t>(i)] = l;
    }
    for (int i = 0; i < 2; ++i) {
        auto* l = label(body_, "lblVoltage");
        l->setProperty("index", i);
        l->setStyleSheet(yellow);
        lblVoltage_[static_cast<std::size_t>(i)] = l;
    }
    // The indexes follow the columns: 3 is the code, 4 the name, 5 to 9 the five levels, 10 the
    // voltage and 11 the current. Slots below 3 are not filled here, so loops over the titles
    // start at 3.
    for (int i = 3; i <= 11; ++i) {
        auto* l = label(body_, "lblTitle");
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
    // The click has already toggled the checkable button by itself. Setting it from the window's
    // state afterwards puts it right when the change failed or was refused.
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
    // A view does not take ownership of its delegate, so the grid is also made the delegate's
    // parent.
    ssSheet_->setItemDelegate(new SheetDelegate(
        [this](const QString& key) { return SheetPictureFor(app_, key); }, ssSheet_));
    // Connected after the view's own slot: the view has let go of the editor when this runs.
    connect(ssSheet_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (!window_)
                    return;
                // Qt's indexes start at 0 and the branch window's rows and columns at 1. With no
                // current cell the index is -1, which arrives as row 0, column 0.
                const QModelIndex at = ssSheet_->currentIndex();
                const bool kept = window_->EditorClosed(at.row() + 1, at.column() + 1);
                // Enter goes on to the next row, so that a run of codes typed one after another
                // keeps its order in insert mode too. A withdrawn entry leaves the cursor where
                // its row was.
                // The commit may have closed the sheet (a project loaded from a macro, say).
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
    ssSheet_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ssSheet_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // AnyKeyPressed is what opens the editor with the character just typed: sheetKeyPress moves to
    // the code cell, then lets the key through to the view.
    ssSheet_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    ssSheet_->setColumnWidth(sheetcol::Mark - 1, kMarkWidth);
    ssSheet_->setColumnWidth(sheetcol::Icon - 1, kIconWidth);
    // The selection model is made when the view gets its model, so this connection has to come
    // after setModel. It reports row changes by keyboard, mouse and setCurrentIndex alike, the
    // last of which also moves the cursor during a drag.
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
    panel1_ = label(stbBranch_, "panel1");
    panel2_ = label(stbBranch_, "panel2");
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

    // Keys go to the view itself, but mouse events go to its viewport and to that of the row
    // header, so each of the three needs the filter.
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

    // Activating the sheet makes its branch the top one in the window set, so that the set follows
    // the sheet the user turns to.
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
        if (window_ && window_->Branch())
            prompted("Orvdesk.frmSheet.Activate",
                     [&] { window_->Set().SetTopBranch(window_->Branch()->Key()); });
    });
}

// --- Members the branch window calls
// --------------------------------------------------------------

void frmSheet::ItemComment(const std::string& text) {
    // The flag tells commentEdited that the text comes from the program. It is lowered on the
    // error path too: left up, it would make later typing in the box be ignored. An error goes on
    // to the caller here instead of to the prompt.
    try {
        commentFill_ = true;
        txtComment_->setText(QString::fromStdString(text));
        commentFill_ = false;
    } catch (...) {
        commentFill_ = false;
        basDesign::PassUpError(basDesign::CurrentError(), "Orvdesk.frmSheet.ItemComment");
    }
}

void frmSheet::UpdateComment() {
    prompted("Orvdesk.frmSheet.UpdateComment", [&] {
        panel1_->setText(
            QString::fromStdString(SheetCells::CommentFirstLine(window_->Branch()->Comment())));
    });
}

QString frmSheet::CostText(automation::Currency cost) {
    return QLocale::system().toCurrencyString(cost.ToDouble()) + " ";
}

void frmSheet::UpdateCost() {
    prompted("Orvdesk.frmSheet.UpdateCost",
             [&] { panel2_->setText(CostText(window_->Branch()->Cost())); });
}

void frmSheet::Comment(const std::string& text) {
    prompted("Orvdesk.frmSheet.Comment", [&] { panel1_->setText(QString::fromStdString(text)); });
}

void frmSheet::ShowNodeViewButton(bool split) {
    cmdNodeView_->setIcon(nodeViewIcon(split));
    cmdNodeView_->setChecked(split);
}

// Lays an edit box over the reference label, filled with the branch's present reference. The edit
// ends in commitReference, which Enter, Escape, loss of the focus and closing the sheet lead to.
void frmSheet::EditReference() {
    prompted("Orvdesk.frmSheet.EditReference", [&] {
        txtEditReference_->setText(QString::fromStdString(window_->Branch()->Reference()));
        txtEditReference_->show();
        txtEditReference_->raise();
        txtEditReference_->setFocus();
        txtEditReference_->selectAll();
    });
}

// Several events can end the same edit, so visibility serves as the sign that one is open. The box
// is hidden before the text is stored: a focus loss that follows from hiding it finds the edit
// over and does not store it twice.
void frmSheet::commitReference() {
    if (!txtEditReference_->isVisible())
        return;
    txtEditReference_->hide();
    prompted("Orvdesk.frmSheet.txtEditReference_LostFocus", [&] {
        const auto branch = window_->Branch();
        const std::string text = txtEditReference_->text().toStdString();
        // Compared before the branch takes the new text; afterwards the two would be equal and the
        // change would go unnoticed.
        const bool changed = text != branch->Reference();
        branch->SetReference(text);
        // The model does not count a reference as a change of the design; the sheet does, so
        // that closing the project asks before the new reference is lost.
        if (changed)
            branch->SetDirty(true);
    });
}

// Runs at every edit in the box, so the item holds the comment as it is typed and no separate
// commit is needed. Text equal to the item's comment does not mark the branch as changed.
void frmSheet::commentEdited(const QString& text) {
    if (commentFill_ || !window_)
        return;
    prompted("Orvdesk.frmSheet.txtComment", [&] {
        const std::int32_t row = window_->ActiveRow();
        const auto item = window_->Rows().ItemAt(row);
        if (!item)
            return;  // the pending and key-in rows hold no item: the text stays in the box
        const std::string comment = text.toStdString();
        if (comment == item->Comment())
            return;
        item->SetComment(comment);
        window_->Branch()->SetDirty(true);
    });
}

// The start levels of a branch fed by another come from the feeding item, so the double click goes
// to that item in the parent's sheet. A branch without a parent item has its own start levels,
// which are edited in a dialog.
void frmSheet::startLevelDoubleClick() {
    prompted("Orvdesk.frmSheet.lblStartLevel_DblClick", [&] {
        const auto branch = window_->Branch();
        if (const auto parent = branch->ParentItem()) {
            auto& set = window_->Set();
            const auto parentBranch = parent->Branch();
            // The parent's sheet is made visible before its window is asked for. If there is still
            // no window, nothing more happens.
            set.SetVisible(parentBranch, true);
            if (auto* window = set.Window(parentBranch)) {
                window->GotoItem(parent->ItemIndex());
                window->SetFocus();
            }
            return;
        }
        // A missing form is raised as an error, so that the surrounding wrapper shows it instead
        // of the double click doing nothing.
        auto dialog = app_->Forms().NewStartLevelForm();
        if (!dialog)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.frmSheet.lblStartLevel_DblClick");
        dialog->SetAppObject(app_);
        dialog->SetFromBranch(branch);
        dialog->ShowModal();
    });
}

void frmSheet::showBranchMenu(QWidget* over, const QPoint& at) {
    prompted("Orvdesk.frmSheet.ShowPopBranchMenu",
             [&] { window_->Set().ShowBranchMenu(over->mapToGlobal(at)); });
}

// --- Events -------------------------------------------------------------------------------------

bool frmSheet::eventFilter(QObject* watched, QEvent* event) {
    // After unloading there is no branch window, and the cases below use it without asking. Events
    // that still reach the child widgets get the base class's handling.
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
                // Dragging a title label moves the split between node pane and grid, while node
                // view is on. A start of 0 means that no drag is under way, so a press at the very
                // top of the label is stored as 1.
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
                    // The pane's new share of the joint height is stored as its distance from one
                    // half. With the pane 100 high, the grid 300, a start at 5 and the mouse at
                    // 25, it is (100 + 20) / 400 - 0.5 = -0.2; Form_Resize adds the 0.5 back and
                    // gives the pane 0.3 of the space.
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
                    // A release reported by the row header is passed on as (-1, -1), a point
                    // outside the viewport, which counts as a drop on no row.
                    sheetDragDrop(watched == ssSheet_->viewport() ? mouse->position().toPoint()
                                                                  : QPoint(-1, -1));
                    return true;
                }
                // Reached with a drag still on when another button comes up: that ends the drag
                // without moving the item, and a right button then opens its menu as usual.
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
            // The answer goes straight back to Qt: true ends the key here, false lets the grid
            // handle it. The base class's filter is not asked about these keys.
            if (watched == ssSheet_)
                return sheetKeyPress(key);
            if (watched == txtEditReference_) {
                // Escape puts the old reference back and then takes the same path as Enter. The
                // commit finds the text unchanged, so the branch is not marked as changed.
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
                // Enter has nothing to store, because commentEdited has taken the text as it was
                // typed; it moves the keyboard to the grid.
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

bool frmSheet::sheetKeyPress(QKeyEvent* key) {
    // Keys that reach the view itself: no cell is being edited.
    bool consumed = false;
    // Row commands such as F2 and Shift with an arrow come first. If that step fails and is given
    // up, consumed stays false and the key goes on through the tests below.
    prompted("Orvdesk.frmSheet.ssSheet_KeyDown", [&] { consumed = sheetKeyDown(key); });
    if (consumed)
        return true;
    const QString text = key->text();
    // The codes are the control characters of the letters, their places in the alphabet: C is 3, V
    // 22, X 24 and Z 26.
    int clipboardCode = 0;
    // Shift is left out of the test, so Ctrl+Shift+C copies as well. Ctrl together with Alt or
    // Meta is not taken as a clipboard key.
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::ControlModifier) {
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
    // Arrows, function keys and the like have no single printable character and are left to the
    // grid.
    if (clipboardCode == 0 && (text.size() != 1 || !text.at(0).isPrint()))
        return false;
    // A key pressed while a row is carried ends the drag and then reaches the grid, without
    // starting an entry.
    if (dragFlag_) {
        SetDragFlag(false);
        return false;
    }
    prompted("Orvdesk.frmSheet.ssSheet_KeyPress", [&] {
        const std::int32_t active = window_->ActiveRow();
        const auto project = window_->Branch()->Project();
        if (project->Devices()->Count() == 0) {
            // Set before the question is asked, so the key is used up whatever the answer is, and
            // also when the message or the editor fails.
            consumed = true;
            if (app_->Ui().Message("Orvane", StringTable::Text(251), ShellUi::Buttons::YesNo,
                                   ShellUi::Icon::None) == ShellUi::Answer::Yes)
                app_->ShowEquipEditor();
            return;
        }
        if (clipboardCode != 0) {
            consumed = true;
            ClipboardKeypress(clipboardCode);
            return;
        }
        const char16_t c = text.at(0).unicode();
        // These are the characters that can begin a code: * + , and - (42 to 45), / and the digits
        // (47 to 57), and a small n (110). The period, 46, falls between the two ranges and is
        // left out. Other characters go on to the grid without a row being inserted.
        const bool keyIn = (c >= 42 && c <= 45) || (c >= 47 && c <= 57) || c == 110;
        if (!keyIn || active < 1)
            return;
        // The last row is the key-in row, where a code adds an item, so a row is inserted there in
        // either mode. On an earlier row that happens in insert mode; otherwise the typed code
        // replaces the one in the row.
        if (active == window_->Rows().Count() || app_->Options().InsertMode())
            window_->InsertRow(active);
        // The editor opens on the current cell, so the cursor has to be in the code column before
        // the key reaches the view.
        ssSheet_->setCurrentIndex(model_->index(active - 1, sheetcol::Code - 1));
        // The key goes on to the view: it is the first character of the cell's new text.
    });
    return consumed;
}

// The mark column toggles between no mark and the user's mark; a mark of another kind is cleared
// by the first double click. The voltage and current columns step the power mode from through to
// input to output and back to through, except on a cable.
void frmSheet::sheetDoubleClick(std::int32_t row, std::int32_t column) {
    const auto item = window_->Rows().ItemAt(row);
    if (!item)
        return;
    if (column == sheetcol::Mark) {
        item->SetMark(item->Mark() == brannoc::orvdMarkNone ? brannoc::orvdMarkUser
                                                            : brannoc::orvdMarkNone);
    } else if (column == sheetcol::Voltage || column == sheetcol::Current) {
        const auto device = item->Device();
        if (device && device->DeviceType() == brannoc::orvdDeviceTypeCable)
            return;
        switch (item->PowerMode()) {
            case brannoc::orvdPowerModeThrough:
                item->SetPowerMode(brannoc::orvdPowerModeInput);
                break;
            case brannoc::orvdPowerModeInput:
                item->SetPowerMode(brannoc::orvdPowerModeOutput);
                break;
            default:
                item->SetPowerMode(brannoc::orvdPowerModeThrough);
                break;
        }
    }
}

void frmSheet::sheetRightButtonUp(QWidget* over, const QPoint& at) {
    const QPoint screen = over->mapToGlobal(at);
    // rowAt gives -1 below the last row, which becomes 0 here, the same value the row header gets.
    // Both lead to the branch menu instead of the item menu.
    const int row = over == ssSheet_->viewport() ? ssSheet_->rowAt(at.y()) + 1 : 0;
    if (row < 1) {
        // The header or the empty area below the rows.
        showBranchMenu(over, at);
        return;
    }
    prompted("Orvdesk.frmSheet.ssSheet_MouseUp", [&] {
        // The cursor moves to the clicked row and the item is refreshed before the menu shows, so
        // that the menu opens with that row as the active one.
        window_->GotoItem(row);
        app_->RefreshItem(window_->Branch(), window_->Rows().IndexOfRow(row));
        window_->Set().ShowItemMenu(screen);
    });
}

bool frmSheet::sheetKeyDown(QKeyEvent* key) {
    const std::int32_t active = window_->ActiveRow();
    // Without an active row within the sheet there is nothing for these keys to work on.
    if (active < 1 || active > window_->Rows().Count())
        return false;
    // Arrow keys on the numeric pad carry the keypad modifier; with it removed they compare equal
    // to the ordinary ones.
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F2 && modifiers == Qt::NoModifier) {
        window_->SetEditMode(true);
        return true;
    }
    if (modifiers == Qt::ShiftModifier &&
        (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        // A row without an item raises an error for the prompt. The return is then not reached, so
        // the caller still takes the key as unused.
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

// --- Clipboard ----------------------------------------------------------------------------------

namespace {
// True when at least one of the legs 1 to 8 leads to a branch; cutting such an item takes that
// branch along.
bool feedsBranch(const brannoc::BranchItem& item) {
    for (std::int32_t leg = 1; leg <= 8; ++leg)
        if (item.BranchTo(leg))
            return true;
    return false;
}
}  // namespace

// Copies, cuts or pastes by the control code that sheetKeyPress worked out. Ctrl+Z, 26, does
// nothing here, though sheetKeyPress has already used up the key.
void frmSheet::ClipboardKeypress(int characterCode) {
    if (!window_ || characterCode == 26)
        return;
    StepRunner step([this](const automation::Error& error,
                           const std::string& source) { return app_->PromptError(error, source); },
                    "Orvdesk.frmSheet.ClipboardKeypress");
    const auto branch = window_->Branch();
    const std::int32_t active = window_->ActiveRow();
    // The item of the active row; on the key-in row the branch's last item.
    ItemPtr chosen = window_->Rows().ItemAt(active);
    // The key-in row holds no item, so the branch's last one stands in for it: Ctrl+C there copies
    // the item just entered.
    if (!chosen && active == window_->Rows().Count() && branch->ItemCount() > 0)
        chosen = branch->Item(branch->ItemCount());
    if (!chosen)
        return;
    if (characterCode == 3 || characterCode == 24) {
        // A cut takes the branches the item feeds with it: asked first, as deleting it does.
        if (characterCode == 24 && feedsBranch(*chosen) && app_->Options().WarnDeleteBranch() &&
            app_->Ui().Message(StringTable::Text(133), StringTable::Text(253),
                               ShellUi::Buttons::OkCancel, ShellUi::Icon::Question,
                               true) != ShellUi::Answer::Ok)
            return;
        step([&] {
            // A point stands in while no decimal separator has been set.
            const std::string separator =
                basDesign::DecimalSeparator.empty() ? "." : basDesign::DecimalSeparator;
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(QString::fromStdString(
                ItemClipboard::Text(*chosen, app_->NumberFormat(), separator)));
        });
        // Paste reads the code from the recycle bin, not from the system clipboard. The text put
        // on the clipboard above is for other programs.
        step([&] { app_->RecycleBin().Push(chosen->KeyinCode()); });
        // Removal comes last, after the text and the key-in code have been read from the item. Its
        // index is asked for at this moment rather than kept from earlier.
        if (characterCode == 24)
            step([&] { branch->RemoveItem(chosen->ItemIndex(), false); });
        return;
    }
    // While a cell is being edited the paste is left alone, so no item is added or changed behind
    // the open editor.
    if (characterCode != 22 || !app_->RecycleBin().EnablePaste() || window_->EditMode())
        return;
    const ItemInsertion::Request request{app_->RecycleBin().PasteData(), nullptr, false};
    // In insert mode, or on the key-in row, the pasted code becomes a new item and the cursor goes
    // one past it: an item at index 4 sends it to 5. On other rows the code is applied to the item
    // already there. When no item came of it, the cursor stays.
    if (app_->Options().InsertMode() || active == window_->Rows().Count()) {
        ItemPtr added;
        step([&] { added = ItemInsertion::AtCursor(*window_, request, true); });
        if (added)
            step([&] { window_->GotoItem(added->ItemIndex() + 1); });
        return;
    }
    // A code the item rejects leaves it as it was, without a word; the cursor moves on still.
    try {
        ItemInsertion::AtCursor(*window_, request, false);
    } catch (...) {
    }
    try {
        window_->GotoItem(chosen->ItemIndex() + 1);
    } catch (...) {
    }
}

// --- Drag-move ----------------------------------------------------------------------------------

std::function<void()>& frmSheet::Beep() {
    // The function object is static and handed out by reference, so replacing it changes the sound
    // for all sheets at once.
    static std::function<void()> beep = [] { QApplication::beep(); };
    return beep;
}

// Gives a 1-based row, or 0 for a point outside the viewport or below the last row. The rectangle
// test is needed because the view's rowAt looks at the height alone and would accept a point
// beside the grid.
std::int32_t frmSheet::rowAt(const QPoint& at) const {
    if (!ssSheet_->viewport()->rect().contains(at))
        return 0;
    const int row = ssSheet_->rowAt(at.y());
    return row < 0 ? 0 : row + 1;
}

// Starts or ends the carrying of the active row. Ending it without a drag under way is harmless,
// which lets the mouse release call it without asking. Errors go on to the caller, whose prompt
// wrapper shows them.
void frmSheet::SetDragFlag(bool value) {
    try {
        if (!value) {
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
        // The row is remembered as it is at the start, because the cursor follows the pointer
        // during the drag and no longer tells which row was picked up.
        SetDragItem1(row);
        SetDragItem2(row);
        model_->SetShadedRows(dragItem1_, dragItem2_);
        const auto device = item->Device();
        const auto symbol = device ? device->CadItem() : nullptr;
        SetDragIcon(symbol ? SheetPictureFor(app_, QString::fromStdString(symbol->Name()))
                           : QPixmap());
        if (app_)
            app_->SetStatus(StringTable::Text(215) + std::to_string(row) + " [" +
                            (device ? device->Name() : std::string()) + "]");
        ssSheet_->viewport()->setCursor(dragIcon_.isNull() ? QCursor(Qt::DragMoveCursor)
                                                           : QCursor(dragIcon_));
        // Raised last, so that an error in the steps above does not start a drag.
        dragFlag_ = true;
    } catch (...) {
        basDesign::PassUpError(basDesign::CurrentError(), "Orvdesk.frmSheet.DragFlag_Let");
    }
}

bool frmSheet::sheetMouseDown(const QPoint& at) {
    // A row picked up by the Move command is carried until the button comes up.
    if (dragFlag_)
        return true;
    const QModelIndex index = ssSheet_->indexAt(at);
    const std::int32_t row = index.row() + 1;
    // A drag starts from the icon column of a row that holds an item. The key-in row is excluded:
    // with 10 rows, rows 1 to 9 qualify. Other presses return false and reach the grid as ordinary
    // clicks.
    if (!index.isValid() || index.column() + 1 != sheetcol::Icon || row < 1 ||
        row >= window_->Rows().Count() || !window_->Rows().ItemAt(row))
        return false;
    // Going to the row comes first, because SetDragFlag picks up whatever row is active.
    prompted("Orvdesk.frmSheet.ssSheet_MouseDown", [&] {
        window_->GotoItem(row);
        app_->RefreshItem(window_->Branch(), window_->Rows().IndexOfRow(row));
        SetDragFlag(true);
    });
    return true;
}

void frmSheet::sheetDragOver(const QPoint& at) {
    prompted("Orvdesk.frmSheet.ssSheet_DragOver", [&] {
        const bool inside = ssSheet_->viewport()->rect().contains(at);
        // Over the grid the pointer carries the device; elsewhere nothing can be dropped.
        ssSheet_->viewport()->setCursor(!inside              ? QCursor(Qt::ForbiddenCursor)
                                        : dragIcon_.isNull() ? QCursor(Qt::DragMoveCursor)
                                                             : QCursor(dragIcon_));
        const std::int32_t row = rowAt(at);
        // The cursor moves along to show where the row would land. The test against the active row
        // keeps small movements within one row from setting the same cell again.
        if (row >= 1 && row <= window_->Rows().Count() && row != window_->ActiveRow())
            ssSheet_->setCurrentIndex(model_->index(row - 1, sheetcol::Code - 1));
    });
}

void frmSheet::sheetDragDrop(const QPoint& at) {
    prompted("Orvdesk.frmSheet.ssSheet_DragDrop", [&] {
        const std::int32_t row = rowAt(at);
        // The item picked up at the start moves to the row under the pointer; a drop outside the
        // rows beeps and moves nothing.
        if (row >= 1 && row <= window_->Rows().Count())
            window_->Branch()->MoveItem(dragItem1_, row);
        else
            Beep()();
    });
    // Outside the wrapper, so the drag ends and the status text goes also when the move failed and
    // was given up.
    SetDragFlag(false);
    if (app_)
        app_->SetStatus("");
}

void frmSheet::closeEvent(QCloseEvent* event) {
    // An open reference edit is stored first, while the branch window is still there:
    // commitReference reaches the branch through it, and the pointer is cleared below.
    if (txtEditReference_->isVisible())
        commitReference();
    // The same farewell as in the destructor; the flag set here keeps the destructor from
    // repeating it.
    if (!unloaded_ && window_) {
        unloaded_ = true;
        const std::string key = window_->Branch() ? window_->Branch()->Key() : std::string();
        QtBranchWindow* window = window_;
        window_ = nullptr;
        window->FormUnloaded();
        // Takes the window out of the set; errors there are the set's to log.
        window->Set().WindowUnloaded(key);
    }
    event->accept();
    QMdiSubWindow::closeEvent(event);
}

// --- Layout -------------------------------------------------------------------------------------

int frmSheet::rowHeaderWidth() const {
    const QFontMetrics metrics(ssSheet_->verticalHeader()->font());
    // The highest row number is measured, with an empty model counted as one row. If it is 40
    // pixels wide the header becomes 48, unless kRowHeaderWidth is larger.
    const int widest = metrics.horizontalAdvance(QString::number(std::max(1, model_->rowCount())));
    return std::max(kRowHeaderWidth, widest + 8);
}

void frmSheet::Form_Resize() {
    if (!window_ || isMinimized())
        return;
    // Changing column widths can move the sideways scroll bar, whose signal would start another
    // layout; the flag holds that off. The former value is put back at the end, so a layout
    // running inside another does not clear the flag too early.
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
        // T is the top of the title row and A the height the node pane takes its share of. With
        // the comment box shown and a body 300 high, T is 16 + 17 = 33 and A is 250; a delta of 0
        // then gives the node pane 125 and moves T down to 158.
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
        // The grid fills what is left between the title row and the status bar. With H = 300, T =
        // 33 and a status bar of 20, it starts at 49 and is 231 high. In a very low window the
        // height stops at 0 instead of going negative.
        ssSheet_->setGeometry(0, T + 16, W, std::max(0, H - statusHeight - (T + 16)));

        const auto project = window_->Branch()->Project();
        int displayed = 0;
        // Counts the level columns now shown, 0 to 5, so that hidden ones take no share of the
        // width. Column constants start at 1, hence the - 1 in the view's calls.
        for (std::int16_t f = 0; f < 5; ++f)
            displayed += !ssSheet_->isColumnHidden(sheetcol::Level + f - 1) ? 1 : 0;
        const bool powering = project && project->Settings()->DisplayPowering();
        // The grid's client area: the row header and the cells beside the scroll bar.
        const int clientWidth = ssSheet_->width() - 2 * ssSheet_->frameWidth() -
                                ssSheet_->verticalScrollBar()->sizeHint().width();
        // The widths come from the space inside the frame and beside the scroll bar, so this runs
        // after the grid has its geometry and its header width.
        const auto widths =
            SheetColumnLayout(clientWidth, rowHeader, kMarkWidth, kIconWidth, displayed, powering);
        ssSheet_->setColumnWidth(sheetcol::Mark - 1, kMarkWidth);
        ssSheet_->setColumnWidth(sheetcol::Icon - 1, kIconWidth);
        ssSheet_->setColumnWidth(sheetcol::Code - 1, widths.level);
        // In a narrow window the name column can be left with less than nothing; it is then given
        // no width.
        ssSheet_->setColumnWidth(sheetcol::Name - 1, std::max(0, widths.name));
        // Hidden columns are set as well: the header keeps the size and uses it once the column is
        // shown.
        for (std::int32_t c = sheetcol::Level; c <= sheetcol::Current; ++c)
            ssSheet_->setColumnWidth(c - 1, widths.level);

        // The titles follow the columns as the view lays them out, so they stay over them
        // whether or not the icon column is shown.
        const int left = ssSheet_->x() + ssSheet_->frameWidth() + rowHeader;
        const auto colLeft = [&](std::int32_t c) {
            // The view's own position includes the sideways scroll, which is why a move of the
            // scroll bar calls for a new layout. It is read after the widths are set, or the
            // titles would stand over the old columns.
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
        // k counts the shown columns, so the labels close up over hidden ones. With x0 = 200, a
        // width of 40 and just the first and third levels shown, their labels stand at 200 and
        // 240, and the two voltage labels at 280 and 320.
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
        // The current title runs on to the right edge of the body, over the scroll bar's strip as
        // well. Without powering it is not placed here.
        if (powering)
            lblTitle_[11]->setGeometry(x0 + p * (k + 1), Tt, W - (x0 + p * (k + 1)), kLabelHeight);
        // The icon lies within the reference label and the button over the right end of the label
        // row, so both are brought to the front.
        imgIcon_->raise();
        cmdNodeView_->raise();
        // Puts back the former state instead of simply turning painting on, so that a layout
        // inside another does not let half-placed widgets show.
        body_->setUpdatesEnabled(painting);
    });
    layingOut_ = nested;
}

}  // namespace orvdesk
