/*
 * Sends window messages through a fake desktop to a SubClass that watches one main window and a
 * list of further targets. The Recorder behind it notes what arrives and decides whether a message
 * is swallowed, which Deliver reports as true.
 */
#include <gtest/gtest.h>

#include <automation/Error.h>

#include "platform/FakePlatform.h"
#include "platform/SubClass.h"

namespace welmar {
namespace {

// The message is recorded before fail is looked at, so a failing call still leaves an entry. It
// throws before nodef is set, so nothing is swallowed then.
struct Recorder : ISubclass {
    std::vector<WindowMessage> messages;
    std::uint32_t swallow = 0;
    bool fail = false;
    void WndMessageX(WindowHandle window, std::uint32_t message, std::int64_t wParam,
                     std::int64_t lParam, bool& nodef) override {
        messages.push_back({window, message, wParam, lParam});
        if (fail)
            throw automation::Error(5, "test", "failure in the handler");
        if (message == swallow)
            nodef = true;
    }
};

TEST(SubClassTest, ReportsMainAndTargetWindowsAndSwallowsWhatTheCallbackAsks) {
    FakePlatform desktop;
    const WindowHandle main = desktop.AddWindow(0, "CAD");
    const WindowHandle view = desktop.AddWindow(main, "View");
    Recorder recorder;
    recorder.swallow = WM_COMMAND;
    {
        SubClass subclass(desktop, recorder);
        subclass.SetTargetWindow(main);
        subclass.AddTargetWindow(view);
        // The main window is not in this count, and the index starts at 0, so item 1 is already
        // out of range.
        EXPECT_EQ(subclass.TargetCount(), 1);
        EXPECT_EQ(subclass.TargetWindowItem(0), view);
        EXPECT_THROW(subclass.TargetWindowItem(1), automation::Error);

        EXPECT_TRUE(desktop.Deliver(main, WM_COMMAND, 8193));
        EXPECT_FALSE(desktop.Deliver(view, WM_CHAR, 'a'));
        ASSERT_EQ(recorder.messages.size(), 2u);
        EXPECT_EQ(recorder.messages[1].window, view);
        EXPECT_EQ(recorder.messages[1].wParam, 'a');

        // A failing handler must not keep the message from the window.
        recorder.fail = true;
        EXPECT_FALSE(desktop.Deliver(main, WM_COMMAND, 8193));
        recorder.fail = false;

        subclass.RemoveTargetWindow(view);
        EXPECT_EQ(subclass.TargetCount(), 0);
        EXPECT_EQ(desktop.WatcherCount(view), 0);
    }
    // Leaving the block destroys the SubClass, which must stop watching the main window too.
    EXPECT_EQ(desktop.WatcherCount(main), 0);
}

}  // namespace
}  // namespace welmar
