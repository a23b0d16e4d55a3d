#pragma once

// A session manager (xsm) on the test's X server, for desktop tests of a program's end at a
// log-out that the manager drives: the program joins its session, and its Shutdown menu logs out.
// Needs xsm, iceauth and xdotool.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <functional>
#include <string>

#include "ScopedVariable.h"
#include "XdotoolKeys.h"

namespace orvane::testing {

namespace xsm_detail {

inline bool waitFor(const std::function<bool()>& done, int milliseconds = 30000) {
    return QTest::qWaitFor(done, milliseconds);
}

inline QString xdotool(const QStringList& arguments) {
    return XdotoolAnswer(arguments);
}

// The visible windows whose whole name is `name` now; empty when there is none.
inline QString shown(const QString& name) {
    return xdotool(
        {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(name) + "$"});
}

// The first visible window whose whole name is `name`, once it is mapped; empty when none came.
inline QString windowNamed(const QString& name) {
    QString id;
    waitFor([&] { return !(id = shown(name)).isEmpty(); });
    return id.section('\n', 0, 0);
}

}  // namespace xsm_detail

// A session manager (xsm) with a home of its own, and the program started in its session. Its
// log-out is driven through its own windows, at places in xsm's own fixed layout.
class XsmSession {
    using path = std::filesystem::path;

  public:
    enum class Questions { None, Errors, Any };

    explicit XsmSession(const std::filesystem::path& folder) : home_(folder / "xsm") {
        // Its one start command tells the test where it listens.
        const path address = home_ / "address";
        // Fresh each time: xsm offers the sessions an earlier one saved instead of starting.
        // The iceauth of an earlier manager may still be taking or letting go of its lock there
        // as the folder goes, and whatever it makes meanwhile goes on the next round.
        xsm_detail::waitFor([&] {
            std::error_code ignored;
            std::filesystem::remove_all(home_, ignored);
            return !std::filesystem::exists(home_, ignored);
        });
        std::filesystem::create_directories(home_);
        std::ofstream(home_ / ".xsmstartup")
            << "sh -c 'echo \"$SESSION_MANAGER\" > " << address.string() << "'\n";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), QString::fromStdString(home_.string()));
        env.insert(QStringLiteral("ICEAUTHORITY"), QString::fromStdString(iceKeys().string()));
        manager_.setProcessEnvironment(env);
        // A group of its own, so that the iceauth it runs to hand out and take back its keys ends
        // with it.
        manager_.setChildProcessModifier([] { ::setpgid(0, 0); });
        manager_.start(QStringLiteral("xsm"), {});
        if (!xsm_detail::waitFor([&] {
                return std::filesystem::exists(address) && std::filesystem::file_size(address) > 1;
            }))
            return;
        controls_ = xsm_detail::windowNamed(QStringLiteral("xsm: Default"));
        std::getline(std::ifstream(address), listens_);
    }
    ~XsmSession() {
        if (const qint64 pid = manager_.processId(); pid > 0)
            ::kill(static_cast<pid_t>(-pid), SIGKILL);
        manager_.kill();
        manager_.waitForFinished();
    }
    XsmSession(const XsmSession&) = delete;
    XsmSession& operator=(const XsmSession&) = delete;

    static bool Installed() {
        return !QStandardPaths::findExecutable(QStringLiteral("xsm")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("iceauth")).isEmpty();
    }
    // Empty when the manager did not come up.
    const QString& Controls() const { return controls_; }

    // Starts `start` as a client of this session.
    void Join(const std::function<void()>& start) const {
        const ScopedVariable managed("SESSION_MANAGER", QByteArray::fromStdString(listens_));
        const ScopedVariable keysAt("ICEAUTHORITY", QByteArray::fromStdString(iceKeys().string()));
        start();
    }

    // Shutdown, With Checkpoint; then, in its dialog, a session name (it shuts down no session
    // without one), the interact style and Shutdown.
    ::testing::AssertionResult ShutDown(Questions questions) const {
        chooseFromShutdownMenu(80);
        const QString shutdown = xsm_detail::windowNamed(QStringLiteral("Shutdown"));
        if (shutdown.isEmpty())
            return ::testing::AssertionFailure() << "xsm did not ask how to shut down";
        xsm_detail::xdotool({"windowactivate", "--sync", shutdown});
        xsm_detail::xdotool({"mousemove", "--window", shutdown, "175", "18", "click", "1"});
        xsm_detail::xdotool({"type", "--delay", "50", "Test"});
        // Any is the one set at first; a click on the one that is set unsets it, and xsm then
        // crashes.
        if (questions != Questions::Any)
            xsm_detail::xdotool({"mousemove", "--window", shutdown,
                                 questions == Questions::None ? "150" : "205", "92", "click", "1"});
        xsm_detail::xdotool({"mousemove", "--window", shutdown, "49", "137", "click", "1"});
        return ::testing::AssertionSuccess();
    }
    // Shutdown, Immediately: the manager tells its clients to die, asking them for nothing
    // first.
    void ShutDownAtOnce() const { chooseFromShutdownMenu(106); }
    // A client that cancelled the shutdown did not save: xsm says so, and its OK gives the
    // session back.
    ::testing::AssertionResult AcknowledgeSaveFailure() const {
        const QString failure = xsm_detail::windowNamed(QStringLiteral("Save Failure"));
        if (failure.isEmpty())
            return ::testing::AssertionFailure() << "xsm did not say the shutdown was cancelled";
        xsm_detail::xdotool({"windowactivate", "--sync", failure});
        xsm_detail::xdotool({"mousemove", "--window", failure, "16", "101", "click", "1"});
        if (!xsm_detail::waitFor(
                [] { return xsm_detail::shown(QStringLiteral("Save Failure")).isEmpty(); }))
            return ::testing::AssertionFailure() << "xsm's Save Failure stayed up";
        return ::testing::AssertionSuccess();
    }

  private:
    path iceKeys() const { return home_ / ".ICEauthority"; }

    // The windows on the screen, the menus that pop up over it among them.
    static int topWindows() {
        return static_cast<int>(
            xsm_detail::xdotool({"search", "--onlyvisible", "--maxdepth", "1", "--name", ""})
                .split('\n', Qt::SkipEmptyParts)
                .size());
    }

    // Presses the Shutdown button and releases on the item at `itemY`. The menu pops up once xsm
    // has read the press: a release sent before that goes to the button and leaves the menu up
    // with nothing chosen, so on a busy machine the release waits for the menu.
    void chooseFromShutdownMenu(int itemY) const {
        xsm_detail::xdotool({"windowactivate", "--sync", controls_});
        const int before = topWindows();
        xsm_detail::xdotool({"mousemove", "--window", controls_, "143", "50", "mousedown", "1"});
        xsm_detail::waitFor([&] { return topWindows() > before; }, 10000);
        xsm_detail::xdotool(
            {"mousemove", "--window", controls_, "150", QString::number(itemY), "mouseup", "1"});
    }

    path home_;
    QProcess manager_;
    QString controls_;
    std::string listens_;
};

}  // namespace orvane::testing
