// Tool windows opened and typed into on a real X server with a window manager
// (scripts/with-xvfb.sh).
#pragma once

#include <ToolWindows.h>
#include <UtilitiesServer.h>

#include <kallow/QtPromptService.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

#include "RealDesktop.h"
#include "WindowTestEnvironment.h"

namespace fennick::testing {

// Shows the tool window and waits until the window system has made it active.
inline QWidget* OpenTool(int tool) {
    UtilitiesServer::Instance().ShowTool(tool);
    QWidget* window = UtilitiesServer::Instance().Window(tool);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    return window;
}

inline void CloseTool(int tool) {
    UtilitiesServer::Instance().HideTool(tool);
    WindowTestEnvironment::Settle();
}

// Tool windows typed into with xdotool, answering with the real dialogs. A test that sets up
// more returns from its SetUp when this one skipped or failed.
class ToolKeysFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = WhyNoRealDesktop({"xdotool"}); !why.empty()) {
            GTEST_SKIP() << why;
        }
        // The real file dialogs keep their state in the user's settings: a home of the test's.
        home_ = qgetenv("HOME");
        config_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", homeFolder_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", homeFolder_.filePath("config").toUtf8());
        kallow::PromptService::Install(std::make_unique<kallow::QtPromptService>());
        RegisterToolWindows(UtilitiesServer::Instance());
    }
    void TearDown() override {
        if (!home_.isNull()) {
            qputenv("HOME", home_);
            config_.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config_);
        }
    }
    bool setUpStopped() const { return IsSkipped() || HasFatalFailure(); }

    QString userFile(const QString& name) const { return environment_.ConfigFolder() + "/" + name; }

    WindowTestEnvironment environment_;
    QTemporaryDir homeFolder_;
    QByteArray home_;
    QByteArray config_;
};

}  // namespace fennick::testing
