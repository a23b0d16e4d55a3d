/*
 * Drives one coordinate control through its named child boxes, by simulated keys, property writes,
 * a focus event and pastes, and checks the text that results. Degrees, minutes and seconds on one
 * side and the decimal box on the other each refill the other side, and the hemisphere letter
 * follows the sign. gtest builds a new fixture for each test, so no typed text carries over.
 */
#include <windows/CoordinateBox.h>

#include <automation/Error.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace fennick {
namespace {

class CoordinateBoxTest : public ::testing::Test {
  protected:
    // Returns null for a name with no matching child, and the helpers below dereference the result
    // unchecked.
    QLineEdit* box(const char* name) { return control_.findChild<QLineEdit*>(name); }
    QString text(const char* name) { return box(name)->text(); }
    QString letter() { return control_.findChild<QLabel*>("lblNSWE")->text(); }
    // The user replacing a box's text key by key.
    void type(const char* name, const QString& keys) {
        // With the old text selected, the first key replaces it instead of adding to it.
        box(name)->selectAll();
        QTest::keyClicks(box(name), keys);
    }

    CoordinateBox control_;
};

TEST_F(CoordinateBoxTest, DegreesMinutesAndSecondsFillTheDecimalBox) {
    QSignalSpy changes(&control_, &CoordinateBox::Change);
    type("txtDegree", "45");
    type("txtMinute", "30");
    type("txtSecond", "36");
    // 45 + 30/60 + 36/3600 = 45.51. On the way the value passes 4, 45, 45.05, 45.5 and 45.500833,
    // which makes six changes.
    EXPECT_EQ(text("txtDec"), "45.510000");
    EXPECT_EQ(control_.Value(), 45.51);
    // One Change for each key that changed the decimal text on the way.
    EXPECT_EQ(changes.count(), 6);
    EXPECT_EQ(letter(), "N");
}

TEST_F(CoordinateBoxTest, TheDegreeSignGivesTheHemisphereOfLatitudeOrLongitude) {
    type("txtDegree", "-45");
    type("txtMinute", "30");
    // The minus covers the minutes too: -(45 + 30/60), not -45 + 0.5.
    EXPECT_EQ(text("txtDec"), "-45.500000");
    EXPECT_EQ(letter(), "S");
    control_.SetMeridian(2);
    EXPECT_EQ(letter(), "W");
}

TEST_F(CoordinateBoxTest, TheDecimalBoxFillsDegreesMinutesAndSeconds) {
    type("txtDec", "12.5");
    EXPECT_EQ(text("txtDegree"), "12");
    EXPECT_EQ(text("txtMinute"), "30");
    EXPECT_EQ(text("txtSecond"), "0");
    type("txtDec", "-0.5");
    // The degree box can't hold the sign of -0.5, so only the decimal text and the letter still
    // carry it.
    EXPECT_EQ(text("txtDegree"), "0");
    EXPECT_EQ(text("txtMinute"), "30");
    EXPECT_EQ(text("txtDec"), "-0.5") << "the typed text stays as typed";
    EXPECT_EQ(letter(), "S");
}

TEST_F(CoordinateBoxTest, AnAngleOutOfRangeShowsQuestionMarksUntilCorrected) {
    type("txtDegree", "181");
    EXPECT_EQ(text("txtDec"), "???");
    type("txtDegree", "179");
    EXPECT_EQ(text("txtDec"), "179.000000");
    type("txtDec", "99999");
    EXPECT_EQ(text("txtDegree"), "???");
    EXPECT_EQ(text("txtMinute"), "???") << "a program's text is never cut to the typing limit";
}

TEST_F(CoordinateBoxTest, PropertyWritesOutOfRangeRaise380AndChangeNothing) {
    control_.SetValue(180);
    EXPECT_EQ(text("txtDec"), "180.000000");
    // The range is open below and closed above: 180 was accepted, -180 is refused.
    for (const double value : {-180.0, 180.5}) {
        try {
            control_.SetValue(value);
            ADD_FAILURE() << value;
        } catch (const automation::Error& error) {
            EXPECT_EQ(error.Number(), 380u);
        }
    }
    EXPECT_EQ(text("txtDec"), "180.000000");
    // -180 passes as a degree by itself; the combined angle is what falls out of range, so the
    // decimal box shows it and nothing is thrown.
    control_.SetDegree(-180);
    EXPECT_EQ(text("txtDec"), "???");
    EXPECT_THROW(control_.SetMinute(60), automation::Error);
}

TEST_F(CoordinateBoxTest, TypingStopsAtEachBoxsLengthAndFocusSelectsTheWholeText) {
    box("txtDegree")->clear();
    QTest::keyClicks(box("txtDegree"), "-1234");
    // The minus counts towards the four characters, leaving room for three digits.
    EXPECT_EQ(text("txtDegree"), "-123");
    box("txtMinute")->clear();
    QTest::keyClicks(box("txtMinute"), "123");
    EXPECT_EQ(text("txtMinute"), "12");

    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box("txtDec"), &focus);
    EXPECT_EQ(box("txtDec")->selectedText(), text("txtDec"));
}

// A paste keeps to the box's length like typing, by the key and by the box's own menu.
TEST_F(CoordinateBoxTest, APasteKeepsToTheBoxsLength) {
    control_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control_));
    QApplication::clipboard()->setText("12345\n");
    box("txtDegree")->selectAll();
    QTest::keyClick(box("txtDegree"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text("txtDegree"), "1234");

    box("txtMinute")->clear();
    // Queued before the menu opens, because the text is checked straight after sendEvent: the
    // paste has to happen while that call is still handling the menu.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* paste = menu->findChild<QAction*>("edit-paste");
        ASSERT_NE(paste, nullptr) << "no Paste in the box's menu";
        paste->trigger();
        menu->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2),
                           box("txtMinute")->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box("txtMinute"), &menu);
    EXPECT_EQ(text("txtMinute"), "12");
}

TEST_F(CoordinateBoxTest, KeepsItsSizeWhateverTheHostAsks) {
    const QSize size = control_.size();
    // 126 by 52 pixels.
    EXPECT_EQ(size, QSize(1890 / 15, 780 / 15));
    control_.resize(400, 300);
    EXPECT_EQ(control_.size(), size);
}

}  // namespace
}  // namespace fennick
