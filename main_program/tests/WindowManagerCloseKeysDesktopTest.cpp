// A dialog or tool window closed by the window manager (Alt+F4, or its close from the title bar
// or another program), and a code typed at once behind the close, on a real X server with a
// window manager (scripts/with-xvfb.sh) and a busy machine: the window manager acts on the close
// when it gets to it, and the code was typed for the sheet the close goes back to. ctest runs this
// file once in English and once under a comma-decimal locale.
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QProcess>

#include <xcb/xcb.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "DesignerScript.h"

namespace orvdesk {
namespace {

using testing::Designer;
using testing::hasKeyboard;
using testing::shown;

QWidget* named(const char* name) {
    return shown([&](QWidget* w) { return w->objectName() == QLatin1String(name); });
}

QWidget* fileDialog() {
    return shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; });
}

// Asks the window manager to close `window`, as its title bar's close button or a task bar does.
void windowManagerCloses(const QWidget* window) {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(x.get()));
    static const char name[] = "_NET_CLOSE_WINDOW";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), 0, sizeof name - 1, name), nullptr),
        &std::free);
    ASSERT_TRUE(atom != nullptr);
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = static_cast<xcb_window_t>(window->winId());
    close.type = atom->atom;
    close.data.data32[0] = XCB_CURRENT_TIME;
    close.data.data32[1] = 2;  // from a pager or task bar: the designer's own wish
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
    xcb_send_event(x.get(), 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&close));
    xcb_flush(x.get());
}

class WindowManagerCloseKeysDesktopTest : public testing::SheetInFrontFixture {
  protected:
    // "122.7" Enter as the designer types it in the running locale.
    static QStringList code() {
        return orvane::testing::NumberKeys("122.7") << QStringLiteral("Return");
    }
};

// Each dialog opened from the sheet by its keys and closed by the window manager, "122.7" Enter
// typed right behind the close, 0 ms a key (or 120 ms, for the tool windows a designer closes
// with the mouse), beside a busy loop on each core: the dialog has gone, and the code is in the
// sheet once, whole.
TEST_F(WindowManagerCloseKeysDesktopTest,
       ACodeTypedRightBehindTheWindowManagersCloseReachesTheSheet) {
    enum class Close { AltF4, WindowManager };
    const struct Case {
        const char* name;
        const char* opens;
        std::function<QWidget*()> window;
        Close close;
        int pace;
    } cases[] = {
        {"Start Levels", "alt+b l", [] { return named("frmStartLevel"); }, Close::AltF4, 0},
        {"Save As", "alt+f a", fileDialog, Close::AltF4, 0},
        {"Open", "ctrl+o", fileDialog, Close::AltF4, 0},
        {"Preferences", "ctrl+e", [] { return named("frmOptions"); }, Close::AltF4, 0},
        {"Project Settings", "alt+p s", [] { return named("frmSettings"); }, Close::AltF4, 0},
        {"Find", "ctrl+f", [] { return named("frmFindReplace"); }, Close::AltF4, 0},
        {"Bookmarks", "ctrl+k", [] { return named("frmBookmarks"); }, Close::AltF4, 0},
        {"Bookmarks", "ctrl+k", [] { return named("frmBookmarks"); }, Close::WindowManager, 0},
        {"Bookmarks", "ctrl+k", [] { return named("frmBookmarks"); }, Close::WindowManager, 120},
    };
    const testing::BusyCores busy;
    for (const Case& c : cases) {
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(std::string(c.name) +
                         (c.close == Close::AltF4 ? " closed by Alt+F4" : " closed from outside") +
                         ", " + std::to_string(c.pace) + " ms a key, round " +
                         std::to_string(round));
            // Open and New ask about saving a changed design first.
            project_->SetDirty(false);
            const std::vector<std::string> before = codes();
            QPointer<QWidget> window;
            QProcess designer;
            const std::string failed =
                Designer()
                    .Then(
                        "the sheet in front", [&] { return sheetHasKeyboard(); },
                        [&] { type(QString::fromLatin1(c.opens)); })
                    .Then(
                        "the window in front",
                        [&] {
                            window = c.window();
                            return window != nullptr && hasKeyboard(window);
                        },
                        [&] {
                            const QStringList pace{"key", "--delay", QString::number(c.pace)};
                            if (c.close == Close::AltF4) {
                                designer.start("xdotool", pace + QStringList{"alt+F4"} + code());
                            } else {
                                windowManagerCloses(window);
                                designer.start("xdotool", pace + code());
                            }
                        })
                    .Then("the window gone and the code in the sheet",
                          [&] {
                              return designer.state() == QProcess::NotRunning &&
                                     (window.isNull() || !window->isVisible()) &&
                                     codes().size() > before.size();
                          })
                    .Run(20000);
            designer.waitForFinished(10000);
            EXPECT_EQ(failed, "");
            std::vector<std::string> expected = before;
            expected.push_back("122.7");
            EXPECT_EQ(codes(), expected);
            testing::RejectShownDialogs();
            toKeyInRow();
            if (HasFailure())
                return;
        }
    }
}

}  // namespace
}  // namespace orvdesk
