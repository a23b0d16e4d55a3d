/*
 * Types coordinates into the GIS tools window as a user would and checks the great circle distance
 * it shows, its unit, its position on the screen and what it logs. Most tests work on a window the
 * fixture builds directly, without the server; the last one goes through GISTools and
 * UtilitiesServer instead. Settings carry the unit and the position from one window to the next,
 * and they are written when a window closes, so the order of close, settings access and open
 * decides what a test proves.
 */
#include <GISTools.h>
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <windows/CoordinateBox.h>
#include <windows/GISToolsWindow.h>

#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>

#include "WindowTestFolder.h"

namespace fennick {
namespace {

class GISToolsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { open(); }

    // The new window is built before the old one is destroyed, so it reads the settings as they
    // stand at this moment. A test that wants the old window's values kept has to close it first,
    // as reopen() does.
    void open() { window_ = std::make_unique<GISToolsWindow>(); }
    void reopen() {
        window_->close();
        open();
    }
    CoordinateBox* coordinate(int index) {
        return window_->findChild<CoordinateBox*>(QString("uorvCoord%1").arg(index));
    }
    // The user typing decimal degrees into one of the four coordinates.
    void enter(int index, const QString& degrees) {
        // Selecting the old text makes the first key replace it. The keys arrive one at a time, so
        // the window also sees each unfinished text on the way, such as "-" and "-7" before "-75".
        QLineEdit* box = coordinate(index)->findChild<QLineEdit*>("txtDec");
        box->selectAll();
        QTest::keyClicks(box, degrees);
    }
    // Even indexes are latitudes and odd ones longitudes: 0 and 1 make the first point, 2 and 3
    // the second.
    void points(const QString& lat1, const QString& lon1, const QString& lat2,
                const QString& lon2) {
        enter(0, lat1);
        enter(1, lon1);
        enter(2, lat2);
        enter(3, lon2);
    }
    QComboBox* units() { return window_->findChild<QComboBox*>("cboUnits"); }
    QString distance() { return window_->findChild<QLabel*>("lblDistance")->text(); }
    void click(const char* button) { window_->findChild<QPushButton*>(button)->click(); }
    static zemtra::ZemtraSettings settings() { return zemtra::ZemtraSettings(); }

    // Declared before window_, so it is destroyed after it and is still there while the window
    // goes away.
    testing::WindowTestFolder folder_;
    std::unique_ptr<GISToolsWindow> window_;
};

TEST_F(GISToolsWindowTest, TheDistanceFollowsEveryEditOfAPointAndEveryUnit) {
    struct Case {
        const char* lat1;
        const char* lon1;
        const char* lat2;
        const char* lon2;
        int unit;
        const char* shown;
    };
    // Half way round the globe is pi times the radius of the unit: pi x 6378 = 20037.0779 km, pi x
    // 3444 = 10819.6451 Nm and pi x 3963 = 12450.1317 mi. A quarter, 90 degrees, is half of that.
    // The shown text ends in a blank after the unit.
    const Case cases[] = {
        {"40", "-75", "51.5", "0", 0, "5700.4907 km "}, {"0", "0", "0", "180", 0, "20037.0779 km "},
        {"0", "0", "0", "180", 1, "10819.6451 Nm "},    {"0", "0", "0", "180", 2, "12450.1317 mi "},
        {"0", "0", "0", "90", 0, "10018.5390 km "},     {"0", "0", "0", "0", 1, "0.0000 Nm "},
    };
    // One window serves all the cases, so each starts from the points of the one before, and the
    // last key typed has to bring the distance up to date.
    for (const Case& c : cases) {
        units()->setCurrentIndex(c.unit);
        points(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_EQ(distance(), c.shown) << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2;
    }
}

TEST_F(GISToolsWindowTest, ChangingTheUnitRescalesTheDistance) {
    points("0", "0", "0", "180");
    EXPECT_EQ(distance(), "20037.0779 km ");
    units()->setCurrentIndex(1);
    EXPECT_EQ(distance(), "10819.6451 Nm ") << "20037.0779 x 3444 / 6378";
}

TEST_F(GISToolsWindowTest, ClearSetsEveryCoordinateToZero) {
    points("40", "-75", "51.5", "0");
    click("cmdAction1");
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(coordinate(index)->Value(), 0.0) << index;
    }
    EXPECT_EQ(distance(), "0.0000 km ");
}

TEST_F(GISToolsWindowTest, LongitudesShowEastOrWest) {
    enter(1, "-75");
    enter(0, "-40");
    EXPECT_EQ(coordinate(1)->findChild<QLabel*>("lblNSWE")->text(), "W");
    EXPECT_EQ(coordinate(0)->findChild<QLabel*>("lblNSWE")->text(), "S");
}

TEST_F(GISToolsWindowTest, OnlyTheDistanceTabIsLeft) {
    auto* tabs = window_->findChild<QTabWidget*>("TabStrip1");
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Great Circle Distance");
    for (const char* frame : {"fraSun", "fraTime"}) {
        // For a child widget isHidden() tells that it was hidden itself; isVisible() would also be
        // false just because the window was not shown.
        EXPECT_TRUE(window_->findChild<QFrame*>(frame)->isHidden()) << frame;
        EXPECT_FALSE(window_->findChild<QFrame*>(frame)->isEnabled()) << frame;
    }
    EXPECT_EQ(window_->windowTitle(), "GIS Tools");
}

TEST_F(GISToolsWindowTest, AUnitTypedIntoTheListSelectsNoneAndIsStoredAsMinusOne) {
    points("0", "0", "0", "90");
    units()->lineEdit()->selectAll();
    QTest::keyClicks(units()->lineEdit(), "Furlongs");
    EXPECT_EQ(distance(), "10018.5390 km ") << "typing calculates nothing";
    enter(3, "180");
    // With no unit selected the next edit does calculate, but gives zero and an empty unit name,
    // which leaves two blanks at the end.
    EXPECT_EQ(distance(), "0.0000  ");
    window_->close();
    // The default of 99 differs from -1, so the test fails if nothing was stored.
    EXPECT_EQ(settings().ReadNumber(12, "Units", 99), -1);
    open();
    EXPECT_EQ(units()->currentIndex(), -1);
    EXPECT_EQ(distance(), "0.0 ") << "nothing calculated before the first edit";
}

TEST_F(GISToolsWindowTest, TheUnitAndPositionAreKeptForTheNextOpening) {
    units()->setCurrentIndex(2);
    window_->move(200, 100);
    reopen();
    EXPECT_EQ(units()->currentIndex(), 2);
    // Positions are stored at 15 units to the pixel: 200 x 15 = 3000.
    EXPECT_EQ(settings().ReadNumber(12, "Left", 0), 3000);
    EXPECT_EQ(window_->pos(), QPoint(200, 100));
    EXPECT_EQ(coordinate(0)->Value(), 0.0) << "coordinates are not stored";
}

TEST_F(GISToolsWindowTest, APositionOffTheScreenOpensAtTheTopLeftCorner) {
    // In pixels these are 0, -20 and 100000. Top is a valid 1500 / 15 = 100 each time and still is
    // not used: a left edge that is refused, 0 included, drops the whole position.
    for (const int left : {0, -300, 15 * 100000}) {
        settings().WriteNumber(12, "Left", left);
        settings().WriteNumber(12, "Top", 1500);
        open();
        EXPECT_EQ(window_->pos(), QPoint(0, 0)) << left;
    }
    settings().WriteNumber(12, "Units", 7);
    open();
    EXPECT_EQ(units()->currentIndex(), -1) << "an index that names no entry";
}

// A distance is never shown for points that are not the ones on the screen: while a coordinate
// cannot be read, typed as decimal degrees or as degrees, it reads as unknown.
TEST_F(GISToolsWindowTest, ANonNumberInAPointMarksTheDistanceUnknownUntilItIsANumberAgain) {
    points("0", "0", "0", "90");
    enter(2, "north");
    EXPECT_EQ(distance(), "??? km ");
    enter(2, "0");
    EXPECT_EQ(distance(), "10018.5390 km ");

    QLineEdit* degree = coordinate(3)->findChild<QLineEdit*>("txtDegree");
    degree->selectAll();
    // One degree past the limit of a longitude. The error passes from the degree box to the
    // decimal box and from there to the distance.
    QTest::keyClicks(degree, "181");
    EXPECT_EQ(coordinate(3)->findChild<QLineEdit*>("txtDec")->text(), "???");
    EXPECT_EQ(distance(), "??? km ");
    units()->setCurrentIndex(1);
    EXPECT_EQ(distance(), "??? Nm ") << "a new unit does not bring back the old distance";
    degree->selectAll();
    QTest::keyClicks(degree, "90");
    // pi x 3444 / 2 = 5409.8225: the quarter circle again, now in the unit chosen while the
    // distance was unknown.
    EXPECT_EQ(distance(), "5409.8225 Nm ");
    const auto sources = folder_.LoggedSources();
    EXPECT_NE(std::find(sources.begin(), sources.end(), "Fennicks.frmGIS.uorvCoord_Change"),
              sources.end());
    EXPECT_NE(std::find(sources.begin(), sources.end(), "Fennicks.frmGIS.GC_Recalc"),
              sources.end());
}

// The texts on the way to a number ("-", "-0,") are no error: typing logs nothing, and the
// degree boxes follow without "???".
TEST_F(GISToolsWindowTest, TypingANegativeNumberLogsNothingOnTheWay) {
    points("0", "0", "0", "90");
    for (const char* typed : {"-0,5", "-.25", "-12.5"}) {
        enter(0, typed);
        // The message is built only when the check fails, that is when the list has an entry, so
        // index 0 exists there.
        EXPECT_TRUE(folder_.LoggedSources().empty()) << typed << ": " << folder_.LoggedSources()[0];
    }
    EXPECT_DOUBLE_EQ(coordinate(0)->Value(), -12.5);
    EXPECT_EQ(coordinate(0)->findChild<QLineEdit*>("txtDegree")->text(), "-12");
    coordinate(0)->findChild<QLineEdit*>("txtDegree")->clear();
    // The 30 minutes left from -12.5 stay in their box and take the sign of the degrees, so -4
    // degrees 30 minutes becomes -4.5 and not -3.5.
    QTest::keyClicks(coordinate(0)->findChild<QLineEdit*>("txtDegree"), "-4");
    EXPECT_EQ(coordinate(0)->findChild<QLineEdit*>("txtDec")->text(), "-4.500000");
    EXPECT_TRUE(folder_.LoggedSources().empty());
}

TEST_F(GISToolsWindowTest, GISToolsShowsTheDistanceToolAndQuitClosesIt) {
    auto& server = UtilitiesServer::Instance();
    RegisterToolWindows(server);
    GISTools().Show();
    auto* window = qobject_cast<GISToolsWindow*>(server.Window(UtilitiesServer::kDistanceTool));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->grab().save("/tmp/frmGIS.png");
    GISTools().Quit();
    // Deferred deletions wait for an event loop, which this test does not run, so they are carried
    // out here before the server is asked for the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(server.Window(UtilitiesServer::kDistanceTool), nullptr);
}

}  // namespace
}  // namespace fennick
