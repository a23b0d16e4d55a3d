#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "EditingDialogsFixture.h"

namespace orvdesk {
namespace {

using namespace brannoc;

// Fails every comment change, as a store that cannot be written does.
class FailingComments : public ProjectEvents {
  public:
    void BranchCommentChange(const BranchPtr&) override {
        throw automation::Error(0x80041C0D, "Test", "Invalid property value");
    }
};

class CommentsDialogTest : public testing::EditingDialogsFixture {
  protected:
    static QPlainTextEdit& box(QWidget& d) { return child<QPlainTextEdit>(d, "txtComment"); }
};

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
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_EQ(d.result(), 0);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    app().EditComment(street);
    EXPECT_EQ(street->Comment(), "old");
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
    project->Advise(&failing);
    bool open = false;
    QString kept;
    prompts_->AnswerDialog([&](QDialog& d) {
        box(d).setPlainText("precious");
        click(d, "cmdButton0");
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
        QApplication::processEvents();
        EXPECT_EQ(box(d).geometry(), QRect(4, 2, 392, 225));
        auto& save = child<QPushButton>(d, "cmdButton0");
        auto& cancel = child<QPushButton>(d, "cmdButton1");
        EXPECT_EQ(save.geometry().right() + 1 + 12, cancel.x());
        EXPECT_EQ(cancel.geometry().bottom() + 1, 250);
        EXPECT_EQ(save.x(), 400 - 2 * save.width() - 16);
        // The place kept is the window's own area, without the frame around it.
        closed = d.geometry();
        box(d).setPlainText(QString(32767 + 10, QLatin1Char('x')));
        EXPECT_EQ(box(d).toPlainText().size(), 32767) << "longer text is cut";
    });
    QRect reopened;
    prompts_->AnswerDialog([&](QDialog& d) { reopened = d.geometry(); });
    app().EditComment(nullptr);
    app().EditComment(nullptr);
    EXPECT_EQ(reopened, closed);
}

}  // namespace
}  // namespace orvdesk
