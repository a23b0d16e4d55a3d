/*
 * Edits the comment of one branch or, when no branch is given, of the active project. SetOwner
 * loads the text into the box, Save writes it back and closes the dialog, and closing in any way
 * leads to unload. The application object must be in place before SetOwner, because load does
 * nothing without it. The box itself enforces the length limit and calls back here when it refuses
 * an edit.
 */
#include "windows/sheets/CommentsDialog.h"

#include <QPushButton>

#include <kallow/PromptService.h>

#include "shell/ShownText.h"
#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogSteps.h"
#include "windows/sheets/CommentBox.h"

namespace orvdesk {

namespace {

// Serves as the object name and as the name given to both PlaceDialog and RememberDialog, which
// have to agree on it.
constexpr const char* kEditCommentForm = "frmEditComment";

}  // namespace

CommentsDialog::CommentsDialog() {
    setObjectName(QString::fromLatin1(kEditCommentForm));
    setFont(dialogFont());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    // With buttons 60 pixels wide, a width of 200 puts the left one at 200 - 120 - 16 = 64, so
    // both still fit.
    setMinimumSize(200, 100);
    resize(7575 / 15, 4455 / 15);

    txtComment_ = new CommentBox(this);
    txtComment_->setObjectName(QStringLiteral("txtComment"));
    txtComment_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtComment_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtComment_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtComment_->onRefused = [this] { refuseEdit(); };
    const QRect places[2] = {px(5520, 4080, 900, 315), px(6600, 4080, 900, 315)};
    for (int i = 0; i < 2; ++i) {
        cmdButton_[static_cast<std::size_t>(i)] = new QPushButton(this);
        cmdButton_[static_cast<std::size_t>(i)]->setObjectName(
            QStringLiteral("cmdButton%1").arg(i));
        cmdButton_[static_cast<std::size_t>(i)]->setGeometry(places[i]);
        // Enter starts a new line in the comment: no button is the default.
        cmdButton_[static_cast<std::size_t>(i)]->setAutoDefault(false);
    }
    connect(cmdButton_[0], &QPushButton::clicked, this, [this] { save(); });
    connect(cmdButton_[1], &QPushButton::clicked, this, [this] { reject(); });
    // Save, Cancel and the title bar's close button all end in finished, so one connection covers
    // them.
    connect(this, &QDialog::finished, this, [this] { unload(); });
    layOut();
}

// Covers a dialog destroyed without having been finished; after a normal close the flag in unload
// makes this do nothing.
CommentsDialog::~CommentsDialog() {
    unload();
}

// A null branch means the project's own comment, for loading and for saving alike.
void CommentsDialog::SetOwner(const BranchPtr& branch) {
    owner_ = branch;
    load();
}

void CommentsDialog::ShowModal() {
    txtComment_->setFocus();
    kallow::PromptService::Current().RunDialog(*this);
}

void CommentsDialog::load() {
    if (!app_)
        return;
    try {
        if (owner_) {
            setWindowTitle(QString::fromStdString(ShownText(owner_->Name())) + QLatin1Char(' ') +
                           text(541));
            txtComment_->SetComment(QString::fromStdString(owner_->Comment()));
        } else {
            setWindowTitle(text(546));
            txtComment_->SetComment(QString::fromStdString(app_->ActiveProject()->Comment()));
        }
        cmdButton_[0]->setText(text(514));
        cmdButton_[1]->setText(text(143));
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmEditComment.Load");
    }
    // Placed in a try of its own, so that a comment that fails to load does not keep the dialog
    // from being positioned.
    try {
        PlaceDialog(*app_, *this, kEditCommentForm, true);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmEditComment.Load");
    }
}

void CommentsDialog::refuseEdit() {
    // The limit is read at this moment because SetComment raises it for a long comment. %L1 groups
    // the digits by locale: 32767 reads 32,767 in English.
    kallow::PromptService::Current().Message(
        this, windowTitle(),
        QStringLiteral("The comment can hold at most %L1 characters. What was typed or pasted "
                       "was not taken; the comment is as it was.")
            .arg(txtComment_->Limit()),
        kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
}

void CommentsDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layOut();
}

// Keeps the buttons at the bottom right and gives the box the rest. At 505 by 297 with buttons of
// 60 by 21, the box ends at 274, the buttons start at 276, and their left edges are 369 and 441,
// leaving 4 pixels at the right. Buttons higher than 23 would overlap the box.
void CommentsDialog::layOut() {
    const int w = width();
    const int h = height();
    txtComment_->setGeometry(4, 2, w - 8, h - 25);
    QPushButton* save = cmdButton_[0];
    const int bw = save->width();
    const int bh = save->height();
    save->move(w - 2 * bw - 16, h - bh);
    cmdButton_[1]->move(save->x() + bw + 12, save->y());
}

void CommentsDialog::save() {
    if (!app_)
        return;
    // Read once before the loop, so each retry stores the same text.
    const std::string comment = txtComment_->Comment().toStdString();
    for (;;) {
        try {
            if (owner_) {
                // An unchanged comment is not written, so pressing Save alone does not mark the
                // branch as changed.
                if (comment != owner_->Comment()) {
                    owner_->SetComment(comment);
                    // The model leaves the change mark of a branch's texts to its callers.
                    owner_->SetDirty(true);
                }
            } else {
                app_->ActiveProject()->SetComment(comment);
            }
            // This emits finished, and unload then drops owner_, so nothing after it may rely on
            // the branch; a further pass would take the project's path.
            accept();
            return;
        } catch (...) {
            // Whatever the answer, a comment that was not stored stays in the editor.
            if (app_->PromptError(MainProgram::CurrentError(), "Orvdesk.frmEditComment.Button") !=
                StepRunner::kRetry)
                return;
        }
    }
}

// Runs its work once, whichever of finished and the destructor comes first. The flag is set before
// the work, so a nested call returns at once. Without an application object there is nothing to
// remember the dialog with.
void CommentsDialog::unload() {
    if (unloaded_ || !app_)
        return;
    unloaded_ = true;
    owner_.reset();
    RememberDialog(*app_, *this, kEditCommentForm, "Orvdesk.frmEditComment.Unload");
}

std::unique_ptr<EditCommentForm> NewQtEditCommentForm() {
    return std::make_unique<CommentsDialog>();
}

}  // namespace orvdesk
