/*
 * Checks that QtShellUi reports a positive twips-per-pixel ratio and a screen wider than one
 * pixel.
 */
#include <gtest/gtest.h>

#include "windows/shared/QtShellUi.h"

namespace orvdesk {
namespace {

TEST(QtShellUiTest, ScreenMeasuresAreInTwips) {
    QtShellUi ui;
    EXPECT_GT(ui.TwipsPerPixelX(), 0.0f);
    EXPECT_GT(ui.ScreenWidth(), ui.TwipsPerPixelX());
}

}  // namespace
}  // namespace orvdesk
