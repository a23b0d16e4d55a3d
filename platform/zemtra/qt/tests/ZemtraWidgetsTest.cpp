/*
 * Checks the window helpers and the number validator on real Qt widgets that are never shown.
 * Placements go through a settings object on a path in a temporary folder, and a table runs each
 * text through a permissive and a strict validator.
 */
#include <zemtra/ZemtraSettings.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

namespace zemtra {
namespace {

TEST(ZemtraWidgetsTest, WindowPlacementSurvivesARestart) {
    QTemporaryDir folder;
    ZemtraSettings settings((folder.path() + "/settings.ini").toStdString());
    {
        // This window is destroyed before the next one exists, so the size can only travel through
        // the settings.
        QWidget window;
        window.setGeometry(40, 50, 320, 240);
        ZemtraWidgets::SaveFormPosition(settings, 9, &window);
    }
    QWidget again;
    again.setGeometry(0, 0, 100, 100);
    ZemtraWidgets::RestoreFormPosition(settings, 9, &again);
    // Only the size is compared, because restoring may move a window whose centre lies on no
    // screen.
    EXPECT_EQ(again.geometry().size(), QSize(320, 240));

    QWidget untouched;
    untouched.setGeometry(5, 6, 70, 80);
    // Section 4 was never saved; only section 9 was.
    ZemtraWidgets::RestoreFormPosition(settings, 4, &untouched);
    EXPECT_EQ(untouched.geometry(), QRect(5, 6, 70, 80)) << "nothing stored, nothing changes";
}

TEST(ZemtraWidgetsTest, NumericValidatorTakesOnlyNumbers) {
    const NumericKeyValidator decimal(true, true);
    const NumericKeyValidator whole(false, false);
    const struct {
        const char* text;
        bool decimalOk;
        bool wholeOk;
    } cases[] = {
        {"123", true, true},  {"-1.5", true, false}, {"1,5", true, false}, {"1.5.2", false, false},
        {"1-", false, false}, {"12a", false, false}, {"", true, true},
    };
    for (const auto& tc : cases) {
        // validate takes non-const references, so text and position must be variables.
        QString text = tc.text;
        int position = 0;
        EXPECT_EQ(decimal.validate(text, position) == QValidator::Acceptable, tc.decimalOk)
            << tc.text;
        EXPECT_EQ(whole.validate(text, position) == QValidator::Acceptable, tc.wholeOk) << tc.text;
    }
}

TEST(ZemtraWidgetsTest, TopmostSetsTheStayOnTopHint) {
    // Stays hidden throughout, so only the flag is checked, not the showing again.
    QWidget window;
    ZemtraWidgets::SetTopmost(&window, true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ZemtraWidgets::SetTopmost(&window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace zemtra
