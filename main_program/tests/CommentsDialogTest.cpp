/*
 * Opens the comment editor through app().EditComment and compares what the user does in it with
 * what the branch or project holds afterwards. Each test first queues handlers with
 * prompts_->AnswerDialog, then makes the call; a handler gets the open dialog, types and clicks in
 * it, and copies out what must be checked once the dialog is gone. Queuing comes before the call
 * because the handler has to act while the editor is open. The stored comment, the dirty flag, the
 * log and the list of prompts then show the outcome.
 */
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "EditingDialogsFixture.h"

namespace orvdesk {
namespace {

using brannoc::ProjectEvents;

// Fails every comment change, as a store that cannot be written does.
class FailingComments : public ProjectEvents {
  public:
    // Thrown from within the branch's change notice, so the error reaches the editor in the middle
    // of its save.
    void BranchCommentChange(const BranchPtr&) override {
        throw automation::Error(0x80041C0D, "Test", "Invalid property value");
    }
};

class CommentsDialogTest : public testing::EditingDialogsFixture {
  protected:
    static QPlainTextEdit& box(QWidget& d) { return child<QPlainTextEdit>(d, "txtComment"); }
};

// The two handlers are used in the order queued: the first answers the editor for the branch, the
// second the one for the project, which a null branch selects. The space at the end of the branch
// caption is part of the expected text.
TEST_F(CommentsDialogTest, CaptionsNameTheBranchOrTheProject) {
    const auto street = branch("Main Street");
    street->SetComment("old");
    QString branchTitle, projectTitle, text;
    prompts_->AnswerDialog([&](QDialog& d) {
        branchTitle = d.windowTitle();
        text = box(d).toPlainText();
        EXPECT_EQ(child<QPushButton>(d, "cmdButton0").text(), "Save");
        EXPECT_EQ(child<QPushButton>(d, "cmdButton1").text(), "Cancel");
        grab(d, "frmEditComment");
    });
    prompts_->AnswerDialog([&](QDialog& d) { projectTitle = d.windowTitle(); });
    app().EditComment(street);
    app().EditComment(nullptr);
    EXPECT_EQ(branchTitle, "Main Street Comments ");
    EXPECT_EQ(text, "old");
    EXPECT_EQ(projectTitle, "Project comments");
}

TEST_F(CommentsDialogTest, SaveStoresAndMarksTheChangeWhileCancelLeavesTheComment) {
    const auto street = branch("Main Street");
    street->SetComment("old");
    // The setup above is a change too; with the flag cleared, a dirty project later on can only
    // come from the editor.
    project->SetDirty(false);
    const auto edit = [&](const char* text, const char* button) {
        prompts_->AnswerDialog([=](QDialog& d) {
            box(d).setPlainText(QString::fromLatin1(text));
            click(d, button);
        });
        app().EditComment(street);
    };
    edit("changed", "cmdButton1");
    EXPECT_EQ(street->Comment(), "old");
    EXPECT_FALSE(project->Dirty());
    // Escape is Cancel; Enter starts a new line.
    prompts_->AnswerDialog([](QDialog& d) {
        box(d).setPlainText("typed");
        // The key goes to the dialog itself, not to the text box, to show that no default button
        // takes it. An accepted dialog would have a result other than 0.
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_EQ(d.result(), 0);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    app().EditComment(street);
    EXPECT_EQ(street->Comment(), "old");
    // Saving the same text has to come before the empty one: that save sets the dirty flag, and
    // nothing here clears it again.
    edit("old", "cmdButton0");
    EXPECT_FALSE(project->Dirty()) << "the same text is no change";
    edit("", "cmdButton0");
    EXPECT_EQ(street->Comment(), "");
    EXPECT_TRUE(project->Dirty());

    project->SetComment("about the project");
    prompts_->AnswerDialog([](QDialog& d) {
        box(d).clear();
        click(d, "cmdButton0");
    });
    app().EditComment(nullptr);
    EXPECT_EQ(project->Comment(), "");
}

TEST_F(CommentsDialogTest, AFailedSaveAnsweredIgnoreKeepsTheEditorOpenWithTheText) {
    ignoreFailures();
    const auto street = branch("Main Street");
    FailingComments failing;
    // The project is given a pointer to a local object, so Unadvise must run before the test ends
    // and the object is destroyed.
    project->Advise(&failing);
    bool open = false;
    QString kept;
    prompts_->AnswerDialog([&](QDialog& d) {
        box(d).setPlainText("precious");
        click(d, "cmdButton0");
        // Read before Cancel is clicked, while 0 still means that the failed Save did not accept
        // the dialog. Cancel then ends the editor.
        open = d.result() == 0;
        kept = box(d).toPlainText();
        click(d, "cmdButton1");
    });
    app().EditComment(street);
    project->Unadvise(&failing);
    EXPECT_TRUE(open);
    EXPECT_EQ(kept, "precious");
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back().source, "Orvdesk.frmEditComment.Button");
}

TEST_F(CommentsDialogTest, TheEditorKeepsItsMinimumLayoutAndComesBackWithItsPlaceAndSize) {
    QRect closed;
    prompts_->AnswerDialog([&](QDialog& d) {
        EXPECT_EQ(d.minimumSize(), QSize(200, 100));
        d.show();
        d.setGeometry(40, 50, 400, 250);
        // Lets the resize reach the layout before positions are read.
        QApplication::processEvents();
        EXPECT_EQ(box(d).geometry(), QRect(4, 2, 392, 225));
        auto& save = child<QPushButton>(d, "cmdButton0");
        auto& cancel = child<QPushButton>(d, "cmdButton1");
        // QRect::right() is x + width - 1, hence the + 1 for the true edge; 12 is the gap between
        // the buttons.
        EXPECT_EQ(save.geometry().right() + 1 + 12, cancel.x());
        EXPECT_EQ(cancel.geometry().bottom() + 1, 250);
        // From the right: a margin of 4, Cancel, the gap of 12, then Save. With buttons 80 wide,
        // Save starts at 400 - 160 - 16 = 224 and Cancel at 316.
        EXPECT_EQ(save.x(), 400 - 2 * save.width() - 16);
        // The place kept is the window's own area, without the frame around it.
        closed = d.geometry();
    });
    QRect reopened;
    prompts_->AnswerDialog([&](QDialog& d) { reopened = d.geometry(); });
    app().EditComment(nullptr);
    app().EditComment(nullptr);
    EXPECT_EQ(reopened, closed);
}

TEST_F(CommentsDialogTest, TypingOrPastingPastTheLimitIsRefusedWholeWithAMessage) {
    const auto street = branch("Main Street");
    // Exactly at the limit, so one more character is already too many.
    const QString full(32767, QLatin1Char('x'));
    street->SetComment(full.toStdString());
    prompts_->AnswerDialog([&](QDialog& d) {
        auto& text = box(d);
        text.moveCursor(QTextCursor::End);
        QTest::keyClick(&text, Qt::Key_Y);
        QTest::keyClick(&text, Qt::Key_Return);
        // Typing over a selection keeps the length, and is taken.
        text.moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
        QTest::keyClick(&text, Qt::Key_Z);
        text.selectAll();
        // 40000 characters are too many even though they would replace the whole text. The paste
        // is refused, not cut to 32767, so the box keeps its text for the save below.
        QApplication::clipboard()->setText(QString(40000, QLatin1Char('p')));
        text.paste();
        click(d, "cmdButton0");
    });
    // One answer for each refusal: the typed y, the new line and the paste.
    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    app().EditComment(street);
    EXPECT_EQ(QString::fromStdString(street->Comment()), full.chopped(1) + "z");
    ASSERT_EQ(prompts_->Prompts().size(), 4u) << "the editor and three refusals";
    EXPECT_TRUE(prompts_->Prompts().back().text.startsWith("The comment can hold at most 32"))
        << prompts_->Prompts().back().text.toStdString();
}

// A comment far past what the editor usually holds (a script's, a file's) is shown with its long
// lines in pieces; whatever is done to it, it is saved whole, with no break of the editor's own.
TEST_F(CommentsDialogTest, ALongCommentIsEditedAndSavedWhole) {
    const auto street = branch("Main Street");
    const QString first = QString(2500, QLatin1Char('a'));
    // About 106,900 characters in all, far over the 32767 enforced above, yet the edits below must
    // be taken without a refusal.
    QString original = first + "\nsecond line\n" + QString(100000, QLatin1Char('c'));
    for (int line = 1; line <= 500; ++line)
        original += QStringLiteral("\nline %1").arg(line);
    street->SetComment(original.toStdString());
    QString expected = original;
    prompts_->AnswerDialog([&](QDialog& d) {
        auto& text = box(d);
        EXPECT_GT(text.document()->blockCount(), 50) << "long lines are shown in pieces";
        // The cursor starts at the beginning, so the letters go in front. Each edit is repeated on
        // expected at once, because the later offsets count from the edited text.
        QTest::keyClicks(&text, "ab");
        expected.prepend("ab");
        // A deletion across the break between two pieces, undone, leaves no break behind.
        QTextCursor cursor = text.textCursor();
        cursor.setPosition(900);
        cursor.setPosition(1100, QTextCursor::KeepAnchor);
        text.setTextCursor(cursor);
        QTest::keyClick(&text, Qt::Key_Delete);
        QTest::keyClick(&text, Qt::Key_Z, Qt::ControlModifier);
        // Copied across pieces, the text comes whole.
        cursor.setPosition(990);
        cursor.setPosition(1020, QTextCursor::KeepAnchor);
        text.setTextCursor(cursor);
        text.copy();
        // Positions 990 to 1020 span 30 places in the editor, one of them the break between two
        // pieces, so 29 characters of the comment are copied.
        EXPECT_EQ(QApplication::clipboard()->text(), expected.mid(990, 29));
        // Enter in a piece starts a line of the comment; pasted lines are the comment's.
        cursor.setPosition(1500);
        text.setTextCursor(cursor);
        QTest::keyClick(&text, Qt::Key_Return);
        // One piece break lies before editor position 1500, which makes it offset 1499 in the
        // comment.
        expected.insert(1499, "\n");
        QApplication::clipboard()->setText("one\ntwo");
        text.moveCursor(QTextCursor::End);
        text.paste();
        expected += "one\ntwo";
        click(d, "cmdButton0");
    });
    app().EditComment(street);
    const QString saved = QString::fromStdString(street->Comment());
    // Sizes are compared first, and the texts only as true or false, so that a failure does not
    // print two texts of over 100,000 characters.
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected);
    EXPECT_EQ(prompts_->Prompts().size(), 1u) << "the editor alone, no refusal";
}

}  // namespace
}  // namespace orvdesk
