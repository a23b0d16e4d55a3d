// The utilities program reached over the session bus, with a stand-in that records its calls.
// Runs on a private bus (dbus-run-session).
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDialog>
#include <QMutex>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <automation/Error.h>

#include "ThreadedBusPeer.h"
#include "WindowFixture.h"
#include "shell/Options.h"
#include "shell/Startup.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"
#include "windows/shared/UtilitiesClient.h"

namespace orvdesk {
namespace {

// Stands in for the utilities program's automation object and notes every call.
class RecordingUtilities : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Fennick.ORVUtilities")
  public:
    QStringList Calls() const {
        QMutexLocker lock(&mutex_);
        return calls_;
    }

  public slots:
    Q_SCRIPTABLE void Show(int Utility) { note(QStringLiteral("Show(%1)").arg(Utility)); }
    Q_SCRIPTABLE void Hide(int Utility) { note(QStringLiteral("Hide(%1)").arg(Utility)); }
    Q_SCRIPTABLE void Quit() { note(QStringLiteral("Quit")); }
    Q_SCRIPTABLE void Release() { note(QStringLiteral("Release")); }

  private:
    void note(const QString& call) {
        QMutexLocker lock(&mutex_);
        calls_ << call;
    }
    mutable QMutex mutex_;
    QStringList calls_;
};

// The stand-in on a bus connection and thread of its own, so the window's blocking calls are
// answered while the test's thread waits.
class StandIn : public testing::ThreadedBusPeer<RecordingUtilities> {
  public:
    StandIn()
        : ThreadedBusPeer("utilities-stand-in", UtilitiesClient::kUtilitiesPath,
                          UtilitiesClient::kUtilitiesService) {}
    QStringList Calls() const { return Object().Calls(); }
};

class UtilitiesBusTest : public testing::WindowFixture {
  protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus; run under dbus-run-session";
        WindowFixture::SetUp();
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
        settings_->WriteNumber(1, "Tip of the Day", 0);
        settings_->WriteNumber(1, "Program Startup", 1);
    }
    void TearDown() override {
        if (!QDBusConnection::sessionBus().isConnected())
            return;
        SplashWindow::UnloadSplash();
        app_.reset();
        ::unsetenv("ORVANE_CONFIG_DIR");
        WindowFixture::TearDown();
    }

    // The window with a client whose start of the program is `starter`.
    QtMainWindow& shown(UtilitiesClient::Starter starter) {
        app().SetVisible(true);
        QApplication::processEvents();
        auto& window = *dynamic_cast<QtMainWindow*>(app().MainForm());
        window.SetUtilities(
            std::make_unique<UtilitiesClient>(std::move(starter), std::chrono::seconds(5)));
        return window;
    }

    StandIn standIn_;
};

TEST_F(UtilitiesBusTest, CalculatorReachesTheRunningProgramWhichQuitsWithTheWindow) {
    ASSERT_TRUE(standIn_.Start());
    int started = 0;
    QtMainWindow& window = shown([&](qint64&) { return ++started, true; });
    window.Menu(163);
    window.Menu(147);
    EXPECT_EQ(started, 0) << "the name was owned: nothing is started";
    EXPECT_EQ(standIn_.Calls(), (QStringList{"Show(1)", "Show(4)"}));
    app().Quit();
    EXPECT_EQ(standIn_.Calls(), (QStringList{"Show(1)", "Show(4)", "Quit", "Release"}));
}

TEST_F(UtilitiesBusTest, AnUnusedProgramIsNotToldToQuit) {
    ASSERT_TRUE(standIn_.Start());
    shown([](qint64&) { return true; });
    app().Quit();
    EXPECT_TRUE(standIn_.Calls().isEmpty());
}

TEST_F(UtilitiesBusTest, TheProgramIsStartedWhenNoOneOwnsItsName) {
    QtMainWindow& window = shown([this](qint64&) { return standIn_.Start(); });
    window.Menu(166);
    EXPECT_EQ(standIn_.Calls(), QStringList{"Show(3)"});
}

// A program that cannot start, or ends at its start without taking its name, is told at once,
// not waited for.
TEST_F(UtilitiesBusTest, AProgramThatCannotStartIsReportedAndNotToldToQuit) {
    QProcess ending;
    const struct {
        const char* name;
        UtilitiesClient::Starter starter;
        const char* logged;
    } cases[] = {
        {"not started", [](qint64&) { return false; }, "could not be started"},
        {"ends at its start",
         [&ending](qint64& pid) {
             ending.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
             if (!ending.waitForStarted(-1))
                 return false;
             pid = ending.processId();
             return true;
         },
         "ended before it answered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QtMainWindow& window = shown(c.starter);
        prompts_->AnswerDialog([](QDialog& dialog) { dialog.reject(); });  // the error dialog
        window.Menu(164);
        ASSERT_FALSE(log().empty());
        EXPECT_EQ(log().back().source, "Orvdesk.frmDesign.Menu.Tool=164");
        EXPECT_NE(log().back().description.find(c.logged), std::string::npos)
            << log().back().description;
        EXPECT_FALSE(window.Utilities()->Used());
        ending.waitForFinished(-1);
    }
}

// With the error dialog switched off (as it is by default) every command of the utilities
// program still tells the user that it could not run, and why.
TEST_F(UtilitiesBusTest, WithoutTheProgramEveryUtilityCommandSaysWhyOnScreen) {
    app().Options().SetWarnTrafficLights(false);
    QtMainWindow& window = shown([](qint64&) { return false; });
    for (const std::int32_t id : {146, 147, 163, 164, 165, 166}) {
        const std::size_t before = prompts_->Prompts().size();
        window.Menu(id);
        ASSERT_EQ(prompts_->Prompts().size(), before + 1) << id;
        EXPECT_EQ(prompts_->Prompts().back().title, "Orvane") << id;
        EXPECT_TRUE(prompts_->Prompts().back().text.startsWith(
            "The utilities program could not be reached: the program could not be started."))
            << id << " " << prompts_->Prompts().back().text.toStdString();
    }
}

}  // namespace
}  // namespace orvdesk

#include "UtilitiesBusTest.moc"
