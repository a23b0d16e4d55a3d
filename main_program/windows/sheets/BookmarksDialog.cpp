/*
 * Fills a list with the active project's bookmark entries, in the order of the user's language,
 * and acts on the selected row. SetAppObject must come before the dialog is shown, since filling,
 * jumping and removing all go through the application object. Each row carries its entry's key,
 * and both actions use that key to find the item in the project again. Removing keeps the dialog
 * open and moves the selection on, while a jump closes it.
 */
#include "windows/sheets/BookmarksDialog.h"

#include <QCollator>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include <kallow/PromptService.h>

#include "presenters/BookmarkEntries.h"
#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogSteps.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {

BookmarksDialog::BookmarksDialog() {
    setObjectName(QStringLiteral("frmBookmarks"));
    fixedDialogFrame(this);
    setWindowTitle(QStringLiteral("Bookmarks"));
    setFixedSize(4680 / 15, 2910 / 15);

    lvwMarks_ = new QListWidget(this);
    lvwMarks_->setObjectName(QStringLiteral("lvwMarks"));
    lvwMarks_->setGeometry(px(120, 120, 3135, 2655));
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSizeF(8.25);
    lvwMarks_->setFont(listFont);
    lvwMarks_->setUniformItemSizes(true);
    connect(lvwMarks_, &QListWidget::itemDoubleClicked, this,
            [this] { jumpTo("Orvdesk.frmBookmarks.lvwMarks_DblClick"); });

    const char* captions[3] = {"Jump To", "&Remove", "Cancel"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        button->setGeometry(px(3375, 120 + 480 * i, 1185, 375));
        // Without this, a button that gets the focus would take over Enter from Jump To, which is
        // made the default below.
        button->setAutoDefault(false);
        cmdAction_[static_cast<std::size_t>(i)] = button;
    }
    cmdAction_[0]->setDefault(true);
    connect(cmdAction_[0], &QPushButton::clicked, this,
            [this] { jumpTo("Orvdesk.frmBookmarks.cmdAction"); });
    connect(cmdAction_[1], &QPushButton::clicked, this, [this] { remove(); });
    connect(cmdAction_[2], &QPushButton::clicked, this, [this] { reject(); });
}

// Stores the application object before fill() reads from it. The subtraction turns the owner's
// centre into a top-left corner: a main window at (100, 100) sized 1000 by 800 has its centre at
// (599, 499), this 312 by 194 dialog has its own at (155, 96), so it goes to (444, 403). A main
// form that is no QWidget leaves the position alone.
void BookmarksDialog::SetAppObject(AppClass* app) {
    app_ = app;
    fill();
    // Centred on the main window.
    if (auto* owner = dynamic_cast<QWidget*>(app_->MainForm()))
        move(owner->geometry().center() - rect().center());
}

void BookmarksDialog::ShowModal() {
    kallow::PromptService::Current().RunDialog(*this);
}

void BookmarksDialog::fill() {
    lvwMarks_->clear();
    try {
        PopupMenuHolder* res = PopupMenuHolder::From(*app_);
        // As the designer looks a name up: "Ährenweg" beside "Ahornweg", "bahnhof" among the
        // B's, whatever the case or the bytes of the letters.
        // A session in the C locale has no language's order: the list takes English's.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English);
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto before = [&collator](const std::string& a, const std::string& b) {
            return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
        };
        for (const auto& entry : BookmarkEntries(*app_->ActiveProject(), before)) {
            // Passing the list to the constructor appends the row and makes the list its owner.
            auto* row = new QListWidgetItem(QString::fromStdString(entry.text), lvwMarks_);
            row->setData(Qt::UserRole, QString::fromStdString(entry.key));
            // Without a picture holder, or for an entry that names no CAD item, the row has text
            // only.
            if (res && !entry.cadItem.empty())
                row->setIcon(
                    QIcon(res->CadItemImages().Picture(QString::fromStdString(entry.cadItem))));
        }
    } catch (...) {
        // Rows added before a failure stay in the list, and the selection and button states below
        // are still set from them.
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmBookmarks.Load");
    }
    // The first entry is the one chosen as the list comes up, so that Enter jumps to it: Qt
    // would only draw the focus on it, with nothing selected.
    if (lvwMarks_->count() > 0) {
        lvwMarks_->setCurrentRow(0);
        lvwMarks_->item(0)->setSelected(true);
    }
    updateButtons();
}

void BookmarksDialog::updateButtons() {
    const bool any = lvwMarks_->count() > 0;
    cmdAction_[0]->setEnabled(any);
    cmdAction_[1]->setEnabled(any);
}

void BookmarksDialog::jumpTo(const char* source) {
    auto run = PromptedSteps(app_, source);
    run([&] {
        QListWidgetItem* row = lvwMarks_->currentItem();
        if (!row || !row->isSelected())
            return;
        const auto key = row->data(Qt::UserRole).toString().toStdString();
        // The item and its branch are looked up while the dialog is still on screen, so a lookup
        // that throws does not hide it.
        const auto item = app_->ActiveProject()->BranchItems()->Item(key);
        const auto branch = item->Branch();
        hide();
        app_->BranchWindows().SetVisible(branch, true);
        // Making the branch visible comes first, so that its window can be there to ask for; the
        // result is still tested for null before the item is gone to.
        if (BranchWindow* window = app_->BranchWindows().Item(branch))
            window->GotoItem(item->ItemIndex());
        accept();
    });
}

void BookmarksDialog::remove() {
    auto run = PromptedSteps(app_, "Orvdesk.frmBookmarks.cmdAction");
    run([&] {
        QListWidgetItem* row = lvwMarks_->currentItem();
        if (row && row->isSelected()) {
            const auto key = row->data(Qt::UserRole).toString().toStdString();
            // The mark is cleared in the project before the row goes: if that throws, the list
            // still shows the bookmark.
            app_->ActiveProject()->BranchItems()->Item(key)->SetMark(brannoc::orvdMarkNone);
            // Positions handed to SelectionAfterRemove count from 1, so that 0 can mean no row to
            // select. Removing the middle of three rows gives row 1, position 2 and a remaining
            // count of 2; an answer of 2 then selects row 1, the former third entry.
            const int position = lvwMarks_->row(row) + 1;
            // takeItem hands the row over to the caller, so it has to be deleted here; `row` must
            // not be used afterwards.
            delete lvwMarks_->takeItem(position - 1);
            if (const int next = SelectionAfterRemove(position, lvwMarks_->count())) {
                lvwMarks_->setCurrentRow(next - 1);
                lvwMarks_->item(next - 1)->setSelected(true);
            }
        }
    });
    updateButtons();
}

std::unique_ptr<ModalForm> NewQtBookmarksForm() {
    return std::make_unique<BookmarksDialog>();
}

}  // namespace orvdesk
