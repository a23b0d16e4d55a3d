/*
 * Runs the CAD controller with a real Qt toolbar window on top of a fake desktop whose clock the
 * test moves by hand. The nested Ui creates the window when the controller asks for it and keeps a
 * plain pointer, through which the test reads the status text and clicks a tool. Messages go in
 * through desktop.Deliver, timed effects follow desktop.Advance, and driver commands are read back
 * from the fixture's call list.
 */
#include <gtest/gtest.h>

#include "controller/tests/ControllerFixture.h"
#include "toolbar/QtToolbarWindow.h"

namespace welmar {
namespace {

// The controller with the real toolbar window: the menu's help reaches the status bar through
// the toolbar's subclassing control, and closing the CAD window unloads the window.
class ToolbarWithControllerTest : public testing_support::ControllerFixture {
  protected:
    struct Ui : testing_support::RecordingUi {
        using RecordingUi::RecordingUi;
        // The caller owns the window. The pointer kept in real is borrowed, so the test reads
        // through it only before it closes the CAD window.
        std::unique_ptr<ToolbarWindow> NewToolbar() override {
            auto made = std::make_unique<QtToolbarWindow>(*desktop);
            real = made.get();
            return made;
        }
        // Stays null until RealServices sets it. NewToolbar dereferences it, so the controller has
        // to be built from RealServices.
        FakePlatform* desktop = nullptr;
        QtToolbarWindow* real = nullptr;
    };

    CadController::Services RealServices() {
        realUi.desktop = &desktop;
        CadController::Services services = Services();
        services.ui = &realUi;
        return services;
    }

    Ui realUi{desktop, events};
};

TEST_F(ToolbarWithControllerTest, MenuHelpShowsInTheStatusBarAndClosingUnloadsTheWindow) {
    tools = std::make_unique<CADTools>(RealServices());
    bool ended = false;
    tools->OnTerminate = [&] { ended = true; };
    EXPECT_FALSE(realUi.real->isVisible());
    desktop.Advance(200);
    ASSERT_TRUE(realUi.real->isVisible());
    const CadMenu& menu = tools->Cad()->Menu();
    const std::int64_t house = tools->Cad()->MenuTree()->SubMenu(1)->SubMenu(1)->MenuID();
    EXPECT_TRUE(
        desktop.Deliver(cadWindow, WM_MENUSELECT, house, desktop.GetSubMenu(menu.MenuPopup(), 0)));
    EXPECT_EQ(realUi.real->StatusText(), "Insert a house");
    // On Windows, a high word of 0xFFFF with a null menu handle reports that the menu has closed,
    // which is why the help text is expected to go.
    EXPECT_FALSE(desktop.Deliver(cadWindow, WM_MENUSELECT, 0xFFFF0000, 0));
    EXPECT_EQ(realUi.real->StatusText(), "");

    // A symbol chosen on the toolbar reaches the driver 100 ms later.
    realUi.real->ToolCodes()[QtToolbarWindow::ToolKey(1)] = "ORV_BaseHse";
    BarTool symbol;
    symbol.id = 1;
    symbol.name = "House";
    realUi.real->ToolClick(realUi.real->Bar().AddTool(*realUi.real->Bar().Band("Base"), symbol));
    desktop.Advance(100);
    EXPECT_EQ(calls.back(), "DoCommand [INSERT,ORV_BaseHse,,,];");

    desktop.Deliver(cadWindow, WM_CLOSE);
    desktop.Advance(200);
    EXPECT_TRUE(ended);
    // A watcher left behind would still be called for a window that the controller has let go.
    EXPECT_EQ(desktop.WatcherCount(cadWindow), 0);
}

}  // namespace
}  // namespace welmar
