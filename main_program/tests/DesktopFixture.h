#pragma once

// The main program shown on a real X server with a window manager (scripts/with-xvfb.sh): keys
// and clicks made with xdotool take a user's path through the shortcut map, menus and focus.

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPoint>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>

#include "ShownPastPrompts.h"
#include "WindowFixture.h"
#include "XdotoolKeys.h"
#include "shell/Startup.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"

namespace orvdesk::testing {

// Waits on a condition the program or the window manager makes true. The bound only ends a test
// whose condition never comes: a loaded machine may take many seconds to map a window or deliver
// a key, and a condition that comes costs no more than its own time.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 60000) {
    return QTest::qWaitFor(done, milliseconds);
}
// QTest's own waits for a window give it five seconds unless told otherwise.
inline bool waitForExposed(QWidget* window) {
    return QTest::qWaitForWindowExposed(window, 60000);
}

// Closes every dialog that is up, as Escape would, so that a test that failed with one open
// leaves the next a free desktop.
inline void RejectShownDialogs() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
            dialog->reject();
    }
}

class DesktopFixture : public WindowFixture {
  protected:
    static bool onDesktop() {
        return QGuiApplication::platformName() == QLatin1String("xcb") &&
               !QStandardPaths::findExecutable("xdotool").isEmpty();
    }

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh installs it)";
        WindowFixture::SetUp();
        shownPastPrompts_ = std::make_unique<ShownPastPrompts>();
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
        settings_->WriteNumber(1, "Tip of the Day", 0);
        settings_->WriteNumber(1, "Program Startup", 1);
        settings_->SavePlacement(1, "", {40, 40, 1000, 600, false});
    }
    void TearDown() override {
        if (!onDesktop())
            return;
        SplashWindow::UnloadSplash();
        SetProcessStart({});
        app_.reset();
        shownPastPrompts_.reset();
        ::unsetenv("ORVANE_CONFIG_DIR");
        WindowFixture::TearDown();
    }

    // Shows the main window and waits until it is the active window and has started.
    QtMainWindow& showMain() {
        app().SetVisible(true);
        window_ = dynamic_cast<QtMainWindow*>(app().MainForm());
        EXPECT_NE(window_, nullptr);
        window_->activateWindow();
        EXPECT_TRUE(waitFor([this] { return window_->isActiveWindow() && window_->Activated(); }));
        return *window_;
    }

    static void xdotool(const QStringList& arguments) { orvane::testing::Xdotool(arguments); }
    static void type(const QString& keys) { orvane::testing::TypeKeys(keys); }
    static void typeText(const QString& text) { orvane::testing::TypeText(text); }
    static void click(QPoint global) {
        xdotool({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
        QTest::qWait(100);
        xdotool({"click", "1"});
    }

    QtMainWindow* window_ = nullptr;
    // Every box and dialog the program shows on the desktop goes through the prompt service.
    std::unique_ptr<ShownPastPrompts> shownPastPrompts_;
};

}  // namespace orvdesk::testing
