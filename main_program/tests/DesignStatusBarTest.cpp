// The main window's status bar: texts, the mode panel and the percentage bar.
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "shell/Options.h"
#include "shell/Startup.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"

#include <QAction>

namespace orvdesk {
namespace {

// Both colours are compared with whole pixels, alpha included; qRgb sets full alpha. A blended
// pixel at the edge of a letter counts as neither.
const QRgb kBlue = qRgb(0, 0, 128);
const QRgb kWhite = qRgb(255, 255, 255);

// The share of dark blue pixels in a column of the picture.
double blueShare(const QImage& image, int x) {
    // Each matching pixel adds 1, so a fully blue column gives exactly 1.0 and one without blue
    // exactly 0.0, which lets the tests compare for equality. `x` must lie within the picture.
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        blue += image.pixel(x, y) == kBlue;
    return static_cast<double>(blue) / image.height();
}

TEST(DesignStatusBarTest, TheBarIsDrawnByThePercentage) {
    const QImage half = DesignStatusBar::DrawProgress(50);
    // Left of the label the bar covers everything, right of it nothing.
    EXPECT_EQ(blueShare(half, 2), 1.0);
    EXPECT_EQ(blueShare(half, DesignStatusBar::kProgressWidth - 3), 0.0);
    // The label is white where the bar covers it and dark blue beyond.
    bool whiteInside = false, blueOutside = false;
    // The half bar is taken to end at x = 75. One white pixel left of that and one blue pixel
    // right of it are enough, since the bar itself supplies neither there.
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 50; x < 75; ++x)
            whiteInside |= half.pixel(x, y) == kWhite;
        for (int x = 75; x < 100; ++x)
            blueOutside |= half.pixel(x, y) == kBlue;
    }
    EXPECT_TRUE(whiteInside);
    EXPECT_TRUE(blueOutside);
    // Percentages outside 0 to 100 are held to the range: 140 draws the full bar and -5 none.
    const QImage full = DesignStatusBar::DrawProgress(140);
    EXPECT_EQ(blueShare(full, DesignStatusBar::kProgressWidth - 3), 1.0);
    const QImage negative = DesignStatusBar::DrawProgress(-5);
    EXPECT_EQ(blueShare(negative, 2), 0.0);
    ASSERT_TRUE(
        half.scaled(half.size() * 4)
            .save(QString::fromStdString(testing::WindowFixture::picture("progress-50").string())));
}

TEST(DesignStatusBarTest, PercentsRedrawOnlyWhenTheyChange) {
    QWidget owner;
    DesignStatusBar bar(&owner);
    bar.StatusPercent(0);
    // A new bar starts with 0 as its last percentage, so passing 0 draws nothing and the picture
    // is still null.
    EXPECT_TRUE(bar.ProgressPicture().isNull()) << "0 equals the remembered 0";
    bar.StatusPercent(100);
    const QImage drawn = bar.ProgressPicture();
    bar.StatusPercent(100);
    // Copies of a QImage share their cache key while the data is untouched, so an equal key shows
    // that the second 100 did not draw again.
    EXPECT_EQ(bar.ProgressPicture().cacheKey(), drawn.cacheKey());
    // A new run after a finished one shows the old picture until another value arrives.
    bar.StatusProgressVisible(false);
    bar.StatusProgressVisible(true);
    EXPECT_EQ(bar.LastPercent(), 100);
}

TEST(DesignStatusBarTest, TextsAndModes) {
    QWidget owner;
    DesignStatusBar bar(&owner);
    // An empty text brings up the help hint with two leading blanks; other texts get one.
    bar.StatusText("");
    EXPECT_EQ(bar.Panel("Message")->text(), "  Press [F1] for Help");
    bar.StatusText("Loading Project...");
    EXPECT_EQ(bar.Panel("Message")->text(), " Loading Project...");
    bar.InsertModeDisplay(true);
    EXPECT_EQ(bar.Panel("Insert")->text(), "INS");
    EXPECT_EQ(bar.Panel("Insert")->frameShadow(), QFrame::Raised);
    bar.InsertModeDisplay(false);
    EXPECT_EQ(bar.Panel("Insert")->text(), "OVR");
    EXPECT_EQ(bar.Panel("Insert")->frameShadow(), QFrame::Sunken);
    // A hide without a show changes nothing.
    bool asked = false;
    // The callback tells the bar whether the user wants it shown. Here it also records that it was
    // called, and a hide with no show before it must not get that far.
    bar.SetShownByUser([&] { return asked = true; });
    bar.StatusProgressVisible(false);
    EXPECT_FALSE(asked);
}

// A client may set megabytes of status text: the bar shows its first line, cut at a screen's
// width, and never lays out the rest.
TEST(DesignStatusBarTest, ATextShowsItsFirstLineNoWiderThanTheScreen) {
    QWidget owner;
    DesignStatusBar bar(&owner);
    QLabel& message = *bar.Panel("Message");
    bar.StatusText("Recalculating\nsecond line\r\nthird");
    EXPECT_EQ(message.text(), " Recalculating");
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    // A narrow and a wide letter, so that a cut after a fixed number of characters would not do
    // for both: the width has to be measured in the panel's font.
    for (const char letter : {'x', 'W'}) {
        bar.StatusText(std::string(10 * 1024 * 1024, letter) + "\nsecond line");
        // At least two letters must survive the cut; a lone ellipsis would satisfy the two checks
        // below.
        EXPECT_TRUE(message.text().startsWith(QString(" ") + letter + letter));
        EXPECT_TRUE(message.text().endsWith(QChar(0x2026))) << "the text goes on";
        EXPECT_LE(QFontMetrics(message.font()).horizontalAdvance(message.text()), screen);
    }
    // ShownLine by itself adds no leading blank; that comes from StatusText.
    const QString shown = DesignStatusBar::ShownLine("Ready", message.font(), screen);
    EXPECT_EQ(shown, "Ready") << "a short text is shown as it is";
}

class DesignStatusBarWindowTest : public testing::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
        // Both settings are written before shown() brings the main window up, so that they are in
        // place when it appears.
        settings_->WriteNumber(1, "Tip of the Day", 0);
        settings_->WriteNumber(1, "Program Startup", 1);
    }
    void TearDown() override {
        // The order matters: the splash window and the application go while the configuration
        // folder is still set, and the base fixture is taken down last.
        SplashWindow::UnloadSplash();
        app_.reset();
        ::unsetenv("ORVANE_CONFIG_DIR");
        WindowFixture::TearDown();
    }
    // Brings up the main window and lets it settle. Options that decide how it first looks, such
    // as the status bar or insert mode, are set before this call.
    QtMainWindow& shown() {
        app().SetVisible(true);
        QApplication::processEvents();
        return *dynamic_cast<QtMainWindow*>(app().MainForm());
    }
};

TEST_F(DesignStatusBarWindowTest, ProgressShowsTheBarAlsoWhenSwitchedOff) {
    app().Options().SetStatusbar(false);
    QtMainWindow& window = shown();
    DesignStatusBar& bar = window.StatusBar1();
    EXPECT_FALSE(bar.isVisible());
    window.StatusProgressVisible(true);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.Panel("Message")->width(), DesignStatusBar::kMessageWidthWithProgress);
    // isVisibleTo asks for the panel's own state, apart from whether the bar is shown. At the end
    // of the test the bar is hidden, where isVisible would be false whatever the panel's state.
    EXPECT_TRUE(bar.Panel("Progress")->isVisibleTo(&bar));
    window.StatusPercent(50);
    ASSERT_TRUE(bar.grab().save(QString::fromStdString(picture("statusbar-progress-50").string())));
    window.StatusProgressVisible(false);
    // With the progress over, the user's option decides again, and it is off.
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(bar.Panel("Progress")->isVisibleTo(&bar));
}

TEST_F(DesignStatusBarWindowTest, AClickOnTheModePanelFlipsInsertModeAndItsCheck) {
    app().Options().SetInsertMode(true);
    QtMainWindow& window = shown();
    QLabel* mode = window.StatusBar1().Panel("Insert");
    EXPECT_EQ(mode->text(), "INS");
    // The event is a button release, despite the variable's name: the mode flips when the button
    // comes up. sendEvent delivers it directly, so the results can be checked without running the
    // event loop.
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mode, &press);
    EXPECT_FALSE(app().Options().InsertMode());
    EXPECT_EQ(mode->text(), "OVR");
    // The mode shows in three places, the option, the panel and the menu's check mark, and one
    // click has to change them together.
    EXPECT_FALSE(window.Bars().Action("Options Menu", "Insert Mode")->isChecked());
}

}  // namespace
}  // namespace orvdesk
