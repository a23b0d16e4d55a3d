/*
 * Drives the bookmark list and the CAD symbol viewer through their widgets. A test builds branches
 * and marks items, queues a lambda with AnswerDialog, and only then calls the application method
 * that shows the dialog. The lambda runs while the dialog is up, so its checks see the live
 * widgets, while checks after the call see what the dialog left in the project. Widgets are found
 * by object name, so a renamed list or button must be renamed here too.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "EditingDialogsFixture.h"

namespace orvdesk {
namespace {

using brannoc::orvdDeviceTypeEnum;
using brannoc::orvdMarkNone;
using brannoc::orvdMarkUser;

class BookmarksDialogTest : public testing::EditingDialogsFixture {
  protected:
    static QListWidget& list(QWidget& d) { return child<QListWidget>(d, "lvwMarks"); }
    // Keeps the order shown, top row first, so one comparison with a literal list checks texts,
    // order and number of entries together.
    static std::vector<std::string> entries(QWidget& d) {
        std::vector<std::string> texts;
        for (int i = 0; i < list(d).count(); ++i)
            texts.push_back(list(d).item(i)->text().toStdString());
        return texts;
    }
    static bool enabled(QWidget& d, const char* button) {
        return child<QPushButton>(d, button).isEnabled();
    }
    // Selects the entry at a 1-based position, as a click does.
    static void select(QWidget& d, int position) {
        // The list counts rows from 0, so position 3 is row 2. Whether setCurrentRow also selects
        // depends on the list's selection mode, hence the explicit setSelected after it.
        list(d).setCurrentRow(position - 1);
        list(d).item(position - 1)->setSelected(true);
    }
    using Texts = std::vector<std::string>;
};

TEST_F(BookmarksDialogTest, NoBookmarksLeaveOnlyCancel) {
    branch("Main", {"90.5"});
    prompts_->AnswerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Bookmarks");
        EXPECT_EQ(list(d).font().family(), "Arial");
        EXPECT_EQ(list(d).font().pointSizeF(), 8.25);
        EXPECT_EQ(list(d).count(), 0);
        // cmdAction0 jumps and cmdAction1 removes; both need an entry to act on, so an empty list
        // disables them.
        EXPECT_FALSE(enabled(d, "cmdAction0"));
        EXPECT_FALSE(enabled(d, "cmdAction1"));
        EXPECT_TRUE(enabled(d, "cmdAction2"));
    });
    app().ShowBookmarks();
}

TEST_F(BookmarksDialogTest, EntriesSortByBranchAndIndexAndRemovingSelectsTheNextOne) {
    // Ten items give Main both an index 2 and an index 10. The number is padded to four places in
    // the entry, and the blank before an item's name stays when there is no name.
    const auto main = branch("Main", std::vector<std::string>(10, "90.5"));
    const auto bay = branch("Bay", {"90.5", "-4"});
    // Marked out of order, 10 before 2 and Main before Bay, so the expected list cannot simply be
    // the order of marking.
    for (const auto& item : {main->Item(10), main->Item(2), bay->Item(2)})
        item->SetMark(orvdMarkUser);
    prompts_->AnswerDialog([&](QDialog& d) {
        EXPECT_EQ(entries(d), (Texts{"Bay  #   2 ", "Main  #   2 ", "Main  #  10 "}));
        EXPECT_TRUE(list(d).item(0)->isSelected()) << "the first entry, for Enter to jump to";
        EXPECT_FALSE(list(d).item(0)->icon().isNull()) << "the device's CAD picture";
        grab(d, "frmBookmarks");
        select(d, 3);
        // Removing the third of three entries leaves nothing to move up into its row, so the
        // selection falls back to row 1, the new last. Removing the first of two lets the other
        // move up into row 0.
        click(d, "cmdAction1");
        EXPECT_EQ(entries(d), (Texts{"Bay  #   2 ", "Main  #   2 "}));
        EXPECT_EQ(list(d).currentRow(), 1) << "the new last entry";
        select(d, 1);
        click(d, "cmdAction1");
        EXPECT_EQ(list(d).currentRow(), 0) << "the entry that moved up";
        // No select() comes before this click: it works only because the dialog itself selected
        // the remaining entry after the last removal.
        click(d, "cmdAction1");
        EXPECT_EQ(list(d).count(), 0);
        EXPECT_FALSE(enabled(d, "cmdAction0"));
        EXPECT_FALSE(enabled(d, "cmdAction1"));
    });
    app().ShowBookmarks();
    // Removing an entry clears the item's mark in the project, not just the line in the list.
    EXPECT_EQ(project->Bookmarks()->Count(), 0);
    EXPECT_EQ(main->Item(10)->Mark(), orvdMarkNone);
}

// An item's name, where it has one, ends its entry; the marked items of a deleted branch are
// not listed, as nothing of them is left to jump to.
// Branch names sort as a designer looks them up, whatever the case of their first letter or
// the bytes of an umlaut, in an English, a German and a C-locale session.
TEST_F(BookmarksDialogTest, EntriesSortByTheLettersOfTheBranchNamesNotTheirBytes) {
    // Sorted by bytes, "bahnhof" would follow "Zeppelinstraße", as capitals come before small
    // letters, and "Ährenweg" would come last, as its first UTF-8 byte lies above ASCII.
    for (const char* name : {"Zeppelinstraße", "bahnhof", "Ährenweg", "Main", "Ahornweg"})
        branch(name, {"90.5"})->Item(1)->SetMark(orvdMarkUser);
    // A default-constructed QLocale holds the current default. setDefault acts on the whole
    // process, so this copy is put back at the end to keep later tests in their own locale.
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        prompts_->AnswerDialog([&](QDialog& d) {
            EXPECT_EQ(entries(d), (Texts{"Ahornweg  #   1 ", "Ährenweg  #   1 ", "bahnhof  #   1 ",
                                         "Main  #   1 ", "Zeppelinstraße  #   1 "}));
        });
        app().ShowBookmarks();
    }
    QLocale::setDefault(before);
}

TEST_F(BookmarksDialogTest, EntriesNameTheItemAndLeaveOutDeletedBranches) {
    const auto main = branch("Main", {"90.5", "-4"});
    const auto gone = branch("Gone", {"90.5"});
    main->Item(2)->SetName("Corner tap");
    main->Item(2)->SetMark(orvdMarkUser);
    // The mark is set before the branch goes and is not cleared here, so the entry has to drop out
    // because of its branch.
    gone->Item(1)->SetMark(orvdMarkUser);
    project->Branches()->Remove(gone);
    prompts_->AnswerDialog(
        [&](QDialog& d) { EXPECT_EQ(entries(d), (Texts{"Main  #   2 Corner tap"})); });
    app().ShowBookmarks();
}

TEST_F(BookmarksDialogTest, JumpToOpensTheClosedBranchAtTheItem) {
    // Items 1 and 3 share a code, so the index checked at the end is what tells the right one from
    // the wrong one.
    const auto main = branch("Main", {"90.5", "150.7", "90.5"});
    main->Item(3)->SetMark(orvdMarkUser);
    bool stayed = false;
    prompts_->AnswerDialog([&](QDialog& d) {
        list(d).clearSelection();
        click(d, "cmdAction0");
        // result() is 0 as long as the dialog has not been accepted. Jumping with nothing selected
        // must leave it so, and the second click, with an entry selected, then ends the dialog.
        stayed = d.result() == 0;
        select(d, 1);
        click(d, "cmdAction0");
    });
    app().ShowBookmarks();
    EXPECT_TRUE(stayed) << "nothing selected";
    ASSERT_TRUE(app().BranchWindows().Visible(main));
    BranchWindow* window = app().BranchWindows().Item(main);
    ASSERT_TRUE(window && window->CurrentItem());
    EXPECT_EQ(window->CurrentItem()->ItemIndex(), 3);
}

TEST_F(BookmarksDialogTest, TheCadViewerShowsEachSymbolAndWritesNothingBack) {
    const auto symbols = project->CadItems();
    ASSERT_GT(symbols->Count(), 1);
    // The L picks the lookup by position; the loop below passes a string and so looks symbols up
    // by name.
    const auto first = symbols->Item(1L);
    const std::string send = first->ToSend();
    prompts_->AnswerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "CAD Item Editor");
        auto& symbolList = child<QListWidget>(d, "lvwCadSymbol");
        ASSERT_EQ(symbolList.count(), symbols->Count());
        for (int i = 1; i < symbolList.count(); ++i)
            EXPECT_LE(symbolList.item(i - 1)->text(), symbolList.item(i)->text());
        grab(d, "frmCADItemEditor");
        // Another symbol replaces every shown value.
        for (int i = 0; i < symbolList.count(); ++i) {
            const auto symbol = symbols->Item(symbolList.item(i)->text().toStdString());
            // Emitting the signal runs the dialog's click handling without a mouse position, so
            // entries scrolled out of view can be tested as well.
            emit symbolList.itemClicked(symbolList.item(i));
            EXPECT_EQ(child<QLineEdit>(d, "txtMenuCommand").text().toStdString(), symbol->ToSend());
            EXPECT_EQ(child<QPlainTextEdit>(d, "txtAcadCommand").toPlainText().toStdString(),
                      symbol->ToScript());
            // The number in the check box's name is the value of the device type it stands for, so
            // t serves for both the widget and the enum. Boxes 0, 8 and 9 exist but stay unchecked
            // for each symbol.
            for (int t = 1; t <= 7; ++t)
                EXPECT_EQ(child<QCheckBox>(d, ("chkType" + std::to_string(t)).c_str()).isChecked(),
                          symbol->UseWithType(static_cast<orvdDeviceTypeEnum>(t)));
            for (const char* never : {"chkType0", "chkType8", "chkType9"})
                EXPECT_FALSE(child<QCheckBox>(d, never).isChecked());
        }
        EXPECT_FALSE(child<QPushButton>(d, "cmdButton5").isEnabled());
        EXPECT_TRUE(child<QPushButton>(d, "cmdButton0").isEnabled());
        child<QPushButton>(d, "cmdButton2").click();  // Reset All does nothing
        EXPECT_TRUE(d.result() == 0);
        // Goes back to the first symbol, so that the typed text and the toggled box belong to the
        // one whose ToSend() was kept for comparison.
        emit symbolList.itemClicked(
            symbolList.findItems(QString::fromStdString(first->Name()), Qt::MatchExactly).front());
        child<QLineEdit>(d, "txtMenuCommand").setText("typed");
        child<QCheckBox>(d, "chkType1").toggle();
        click(d, "cmdButton6");
    });
    // Cleared just before the dialog opens, so a project that is dirty afterwards was changed by
    // the dialog.
    project->SetDirty(false);
    app().EditCADItems();
    EXPECT_EQ(first->ToSend(), send);
    EXPECT_FALSE(project->Dirty());
}

}  // namespace
}  // namespace orvdesk
