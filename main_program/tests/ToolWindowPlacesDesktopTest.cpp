// The tool windows' places on a real X server with a window manager: places stored where the
// screen no longer reaches, and a window floated above the main window and docked again.
// ctest runs the file on a small and a large screen.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabBar>

#include "DesktopFixture.h"
#include "WindowManagerView.h"
#include "shell/AppWindows.h"
#include "windows/analysis/ItemDetailWindow.h"
#include "windows/analysis/ToolWindowFrame.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"

namespace orvdesk::testing {
namespace {

class ToolWindowPlacesDesktopTest : public DesktopFixture {
  protected:
    ToolWindowFrame* frameOf(int index) {
        return dynamic_cast<ToolWindowFrame*>(app().AppWindows().Item(index).MyForm());
    }
    static bool onScreen(const ToolWindowFrame* frame) {
        return frame && frame->Placed() && frame->Placed()->isVisible();
    }
    // The main window at the first start's place: maximised, as the designer saw it.
    QtMainWindow& showMaximised() {
        settings_->DeleteKey(1, "Placement");
        QtMainWindow& window = showMain();
        EXPECT_TRUE(waitForWindowManager(
            window, [](const WindowManagerView& view) { return view.maximised; },
            "maximise the first start"));
        return window;
    }
    std::string screenName() const {
        const QSize size = QGuiApplication::primaryScreen()->size();
        return std::to_string(size.width()) + "x" + std::to_string(size.height());
    }
};

// Every tool window, the recycle bin among them (shown by a script), stored far past an edge
// of a larger screen than this one: each is shown again whole inside the main window's area,
// title bar and all, however large it was stored.
TEST_F(ToolWindowPlacesDesktopTest, ToolWindowsStoredFarOffTheScreenComeBackWhollyInsideTheArea) {
    const struct {
        const char* name;
        const char* picture;
        float left, top;
        std::optional<float> width, height;
    } cases[] = {
        {"far right and down", "right-down", 300000, 200000, {}, {}},
        {"far left and up", "left-up", -300000, -200000, {}, {}},
        {"larger than the area", "larger", 300000, 200000, 400000, 300000},
    };
    const char* const stems[] = {"Info",    "Graph",       "Overview", "Results",
                                 "Toolbox", "Recycle Bin", "Diagram"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + screenName());
        for (const char* stem : stems) {
            const std::string s = stem;
            settings_->WriteNumber(1, s + "Left", static_cast<std::int32_t>(c.left));
            settings_->WriteNumber(1, s + "Top", static_cast<std::int32_t>(c.top));
            if (c.width)
                settings_->WriteNumber(1, s + "Width", static_cast<std::int32_t>(*c.width));
            if (c.height)
                settings_->WriteNumber(1, s + "Height", static_cast<std::int32_t>(*c.height));
        }
        settings_->WriteNumber(1, "Diagram", -1);
        QtMainWindow& window = showMaximised();
        app().AppWindows().Item(orvdAppWindowRecycleBin).Show();
        for (int i = 1; i <= 7; ++i)
            ASSERT_TRUE(waitFor([&] { return onScreen(frameOf(i)); })) << "tool window " << i;
        const auto outside = [&] {
            const QRect area = window.MdiArea()->viewport()->rect();
            std::vector<std::string> out;
            for (int i = 1; i <= 7; ++i) {
                const QRect place = frameOf(i)->Placed()->geometry();
                if (!area.contains(place))
                    out.push_back("window " + std::to_string(i) + " at " + describe(place) +
                                  " outside " + describe(area));
            }
            return out;
        };
        // The area takes its last size once Qt has heard of the maximised frame.
        waitFor([&] { return outside().empty(); });
        for (const std::string& place : outside())
            ADD_FAILURE() << place;
        for (int i = 1; i <= 7; ++i) {
            EXPECT_TRUE(app().AppWindows().Item(i).Visible()) << "tool window " << i;
            EXPECT_TRUE(frameOf(i)->Placed()->isVisible()) << "tool window " << i;
        }
        EXPECT_TRUE(window.screen()
                        ->grabWindow(window.winId())
                        .save(QString::fromStdString(
                            picture("tool-places-" + std::string(c.picture) + "-" + screenName())
                                .string())));
        SplashWindow::UnloadSplash();
        app_.reset();
    }
}

// A window that floated when it was last closed floats again at the place it was stored at:
// stored far off the screen, it floats whole on the screen, its title bar there to grab.
TEST_F(ToolWindowPlacesDesktopTest, AFloatingToolWindowStoredOffTheScreenFloatsWholeOnIt) {
    settings_->WriteNumber(1, "InfoLeft", 300000);
    settings_->WriteNumber(1, "InfoTop", 200000);
    settings_->WriteNumber(1, "InfoKeepOnTop", -1);
    showMaximised();
    ASSERT_TRUE(waitFor([&] { return onScreen(frameOf(orvdAppWindowInfo)); }));
    ToolWindowFrame& info = *frameOf(orvdAppWindowInfo);
    ASSERT_TRUE(info.Floating());
    const QRect screen = info.screen()->availableGeometry();
    SCOPED_TRACE(describe(screen));
    EXPECT_TRUE(waitForWindowManager(
        info,
        [&](const WindowManagerView& view) {
            return screen.contains(view.Frame()) && view.client.top() > view.Frame().top();
        },
        "frame the floating item detail whole on the screen"));
}

}  // namespace
}  // namespace orvdesk::testing
