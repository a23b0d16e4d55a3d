/*
 * Pins down how the in-memory desktop behaves, so that other tests can build on it: window order,
 * message watching, menus, timers, scripted automation objects and finding windows by position.
 * Each test makes its own desktop, fills it with windows, menus, programs or objects, acts on it
 * and reads the state back. Nothing waits in real time, as the clock moves when a test calls
 * Advance or Pause.
 */
#include <gtest/gtest.h>

#include <automation/Error.h>

#include "platform/FakePlatform.h"

namespace welmar {
namespace {

TEST(FakePlatformTest, ChildrenListInZOrderAndActivationBringsTheTopLevelWindowToTheFront) {
    FakePlatform desktop;
    const WindowHandle first = desktop.AddWindow(0, "First");
    const WindowHandle second = desktop.AddWindow(0, "Second");
    const WindowHandle inner = desktop.AddWindow(second, "Inner");

    // A new top-level window goes behind the existing ones, so the first one added is still in
    // front.
    EXPECT_EQ(desktop.FirstChild(desktop.DesktopWindow()), first);
    EXPECT_EQ(desktop.NextSibling(first), second);
    EXPECT_EQ(desktop.NextSibling(second), 0);
    EXPECT_EQ(desktop.Parent(inner), second);
    EXPECT_EQ(desktop.Parent(second), 0);
    EXPECT_GT(second, 0xFFFFFFFFll);  // handles do not fit in 32 bits

    // Activating a child makes the child itself the foreground window but raises the top-level
    // window that holds it, which turns the order first, second into second, first.
    EXPECT_TRUE(desktop.ActivateWindow(inner));
    EXPECT_EQ(desktop.Foreground(), inner);
    EXPECT_EQ(desktop.FirstChild(desktop.DesktopWindow()), second);

    // Takes the children along, so the inner handle becomes invalid as well. Activating a
    // destroyed window answers false and doesn't raise.
    desktop.DestroyWindow(second);
    EXPECT_FALSE(desktop.IsWindow(inner));
    EXPECT_FALSE(desktop.ActivateWindow(second));
}

TEST(FakePlatformTest, WatchersSeeMessagesFirstAndASwallowedMessageNeverArrives) {
    FakePlatform desktop;
    const WindowHandle window = desktop.AddWindow(0, "CAD");
    std::vector<std::uint32_t> seen;
    const WatchId watch = desktop.WatchMessages(window, [&](const WindowMessage& m) {
        seen.push_back(m.message);
        // Swallows commands only, so that the two deliveries below take different paths.
        return m.message == WM_COMMAND;
    });

    // The result tells whether a watcher swallowed the message, not whether the window got it.
    EXPECT_TRUE(desktop.Deliver(window, WM_COMMAND, 8193));
    EXPECT_FALSE(desktop.Deliver(window, WM_CLOSE));
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{WM_COMMAND, WM_CLOSE}));
    // The watcher saw both messages, but only the close got past it to the window.
    ASSERT_EQ(desktop.Received(window).size(), 1u);
    EXPECT_EQ(desktop.Received(window)[0].message, WM_CLOSE);

    desktop.StopWatching(watch);
    // The same command that was swallowed before now goes through, and the watcher's count stays
    // at 2.
    EXPECT_FALSE(desktop.Deliver(window, WM_COMMAND, 8193));
    EXPECT_EQ(seen.size(), 2u);
}

TEST(FakePlatformTest, MenusAnswerByPositionAndByCommand) {
    FakePlatform desktop;
    const WindowHandle window = desktop.AddWindow(0, "CAD");
    const MenuHandle bar = desktop.AddMenuBar(window);
    const MenuHandle file = desktop.CreatePopupMenu();
    desktop.AppendMenu(file, MF_STRING, 100, "&Open");
    // With MF_POPUP the third argument is the handle of the submenu, where a plain item has its
    // command number.
    desktop.AppendMenu(bar, MF_POPUP, file, "&File");
    // Inserting at position 0 moves "&File" to position 1, where the checks below look for it.
    desktop.InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP, desktop.CreatePopupMenu(), "Orvane");

    EXPECT_EQ(desktop.GetMenu(window), bar);
    EXPECT_EQ(desktop.GetMenuItemCount(bar), 2);
    EXPECT_EQ(desktop.GetMenuString(bar, 1, MF_BYPOSITION), "&File");
    EXPECT_EQ(desktop.GetSubMenu(bar, 1), file);
    // State 0 is an item that is neither disabled nor checked, so it must not be mistaken for a
    // missing one, which gives -1.
    EXPECT_EQ(desktop.GetMenuState(file, 100, MF_BYCOMMAND), 0);
    EXPECT_EQ(desktop.GetMenuState(file, 101, MF_BYCOMMAND), -1);
    // Closes the gap: "&File" moves back from position 1 to 0.
    EXPECT_TRUE(desktop.DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_EQ(desktop.GetMenuString(bar, 0, MF_BYPOSITION), "&File");
}

TEST(FakePlatformTest, TimersFireInOrderOfTheirTimeAndAStartedProgramShowsItsWindowOnSchedule) {
    FakePlatform desktop;
    // Times are taken relative to this reading, so the test doesn't depend on where the clock
    // starts.
    const std::int64_t start = desktop.NowMilliseconds();
    std::vector<std::pair<std::string, std::int64_t>> fired;
    // Started before the 200 ms timer on purpose: firing must follow the due time, not the order
    // of starting.
    desktop.StartTimer(500, [&] { fired.emplace_back("late", desktop.NowMilliseconds() - start); });
    desktop.StartTimer(200,
                       [&] { fired.emplace_back("early", desktop.NowMilliseconds() - start); });
    const TimerId stopped = desktop.StartTimer(300, [&] { fired.emplace_back("stopped", 0); });
    desktop.StopTimer(stopped);

    desktop.AddProgram("/opt/cad/acadlt.exe", 1500, {"AutoCAD LT - [Drawing1]", "AfxFrame"});
    // Starting succeeds at once, though the window appears only 1500 ms later; an unknown path
    // gives 0.
    EXPECT_NE(desktop.StartProgram("/opt/cad/acadlt.exe"), 0);
    EXPECT_EQ(desktop.StartProgram("/opt/cad/unknown.exe"), 0);

    desktop.Advance(1000);
    using Fired = std::vector<std::pair<std::string, std::int64_t>>;
    // Each callback reads the clock at its own due time, 200 and 500, and not at the 1000 the
    // clock is moved to. Both appear once, so a timer doesn't repeat.
    EXPECT_EQ(fired, (Fired{{"early", 200}, {"late", 500}}));
    EXPECT_EQ(desktop.FirstChild(desktop.DesktopWindow()), 0);
    // Pausing moves the same clock: 1000 + 500 reaches 1500, and the window is there exactly when
    // it falls due.
    desktop.Pause(500);
    const WindowHandle cad = desktop.FirstChild(desktop.DesktopWindow());
    ASSERT_NE(cad, 0);
    EXPECT_EQ(desktop.WindowText(cad), "AutoCAD LT - [Drawing1]");
}

TEST(FakePlatformTest, ScriptedObjectsAreFoundActiveOrCreatedAndRecordEveryAccess) {
    FakePlatform desktop;
    // With nothing running the lookup gives null, while creating an unregistered program raises.
    EXPECT_EQ(desktop.GetActiveObject("AutoCAD.Application"), nullptr);
    EXPECT_THROW(desktop.CreateObject("Icad.Application"), automation::Error);

    auto app = std::make_shared<ScriptedObject>();
    app->SetProperty("Caption", "AutoCAD - [Drawing.dwg]");
    app->SetMethod("Add", [](const AutomationObject::Arguments& a) { return a.at(0); });
    // The factory hands out the object the test already holds, so its recorded calls can be read
    // afterwards.
    desktop.AddCreatableObject("AutoCAD.Application", [app] { return app; });

    auto created = desktop.CreateObject("autocad.application");
    // A created object counts as active from then on, and the program name matches in any letter
    // case.
    EXPECT_EQ(desktop.GetActiveObject("AutoCAD.Application"), created);
    created->Set("Visible", true);
    EXPECT_EQ(created->Get("caption"), automation::Variant("AutoCAD - [Drawing.dwg]"));
    EXPECT_EQ(created->Call("Add", {"Layer1"}), automation::Variant("Layer1"));
    EXPECT_THROW(created->Call("Quit"), automation::Error);
    // Names are recorded as the caller wrote them, hence the small "caption", and the call that
    // raised is listed too.
    EXPECT_EQ(app->Calls(),
              (std::vector<std::string>{"Set Visible", "Get caption", "Call Add", "Call Quit"}));
}

TEST(FakePlatformTest, WindowFromPointFindsTheDeepestWindowUnderThePoint) {
    FakePlatform desktop;
    FakePlatform::WindowSpec frame{"CAD", "Frame", 0, 0, 100, 100, 400, 300};
    const WindowHandle cad = desktop.AddWindow(0, frame);
    // Placed in screen coordinates, not relative to the frame: it covers x from 120 to 320 and y
    // from 150 to 250.
    FakePlatform::WindowSpec view{"", "View", 0x50000000, 0xE900, 120, 150, 200, 100};
    const WindowHandle drawing = desktop.AddWindow(cad, view);

    EXPECT_EQ(desktop.WindowFromPoint(130, 160), drawing);
    // Inside the frame, which starts at 100, but short of the view, which starts at x 120.
    EXPECT_EQ(desktop.WindowFromPoint(110, 110), cad);
    // A point outside every window gives the desktop window and not 0.
    EXPECT_EQ(desktop.WindowFromPoint(5, 5), desktop.DesktopWindow());
    EXPECT_EQ(desktop.ChildId(drawing), 0xE900);
}

}  // namespace
}  // namespace welmar
