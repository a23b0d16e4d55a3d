// The utilities program ended by the desktop (a log-out sends SIGTERM or SIGHUP) or by Ctrl+C in
// its terminal (SIGINT), on a real X server: its tool windows close as their Exit closes them,
// storing their settings, a message that is up asks nothing, and the process ends with 0.
#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <functional>

#include "RealDesktop.h"
#include "XdotoolKeys.h"

namespace fennick {
namespace {

namespace fs = std::filesystem;

// Generous: a window comes in well under a second, but a loaded machine may take many.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 30000) {
    return QTest::qWaitFor(condition, milliseconds);
}

// The ids of the visible top-level X windows whose whole title is `title`.
QStringList windowsNamed(const QString& title) {
    return orvane::testing::XdotoolAnswer({"search", "--onlyvisible", "--name", "^" + title + "$"})
        .split('\n', Qt::SkipEmptyParts);
}

struct Ending {
    int signal;
    const char* name;
};

class SessionEndTest : public ::testing::TestWithParam<Ending> {
  protected:
    void SetUp() override {
        if (const std::string why = testing::WhyNoRealDesktop({"xdotool"}); !why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(folder_.isValid());
        settings_ = fs::path(folder_.filePath("user").toStdString()) / "settings.ini";
        fs::create_directories(settings_.parent_path());
    }
    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
    }

    // The program as a client starts it (or a user, without the switch), with folders of this
    // test's own.
    void launch(const QStringList& arguments = {"--automation"}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            ASSERT_TRUE(QDir().mkpath(folder_.filePath(name)));
            environment.insert(name, folder_.filePath(name));
        }
        environment.insert("ORVANE_CONFIG_DIR", folder_.filePath("user"));
        environment.insert("ORVANE_DATA_DIR", folder_.filePath("data") + "/");
        environment.insert("ORVANE_LOG_FILE", folder_.filePath("fennick.log"));
        program_.setProcessEnvironment(environment);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(FENNICK_PROGRAM, arguments);
        ASSERT_TRUE(program_.waitForStarted(30000));
        if (!arguments.contains("--automation")) {
            return;
        }
        ASSERT_TRUE(waitFor([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                "Fennick.ORVUtilities");
        })) << "the program never served its classes";
    }

    QTemporaryDir folder_;
    fs::path settings_;
    QProcess program_;
};

TEST_P(SessionEndTest, EveryToolWindowStoresItsSettingsAndTheProgramEndsWithZero) {
    {
        zemtra::ZemtraSettings first(settings_);
        first.WriteText(8, "Memory 3", "42. ");  // the calculator's fourth memory
    }
    // A street list whose cache is damaged says so in a message, which stays up.
    ASSERT_TRUE(QDir(folder_.path()).mkpath("data/Streets"));
    QFile cache(folder_.filePath("data/Streets/Street2.lst"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write(QByteArray("\x99\x3A", 2));  // 15001 streets: more than a list may hold
    cache.close();
    launch();

    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    {
        QDBusInterface utilities("Fennick.ORVUtilities", "/ORVUtilities", "Fennick.ORVUtilities",
                                 bus);
        utilities.setTimeout(5000);
        // Calculator, frequency chart, Map Stats, then the street list and its message.
        for (const int tool : {1, 2, 5, 4}) {
            const QDBusMessage shown = utilities.call("Show", tool);
            EXPECT_NE(shown.type(), QDBusMessage::ErrorMessage)
                << tool << ": " << shown.errorMessage().toStdString();
        }
        ASSERT_TRUE(waitFor([] { return windowsNamed("Calculator").size() == 1; }));
        ASSERT_TRUE(waitFor([] { return windowsNamed("Street List").size() == 2; }))
            << "the list and the message that its cache is damaged";
    }
    // What is in the file after the signal was written by the program's end.
    fs::remove(settings_);

    ASSERT_EQ(::kill(static_cast<pid_t>(program_.processId()), GetParam().signal), 0);
    ASSERT_TRUE(program_.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit) << "it died by the signal";
    EXPECT_EQ(program_.exitCode(), 0);
    QDBusConnection::disconnectFromBus("client");

    ASSERT_TRUE(fs::exists(settings_)) << "no window stored its settings";
    zemtra::ZemtraSettings after(settings_);
    EXPECT_EQ(after.ReadText(8, "Memory 3", "", false), "42. ") << "the calculator's memory";
    EXPECT_NE(after.ReadNumber(8, "Left", -1, false), -1) << "the calculator's place";
    EXPECT_NE(after.ReadNumber(9, "System", -1, false), -1) << "the frequency chart's plan";
    EXPECT_NE(after.ReadNumber(4, "Chart Style", -1, false), -1) << "Map Stats' chart style";
    EXPECT_NE(after.ReadNumber(5, "Toolbars", 1, false), 1) << "the street list's toolbar";
}

// Started by hand from a terminal, the program says it cannot run alone; a log-out or Ctrl+C
// there ends it as OK would.
TEST_P(SessionEndTest, TheMessageOfAStartByHandAsksNothingMore) {
    launch({});
    ASSERT_TRUE(waitFor([] { return windowsNamed("Orvane Utilities").size() == 1; }));
    ASSERT_EQ(::kill(static_cast<pid_t>(program_.processId()), GetParam().signal), 0);
    ASSERT_TRUE(program_.waitForFinished(30000)) << "the message still waits";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit) << "it died by the signal";
    EXPECT_EQ(program_.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndTest,
                         ::testing::Values(Ending{SIGTERM, "SIGTERM"}, Ending{SIGHUP, "SIGHUP"},
                                           Ending{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fennick
