// The palette on a real X server with a window manager: focus, keys and activation take the
// paths they take on a user's desktop.
#include <gtest/gtest.h>

#include <QTest>

#include "PaletteFixture.h"

namespace welmar {
namespace {

class PaletteOnXTest : public testing_support::PaletteFixture {
  protected:
    void SetUp() override {
        PaletteFixture::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
};

TEST_F(PaletteOnXTest, OpeningThePaletteLeavesTheToolbarActiveAndKeysReachIt) {
    host->OpenPalette(3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(surface));
    QTest::qWait(100);
    // Had the popup taken the activation, the toolbar's own change would have closed it.
    EXPECT_TRUE(Palette().IsShown());
    EXPECT_TRUE(surface->isVisible());

    host->MouseMove(QPoint(60, 80));  // cell (2, 3)
    QTest::keyClick(surface, Qt::Key_Down);
    EXPECT_EQ(Palette().CurrentRow(), 4);
    QTest::keyClick(surface, Qt::Key_Return);
    EXPECT_FALSE(Palette().IsShown());
    EXPECT_EQ(sent, std::vector<std::string>{"ORV_AGMeas"});
}

TEST_F(PaletteOnXTest, ActivatingAnotherWindowClosesThePalette) {
    host->OpenPalette(5);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(surface));
    QWidget other;
    other.setGeometry(600, 300, 200, 120);
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Palette().IsShown(); }, 30000));
    EXPECT_FALSE(surface->isVisible());
    EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace welmar
