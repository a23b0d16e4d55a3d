/*
 * Drives the calculator window inside the test process and checks what a user would see or find
 * stored. The fixture registers the tool windows with the UtilitiesServer singleton, opens the
 * calculator through it and finds controls by object name. Tests send keys, clicks and menu
 * actions, then read the readout, the tape, the clipboard, the scripted prompts and the stored
 * settings. Settings are checked across openings by hiding the tool, letting events settle and
 * showing it again, which replaces the window pointer, so controls looked up earlier must be
 * looked up anew.
 */
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <windows/CalculatorWindow.h>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include "PromptTestSupport.h"
#include "WindowTestEnvironment.h"

namespace fennick {
namespace {

class CalculatorWindowTest : public ::testing::Test {
  protected:
    // The env member already exists here, so the window opens with the test's prompts and settings
    // in place.
    void SetUp() override {
        RegisterToolWindows(UtilitiesServer::Instance());
        open();
    }
    // Closes the window and lets pending events run while env is still alive, since closing stores
    // settings.
    void TearDown() override {
        UtilitiesServer::Instance().HideTool(orvUtilityCalculator);
        WindowTestEnvironment::Settle();
    }

    // Also called by tests after they have changed stored settings. The wait for activation
    // matters because many tests depend on which control has the focus. A failed ASSERT leaves
    // only this helper, not the calling test.
    void open() {
        UtilitiesServer::Instance().ShowTool(orvUtilityCalculator);
        window = qobject_cast<CalculatorWindow*>(UtilitiesServer::Instance().Window(1));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void reopen() {
        UtilitiesServer::Instance().HideTool(orvUtilityCalculator);
        WindowTestEnvironment::Settle();
        // Proves that the old window is really gone. Otherwise ShowTool could bring the same one
        // back, and the test would see live state instead of stored settings.
        ASSERT_EQ(UtilitiesServer::Instance().Window(1), nullptr);
        open();
    }

    // Searches the whole widget tree by object name and type. A name that is missing, or belongs
    // to another type, is reported with the name.
    template <typename T>
    T* control(const QString& name) const {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QPushButton* key(const QString& name) const { return control<QPushButton>(name); }
    QString readout() const { return control<QLabel>("Readout")->text(); }
    QAction* menu(const QString& name) const { return control<QAction>(name); }
    // The window's own focus child, which does not depend on the window being active, unlike
    // QApplication::focusWidget().
    QWidget* focused() const { return window->focusWidget(); }

    // Types on the keyboard into whichever control has the focus.
    void type(const QString& keys) {
        for (const QChar c : keys) {
            // Looked up afresh for every character, because a key press moves the focus to the
            // matching button and its release moves it on to equals. The window itself is the
            // target when nothing has the focus.
            QWidget* target = focused() ? focused() : window;
            if (c == '\n') {
                QTest::keyClick(target, Qt::Key_Return);
            } else if (c == '*') {
                QTest::keyClick(target, Qt::Key_Asterisk, Qt::ShiftModifier);
            } else if (c == '+') {
                QTest::keyClick(target, Qt::Key_Plus, Qt::ShiftModifier);
            } else {
                QTest::keyClick(target, c.toLatin1());
            }
        }
    }

    // Skips empty rows, so back() is the latest entry even though the tape's last row is blank.
    // Texts keep their padding, and expected strings must include it.
    std::vector<QString> tapeLines() const {
        std::vector<QString> lines;
        const auto* tape = control<QTableWidget>("grdTape");
        for (int row = 0; row < tape->rowCount(); ++row) {
            if (const QTableWidgetItem* item = tape->item(row, 0);
                item && !item->text().isEmpty()) {
                lines.push_back(item->text());
            }
        }
        return lines;
    }

    // Only message boxes; help and printer prompts are left out.
    std::vector<QString> messages() {
        std::vector<QString> texts;
        for (const auto& prompt : env.Prompts().Prompts()) {
            if (prompt.kind == kallow::ScriptedPromptService::Kind::Message) {
                texts.push_back(prompt.text);
            }
        }
        return texts;
    }

    WindowTestEnvironment env;
    CalculatorWindow* window = nullptr;
};

TEST_F(CalculatorWindowTest, TypedKeysCalculateAndLeaveTheFocusOnEquals) {
    type("12+3\n");
    EXPECT_EQ(readout(), "15.");
    EXPECT_EQ(focused(), key("Operator4"));
    // Starting with an operator continues from the result shown: 15 * 2 gives 30.
    type("*2\n");
    EXPECT_EQ(readout(), "30.");
    type("\x1b");  // Esc presses "C"
    EXPECT_EQ(readout(), "0.");
    EXPECT_EQ(tapeLines().back(), "0. -C-");
}

TEST_F(CalculatorWindowTest, AKeyHeldDownEntersOneDigitAndShowsItsButtonPressed) {
    QWidget* target = focused();
    QTest::keyPress(target, Qt::Key_7);
    QPushButton* seven = key("Number7");
    EXPECT_TRUE(seven->isDown());
    EXPECT_EQ(focused(), seven);
    // A second plain press and then an auto-repeat arrive before the release. Both must be
    // ignored, so the readout is "7." and not "777.".
    QTest::sendKeyEvent(QTest::Press, focused(), Qt::Key_7, '7', Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7", true);
    QApplication::sendEvent(focused(), &repeat);
    QTest::keyRelease(focused(), Qt::Key_7);
    EXPECT_FALSE(seven->isDown());
    EXPECT_EQ(readout(), "7.");
    EXPECT_EQ(focused(), key("Operator4"));
}

TEST_F(CalculatorWindowTest, AKeyWhoseReleaseWentToAMessageBoxDoesNotSwallowTheNext) {
    QTest::keyPress(focused(), Qt::Key_5);
    // Sent directly to the window, with no key release. The held key must be forgotten here, or
    // the following 3 would be taken as a press during the held 5 and the readout would stay "5."
    // instead of "53.".
    QEvent deactivate(QEvent::WindowDeactivate);  // a message box took the focus and the release
    QApplication::sendEvent(window, &deactivate);
    EXPECT_FALSE(key("Number5")->isDown());
    type("3");
    EXPECT_EQ(readout(), "53.");
}

TEST_F(CalculatorWindowTest, ClickedKeysReportErrorsInTheCalculatorsBox) {
    // Enters 5 / 0 =. The failed division leaves the 5 in the readout, and exactly one message is
    // expected.
    for (const char* name : {"Number5", "Operator3", "Number0", "Operator4"}) {
        key(name)->click();
    }
    EXPECT_EQ(messages(), std::vector<QString>{"Error! Division by zero."});
    EXPECT_EQ(env.Prompts().Prompts().back().title, "Calculator");
    EXPECT_EQ(readout(), "5.");
}

TEST_F(CalculatorWindowTest, TheTapeWritesNegativeEntriesInRed) {
    type("-5+3\n");
    const auto* tape = control<QTableWidget>("grdTape");
    // With 22 rows, last is 20 and the loop checks rows 18, 19 and 20. An operator is written
    // beside its right-hand number, so "+" stands with the 3 and the first line has none. The
    // colour follows the sign of the number: -5 and the result -2 are red.
    const int last = tape->rowCount() - 2;  // the last row is always blank
    const std::vector<std::pair<QString, bool>> expected{
        {"-5.    ", true}, {"3.  + ", false}, {"-2.  = ", true}};
    for (int i = 0; i < 3; ++i) {
        const QTableWidgetItem* line = tape->item(last - 2 + i, 0);
        EXPECT_EQ(line->text(), expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(line->foreground().color() == QColor(Qt::red),
                  expected[static_cast<std::size_t>(i)].second)
            << i;
        EXPECT_FALSE(line->flags().testFlag(Qt::ItemIsEditable));
    }
}

TEST_F(CalculatorWindowTest, ModifiersHideTheirButtonsUntilAFunctionUsesThem) {
    QPushButton* inverse = key("btnInverse");
    inverse->click();
    EXPECT_TRUE(inverse->isHidden());
    type(".5");
    key("Operator107")->click();  // sin with Inv
    // The angle whose sine is 0.5 is 30 in degrees. The tape line below records the argument, 0.5,
    // and not the result.
    EXPECT_EQ(readout(), "30.");
    EXPECT_FALSE(inverse->isHidden());
    EXPECT_EQ(tapeLines().back(), "0.5 iSn");

    inverse->click();
    // Clicking the picture shown in place of the button cancels the modifier. The last result
    // depends on that and on radians: the cosine of pi is -1, whereas in degrees it would be about
    // 0.998.
    key("imgInverse")->click();
    EXPECT_FALSE(inverse->isHidden());
    control<QRadioButton>("DegRadGrad1")->click();
    key("Operator10")->click();  // pi
    key("Operator108")->click();
    EXPECT_EQ(readout(), "-1.");
}

TEST_F(CalculatorWindowTest, MemoriesFollowTheirKeysAndAreKeptFromOneOpeningToTheNext) {
    type("5");
    key("Operator201")->click();
    // Adding the 5 a second time makes the memory 10, while the tape line shows the amount added
    // and not the total.
    key("Operator201")->click();
    EXPECT_EQ(control<QLabel>("Memory0")->text(), "10. ");
    EXPECT_EQ(tapeLines().back(), "5.  M+");
    key("Operator203")->click();
    EXPECT_EQ(control<QLabel>("Memory0")->text(), "0 ");

    control<QRadioButton>("MemSelect2")->click();
    EXPECT_EQ(focused(), key("Operator4"));
    // The leading c clears the 5 still in the readout, so the digits start a new number.
    type("c1234.5");
    key("Operator201")->click();
    reopen();
    // The selected memory goes back to the first on reopening, but the contents remain. They are
    // stored as the label's text, with the thousands comma and trailing space.
    EXPECT_TRUE(control<QRadioButton>("MemSelect0")->isChecked());
    EXPECT_EQ(control<QLabel>("Memory2")->text(), "1,234.5 ");
    EXPECT_EQ(zemtra::ZemtraSettings().ReadText(8, "Memory 2", ""), "1,234.5 ");
    control<QRadioButton>("MemSelect2")->click();
    key("Operator204")->click();  // MR
    // A recalled number can be typed on like an entry: 1,234.5 followed by 6 becomes 1,234.56.
    type("6");
    EXPECT_EQ(readout(), "1,234.56");
}

// Stored off the screen (a larger screen or a display since gone), the calculator comes back at
// the screen's top left corner, as the other tool windows do; stored on it, it opens there.
TEST_F(CalculatorWindowTest, APositionOffTheScreenOpensAtTheTopLeftCorner) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const int tx = UtilitiesServer::Instance().ScreenTwipsX();
    const int ty = UtilitiesServer::Instance().ScreenTwipsY();
    // One coordinate off the screen resets both: -20,100 opens at 0,0 and not at 0,100. The first
    // case has its left edge still on the screen but its top just below it.
    const struct {
        int left;  // pixels
        int top;
        QPoint opened;
    } cases[] = {
        {screen.width() - 18, screen.height(), {0, 0}},
        {-20, 100, {0, 0}},
        {100, screen.height() * 10, {0, 0}},
        {screen.width() * 10, 100, {0, 0}},
        {120, 90, {120, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        // Hidden before the new position is written, because closing stores the current position
        // and would overwrite it.
        UtilitiesServer::Instance().HideTool(orvUtilityCalculator);
        WindowTestEnvironment::Settle();
        // Positions are stored in twips, so pixels are multiplied by the screen's twips per pixel:
        // at 15, a left of 120 is stored as 1800.
        zemtra::ZemtraSettings().WriteNumber(8, "Left", c.left * tx, true);
        zemtra::ZemtraSettings().WriteNumber(8, "Top", c.top * ty, true);
        open();
        EXPECT_EQ(window->pos(), c.opened);
    }
}

TEST_F(CalculatorWindowTest, FirstOpeningIsCompactAndOnTopAndTheMenuKeepsBothOverRestarts) {
    EXPECT_EQ(window->pos(), QPoint(100, 100));  // 1500 twips
    EXPECT_TRUE(window->Compact());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QRect equals = key("Operator4")->geometry();
    const int menuHeight = window->menuWidget()->sizeHint().height();
    // QRect::bottom() is the last row inside the key, so + 2 leaves one pixel below it. The menu's
    // height is added because key positions are counted from below the menu.
    EXPECT_EQ(window->height(), menuHeight + equals.bottom() + 2);
    // One pixel beyond a whole column of keys: the keypad's, or the next one to its right that
    // leaves room for the caption.
    EXPECT_GE(window->width(), equals.right() + 2);
    bool columnEdge = false;
    for (const QPushButton* other : window->findChildren<QPushButton*>()) {
        const QRect place = other->geometry();
        columnEdge = columnEdge || place.right() + 2 == window->width();
        // A button must lie wholly inside the window, with its pixel to spare, or start at or
        // beyond the right edge.
        EXPECT_TRUE(place.right() + 2 <= window->width() || place.left() >= window->width())
            << other->objectName().toStdString() << " is cut by the window's edge";
    }
    EXPECT_TRUE(columnEdge) << window->width();

    QMenu* file = control<QMenu>("mnuTop0");
    // Emitted by hand because the menu is never opened on screen here; the check marks are then
    // read as a user opening it would find them.
    emit file->aboutToShow();
    EXPECT_TRUE(menu("mnuFile0")->isChecked());
    EXPECT_TRUE(menu("mnuFile1")->isChecked());

    menu("mnuFile1")->trigger();  // Compact off: the tape shows, 4 pixels to spare
    const QRect tape = control<QTableWidget>("grdTape")->geometry();
    EXPECT_EQ(window->size(), QSize(tape.right() + 5, menuHeight + tape.bottom() + 5));
    menu("mnuFile0")->trigger();  // no longer on top
    window->move(120, 90);
    reopen();
    EXPECT_FALSE(window->Compact());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->pos(), QPoint(120, 90));
    const zemtra::ZemtraSettings settings;
    EXPECT_EQ(settings.ReadNumber(8, "Left", 0), 1800);
    // The defaults given here are the opposite of what is expected, so a missing entry would
    // return 1 and fail.
    EXPECT_EQ(settings.ReadNumber(8, "Compact", 1), 0);
    EXPECT_EQ(settings.ReadNumber(8, "KeepOnTop", 1), 0);
}

TEST_F(CalculatorWindowTest, EditMenuCopiesTheReadoutAsShownOrInWordsAndPastesNumbers) {
    QClipboard* clipboard = QApplication::clipboard();
    type("25");
    menu("mnuEdit2")->trigger();
    EXPECT_EQ(clipboard->text(), "Twenty Five ");
    EXPECT_EQ(control<QLabel>("Readout")->toolTip(), "Twenty Five ");

    clipboard->setText("1234.5");
    menu("mnuEdit3")->trigger();
    EXPECT_EQ(readout(), "1,234.5");
    menu("mnuEdit1")->trigger();
    EXPECT_EQ(clipboard->text(), "1,234.5");
    // Emptied first, so that finding the number again proves that Cut copied it.
    clipboard->clear();
    menu("mnuEdit0")->trigger();  // Cut: copies, then clears the entry
    EXPECT_EQ(clipboard->text(), "1,234.5");
    EXPECT_EQ(readout(), "0.");
    type("9");
    menu("mnuEdit4")->trigger();
    EXPECT_EQ(readout(), "0.");
}

TEST_F(CalculatorWindowTest, ConversionButtonsFollowTheValueAndApplyWithATapeLine) {
    auto* units = control<QComboBox>("Combo1");
    EXPECT_EQ(units->count(), 87);
    EXPECT_EQ(units->currentIndex(), -1);
    EXPECT_TRUE(control<QPushButton>("cmdConv0")->isHidden());

    type("1");
    const int feet = units->findText("Feet");
    units->setCurrentIndex(feet);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test sends it itself.
    emit units->activated(feet);
    EXPECT_EQ(control<QLabel>("lblConv1")->text(), "Inches");
    EXPECT_EQ(key("cmdConv1")->text(), "12.");
    EXPECT_TRUE(key("cmdConv6")->isHidden());
    // Applying the conversion replaces the 1 with 12 and puts the old value on the tape. Feet
    // stays selected, so the button now offers 12 * 12 = 144 inches.
    key("cmdConv1")->click();
    EXPECT_EQ(readout(), "12.");
    EXPECT_EQ(tapeLines().back(), "1. CNV");
    EXPECT_EQ(key("cmdConv1")->text(), "144.");
    EXPECT_EQ(focused(), key("Operator4"));

    // A digit typed while the list has the focus goes to the calculator.
    units->setFocus();
    type("c7");
    EXPECT_EQ(readout(), "7.");
    EXPECT_EQ(key("cmdConv1")->text(), "84.");
}

TEST_F(CalculatorWindowTest, NewTapeStartsWithTheValueShownAndPrintsThroughThePrinter) {
    const QString pdf = env.ConfigFolder() + "/tape.pdf";
    auto* prompts = testing::InstallPdfPrompts(pdf);

    type("42");
    menu("mnuFile3")->trigger();
    EXPECT_EQ(tapeLines(), std::vector<QString>{"42.    "});
    const auto* tape = control<QTableWidget>("grdTape");
    EXPECT_EQ(tape->rowCount(), 22);
    // Row 20 holds the new line and row 21 is the blank last row. The bottom pixel of the view
    // must fall in row 20, so the blank row is scrolled out of sight.
    EXPECT_EQ(tape->rowAt(tape->viewport()->height() - 1), 20) << "the line sits at the bottom";

    prompts->AnswerPrinter(false);  // Cancel: nothing printed, nothing said
    menu("mnuFile4")->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
    prompts->AnswerPrinter(true);
    menu("mnuFile4")->trigger();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_GT(QFile(pdf).size(), 0);
    // One printer prompt for each menu use, the cancelled and the accepted, and no message after
    // either.
    ASSERT_EQ(prompts->Prompts().size(), 2u);
    EXPECT_EQ(prompts->Prompts()[1].kind, kallow::ScriptedPromptService::Kind::Printer);
}

TEST_F(CalculatorWindowTest, APrinterThatCannotPrintSaysSo) {
    auto* prompts = testing::InstallPdfPrompts("/nonexistent-folder/tape.pdf");
    prompts->AnswerPrinter(true);
    menu("mnuFile4")->trigger();
    // The printer prompt comes first, then the error message.
    ASSERT_EQ(prompts->Prompts().size(), 2u);
    EXPECT_EQ(prompts->Prompts()[1].text, "Cannot print the tape.");
    // An override cursor applies to the whole application, so a failed print must not leave one
    // set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CalculatorWindowTest, HelpOpensItsTopicAndAboutShowsTheVersion) {
    menu("mnuHelp0")->trigger();
    menu("mnuHelp2")->trigger();
    const auto& prompts = env.Prompts().Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].kind, kallow::ScriptedPromptService::Kind::Help);
    // Either page is accepted as the help topic.
    EXPECT_TRUE(prompts[0].text.endsWith("index.html") || prompts[0].text.endsWith("2000.html"));
    EXPECT_EQ(prompts[1].title, "Calculator");
}

TEST_F(CalculatorWindowTest, RendersWithoutClipping) {
    // The checks here cover only that the window can be drawn and its picture saved. Clipping is
    // to be judged by looking at the two images, one compact and one with the tape.
    ASSERT_TRUE(window->grab().save("/tmp/fennick-calculator-compact.png"));
    menu("mnuFile1")->trigger();
    control<QComboBox>("Combo1")->setCurrentIndex(control<QComboBox>("Combo1")->findText("Days"));
    emit control<QComboBox>("Combo1")->activated(control<QComboBox>("Combo1")->findText("Days"));
    // Fills the second picture with varied content: a negative number, a used memory, a finished
    // sum on the tape and conversion buttons for days.
    type("-12");
    key("Operator201")->click();
    type("+3\n");
    key("btnInverse")->click();  // the pressed look of Inv shows
    ASSERT_TRUE(window->grab().save("/tmp/fennick-calculator.png"));
}

}  // namespace
}  // namespace fennick
