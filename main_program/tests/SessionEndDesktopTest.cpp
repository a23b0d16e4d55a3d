// The program ended by the desktop (a log-out sends SIGTERM or SIGHUP) on a real X server: it
// ends as Exit ends it, asking nothing, with its settings and recent files written and the
// designer's unsaved work in a recovery copy that the next start offers back.

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <zemtra/ZemtraSettings.h>

#include "OldTextProject.h"
#include "ShellFixture.h"
#include "shell/AutoSave.h"

namespace orvdesk {
namespace {

namespace fs = std::filesystem;

bool waitFor(const std::function<bool()>& done, int milliseconds = 30000) {
    return QTest::qWaitFor(done, milliseconds);
}

// xdotool's answer; empty when it failed or found nothing within the bound.
QString xdotool(const QStringList& arguments) {
    QProcess run;
    run.start(QStringLiteral("xdotool"), arguments);
    if (!run.waitForFinished(30000)) {
        run.kill();
        run.waitForFinished();
        return {};
    }
    return run.exitCode() == 0 ? QString::fromUtf8(run.readAllStandardOutput()).trimmed()
                               : QString();
}

// The first visible window whose whole name is `name`, once it is mapped; empty when none
// came. Asked again and again: a search fails outright when a window it looks at goes away
// meanwhile (the splash).
QString windowNamed(const QString& name) {
    QString id;
    waitFor([&] {
        id = xdotool({"search", "--onlyvisible", "--name",
                      "^" + QRegularExpression::escape(name) + "$"});
        return !id.isEmpty();
    });
    return id.section('\n', 0, 0);
}

void keys(const QString& window, const QString& keys) {
    xdotool({"windowactivate", "--sync", window});
    xdotool(QStringList{"key", "--clearmodifiers", "--delay", "100"} + keys.split(' '));
}

class SessionEndDesktopTest : public doubles::ShellFixture {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh installs it)";
        user = folder / "user";
        freshSettings();
    }
    // As at a first start, with no tip and no start dialog in the way.
    void freshSettings() {
        fs::remove_all(user);
        fs::create_directories(user);
        zemtra::ZemtraSettings first(user / "settings.ini");
        first.WriteNumber(1, "Tip of the Day", 0);
        first.WriteNumber(1, "Program Startup", 1);
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    // The program as the desktop starts it, with folders of this test's own.
    void launch(const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const fs::path place = folder / name;
            fs::create_directories(place);
            env.insert(name, QString::fromStdString(place.string()));
        }
        env.insert("ORVANE_CONFIG_DIR", QString::fromStdString(user.string()));
        env.insert("ORVANE_DATA_DIR", ORVDESK_TEST_DATA_DIR);
        env.remove("ORVANE_LOG_FILE");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(QStringLiteral("/"));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(ORVDESK_BINARY, arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    void end(int signal) {
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it died by the signal";
        EXPECT_EQ(program.exitCode(), 0);
    }

    // A changed design, shown by the save question of Open, which only a changed one asks.
    void changeAndAsk(const QString& window) {
        keys(window, QStringLiteral("ctrl+n"));
        keys(window, QStringLiteral("ctrl+o"));
        ASSERT_FALSE(windowNamed(QStringLiteral("Open")).isEmpty())
            << "no save question: the design was not changed";
    }

    fs::path recoveryCopy(qint64 pid) const {
        return user / ("AutoSave-" + std::to_string(pid) + ".dsgn$");
    }

    fs::path user;
    QProcess program;
};

TEST_F(SessionEndDesktopTest, ALogOutAfterASaveKeepsTheRecentFileSettingsAndUnsavedWork) {
    const std::string plant = Path("Plant.dsgn");
    Start().ActiveProject()->Branches()->Add();
    app->SaveDesign(plant, nullptr);
    app.reset();

    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        freshSettings();
        launch({QString::fromStdString(plant)});
        const QString window = windowNamed(QStringLiteral("Orvane - [Plant]"));
        ASSERT_FALSE(window.isEmpty()) << "the main window did not show the design";
        const auto written = fs::last_write_time(plant);
        keys(window, QStringLiteral("ctrl+n ctrl+s"));
        ASSERT_TRUE(waitFor([&] { return fs::last_write_time(plant) != written; }))
            << "Ctrl+S did not save";
        changeAndAsk(window);
        const qint64 pid = program.processId();
        end(signal);

        zemtra::ZemtraSettings after(user / "settings.ini");
        EXPECT_EQ(after.ReadText(1, "Last File0", "", false), plant);
        EXPECT_TRUE(after.RestorePlacement(1, "").has_value())
            << "the main window's place was not written";
        const fs::path copy = recoveryCopy(pid);
        ASSERT_TRUE(fs::exists(copy)) << "the unsaved branch was lost";
        std::ifstream note(AutoSave::OriginNote(copy));
        std::string origin;
        std::getline(note, origin);
        EXPECT_EQ(origin, plant);
    }
}

// A design read from an older text project and changed: the next start offers its copy, and
// Yes brings it back under that project's name.
TEST_F(SessionEndDesktopTest, TheNextStartOffersTheChangedOlderProjectBackUnderItsName) {
    std::ofstream(Path("equip.spe")) << doubles::kOldEquipment;
    std::ofstream(Path("Old.des")) << doubles::wholeOldPlant();
    launch({QString::fromStdString(Path("Old.des"))});
    QString window = windowNamed(QStringLiteral("Orvane - [Old]"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show the older project";
    changeAndAsk(window);
    const qint64 pid = program.processId();
    end(SIGTERM);
    ASSERT_TRUE(fs::exists(recoveryCopy(pid)));

    launch({});
    const QString offer = windowNamed(QStringLiteral("Orvane"));
    ASSERT_FALSE(offer.isEmpty()) << "the recovery copy was not offered";
    keys(offer, QStringLiteral("alt+y"));
    window = windowNamed(QStringLiteral("Orvane - [Old]"));
    EXPECT_FALSE(window.isEmpty()) << "the copy did not come back as Old";
    EXPECT_FALSE(fs::exists(recoveryCopy(pid)));
    end(SIGTERM);
}

}  // namespace
}  // namespace orvdesk
