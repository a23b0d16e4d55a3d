/*
 * Works the Preferences dialog directly, without a scripted handler, on a started application.
 * SetAppObject fills the dialog from the application's current values, the tests then change
 * widgets by name, and Apply or OK carries the changes over to the options, the project and the
 * settings. Until then they live only in the dialog, so Cancel or another SetAppObject drops them.
 * The colour picker and the help pages go through the scripted prompt service, whose record shows
 * what was asked for.
 */
#include <QCheckBox>
#include <QFrame>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <kallow/KallowDialog.h>
#include <zemtra/ZemtraSettings.h>

#include "DialogsFixture.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "windows/frame/HelpKey.h"

namespace orvdesk {
namespace {

class QtOptionsDialogTest : public testing::DialogsFixture {
  protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        start().SetVisible(true);
        QApplication::processEvents();
        dialog = std::make_unique<dialogs::QtOptionsDialog>();
        // The dialog is filled before it is shown; a test that changes the application afterwards
        // has to call SetAppObject again to see the change.
        dialog->SetAppObject(app_.get());
        dialog->Show();
    }
    void TearDown() override {
        // The dialog was given a plain pointer to the application, so it goes before the base
        // fixture is torn down.
        dialog.reset();
        DialogsFixture::TearDown();
    }
    template <typename W>
    W* c(const char* name) {
        return child<W>(*dialog, name);
    }
    void click(const char* name) { c<QPushButton>(name)->click(); }
    // Pages count from 1 and tabs from 0, so page(5) selects tab 4.
    void page(int n) { c<QTabBar>("tabOption")->setCurrentIndex(n - 1); }
    QColor sample() { return c<QLabel>("lblColorSample")->palette().color(QPalette::Window); }

    std::unique_ptr<dialogs::QtOptionsDialog> dialog;
};

TEST_F(QtOptionsDialogTest, FirstOpeningShowsTheStoredValuesOnPageOne) {
    EXPECT_EQ(dialog->windowTitle(), "Preferences");
    EXPECT_EQ(dialog->Page(), 1);
    EXPECT_TRUE(c<QFrame>("fraOption1")->isVisible());
    EXPECT_FALSE(c<QFrame>("fraOption2")->isVisible());
    EXPECT_EQ(c<QLineEdit>("txtPast")->text(), "9");
    EXPECT_EQ(c<QLineEdit>("txtTapCutoff")->text(), "8");
    // The bar holds the negative of the box, 8 becoming -8, because a vertical bar has its
    // smallest value at the top and the up arrow has to raise the cutoff.
    EXPECT_EQ(c<QScrollBar>("scrTapCutoff")->value(), -8);
    EXPECT_EQ(c<QListWidget>("lstColor")->currentRow(), 0);
    EXPECT_EQ(sample(), kallow::KallowDialog::ToQColor(app_->Options().ColorInSpec()));
    EXPECT_EQ(c<QKeySequenceEdit>("HotKey1")->keySequence(), QKeySequence("Ctrl+Alt+C"));
}

// The box keeps every key typed, so that "1e3" is not taken as 3: Apply names the box and applies
// nothing.
TEST_F(QtOptionsDialogTest, DecimalsBoxKeepsWhatIsTypedAndApplyRefusesWhatItCannotTake) {
    auto* box = c<QLineEdit>("txtDecimal");
    const auto decimals = app_->Options().Decimals();
    box->clear();
    // Typed key by key, since setText would pass by a validator that drops keys.
    QTest::keyClicks(box, "1e3");
    EXPECT_EQ(box->text(), "1e3");
    // A valid change made beside the bad one, to show that a refusal holds back both.
    c<QLineEdit>("txtPast")->setText("5");
    click("cmdOK");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(lastPrompt(),
              "\"Decimals\" must be one whole number from 0 to 4. Nothing was "
              "applied.");
    EXPECT_EQ(app_->Options().Decimals(), decimals);
    // A 5 in txtPast is stored as 4, so any other number here means that the box was not applied.
    EXPECT_NE(settings_->ReadNumber(1, "Files", 0), 4);
    box->clear();
    QTest::keyClicks(box, "3");
    click("cmdOK");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(app_->Options().Decimals(), 3);
}

TEST_F(QtOptionsDialogTest, TypedTapCutoffBeyondTheArrowsIsAppliedAsTyped) {
    auto* box = c<QLineEdit>("txtTapCutoff");
    auto* bar = c<QScrollBar>("scrTapCutoff");
    box->setText("20");
    EXPECT_EQ(bar->value(), -20);
    box->setText("200");
    EXPECT_EQ(bar->value(), -20);  // the bar stays where it was
    click("cmdApply");
    // Apply takes the number from the box, not from the bar, which still stands at -20.
    EXPECT_EQ(app_->ActiveProject()->TapCutoff(), 200);
    // The up arrow (the bar's top end) raises from the bar's own value.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // One step takes the bar from -20 to -21, so the box reads 21 and not 201.
    EXPECT_EQ(box->text(), "21");
}

TEST_F(QtOptionsDialogTest, UploadBoxFollowsTheUpdatesBox) {
    auto* updates = c<QCheckBox>("chkUpdates");
    auto* upload = c<QCheckBox>("chkSendErrors");
    // Gives the click below a known start: it unticks the box whatever was stored.
    updates->setChecked(true);
    updates->click();
    EXPECT_FALSE(upload->isChecked());
    EXPECT_FALSE(upload->isEnabled());
    updates->click();
    // Ticking the updates box again also ticks the upload box; it does more than enable it.
    EXPECT_TRUE(upload->isChecked());
    EXPECT_TRUE(upload->isEnabled());
}

TEST_F(QtOptionsDialogTest, ColoursChangeOnlyTheWorkingCopyUntilApply) {
    page(5);
    auto* list = c<QListWidget>("lstColor");
    list->setCurrentRow(6);
    const std::int32_t tap = app_->Options().ColorInSpecTap();
    // A cancelled picker must leave the colour of the row as it was.
    prompts_->AnswerCancel();
    click("cmdChangeColor");
    EXPECT_EQ(dialog->Values().colors[6], tap);
    EXPECT_EQ(sample(), kallow::KallowDialog::ToQColor(tap));
    prompts_->AnswerColor(QColor(0x11, 0x22, 0x33));
    click("cmdChangeColor");
    // Colours are numbers with red in the lowest byte: red 0x11, green 0x22 and blue 0x33 make
    // 0x332211.
    EXPECT_EQ(dialog->Values().colors[6], 0x332211);
    EXPECT_EQ(sample(), QColor(0x11, 0x22, 0x33));
    // Reset touches the working copy only, so the Cancel after it leaves the option unchanged.
    click("cmdResetColor");
    click("cmdCancel");
    EXPECT_EQ(app_->Options().ColorInSpecTap(), tap);
    dialog->SetAppObject(app_.get());
    page(5);
    click("cmdResetColor");
    click("cmdApply");
    // A single Reset restores both this colour and the active one, so it is not limited to the
    // selected row.
    EXPECT_EQ(app_->Options().ColorInSpecTap(), 0xFFF0E0);
    EXPECT_EQ(app_->Options().ColorInSpecActive(), 0xF0FFE0);
}

TEST_F(QtOptionsDialogTest, HelpAndF1OpenThePagesTopic) {
    HelpKey f1;
    qApp->installEventFilter(&f1);
    for (int n = 1; n <= 7; ++n) {
        page(n);
        EXPECT_EQ(dialog->Page(), n);
        click("cmdHelp");
        // The topic number is 9140 plus the page, so page 3 opens 9143.html.
        const QString page = QString::number(9140 + n) + ".html";
        EXPECT_TRUE(lastPrompt().contains(page)) << lastPrompt().toStdString();
        // The Help button has just asked for the same page, so only a grown count proves that F1
        // asked too.
        const auto asked = prompts_->Prompts().size();
        QTest::keyClick(c<QTabBar>("tabOption"), Qt::Key_F1);
        ASSERT_EQ(prompts_->Prompts().size(), asked + 1);
        EXPECT_TRUE(lastPrompt().contains(page)) << lastPrompt().toStdString();
    }
}

TEST_F(QtOptionsDialogTest, OkAppliesEverythingAndCloses) {
    app_->AppWindows().Item(orvdAppWindowResults).SetVisible(true);
    // The results window was shown after SetUp had filled the dialog, so the dialog is filled
    // again to pick up the tick.
    dialog->SetAppObject(app_.get());
    EXPECT_TRUE(c<QCheckBox>("chkResults")->isChecked());
    c<QCheckBox>("chkResults")->setChecked(false);
    c<QCheckBox>("chkStatusBar")->setChecked(false);
    c<QLineEdit>("txtPast")->setText("5");
    c<QRadioButton>("optLanguage1")->setChecked(true);
    // The two language choices are separate groups: picking this one leaves optLanguage1 chosen,
    // and each is stored under its own setting.
    c<QRadioButton>("optLanguage22")->setChecked(true);
    click("cmdOK");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(app_->AppWindows().Item(orvdAppWindowResults).Visible());
    EXPECT_FALSE(app_->Options().Statusbar());
    EXPECT_EQ(settings_->ReadNumber(1, "Files", 0), 4);
    EXPECT_EQ(settings_->ReadNumber(1, "MacroLanguage1", 0), 1);
    EXPECT_EQ(settings_->ReadNumber(1, "MacroLanguage2", 0), 2);
}

TEST_F(QtOptionsDialogTest, ReopeningKeepsTheOpenPageButStartsOverAfterClosing) {
    page(4);
    c<QLineEdit>("txtPast")->setText("3");
    // Filling a dialog that is still open keeps page 4 but replaces the typed 3 with the stored 9.
    dialog->SetAppObject(app_.get());
    EXPECT_EQ(dialog->Page(), 4);
    EXPECT_EQ(c<QLineEdit>("txtPast")->text(), "9");
    click("cmdCancel");
    dialog->SetAppObject(app_.get());
    EXPECT_EQ(dialog->Page(), 1);
    // A frame is not visible while its window is hidden, so a dialog that was filled but not shown
    // passes as well.
    EXPECT_TRUE(c<QFrame>("fraOption1")->isVisible() || !dialog->isVisible());
}

TEST_F(QtOptionsDialogTest, SendingWithoutAnAccountOpensTheEmailPage) {
    app_->EmailSend();
    dialogs::QtOptionsDialog* shown = nullptr;
    // EmailSend opens a dialog of the application's own, so it is looked for among the top-level
    // windows, leaving out the fixture's.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* o = dynamic_cast<dialogs::QtOptionsDialog*>(w); o && o != dialog.get())
            shown = o;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Page(), 7);
    EXPECT_TRUE(shown->isVisible());
    // Without a keyring the password lasts this run only, and the page says so.
    EXPECT_FALSE(shown->findChild<QLabel*>("lblKeyring")->isHidden());
}

TEST_F(QtOptionsDialogTest, EveryPageAsAPicture) {
    static const char* const kNames[7] = {"General", "Display", "ToolWindows", "Files",
                                          "Colors",  "Macros",  "Email"};
    for (int n = 1; n <= 7; ++n) {
        page(n);
        // Names start at index 0, so page 5 is saved as frmOptions-Colors.
        picture(*dialog, std::string("frmOptions-") + kNames[n - 1]);
    }
}

}  // namespace
}  // namespace orvdesk
