/*
 * Checks that a table of font settings falls back to defaults when its section holds nothing, and
 * that it survives a save and a load through a settings file. Each test builds its own store on a
 * file in its own temporary folder, so no stored value passes from one test to the other.
 */
#include <gtest/gtest.h>

#include <zemtra/ZemtraSettings.h>

#include "MapStatFixtures.h"
#include "engines/TextAttributes.h"

namespace fennick {
namespace {

TEST(TextAttributesTest, AnEmptyStoreGivesArialTenBlackAndBlue) {
    testing::TempFolder folder;
    zemtra::ZemtraSettings settings(folder / "settings.ini");
    TextAttributes table;
    // Set first so that the load has to overwrite it: a Load that skipped absent keys would leave
    // bold on.
    table.Font(0).bold = true;
    table.Load(settings, 4);
    EXPECT_EQ(table.Font(0), FontSetting());
    FontSetting blue;
    blue.color = 0xFF0000;
    EXPECT_EQ(table.Font(1), blue);
}

TEST(TextAttributesTest, SavedFontsLoadBackWithWholeSizesAndPerSection) {
    testing::TempFolder folder;
    zemtra::ZemtraSettings settings(folder / "settings.ini");
    TextAttributes table;
    table.Font(0) = {"DejaVu Sans", 9.75f, true, false, true, false, 0x0000FF};
    table.Font(1) = {"Liberation Mono", 10.5f, false, true, false, true, 0x00FF00};
    table.Save(settings, 4);
    // 9.75 and 10.5 are both stored as 10.
    EXPECT_EQ(settings.ReadNumber(4, "Size 1", 0), 10);
    EXPECT_EQ(settings.ReadNumber(4, "Size 2", 0), 10) << "halves to even";
    EXPECT_EQ(settings.ReadNumber(4, "Bold 1", 0), -1);
    EXPECT_EQ(settings.ReadNumber(4, "Font Color 2", 0), 0x00FF00);

    TextAttributes loaded;
    loaded.Load(settings, 4);
    EXPECT_EQ(loaded.Font(0), (FontSetting{"DejaVu Sans", 10, true, false, true, false, 0x0000FF}));
    EXPECT_EQ(loaded.Font(1),
              (FontSetting{"Liberation Mono", 10, false, true, false, true, 0x00FF00}));
    loaded.Load(settings, 5);
    EXPECT_EQ(loaded.Font(0), FontSetting()) << "the street list's section is its own";
}

}  // namespace
}  // namespace fennick
