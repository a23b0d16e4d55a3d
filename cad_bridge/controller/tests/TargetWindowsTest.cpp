/*
 * Checks which windows of the CAD program the toolbar's subclassing control watches. The list
 * follows the driver's action windows with each command until a window is picked by hand; from
 * then on the driver no longer changes it. The last test covers WindowSpy, which describes the
 * window under the pointer. The fixture adds its windows to a fake desktop and starts the
 * controller attached to the CAD program.
 */
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "controller/TargetWindows.h"
#include "controller/WindowSpy.h"

namespace welmar {
namespace {

using testing_support::ControllerFixture;

class TargetWindowsTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        view = desktop.AddWindow(cadWindow, "Drawing1.dxf", "CadHostView");
        other = desktop.AddWindow(cadWindow, "Other", "CadHostView");
        // The windows have to exist and be listed before StartAttached, which starts the
        // controller with them.
        actionWindows = {view, commandLine};
        StartAttached();
    }
    // Handles in the control's own order, which the tests compare as well.
    std::vector<WindowHandle> Watched() {
        SubClass& control = ui.toolbar->SubClassControl();
        std::vector<WindowHandle> list;
        for (std::int32_t i = 0; i < control.TargetCount(); ++i)
            list.push_back(control.TargetWindowItem(i));
        return list;
    }
    WindowHandle view = 0, other = 0;
};

TEST_F(TargetWindowsTest, CommandsFollowTheDriversActionWindows) {
    CadController& cad = *tools->Cad();
    cad.SendCommand("ORV_BaseHse", nullptr);
    cad.SendCommand("ORV_BaseHse", nullptr);
    EXPECT_EQ(Watched(), (std::vector<WindowHandle>{view, commandLine}));
    // The second command finds the same windows and must not watch them twice.
    EXPECT_EQ(desktop.WatcherCount(view), 1);

    driver->actionWindows = {other, commandLine};
    cad.SendCommand("ORV_BaseHse", nullptr);
    // The view is dropped, the command line keeps its watcher, and the new window is added at the
    // end, hence this order.
    EXPECT_EQ(Watched(), (std::vector<WindowHandle>{commandLine, other}));
    EXPECT_EQ(desktop.WatcherCount(view), 0);
    EXPECT_EQ(desktop.WatcherCount(commandLine), 1);
}

TEST_F(TargetWindowsTest, PickedWindowSwitchesToHandKeptListForGood) {
    CadController& cad = *tools->Cad();
    cad.SendCommand("ORV_BaseHse", nullptr);
    cad.DoConfigSubclass(other);
    cad.DoConfigSubclass(other);  // listed already
    EXPECT_TRUE(cad.ManualTargets());
    // An empty list from the driver would clear the watched windows if the hand-kept mode did not
    // hold.
    driver->actionWindows = {};
    cad.SendCommand("ORV_BaseHse", nullptr);
    EXPECT_EQ(Watched(), (std::vector<WindowHandle>{view, commandLine, other}));

    events.clear();
    cad.ShowConfigSubclass();
    char expected[200];
    std::snprintf(
        expected, sizeof expected,
        "Tell Welmar: Active target window handles: \r\n%llX\r\n%llX\r\n%llX\r\n (no icon)",
        static_cast<unsigned long long>(view), static_cast<unsigned long long>(commandLine),
        static_cast<unsigned long long>(other));
    EXPECT_EQ(events, (std::vector<std::string>{expected}));
}

TEST_F(TargetWindowsTest, PointerOverNoWindowStillSwitchesToHandKeptMode) {
    tools->Cad()->DoConfigSubclass(0);
    EXPECT_TRUE(tools->Cad()->ManualTargets());
    // Handle 0 is not added, and no command has filled the list before.
    EXPECT_TRUE(Watched().empty());
}

TEST_F(TargetWindowsTest, ConfigWordOpensThePicker) {
    tools->Cad()->SendCommand("#Config", nullptr);
    EXPECT_TRUE(HasEvent("WindowSpy"));
    // Opening the picker changes nothing yet; the mode switches when DoConfigSubclass receives the
    // picked window.
    EXPECT_FALSE(tools->Cad()->ManualTargets());
}

TEST(WindowSpyTest, DescriptionIsRebuiltOnlyWhenThePointerReachesAnotherWindow) {
    FakePlatform desktop;
    const WindowHandle frame = desktop.AddWindow(
        0, {"AutoCAD LT - [a.dxf]", "CadHostFrame", 0x14CF0000, 0, 0, 0, 800, 600});
    const WindowHandle view =
        desktop.AddWindow(frame, {"a.dxf", "CadHostView", 0x50000000, 0xE900, 10, 10, 300, 300});
    WindowSpy spy(desktop);
    EXPECT_TRUE(spy.Tick(50, 50));
    EXPECT_EQ(spy.SelectedHWnd(), view);
    // The pointer moved from (50, 50) to (60, 70) but is still over the view, so there is nothing
    // to rebuild.
    EXPECT_FALSE(spy.Tick(60, 70));
    char expected[600];
    // The ID 0xE900 is shown as FFFFE900: its 16 bits are extended with the sign.
    std::snprintf(
        expected, sizeof expected,
        "Window Handle:  %llX\r\nWindow Text:  a.dxf\r\nWindow Class Name:  CadHostView\r\n"
        "Window Style:  50000000\r\nWindow ID Number:  FFFFE900\r\n"
        "Parent Window Handle:  %llX\r\nParent Window Text:  AutoCAD LT - [a.dxf]\r\n"
        "Parent Window Class Name:  CadHostFrame\r\n",
        static_cast<unsigned long long>(view), static_cast<unsigned long long>(frame));
    EXPECT_EQ(spy.Description(), expected);

    // (500, 500) lies outside the view but inside the frame. The frame has no parent, so its ID
    // and the parent fields read "N/A".
    EXPECT_TRUE(spy.Tick(500, 500));
    EXPECT_EQ(spy.SelectedHWnd(), frame);
    EXPECT_NE(
        spy.Description().find("Window ID Number:  N/A\r\nParent Window Handle:  N/A\r\n"
                               "Parent Window Text:  N/A\r\nParent Window Class Name:  N/A\r\n"),
        std::string::npos);
}

}  // namespace
}  // namespace welmar
