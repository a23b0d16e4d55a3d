/*
 * Checks the pictures behind the toolbar buttons and palettes pixel by pixel, then draws the tools
 * of the three bands on one sheet and saves it as an image. Picture numbers come from the button
 * row tables and the palette table, so a row or cell added there without a matching picture makes
 * a test fail.
 */
#include <gtest/gtest.h>

#include <QBitmap>
#include <QDir>
#include <QPainter>

#include "symbols/PaletteTable.h"
#include "symbols/SymbolButtonTable.h"
#include "symbols/SymbolTools.h"
#include "symbols/qt/SymbolPictures.h"

namespace welmar {
namespace {

// Keeps the tools in the order in which BuildBand hands them over, which the drawing below relies
// on for its lines and separators.
struct Strip : BandSink {
    void AppendTool(const std::string& band, const SymbolTool& tool, bool beginGroup) override {
        placed.push_back({band, tool, beginGroup});
    }
    struct Placed {
        std::string band;
        SymbolTool tool;
        bool beginGroup;
    };
    std::vector<Placed> placed;
};

TEST(SymbolPicturesTest, EveryBitmapNumberHasItsPictureWithWhiteTransparent) {
    // The button rows' pictures and those of the toolbar's own tools, 229 to 235.
    std::vector<std::int32_t> ids{229, 230, 231, 232, 233, 234, 235};
    for (const auto rows :
         {BaseRows(), StrandRows(), DesignCableRows(), DesignDataBlockRows(), DesignPowerRows()})
        for (const ButtonRow& row : rows)
            ids.push_back(row.picture);
    ASSERT_EQ(ids.size(), 7u + 119u);
    for (const std::int32_t id : ids) {
        SCOPED_TRACE(id);
        const QImage image = BridgePicture(id);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(16, 16));
        const QPixmap pixmap = ToolbarPixmap(id);
        // A pixmap without transparency has a null mask, so this must hold before the mask is
        // read.
        ASSERT_FALSE(pixmap.mask().isNull());
        // Something is drawn, and the white around it is see-through.
        const QImage mask = pixmap.mask().toImage();
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += mask.pixelIndex(x, y) == 1 ? 1 : 0;
        EXPECT_GT(opaque, 3);
        EXPECT_LT(opaque, 16 * 16);
    }
    // These numbers lie just below and just above the button pictures, which run from 110 to 236.
    EXPECT_TRUE(BridgePicture(109).isNull());
    EXPECT_TRUE(BridgePicture(237).isNull());
}

TEST(SymbolPicturesTest, PalettePicturesFollowTheCellGrid) {
    for (std::int32_t id = 90; id <= 99; ++id) {
        SCOPED_TRACE(id);
        const QImage image = BridgePicture(id);
        ASSERT_EQ(image.size(), QSize(204, 170));
        // White bands on the lines between cells, black where a cell has no symbol.
        EXPECT_EQ(image.pixel(54, 20), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(20, 37), qRgb(255, 255, 255));
        // Picture 90 belongs to the first palette, at index 0.
        const Palette& palette = Palettes()[id - 90];
        for (int r = 0; r < kPaletteRows; ++r)
            for (int c = 0; c < kPaletteColumns; ++c) {
                const QRect cell(51 * c + 4, 34 * r + 4, 50, 33);
                bool drawn = false;
                // The grid starts 4 pixels in, so the last row and column run past the picture and
                // are cut at its edge: the fourth column would reach x 206, but the picture ends
                // at 203.
                for (int y = cell.top(); y <= std::min(cell.bottom(), 169); ++y)
                    for (int x = cell.left(); x <= std::min(cell.right(), 203); ++x)
                        drawn = drawn || image.pixel(x, y) != qRgb(0, 0, 0);
                EXPECT_EQ(drawn, !palette.rows[r][c].code.empty()) << c + 1 << "," << r + 1;
            }
    }
}

// The three symbol bands as the bar shows them, twice the size, for a person to look at.
TEST(SymbolPicturesTest, TheBandsPicturesDrawnAsAStrip) {
    SymbolTools tools;
    Strip strip;
    for (const char* band : {"Base", "Strand", "Design"})
        tools.BuildBand(band, strip);
    ASSERT_EQ(strip.placed.size(), 158u);

    const int scale = 2, step = 16 * scale + 4, perLine = 28;
    QImage sheet(perLine * step + 80, 9 * step, QImage::Format_RGB32);
    sheet.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter p(&sheet);
    int line = -1, x = 0;
    std::string band;
    for (const auto& placed : strip.placed) {
        const QPixmap pixmap = SymbolToolPixmap(placed.tool);
        EXPECT_FALSE(pixmap.isNull()) << placed.tool.caption;
        // A line takes 27 tools: after them x is at least 972, and 972 + 36 + 4 exceeds 1008. The
        // bands of 32, 56 and 70 tools thus need 2, 3 and 3 lines, which fit the sheet's 9.
        if (placed.band != band || x + step + 4 > perLine * step) {
            ++line;
            x = 0;
            if (placed.band != band)
                p.drawText(QRect(0, line * step, 76, step), Qt::AlignVCenter,
                           QString::fromStdString(placed.band));
            band = placed.band;
        }
        if (placed.beginGroup && x > 0) {
            p.setPen(Qt::darkGray);
            p.drawLine(80 + x, line * step + 4, 80 + x, line * step + step - 4);
            x += 4;
        }
        p.drawPixmap(QRect(80 + x + 2, line * step + 2, 16 * scale, 16 * scale), pixmap);
        x += step;
    }
    p.end();
    QDir().mkpath(WELMAR_PICTURE_DIR);
    EXPECT_TRUE(sheet.save(QString(WELMAR_PICTURE_DIR) + "/bands.png"));
}

}  // namespace
}  // namespace welmar
