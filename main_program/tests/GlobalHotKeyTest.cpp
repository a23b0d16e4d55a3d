// The desktop-wide hot key on a real X server with a window manager (scripts/with-xvfb.sh):
// xdotool types the key as a keyboard would while a window of another program has the focus.
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "DesktopFixture.h"
#include "WindowManagerView.h"
#include "windows/frame/GlobalHotKey.h"

namespace orvdesk {
namespace {

using testing::waitFor;
using testing::waitForWindowManager;
using testing::windowManagerView;
using testing::WindowManagerView;

bool onDesktop(std::string* why) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        *why = "needs a real X server: run through scripts/with-xvfb.sh";
    else if (QStandardPaths::findExecutable("xdotool").isEmpty())
        *why = "needs xdotool (scripts/install-deps.sh installs it)";
    return why->empty();
}

void typeKeys(const QString& keys) {
    QProcess xdotool;
    xdotool.start("xdotool", QStringList{"key"} + keys.split(' '));
    ASSERT_TRUE(xdotool.waitForFinished(10'000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// The window of another program: a client of the X server of its own, with a window over the
// whole screen that takes the keyboard focus as a click on it would.
class OtherProgram {
  public:
    OtherProgram() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_) != 0)
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t background = screen->white_pixel;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0,
                          screen->width_in_pixels, screen->height_in_pixels, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                          &background);
        const char* title = "Another program";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::strlen(title)),
                            title);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~OtherProgram() { xcb_disconnect(connection_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Raised above every other window with the keyboard focus; false when the X server never
    // gave it the focus.
    bool TakeFocus() {
        if (window_ == XCB_NONE)
            return false;
        // The window manager maps the window in its own time.
        if (!waitFor([this] { return viewable(); }))
            return false;
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        return waitFor([this] { return focused(); });
    }

    // Takes Ctrl+Alt+C from the desktop, as a program with that hot key of its own would.
    void GrabCtrlAltC() {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const Owned<xcb_get_keyboard_mapping_reply_t> mapping(
            xcb_get_keyboard_mapping_reply(
                connection_,
                xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                                         static_cast<std::uint8_t>(count)),
                nullptr),
            &std::free);
        ASSERT_TRUE(mapping);
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int code = 0; code < count; ++code) {
            if (symbols[code * mapping->keysyms_per_keycode] != 'c')
                continue;
            const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
            xcb_grab_key(connection_, 1, screen->root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                         static_cast<xcb_keycode_t>(setup->min_keycode + code),
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            roundTrip(connection_);
            return;
        }
        FAIL() << "the keyboard has no key c";
    }

  private:
    // Waits until the X server has carried out every request sent so far.
    static void roundTrip(xcb_connection_t* connection) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    template <typename Reply>
    using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

    bool viewable() {
        const Owned<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window_), nullptr),
            &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    bool focused() {
        const Owned<xcb_get_input_focus_reply_t> reply(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr),
            &std::free);
        return reply && reply->focus == window_;
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_NONE;
};

void xdotoolLine(const QString& arguments) {
    QProcess run;
    run.start("xdotool", arguments.split(' '));
    ASSERT_TRUE(run.waitForFinished(10'000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
}

// Every press reaches the program while another program has the focus, also with Caps Lock or
// Num Lock on; a key it does not hold does not; let go, the key is free for other programs.
TEST(GlobalHotKeyTest, EveryPressReachesTheProgramWhateverHasTheFocusUntilItIsLetGo) {
    std::string why;
    if (!onDesktop(&why))
        GTEST_SKIP() << why;
    GlobalHotKey key;
    QSignalSpy pressed(&key, &GlobalHotKey::Activated);
    QString refused;
    ASSERT_TRUE(key.Register(QKeySequence("Ctrl+Alt+C"), &refused)) << refused.toStdString();
    OtherProgram other;
    ASSERT_TRUE(other.TakeFocus());

    struct Case {
        const char* before;  // xdotool commands around the keys: a lock key on, then off
        const char* after;
        const char* keys;
        int reaches;
    };
    const Case cases[] = {
        {"", "", "ctrl+alt+c", 1},
        {"", "", "ctrl+alt+c", 1},
        {"", "", "ctrl+alt+v", 0},
        {"", "", "ctrl+alt+c", 1},
        {"key Caps_Lock", "key Caps_Lock", "ctrl+alt+c", 1},
        {"key Num_Lock", "key Num_Lock", "ctrl+alt+c", 1},
        {"", "", "ctrl+c", 0},
        {"", "", "ctrl+alt+c", 1},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + c.keys);
        if (*c.before != '\0')
            xdotoolLine(c.before);
        typeKeys(c.keys);
        if (*c.after != '\0')
            xdotoolLine(c.after);
        expected += c.reaches;
        // A press that must not arrive would come before the next one that must.
        EXPECT_TRUE(waitFor([&] { return pressed.count() >= expected; }));
        EXPECT_EQ(pressed.count(), expected);
    }

    key.Unregister();
    EXPECT_FALSE(key.Registered());
    typeKeys("ctrl+alt+c");
    QTest::qWait(200);
    EXPECT_EQ(pressed.count(), expected);
    EXPECT_TRUE(key.Register(QKeySequence("Ctrl+Alt+C"), &refused)) << refused.toStdString();
}

// The X server keeps one grab of the key for the whole program: while two windows hold it a
// press reaches one of them once, and the one that lets go first leaves the key to the other.
TEST(GlobalHotKeyTest, TheKeyStaysWithTheProgramUntilItsLastHolderLetsGo) {
    std::string why;
    if (!onDesktop(&why))
        GTEST_SKIP() << why;
    QString refused;
    GlobalHotKey first;
    QSignalSpy firstPressed(&first, &GlobalHotKey::Activated);
    ASSERT_TRUE(first.Register(QKeySequence("Ctrl+Alt+C"), &refused)) << refused.toStdString();
    OtherProgram other;
    ASSERT_TRUE(other.TakeFocus());
    {
        GlobalHotKey second;
        QSignalSpy secondPressed(&second, &GlobalHotKey::Activated);
        ASSERT_TRUE(second.Register(QKeySequence("Ctrl+Alt+C"), &refused))
            << refused.toStdString();
        typeKeys("ctrl+alt+c");
        EXPECT_TRUE(waitFor([&] { return firstPressed.count() + secondPressed.count() >= 1; }));
        QTest::qWait(200);
        EXPECT_EQ(firstPressed.count() + secondPressed.count(), 1);
    }
    const int before = firstPressed.count();
    for (int press = 1; press <= 2; ++press) {
        typeKeys("ctrl+alt+c");
        EXPECT_TRUE(waitFor([&] { return firstPressed.count() == before + press; }));
    }
}

TEST(GlobalHotKeyTest, AKeyTheKeyboardLacksIsRefusedWithWhy) {
    GlobalHotKey key;
    QString why;
    EXPECT_FALSE(key.Register(QKeySequence(Qt::CTRL | Qt::Key_Launch0), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(key.Registered());
}

// A key that another program holds is refused with why, and taken once that program lets go.
TEST(GlobalHotKeyTest, AKeyAnotherProgramHoldsIsRefusedWithWhy) {
    std::string why;
    if (!onDesktop(&why))
        GTEST_SKIP() << why;
    QString refused;
    GlobalHotKey key;
    {
        OtherProgram other;
        other.GrabCtrlAltC();
        EXPECT_FALSE(key.Register(QKeySequence("Ctrl+Alt+C"), &refused));
        EXPECT_EQ(refused, "another program holds Ctrl+Alt+C");
        EXPECT_FALSE(key.Registered());
    }
    EXPECT_TRUE(waitFor([&] { return key.Register(QKeySequence("Ctrl+Alt+C"), &refused); }))
        << refused.toStdString();
}

// Whether the window manager has made `window` the active window and the program has heard so.
bool activeForBoth(const QWidget& window, const WindowManagerView& view) {
    return view.active && window.isActiveWindow();
}

// The main window with its default hot key comes forward each time the key is pressed while
// another program's window is in front of it.
class MainWindowHotKeyTest : public testing::DesktopFixture {};

TEST_F(MainWindowHotKeyTest, TheKeyBringsTheMainWindowForwardEveryTime) {
    QtMainWindow& window = showMain();
    OtherProgram other;
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE("press " + std::to_string(press));
        ASSERT_TRUE(other.TakeFocus());
        ASSERT_TRUE(waitFor([&] {
            return !windowManagerView(window).active && !window.isActiveWindow();
        })) << "the other program never took the keyboard: "
            << windowManagerView(window).Describe();
        typeKeys("ctrl+alt+c");
        EXPECT_TRUE(waitForWindowManager(
            window, [&](const WindowManagerView& view) { return activeForBoth(window, view); },
            "bring the window forward"));
    }
}

// Minimised from the task bar, the window comes back with the key as it was: maximised, as a
// first start opens it, it stays maximised with its title bar on the screen; at its own place it
// keeps that place. The program stores the state it came back in for the next start.
TEST_F(MainWindowHotKeyTest, TheKeyBringsAMinimisedWindowBackAsItWas) {
    const struct Case {
        const char* name;
        bool maximised;
    } cases[] = {{"maximised at a first start", true}, {"at its own place", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.maximised)
            settings_->DeleteKey(1, "Placement");
        else
            settings_->SavePlacement(1, "", {40, 40, 1000, 600, false});
        QtMainWindow& window = showMain();
        ASSERT_TRUE(waitForWindowManager(
            window, [&](const WindowManagerView& view) { return view.maximised == c.maximised; },
            c.maximised ? "maximise the window" : "frame the window"));
        const QRect shown = windowManagerView(window).Frame();
        xdotool({"windowminimize", "--sync", QString::number(window.winId())});
        // The key finds the window minimised once the program has heard so.
        ASSERT_TRUE(waitFor([&] {
            return windowManagerView(window).Minimised() && window.isMinimized();
        })) << "the window manager did not minimise the window: "
            << windowManagerView(window).Describe();

        typeKeys("ctrl+alt+c");
        ASSERT_TRUE(waitForWindowManager(
            window, [&](const WindowManagerView& view) { return activeForBoth(window, view); },
            "bring the window back"));
        const WindowManagerView back = windowManagerView(window);
        EXPECT_EQ(back.maximised, c.maximised) << back.Describe();
        EXPECT_EQ(window.isMaximized(), c.maximised);
        EXPECT_EQ(back.Frame(), shown) << back.Describe();
        EXPECT_TRUE(window.screen()->availableGeometry().contains(back.Frame()))
            << "the title bar is off the screen: " << back.Describe();
        // The whole screen, with the window manager's frame.
        EXPECT_TRUE(window.screen()->grabWindow(0).save(QString::fromStdString(
            picture(std::string("hot-key-back-") + (c.maximised ? "maximised" : "normal"))
                .string())));

        app().Quit();
        const auto stored = settings_->RestorePlacement(1, "");
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->maximized, c.maximised);
    }
}

}  // namespace
}  // namespace orvdesk
