/*
 * Tests the drop-down palette on a surface and a host window: cell lookups, opening and closing,
 * the hit test, sizing, handing surfaces over and the reporting of failures. Each test drives the
 * palette through the host, through direct calls or through events sent to the window, then checks
 * its state, the Hidden signals and the log. Where a test opens a palette first, its spy is made
 * afterwards and counts only what follows.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QSignalSpy>

#include "PaletteFixture.h"
#include "symbols/qt/PaletteView.h"

namespace welmar {
namespace {

class MenuToolbarTest : public testing_support::PaletteFixture {
  protected:
    // Sends the event straight to the window, so its effects can be checked on the next line
    // without an event loop or a real change of focus.
    void Activate(QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(window.get(), &event);
    }
};

TEST_F(MenuToolbarTest, CellsAnswerTheirPalettesCaptionAndCode) {
    struct Case {
        int index, column, row;
        const char* caption;
        const char* code;
    };
    // The empty answers cover blank cells, the indexes 0 and 11 on either side of the ten
    // palettes, and the rows 0 and 6 on either side of the five rows.
    for (const Case& c : {
             Case{1, 1, 1, "House 1", "ORV_BaseHse"},
             Case{1, 2, 2, "Church", "ORV_BaseChch"},
             Case{1, 2, 4, "", ""},
             Case{1, 1, 5, "", ""},
             Case{5, 3, 2, "Directional Coupler", "ORV_DDC1"},
             Case{5, 4, 2, "Directional Coupler", "ORV_DDC2"},
             Case{9, 3, 1, "Optical Receiver", "ORV_FOptRcvr"},
             Case{9, 4, 1, "Optical Receiver", "ORV_FOptRcvr2"},
             Case{10, 1, 3, "Tower", "ORV_PTower"},
             Case{0, 1, 1, "", ""},
             Case{11, 1, 1, "", ""},
             Case{3, 1, 0, "", ""},
             Case{3, 1, 6, "", ""},
         }) {
        SCOPED_TRACE(testing::Message() << c.index << ": " << c.column << "," << c.row);
        Palette().SetIndex(c.index);
        EXPECT_EQ(Palette().Caption(c.column, c.row), c.caption);
        EXPECT_EQ(Palette().Command(c.column, c.row), c.code);
    }
    // A row outside the grid is not an error, unlike a column outside it, which the next test
    // covers.
    EXPECT_TRUE(Logged().empty());
}

TEST_F(MenuToolbarTest, AColumnOutsideTheGridIsLoggedAndAnswersNothing) {
    Palette().SetIndex(3);
    // Columns 0 and 5 lie just outside the four columns; each call logs one entry and still
    // returns an empty string.
    EXPECT_EQ(Palette().Caption(0, 1), "");
    EXPECT_EQ(Palette().Command(5, 1), "");
    // With no palette selected there is nothing to look up, so nothing fails.
    Palette().SetIndex(0);
    EXPECT_EQ(Palette().Command(5, 1), "");
    const auto logged = Logged();
    // Two entries for three calls: the one made with index 0 added none.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].source, "Welmar.DropDownToolWindow.Caption");
    EXPECT_EQ(logged[0].number, 9u);
    EXPECT_EQ(logged[1].source, "Welmar.DropDownToolWindow.Command");
}

TEST_F(MenuToolbarTest, AnyActivationChangeOfTheToolbarClosesThePaletteOnce) {
    for (const QEvent::Type type :
         {QEvent::WindowActivate, QEvent::WindowDeactivate, QEvent::ActivationChange}) {
        SCOPED_TRACE(type);
        // Opened anew in each round, because the event of the round before closed the palette and
        // ended its watch.
        host->OpenPalette(2);
        QSignalSpy hidden(&Palette(), &MenuToolbar::Hidden);
        Activate(type);
        EXPECT_FALSE(Palette().IsShown());
        EXPECT_FALSE(surface->isVisible());
        EXPECT_EQ(hidden.count(), 1);
        // The watch ended inside its own callback: later activations reach no palette.
        Activate(QEvent::WindowActivate);
        Activate(QEvent::WindowDeactivate);
        EXPECT_EQ(hidden.count(), 1);
    }
    // Other events of the window leave the palette open.
    host->OpenPalette(2);
    QEvent other(QEvent::FontChange);
    QCoreApplication::sendEvent(window.get(), &other);
    EXPECT_TRUE(Palette().IsShown());
}

TEST_F(MenuToolbarTest, InRectHoldsTheSurfaceWithoutItsRightAndBottomEdges) {
    EXPECT_FALSE(Palette().InRect(10, 10));  // not shown
    host->OpenPalette(1);
    struct Case {
        int x, y;
        bool inside;
    };
    // At 206 x 196 the last pixel inside is (205, 195); 206 and 196 are already outside.
    for (const Case& c : {Case{0, 0, true}, Case{205, 195, true}, Case{206, 10, false},
                          Case{10, 196, false}, Case{-1, 10, false}, Case{10, -1, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(Palette().InRect(c.x, c.y), c.inside);
    }
}

TEST_F(MenuToolbarTest, ResizeEndsAtTheWorkArea) {
    const QRect work = surface->screen()->availableGeometry();
    // This corner leaves 100 x 50 px of work area to its right and below, so the 206 x 196 asked
    // for next is cut to that.
    Palette().Show(work.x() + work.width() - 100, work.y() + work.height() - 50);
    Palette().Resize(206, 196);
    EXPECT_EQ(surface->size(), QSize(100, 50));

    // Shown again elsewhere without closing in between: still one palette, never closed.
    QSignalSpy hidden(&Palette(), &MenuToolbar::Hidden);
    Palette().Show(work.x() + 10, work.y() + 10);
    EXPECT_TRUE(Palette().IsShown());
    EXPECT_EQ(hidden.count(), 0);
    // From the new corner the size fits the work area and is kept whole, which shows that the
    // earlier limit came from the position.
    Palette().Resize(150, 120);
    EXPECT_EQ(surface->size(), QSize(150, 120));
    EXPECT_EQ(surface->pos(), work.topLeft() + QPoint(10, 10));
}

TEST_F(MenuToolbarTest, ASecondCreateGivesTheFirstSurfaceBackAndEndsTheWatch) {
    host->OpenPalette(4);
    auto* second = new PaletteSurface(window.get());
    QSignalSpy hidden(&Palette(), &MenuToolbar::Hidden);
    Palette().Create(second);

    EXPECT_EQ(Palette().DropDownObject(), second);
    // The first surface is a popup no longer: it is back as a hidden child of the window it came
    // from.
    EXPECT_FALSE(surface->isWindow());
    EXPECT_EQ(surface->parentWidget(), window.get());
    EXPECT_FALSE(surface->isVisible());
    // The palette closed with it, and nothing watches the toolbar any more.
    EXPECT_FALSE(Palette().IsShown());
    EXPECT_EQ(hidden.count(), 1);
    Activate(QEvent::WindowDeactivate);
    EXPECT_EQ(hidden.count(), 1);
}

TEST_F(MenuToolbarTest, DestroyWithoutCreateAndHideWhenClosedAreHarmless) {
    MenuToolbar bare;
    bare.Destroy();
    EXPECT_FALSE(bare.IsCreated());

    QSignalSpy hidden(&Palette(), &MenuToolbar::Hidden);
    Palette().Hide();
    // Hide emits its signal even when nothing was shown, so a listener can receive Hidden without
    // an opening before it.
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(Palette().IsShown());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(MenuToolbarTest, NoSurfaceLeavesThePaletteUncreated) {
    MenuToolbar palette;
    palette.Create(nullptr);
    EXPECT_FALSE(palette.IsCreated());
    // Create does not throw; it keeps the error for the caller to ask for.
    ASSERT_TRUE(palette.LastCreateError().has_value());
    EXPECT_EQ(palette.LastCreateError()->Number(), 91u);
    EXPECT_EQ(palette.LastCreateError()->Source(), "Welmar.DropDownToolWindow.Create");
    EXPECT_EQ(palette.LastCreateError()->Description(), "Invalid object passed to Create");

    PaletteSurface orphan;  // no window to go back to
    palette.Create(&orphan);
    EXPECT_FALSE(palette.IsCreated());
    EXPECT_TRUE(palette.LastCreateError().has_value());
}

TEST_F(MenuToolbarTest, ASurfaceDestroyedFirstLeavesThePaletteUncreated) {
    // Closed: the palette forgets the surface and shows nothing later.
    delete surface;
    EXPECT_FALSE(Palette().IsCreated());
    EXPECT_EQ(Palette().DropDownObject(), nullptr);
    Palette().Show(10, 10);
    EXPECT_FALSE(Palette().IsShown());
    EXPECT_EQ(Logged().back().source, "Welmar.DropDownToolWindow.Show");
    // SizePalette throws where Show only logs, because it raises an error itself when the palette
    // has no surface.
    EXPECT_THROW(PaletteView::SizePalette(Palette()), automation::Error);
    Palette().Destroy();

    // Shown: the palette closes with it and stops watching the toolbar.
    auto* second = new PaletteSurface(window.get());
    Palette().Create(second);
    host->OpenPalette(6);
    ASSERT_TRUE(Palette().IsShown());
    QSignalSpy hidden(&Palette(), &MenuToolbar::Hidden);
    delete second;
    EXPECT_FALSE(Palette().IsShown());
    EXPECT_EQ(hidden.count(), 1);
    // A watch left behind would answer this event and raise the count.
    Activate(QEvent::WindowActivate);
    EXPECT_EQ(hidden.count(), 1);
    // The hit test must also cope with the surface being gone.
    EXPECT_FALSE(Palette().InRect(0, 0));
}

TEST_F(MenuToolbarTest, APopupClosedByTheWindowSystemCountsAsClosed) {
    host->OpenPalette(7);
    QSignalSpy hidden(&Palette(), &MenuToolbar::Hidden);
    // Closes the surface directly, without going through the palette's own Hide.
    surface->close();
    EXPECT_FALSE(Palette().IsShown());
    EXPECT_EQ(hidden.count(), 1);
}

}  // namespace
}  // namespace welmar
