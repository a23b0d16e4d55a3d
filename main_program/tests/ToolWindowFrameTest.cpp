/*
 * Checks how a tool window is docked, floated, closed and placed, using a small tool with one text
 * field in a real main window and MDI area. ShowTool puts the tool in a sub-window of the area,
 * and SetFloating moves it out to a window of its own and back. Placed() gives whichever widget
 * carries the position at the time, so the tests read geometry through it. Stored places are in
 * twips and widget geometry is in pixels, hence the conversions by TwipsPerPixelX and
 * TwipsPerPixelY.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>

#include <zemtra/ZemtraSettings.h>

#include "WindowFixture.h"
#include "windows/analysis/ToolWindowFrame.h"

namespace orvdesk::testing {
namespace {

// The four doubles are left, top, width and height as shares of the area's client size: here the
// left 70 percent of the width and the bottom 30 percent of the height.
const ToolWindowTraits kTraits{orvdAppWindowGraph,
                           "frmGraph",
                           "Graph",
                           307,
                           "",
                           QSize(200, 167),
                           std::array<double, 4>{0.0, 0.7, 0.7, 0.3},
                           true,
                           true,
                           std::nullopt};

// The tests create it on the stack with the area as parent, so it must be destroyed before the
// area: a parent still holding it would delete it too. Locals of a test body end before the
// fixture's members do.
class TestTool : public ToolWindow<ToolForm> {
  public:
    explicit TestTool(QWidget* parent, const ToolWindowTraits& spec = kTraits)
        : ToolWindow<ToolForm>(spec, parent) {
        auto* layout = new QVBoxLayout(this);
        // The layout makes the tool the parent of the field, which is then deleted with it.
        layout->addWidget(field);
    }
    QLineEdit* field = new QLineEdit;
};

class ToolWindowFrameTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The main window takes ownership of the area here, so the fixture never deletes it.
        main.setCentralWidget(area);
        main.resize(1000, 800);
        main.show();
        app();
    }
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
};

TEST_F(ToolWindowFrameTest, DocksInTheMdiAreaAtItsDefaultPlaceAndFloatsOwnedByTheMainWindow) {
    TestTool tool(area);
    tool.SetAppObject(&app());
    tool.ShowTool();
    ASSERT_TRUE(tool.Loaded());
    auto* sub = qobject_cast<QMdiSubWindow*>(tool.Placed());
    ASSERT_TRUE(sub);
    EXPECT_EQ(area->subWindowList(), QList<QMdiSubWindow*>{sub});
    EXPECT_EQ(sub->windowTitle(), "Level Graph");
    const QSize client = area->viewport()->size();
    EXPECT_EQ(sub->geometry(), QRect(0, qRound(0.7 * client.height()), qRound(0.7 * client.width()),
                                     qRound(0.3 * client.height())));

    // Kept for the comparison after docking again. That check asks the area for its sub-window
    // anew and does not rely on the earlier pointer.
    const QRect docked = sub->geometry();
    tool.SetFloating(true);
    EXPECT_TRUE(tool.isWindow());
    EXPECT_TRUE(tool.windowFlags() & Qt::Tool);
    EXPECT_EQ(tool.parentWidget(), &main);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(tool.isVisible());
    EXPECT_EQ(tool.Placed(), &tool);

    tool.SetFloating(false);
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList().front()->widget(), &tool);
    EXPECT_EQ(tool.Placed()->geometry(), docked);
}

TEST_F(ToolWindowFrameTest, ClosedByHandStoresItsPlaceAndIsNotShownAtTheNextStart) {
    // Set beforehand, so that the false read after the close shows that closing cleared it.
    app().AppWindows().Item(orvdAppWindowGraph).SetVisibleFlag(true);
    {
        TestTool tool(area);
        tool.SetAppObject(&app());
        tool.ShowTool();
        // The default place starts at left 0, so this stores a left of 300 twips. At 15 twips to
        // the pixel the second tool would come up at x = 20.
        tool.Move(tool.Left() + 300, tool.Top(), tool.Width(), tool.Height());
        tool.Placed()->close();
        EXPECT_FALSE(tool.Loaded());
        EXPECT_FALSE(app().AppWindows().Item(orvdAppWindowGraph).Visible());
    }
    TestTool again(area);
    again.SetAppObject(&app());
    again.ShowTool();
    EXPECT_EQ(again.Placed()->x(), qRound(300 / ui_.TwipsPerPixelX()));
}

TEST_F(ToolWindowFrameTest, TypingWithoutABranchWindowStaysInTheTool) {
    TestTool tool(area);
    tool.SetAppObject(&app());
    tool.ShowTool();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // Sent straight to the field, so the result does not depend on which window has the keyboard
    // focus.
    QApplication::sendEvent(tool.field, &press);
    EXPECT_EQ(tool.field->text(), "a");
}

TEST_F(ToolWindowFrameTest, FirstShowingPlacesEachWindowAtItsShareOfTheClientArea) {
    struct Case {
        orvdAppWindowEnum window;
        const char* stem;
        std::array<double, 4> place;
    } cases[] = {
        {orvdAppWindowOverview, "Overview", {0.0, 0.0, 0.2, 0.7}},  // down the left fifth
        {orvdAppWindowResults, "Results", {0.2, 0.0, 0.6, 0.25}},   // across the top quarter
        {orvdAppWindowGraph, "Graph", {0.0, 0.7, 0.7, 0.3}},        // along the bottom
        {orvdAppWindowInfo, "Info", {0.7, 0.6, 0.3, 0.4}},          // the lower right corner
    };
    const QSize client = area->viewport()->size();
    // Each tool is gone at the end of its pass, so the next one is placed in an empty area. With a
    // client width of 1000, Results starts at x = 200 and is 600 wide.
    for (const auto& c : cases) {
        ToolWindowTraits spec = kTraits;
        spec.window = c.window;
        spec.stem = c.stem;
        spec.defaultPlace = c.place;
        TestTool tool(area, spec);
        tool.SetAppObject(&app());
        tool.ShowTool();
        const auto& p = c.place;
        // Twips both ways: a pixel may be lost to rounding.
        EXPECT_NEAR(tool.Placed()->x(), p[0] * client.width(), 1) << c.stem;
        EXPECT_NEAR(tool.Placed()->y(), p[1] * client.height(), 1) << c.stem;
        EXPECT_NEAR(tool.Placed()->width(), p[2] * client.width(), 1) << c.stem;
        EXPECT_NEAR(tool.Placed()->height(), p[3] * client.height(), 1) << c.stem;
    }
}

// A place stored partly past the area's edges is moved in whole; one wholly outside it, from a
// larger screen, says nothing of where the window belongs: it takes its default place.
TEST_F(ToolWindowFrameTest, StoredPlaceOffTheAreaComesBackWhollyInside) {
    const QSize client = area->viewport()->size();
    const float tppX = ui_.TwipsPerPixelX();
    const float tppY = ui_.TwipsPerPixelY();
    const QRect defaultPlace(0, qRound(0.7 * client.height()), qRound(0.7 * client.width()),
                             qRound(0.3 * client.height()));
    // The first case leaves 100 by 50 pixels of a 300 by 200 window inside, so it moves 200 left
    // and 150 up and keeps its size. The second lies wholly outside and takes the size of the
    // default place too, not the stored one.
    const struct {
        const char* name;
        std::int32_t left, top;
        QRect expected;
    } cases[] = {
        {"partly past the right and bottom edges", qRound((client.width() - 100) * tppX),
         qRound((client.height() - 50) * tppY),
         QRect(client.width() - 300, client.height() - 200, 300, 200)},
        {"far past them, on a larger screen", 300000, 200000, defaultPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All four values are written in each pass, so nothing the previous tool may have stored
        // carries over into the next case.
        settings_->WriteNumber(1, "GraphLeft", c.left);
        settings_->WriteNumber(1, "GraphTop", c.top);
        settings_->WriteNumber(1, "GraphWidth", qRound(300 * tppX));
        settings_->WriteNumber(1, "GraphHeight", qRound(200 * tppY));
        TestTool tool(area);
        tool.SetAppObject(&app());
        tool.ShowTool();
        // Twips both ways: a pixel may be lost to rounding.
        const QRect place = tool.Placed()->geometry();
        EXPECT_NEAR(place.x(), c.expected.x(), 1);
        EXPECT_NEAR(place.y(), c.expected.y(), 1);
        EXPECT_NEAR(place.width(), c.expected.width(), 1);
        EXPECT_NEAR(place.height(), c.expected.height(), 1);
        tool.Unload();
    }
}

}  // namespace
}  // namespace orvdesk::testing
