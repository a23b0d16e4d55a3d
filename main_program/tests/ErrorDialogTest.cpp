/*
 * Tests the error dialog on its own and then through AppClass::PromptError. The direct tests build
 * an ErrorDialog without showing it, find its controls by object name, and read back geometry,
 * visibility and the stored response. Prompts raised by a button go to the scripted prompt
 * service, which needs its answer queued before the click and records what was asked. The last
 * test also saves pictures of the dialog in both light states.
 */
#include <QLabel>
#include <QPushButton>

#include "WindowFixture.h"
#include "shell/ErrorPrompt.h"
#include "shell/Options.h"
#include "shell/UnhandledFaults.h"
#include "windows/frame/ErrorDialog.h"

namespace orvdesk {
namespace {

class ErrorDialogTest : public testing::WindowFixture {
  protected:
    // Gives null when no button has that name. The layout test asserts this for 1 to 6; the other
    // tests use the result directly.
    static QPushButton* button(QWidget& dialog, int index) {
        return dialog.findChild<QPushButton*>(QStringLiteral("cmdAction%1").arg(index));
    }
};

TEST_F(ErrorDialogTest, ControlsSitInsideTheDialogInOneRow) {
    ErrorDialog dialog;
    const QRect client = dialog.rect();
    for (const char* name : {"imgLight0", "imgLight1", "Label1", "lblError"}) {
        auto* control = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(client.contains(control->geometry())) << name;
    }
    // QRect::right() is the last pixel inside the button, so a neighbour starting one pixel
    // further passes: after a button covering 10 to 59, the next may begin at 60.
    int right = 0;
    for (int i = 1; i <= 6; ++i) {
        QPushButton* action = button(dialog, i);
        ASSERT_NE(action, nullptr) << i;
        EXPECT_TRUE(client.contains(action->geometry())) << i;
        EXPECT_EQ(action->y(), 96);
        EXPECT_GT(action->x(), right) << "buttons overlap";
        right = action->geometry().right();
        // The ampersand marks the shortcut letter and is not drawn as such, so it is taken out
        // before the caption is measured.
        const QString caption = action->text().remove(QLatin1Char('&'));
        EXPECT_LT(action->fontMetrics().horizontalAdvance(caption) + 8, action->width())
            << "caption clipped " << i;
    }
    EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(),
              "This operation resulted in the following unexpected error:");
}

TEST_F(ErrorDialogTest, ButtonsStoreTheirAnswer) {
    struct Case {
        int pressed;
        kallow::MessageAnswer confirm;  // of End only
        int response;
        bool closed;
    };
    // Answering Cancel to End leaves the dialog open with response 3, not 5. Button 6 stores its
    // own number but also leaves the dialog open.
    const Case cases[] = {
        {1, {}, 1, true},
        {2, {}, 2, true},
        {3, {}, 3, true},
        {4, {}, 4, true},
        {5, kallow::MessageAnswer::Ok, 5, true},
        {5, kallow::MessageAnswer::Cancel, 3, false},
        {6, {}, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        ErrorDialog dialog;
        // Queued before the click, because click() runs the button's handler at once and the
        // confirmation is asked inside it.
        if (c.pressed == 5)
            prompts_->AnswerMessage(c.confirm);
        // The prompt list keeps growing over the loop, so each case compares with the count taken
        // just before its click.
        const auto before = prompts_->Prompts().size();
        button(dialog, c.pressed)->click();
        EXPECT_EQ(dialog.Response(), c.response);
        // A dialog that has not been closed still has result 0, which is Rejected, so Accepted
        // tells the closing buttons apart.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closed);
        const auto& prompts = prompts_->Prompts();
        if (c.pressed == 5) {
            ASSERT_EQ(prompts.size(), before + 1);
            EXPECT_EQ(prompts.back().title, "End");
            EXPECT_EQ(prompts.back().text, "This will terminate the program.");
        }
        if (c.pressed == 6) {
            ASSERT_EQ(prompts.size(), before + 1);
            EXPECT_EQ(prompts.back().kind, kallow::ScriptedPromptService::Kind::Help);
        }
    }
}

TEST_F(ErrorDialogTest, TheRedLightIsForCrashes) {
    ErrorDialog dialog;
    auto* yellow = dialog.findChild<QLabel*>("imgLight0");
    auto* red = dialog.findChild<QLabel*>("imgLight1");
    dialog.SetRedLight(true);
    // The dialog is never shown, so isVisible() would be false for both lamps; isVisibleTo() tells
    // whether a lamp would appear once the dialog does.
    EXPECT_TRUE(red->isVisibleTo(&dialog));
    EXPECT_FALSE(yellow->isVisibleTo(&dialog));
    dialog.SetRedLight(false);
    EXPECT_TRUE(yellow->isVisibleTo(&dialog));
    EXPECT_FALSE(red->isVisibleTo(&dialog));
}

// The whole prompt over the real dialog: shown through the prompt service, answered there.
TEST_F(ErrorDialogTest, PromptErrorShowsTheDialogAndTakesItsAnswer) {
    // With this option off, a failure is answered without a dialog and the callback below would
    // not run.
    app().Options().SetWarnTrafficLights(true);
    QString caption;
    QString text;
    bool red = false;
    // Runs while PromptError waits for the dialog. The values are copied out first and the click
    // comes last, since it closes the dialog.
    prompts_->AnswerDialog([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        text = dialog.findChild<QLabel*>("lblError")->text();
        red = dialog.findChild<QLabel*>("imgLight1")->isVisibleTo(&dialog);
        button(dialog, 2)->click();
    });
    const automation::Error error(0x80041C0A, "Brannoc", "Invalid key-in code");
    EXPECT_EQ(app().PromptError(error, "Orvdesk.frmDesign.Load"), 2);
    EXPECT_EQ(caption, "Orvdesk.frmDesign.Load");
    // The code is printed as a signed 32-bit number: 0x80041C0A is 2147752970, and less 4294967296
    // that is -2147214326. The message gains a full stop, and the source name is left out.
    EXPECT_EQ(text, "#-2147214326: Invalid key-in code.");
    EXPECT_FALSE(red);

    // Closed with its close box: the answer stored last, Retry when nothing was pressed.
    prompts_->AnswerDialog([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(app().PromptError(error, "Orvdesk.frmDesign.Load"), 1);
}

// A message of several sentences, as a failed save gives, is shown whole: the dialog grows
// downwards and its buttons stay below the text; a short one keeps the designed size.
TEST_F(ErrorDialogTest, ALongMessageGrowsTheDialogAndStaysWhole) {
    ErrorDialog dialog;
    const QSize designed = dialog.size();
    const std::string text =
        "#-2147024784: The design was not saved to /home/designer/designs/North trunk.dsgn.\n\n"
        "There is not enough space on the disk.\n\nThe file on disk and its backup are as they "
        "were. Your changes are still open: save them to another place, or make room and save "
        "again.";
    dialog.SetErrorText(text);
    auto* label = dialog.findChild<QLabel*>("lblError");
    // heightForWidth() is the height the wrapped text needs at the label's width, so a label at
    // least that tall cuts nothing off.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GT(dialog.height(), designed.height());
    EXPECT_EQ(dialog.width(), designed.width());
    for (int i = 1; i <= 6; ++i) {
        EXPECT_GT(button(dialog, i)->y(), label->geometry().bottom()) << i;
        EXPECT_TRUE(dialog.rect().contains(button(dialog, i)->geometry())) << i;
    }
    ASSERT_TRUE(dialog.grab().save(QString::fromStdString(picture("frmError-long").string())));
    // The size is worked out anew for each text, so a short message after a long one brings back
    // the designed size and the button row at 96.
    dialog.SetErrorText("#-2147214326: Invalid key-in code.");
    EXPECT_EQ(dialog.size(), designed);
    EXPECT_EQ(button(dialog, 1)->y(), 96);
}

TEST_F(ErrorDialogTest, PicturesOfBothLights) {
    for (const bool red : {false, true}) {
        ErrorDialog dialog;
        dialog.SetCaption("Orvdesk.frmDesign.Activate");
        dialog.SetRedLight(red);
        dialog.SetErrorText(red ? "#-2147220505: Access Violation."
                                : "#-2147214326: The key-in code 999 is not in the catalogue.");
        const QImage image = dialog.grab().toImage();
        // These are the image's own pixels, so the size holds at a device pixel ratio of 1 and for
        // texts short enough not to grow the dialog.
        EXPECT_EQ(image.size(), QSize(391, 129));
        ASSERT_TRUE(image.save(
            QString::fromStdString(picture(red ? "frmError-red" : "frmError-yellow").string())));
        const QImage light = TrafficLight(red).toImage();
        // The lit lamp is the top one for red, the middle one for yellow.
        const QColor lamp = light.pixelColor(16, red ? 5 : 16);
        // Red and yellow both have a strong red channel, so the green one tells them apart: above
        // 150 for yellow, not for red.
        EXPECT_GT(lamp.red(), 200);
        EXPECT_EQ(lamp.green() > 150, !red);
    }
}

}  // namespace
}  // namespace orvdesk
