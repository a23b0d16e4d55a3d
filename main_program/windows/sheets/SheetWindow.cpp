/*
 * Shows a branch's reference, comment and cost in the sheet window's controls and writes what the
 * designer types there back to the branch or its current item. Everything goes through window_,
 * the branch window, which leads to the branch, its rows and the set of open windows. Closing or
 * destroying the sheet clears window_ and sets unloaded_, so the branch window is told of it once.
 * Handlers that can still run afterwards test window_ first. The handling of keys and mouse on the
 * grid works on the same members.
 */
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
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include <utility>

#include "presenters/SheetClipboard.h"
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

SheetWindow::SheetWindow(QtBranchWindow* window, AppClass* app, SheetModel* model)
    : window_(window), app_(app), model_(model) {
    setObjectName("frmSheet");
    // Closing only unloads and hides the window; the object stays until its holder deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // As a child, the model is deleted by Qt after the destructor's body, so the destructor can
    // still disconnect it.
    model_->setParent(this);
    build();
}

SheetWindow::~SheetWindow() {
    // The grid and the model go after this body, with the window's members already gone: none
    // of their signals may reach the layout any more.
    ssSheet_->horizontalScrollBar()->disconnect(this);
    model_->disconnect(this);
    // Unloads a sheet destroyed without having been closed; after a close unloaded_ is already
    // true and this is skipped.
    if (!unloaded_ && window_) {
        unloaded_ = true;
        const bool hadKeyboard = hasKeyboard();
        const std::string key = window_->Branch() ? window_->Branch()->Key() : std::string();
        QtBranchWindow* window = window_;
        // Cleared before FormUnloaded, so that events arriving during the unloading find no branch
        // window and return. The key and the keyboard state are read above, while the branch is
        // still reachable.
        window_ = nullptr;
        QtBranchWindows& set = window->Set();
        window->FormUnloaded();
        set.WindowUnloaded(key, window);
        if (hadKeyboard)
            set.KeyboardToCurrent();
    }
}

bool SheetWindow::hasKeyboard() const {
    const QMdiArea* area = mdiArea();
    return area != nullptr && area->activeSubWindow() == this;
}

void SheetWindow::ItemComment(const std::string& text) {
    try {
        // While this is true commentEdited returns at once, so showing an item's comment neither
        // stores it again nor marks the branch dirty. It is reset on failure too: left true, it
        // would make commentEdited ignore what is typed later.
        commentFill_ = true;
        txtComment_->setText(QString::fromStdString(text));
        commentFill_ = false;
    } catch (...) {
        commentFill_ = false;
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.frmSheet.ItemComment");
    }
}

void SheetWindow::UpdateComment() {
    prompted("Orvdesk.frmSheet.UpdateComment", [&] {
        panel1_->setText(
            QString::fromStdString(SheetCells::CommentFirstLine(window_->Branch()->Comment())));
    });
}

QString SheetWindow::CostText(automation::Currency cost) {
    // With US settings 12.5 gives "$12.50" and a blank.
    return QLocale::system().toCurrencyString(cost.ToDouble()) + " ";
}

void SheetWindow::UpdateCost() {
    prompted("Orvdesk.frmSheet.UpdateCost",
             [&] { panel2_->setText(CostText(window_->Branch()->Cost())); });
}

void SheetWindow::Comment(const std::string& text) {
    prompted("Orvdesk.frmSheet.Comment", [&] { panel1_->setText(QString::fromStdString(text)); });
}

void SheetWindow::EditReference() {
    prompted("Orvdesk.frmSheet.EditReference", [&] {
        txtEditReference_->setText(QString::fromStdString(window_->Branch()->Reference()));
        txtEditReference_->show();
        txtEditReference_->raise();
        txtEditReference_->setFocus();
        txtEditReference_->selectAll();
    });
}

void SheetWindow::commitReference() {
    // Hiding a box that has the focus makes it lose it, and the focus-out event calls this again.
    // The box is hidden by then, so the second call ends here and the text is written once.
    if (!txtEditReference_->isVisible())
        return;
    txtEditReference_->hide();
    prompted("Orvdesk.frmSheet.txtEditReference_LostFocus", [&] {
        const auto branch = window_->Branch();
        const std::string text = txtEditReference_->text().toStdString();
        // Compared before SetReference, while the branch still has the old text.
        const bool changed = text != branch->Reference();
        branch->SetReference(text);
        // The model does not count a reference as a change of the design; the sheet does, so
        // that closing the project asks before the new reference is lost.
        if (changed)
            branch->SetDirty(true);
    });
}

void SheetWindow::commentEdited(const QString& text) {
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

void SheetWindow::startLevelDoubleClick() {
    prompted("Orvdesk.frmSheet.lblStartLevel_DblClick", [&] {
        const auto branch = window_->Branch();
        // A branch with a parent item takes its start levels from above, so the double click leads
        // to that item in the parent's sheet; only a branch without one gets the dialog.
        if (const auto parent = branch->ParentItem()) {
            auto& set = window_->Set();
            const auto parentBranch = parent->Branch();
            set.SetVisible(parentBranch, true);
            if (auto* window = set.Window(parentBranch)) {
                window->GotoItem(parent->ItemIndex());
                window->SetFocus();
            }
            return;
        }
        auto dialog = app_->Forms().NewStartLevelForm();
        if (!dialog)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.frmSheet.lblStartLevel_DblClick");
        dialog->SetAppObject(app_);
        dialog->SetFromBranch(branch);
        dialog->ShowModal();
    });
}

void SheetWindow::showBranchMenu(QWidget* over, const QPoint& at) {
    prompted("Orvdesk.frmSheet.ShowPopBranchMenu",
             [&] { window_->Set().ShowBranchMenu(over->mapToGlobal(at)); });
}

void SheetWindow::ClipboardKeypress(int characterCode) {
    if (!window_ || characterCode == 26)
        return;
    QtBranchWindow& window = *window_;
    // The edit mode is passed as a function, to be read when it is needed, while the active row is
    // the one at the time of the key.
    SheetClipboard::Keypress(
        *app_,
        {window, window.Rows(), window.ActiveRow(), [&window] { return window.EditMode(); },
         [](const std::string& text) {
             QApplication::clipboard()->clear();
             QApplication::clipboard()->setText(QString::fromStdString(text));
         }},
        characterCode);
}

void SheetWindow::closeEvent(QCloseEvent* event) {
    // An unfinished reference is stored first, because commitReference reaches the branch through
    // window_, which is cleared below.
    if (txtEditReference_->isVisible())
        commitReference();
    // Remembers the set past the unloading, and only if this sheet was the active one, so that
    // closing a sheet in the background does not move the keyboard.
    QtBranchWindows* keyboardTo = nullptr;
    if (!unloaded_ && window_) {
        unloaded_ = true;
        const bool hadKeyboard = hasKeyboard();
        const std::string key = window_->Branch() ? window_->Branch()->Key() : std::string();
        QtBranchWindow* window = window_;
        window_ = nullptr;
        QtBranchWindows& set = window->Set();
        window->FormUnloaded();
        // Takes the window out of the set; errors there are the set's to log.
        set.WindowUnloaded(key, window);
        if (hadKeyboard)
            keyboardTo = &set;
    }
    event->accept();
    QMdiSubWindow::closeEvent(event);
    // Gone from the screen first, so that the client area has moved the focus on from it
    // before the keyboard goes to the window current now.
    if (keyboardTo != nullptr) {
        hide();
        keyboardTo->KeyboardToCurrent();
    }
}

}  // namespace orvdesk
