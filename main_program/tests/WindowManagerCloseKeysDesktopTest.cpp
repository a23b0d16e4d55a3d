// A window closed by the window manager (its Alt+F4, its close button), and a code typed at once
// behind it, on a real X server with a window manager (scripts/with-xvfb.sh) and a busy machine:
// the window manager acts on the key or click when it gets to it, and the code was typed for the
// sheet the close goes back to. ctest runs this file once in English and once under a
// comma-decimal locale.
#include <QApplication>
#include <QFileDialog>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QRect>

#include <signal.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DesignerScript.h"
#include "windows/shared/QtOutsideTools.h"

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

class WindowManagerCloseKeysDesktopTest : public testing::SheetInFrontFixture {
  protected:
    WindowManagerCloseKeysDesktopTest() { outsideTools_ = tools_.get(); }

    // The reports come up in a window of their own.
    std::unique_ptr<OutsideTools> tools_ = NewQtOutsideTools();

    // "122.7" Enter as the designer types it in the running locale.
    static QStringList code() {
        return orvane::testing::NumberKeys("122.7") << QStringLiteral("Return");
    }
};

// How the designer has the window manager close the window, and how fast the code follows.
struct Close {
    const char* name;
    bool button;               // the close button of the window's frame, else Alt+F4
    int delay;                 // milliseconds between the keys typed
    bool managerLate = false;  // the window manager gets to the click after the keys
};
constexpr Close kAltF4AtOnce{"Alt+F4, 0 ms a key", false, 0};
const std::vector<Close> kEveryClose{
    kAltF4AtOnce,
    {"Alt+F4, 20 ms a key", false, 20},
    {"Alt+F4, 120 ms a key", false, 120},
    {"the close button, 0 ms a key", true, 0},
    {"the close button, 120 ms a key", true, 120},
    {"the close button the window manager gets to late, 0 ms a key", true, 0, true},
    {"the close button the window manager gets to late, 120 ms a key", true, 120, true}};

// Runs xdotool with `keys` while the window manager is held still, as a busy desktop leaves it
// unscheduled: the window system hands the click on the close button to it and the keys typed
// behind the click to the window with the keyboard, which reads them before the close comes.
void typedBeforeTheWindowManagerGetsToIt(QProcess& designer, const QStringList& keys) {
    const pid_t manager = qEnvironmentVariableIntValue("ORVANE_WM_PID");
    ASSERT_GT(manager, 0) << "no window manager to hold up";
    ASSERT_EQ(::kill(manager, SIGSTOP), 0);
    const struct Resume {
        pid_t manager;
        ~Resume() { ::kill(manager, SIGCONT); }
    } resume{manager};
    designer.start("xdotool", keys);
    designer.waitForFinished(60000);
}

// The middle of the close button at the right end of the frame's title bar.
QPoint closeButton(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const int title = window->geometry().top() - frame.top();
    return {frame.right() - title / 2, frame.top() + title / 2};
}

// Each window opened from the sheet by its keys, and closed by the window manager with the code
// typed right behind the close, beside a busy loop on each core: the window has gone, and the
// code is in the sheet once, whole. Bookmarks and a report (a window of its own) go every way
// the window manager closes them.
TEST_F(WindowManagerCloseKeysDesktopTest,
       ACodeTypedRightBehindTheWindowManagersCloseReachesTheSheet) {
    const struct Case {
        const char* name;
        const char* opens;
        std::function<QWidget*()> window;
        std::vector<Close> closes;
    } cases[] = {
        {"Start Levels", "alt+b l", [] { return named("frmStartLevel"); }, {kAltF4AtOnce}},
        {"Save As", "alt+f a", fileDialog, {kAltF4AtOnce}},
        {"Open", "ctrl+o", fileDialog, {kAltF4AtOnce}},
        {"Preferences", "ctrl+e", [] { return named("frmOptions"); }, {kAltF4AtOnce}},
        {"Project Settings", "alt+p s", [] { return named("frmSettings"); }, {kAltF4AtOnce}},
        {"Find", "ctrl+f", [] { return named("frmFindReplace"); }, {kAltF4AtOnce}},
        {"Bookmarks", "ctrl+k", [] { return named("frmBookmarks"); }, kEveryClose},
        {"the design report", "alt+r d", [] { return named("frmShortReport"); }, kEveryClose},
    };
    const testing::BusyCores busy;
    for (const Case& c : cases) {
        for (const Close& close : c.closes) {
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(std::string(c.name) + ", " + close.name + ", round " +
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
                            [&] {
                                // A close button clicked takes a click only once the pointer
                                // has come onto it.
                                if (close.button)
                                    xdotool({"mousemove", "--sync", "0", "0"});
                                type(QString::fromLatin1(c.opens));
                            })
                        .Then(
                            "the window in front",
                            [&] {
                                window = c.window();
                                // Framed, so that its close button stands where it is drawn.
                                return window != nullptr && hasKeyboard(window) &&
                                       (!close.button ||
                                        window->frameGeometry() != window->geometry());
                            },
                            [&] {
                                QStringList keys;
                                if (close.button) {
                                    const QPoint at = closeButton(window);
                                    keys << "mousemove"
                                         << "--sync" << QString::number(at.x())
                                         << QString::number(at.y()) << "click"
                                         << "1";
                                }
                                keys << "key"
                                     << "--delay" << QString::number(close.delay);
                                if (!close.button)
                                    keys << "alt+F4";
                                if (close.managerLate)
                                    typedBeforeTheWindowManagerGetsToIt(designer, keys + code());
                                else
                                    designer.start("xdotool", keys + code());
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
                if (!window.isNull())
                    window->close();
                toKeyInRow();
                if (HasFailure())
                    return;
            }
        }
    }
}

}  // namespace
}  // namespace orvdesk
