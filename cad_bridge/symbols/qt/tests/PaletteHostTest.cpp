/*
 * Drives a palette host with surface points and key codes and checks three results: the current
 * cell of the palette, whether the popup surface is still shown, and the command codes collected
 * in the fixture's sent list. A test opens a palette by number first, since pointing, releasing
 * and keys act on the open palette. Pointing moves the current cell, and a release or Enter then
 * closes the palette and may hand on a code.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "PaletteFixture.h"
#include "symbols/qt/PaletteView.h"
#include "symbols/qt/SymbolPictures.h"

namespace welmar {
namespace {

class PaletteHostTest : public testing_support::PaletteFixture {
  protected:
    // Whether the caption strip shows any text: dark pixels inside its sunken border.
    bool StripHasText() {
        const QImage& image = surface->Image();
        // On the 206 by 196 surface this covers x 6 to 199 and y 174 to 189, which leaves the
        // strip's border out so that its dark lines do not count as text.
        const QRect inner(6, image.height() - 22, image.width() - 12, 16);
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    return true;
        return false;
    }
};

TEST_F(PaletteHostTest, OpeningDistributionShowsItsPictureBelowTheToolbarsCorner) {
    host->OpenPalette(5);

    EXPECT_TRUE(Palette().IsShown());
    EXPECT_EQ(Palette().Index(), 5);
    EXPECT_TRUE(surface->isWindow());
    EXPECT_TRUE(surface->isVisible());
    EXPECT_TRUE(surface->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(surface->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(surface->size(), QSize(206, 196));
    EXPECT_EQ(surface->pos(), window->frameGeometry().topLeft() + QPoint(35, 45));
    // Palettes count from 1 and their pictures from 90, so palette 5 shows picture 94.
    EXPECT_EQ(surface->Picture(), BridgePicture(94));
    // Columns and rows count from 1, and 0 means that no cell is current.
    EXPECT_EQ(Palette().CurrentColumn(), 0);
    EXPECT_EQ(Palette().CurrentRow(), 0);
    EXPECT_FALSE(StripHasText());

    // Pointing at a cell names it in the strip: the picture to look at.
    host->MouseMove(QPoint(125, 50));
    // Column 3 spans x 106 to 155 and row 2 spans y 38 to 70, so the point (125, 50) lies in cell
    // (3, 2).
    EXPECT_EQ(Palette().CurrentColumn(), 3);
    EXPECT_EQ(Palette().CurrentRow(), 2);
    EXPECT_TRUE(StripHasText());
    // Saving does not create folders, so the folder has to exist before the grab is written.
    QDir().mkpath(WELMAR_PICTURE_DIR);
    EXPECT_TRUE(surface->grab().save(QString(WELMAR_PICTURE_DIR) + "/palette5.png"));
}

TEST_F(PaletteHostTest, PointingMakesTheCellUnderThePointCurrent) {
    struct Case {
        QPoint point;
        int column, row;
        bool text;
    };
    host->OpenPalette(1);
    // Cells are 50 by 33 pixels, start at (4, 4) and repeat every 51 and 34 pixels. The first cell
    // therefore ends at (53, 36), and x 54 and y 37 are lines. The cases share one open palette,
    // so a point off the cells must also clear the cell and caption left by the case before.
    for (const Case& c : {
             Case{{10, 10}, 1, 1, true},    // "House 1"
             Case{{54, 10}, 0, 0, false},   // the line between columns 1 and 2
             Case{{60, 40}, 2, 2, true},    // "Church"
             Case{{10, 150}, 1, 5, false},  // an empty cell is current, its caption empty
             Case{{20, 180}, 0, 0, false},  // the caption strip below column 1
             Case{{53, 36}, 1, 1, true},    // the last pixel of the first cell
             Case{{4, 37}, 0, 0, false},    // the line between rows 1 and 2
         }) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        host->MouseMove(c.point);
        EXPECT_EQ(Palette().CurrentColumn(), c.column);
        EXPECT_EQ(Palette().CurrentRow(), c.row);
        EXPECT_EQ(StripHasText(), c.text);
    }
    EXPECT_TRUE(Palette().IsShown());
}

TEST_F(PaletteHostTest, ReleasesCloseThePaletteAndHandOnTheColumnsCode) {
    struct Case {
        const char* what;
        bool press;
        QPoint point;
        std::vector<std::string> sent;
    };
    // A release within a column's width hands on one entry even where no symbol lies under it,
    // while one beside the columns hands on none. A press outside closes the palette without
    // handing on anything.
    for (const Case& c : {
             Case{"a cell", false, {60, 40}, {"ORV_BaseChch"}},
             Case{"an empty cell", false, {10, 150}, {""}},
             Case{"the strip below column 1", false, {20, 180}, {""}},
             Case{"straight above column 2", false, {70, -20}, {""}},
             Case{"beside every column", false, {-10, 40}, {}},
             Case{"a press outside", true, {300, 40}, {}},
         }) {
        SCOPED_TRACE(c.what);
        // The host appends to one list for the whole test, so each case starts by emptying it.
        sent.clear();
        host->OpenPalette(1);
        if (c.press)
            host->MouseDown(c.point);
        else
            host->MouseUp(c.point);
        EXPECT_FALSE(Palette().IsShown());
        EXPECT_FALSE(surface->isVisible());
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(PaletteHostTest, APressInsideOnlyPoints) {
    host->OpenPalette(1);
    // The press makes cell (2, 2) current but leaves the palette open; picking is left to the
    // release.
    host->MouseDown(QPoint(60, 40));
    EXPECT_TRUE(Palette().IsShown());
    EXPECT_EQ(Palette().CurrentColumn(), 2);
    EXPECT_TRUE(sent.empty());
}

TEST_F(PaletteHostTest, KeysMoveOverTheAerialPaletteAndPick) {
    constexpr int Enter = 13, Escape = 27, Left = 37, Right = 39, Down = 40, LetterA = 65;

    host->OpenPalette(3);
    host->MouseMove(QPoint(60, 80));  // cell (2, 3)
    host->KeyDown(Down);
    EXPECT_EQ(Palette().CurrentColumn(), 2);
    EXPECT_EQ(Palette().CurrentRow(), 4);
    EXPECT_EQ(Palette().Caption(2, 4), "Guy Measure");
    host->KeyDown(Enter);
    EXPECT_FALSE(Palette().IsShown());
    EXPECT_EQ(sent, std::vector<std::string>{"ORV_AGMeas"});

    sent.clear();
    host->OpenPalette(3);
    host->MouseMove(QPoint(10, 40));  // cell (1, 2)
    host->KeyDown(Left);
    // Left from column 1 runs off the grid: no cell is current any more, yet the palette stays
    // open.
    EXPECT_EQ(Palette().CurrentColumn(), 0);
    EXPECT_TRUE(Palette().IsShown());
    EXPECT_FALSE(PaletteView::PaletteKey(Palette(), LetterA).handled);
    host->KeyDown(LetterA);
    EXPECT_TRUE(Palette().IsShown());
    host->KeyDown(Escape);
    EXPECT_FALSE(Palette().IsShown());
    EXPECT_TRUE(sent.empty());

    // Right after opening no cell is current, and the arrows reach none.
    host->OpenPalette(3);
    host->KeyDown(Right);
    host->KeyDown(Down);
    EXPECT_EQ(Palette().CurrentColumn(), 0);
    EXPECT_EQ(Palette().CurrentRow(), 0);
    host->KeyDown(Enter);
    EXPECT_FALSE(Palette().IsShown());
    EXPECT_TRUE(sent.empty());
}

TEST_F(PaletteHostTest, TheSurfaceHandsItsKeysOnByTheirCodes) {
    EXPECT_EQ(PaletteView::PaletteKeyCode(Qt::Key_Return), 13);
    EXPECT_EQ(PaletteView::PaletteKeyCode(Qt::Key_Enter), 13);
    EXPECT_EQ(PaletteView::PaletteKeyCode(Qt::Key_Space), 32);
    EXPECT_EQ(PaletteView::PaletteKeyCode(Qt::Key_Escape), 27);
    EXPECT_EQ(PaletteView::PaletteKeyCode(Qt::Key_Left), 37);
    EXPECT_EQ(PaletteView::PaletteKeyCode(Qt::Key_Down), 40);

    host->OpenPalette(10);
    host->MouseMove(QPoint(10, 10));
    // Emitting the signal directly tests the link from surface to host without needing keyboard
    // focus.
    emit surface->KeyPressed(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(sent, std::vector<std::string>{"ORV_PPInsert"});
}

}  // namespace
}  // namespace welmar
