// The program ended by the desktop (a log-out sends SIGTERM or SIGHUP, Ctrl+C in its terminal
// SIGINT, a session manager asks for the data, or asks its questions, and then says die, or the X
// server goes first) on a real X server: it ends as Exit ends it, asking nothing, at any moment
// (a start dialog up, a macro running, a box holding typed codes), with its settings and recent
// files written and the designer's unsaved work, every code typed, in a recovery copy that the
// next start offers back.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <zemtra/ZemtraSettings.h>

#include <ChildProcesses.h>

#include "DesktopStart.h"
#include "OldTextProject.h"
#include "ScopedVariable.h"
#include "ShellFixture.h"
#include "XsmSession.h"
#include "macros/MacroStore.h"
#include "shell/AppWindows.h"
#include "shell/AutoSave.h"

namespace orvdesk {
namespace {

namespace fs = std::filesystem;
using orvane::testing::ScopedVariable;

bool waitFor(const std::function<bool()>& done, int milliseconds = 30000) {
    return QTest::qWaitFor(done, milliseconds);
}

// The designer reads a box the program raised by itself before answering it: such a box takes
// no key until it has been in front for a moment and the typing has paused.
void readIt() {
    QTest::qWait(1500);
}

QString xdotool(const QStringList& arguments) {
    return testing::AnswerOf(QStringLiteral("xdotool"), arguments);
}

QString gdbus(const QStringList& arguments) {
    return testing::AnswerOf(QStringLiteral("gdbus"), arguments);
}

// The first visible window whose whole name is `name`, once it is mapped; empty when none
// came. Asked again and again: a search fails outright when a window it looks at goes away
// meanwhile (the splash).
QString windowNamed(const QString& name) {
    QString id;
    waitFor([&] {
        id = xdotool(
            {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(name) + "$"});
        return !id.isEmpty();
    });
    return id.section('\n', 0, 0);
}

// The visible windows whose whole name is `name` now; empty when there is none.
QString shown(const QString& name) {
    return xdotool(
        {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(name) + "$"});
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
    void freshSettings() { testing::FirstStartSettings(user); }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    // The program as the desktop starts it, with folders of this test's own.
    void launch(const QStringList& arguments) {
        testing::StartAsTheDesktopDoes(program, folder, user, arguments);
    }

    void end(int signal) {
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it died by the signal";
        EXPECT_EQ(program.exitCode(), 0);
    }

    // A client of the program started for automation creates an Application, shows its window
    // when `shown`, turns the project's AutoCalc off and adds a branch.
    void scriptChanges(bool shown) {
        const QString bus = QStringLiteral("Orvdesk.Application");
        const auto call = [&](const QString& object, const QString& method,
                              const QStringList& arguments = {}) {
            return gdbus(QStringList{"call", "--session", "--dest", bus, "--object-path", object,
                                     "--method", method} +
                         arguments);
        };
        const QRegularExpression path("'(/Application[^']*)'");
        QString created;
        ASSERT_TRUE(waitFor([&] {
            created = call("/Application", "Orvdesk.Application.Create");
            return !created.isEmpty();
        })) << "the program did not serve Orvdesk.Application";
        const QString object = path.match(created).captured(1);
        ASSERT_FALSE(object.isEmpty()) << created.toStdString();
        if (shown) {
            call(object, "org.freedesktop.DBus.Properties.Set",
                 {"Orvdesk.Application", "Visible", "<true>"});
            ASSERT_FALSE(windowNamed(QStringLiteral("Orvane - [Untitled]")).isEmpty())
                << "the main window did not show";
        }
        const QString workspace = path.match(call(object, "org.freedesktop.DBus.Properties.Get",
                                                  {"Orvdesk.Application", "Workspace"}))
                                      .captured(1);
        const QString gotProject = call(workspace, "org.freedesktop.DBus.Properties.Get",
                                        {"Brannoc.Workspace", "ActiveProject"});
        const QString project = path.match(gotProject).captured(1);
        ASSERT_FALSE(project.isEmpty()) << "no project: " << gotProject.toStdString();
        ASSERT_FALSE(call(project, "org.freedesktop.DBus.Properties.Set",
                          {"Brannoc.Project", "AutoCalc", "<false>"})
                         .isEmpty())
            << "the script's switch was refused";
        ASSERT_FALSE(call(object, "Orvdesk.Application.CreateNewBranch").isEmpty())
            << "the script's change was refused";
    }

    // A call of the program's automation on the session bus; empty when it failed.
    static QString busCall(const QString& object, const QString& method,
                           const QStringList& arguments = {}) {
        return gdbus(QStringList{"call", "--session", "--dest", "Orvdesk.Application",
                                 "--object-path", object, "--method", method} +
                     arguments);
    }
    // The path of the first object a bus answer names.
    static QString pathIn(const QString& answer) {
        static const QRegularExpression path("'(/Application[^']*)'");
        return path.match(answer).captured(1);
    }
    // Tool window `index` kept on top (it floats) or not (it docks), as a script sets it.
    static void keepOnTop(const QString& application, int index, bool on) {
        const QString windows = pathIn(busCall(application, "org.freedesktop.DBus.Properties.Get",
                                               {"Orvdesk.Application", "AppWindows"}));
        const QString tool =
            pathIn(busCall(windows, "Orvdesk.AppWindows.Item", {QString::number(index)}));
        ASSERT_FALSE(busCall(tool, "org.freedesktop.DBus.Properties.Set",
                             {"Orvdesk.AppWindow", "KeepOnTop", on ? "<true>" : "<false>"})
                         .isEmpty())
            << "tool window " << index << " did not take KeepOnTop";
    }
    // The program started for a script, which creates an Application and shows it; the designer
    // opens `plant` with Ctrl+O and its path typed, and adds a branch, whose sheet has the
    // keyboard. Sets the Application's path and the main window.
    void openedByAScriptsDesigner(const std::string& plant, const QString& caption,
                                  QString& application, QString& window) {
        launch({QStringLiteral("--automation")});
        QString created;
        ASSERT_TRUE(waitFor([&] {
            created = busCall("/Application", "Orvdesk.Application.Create");
            return !created.isEmpty();
        })) << "the program did not serve Orvdesk.Application";
        application = pathIn(created);
        busCall(application, "org.freedesktop.DBus.Properties.Set",
                {"Orvdesk.Application", "Visible", "<true>"});
        const QString untitled = windowNamed(QStringLiteral("Orvane - [Untitled]"));
        ASSERT_FALSE(untitled.isEmpty()) << "the main window did not show";
        keys(untitled, QStringLiteral("ctrl+o"));
        ASSERT_FALSE(windowNamed(QStringLiteral("Open")).isEmpty()) << "Ctrl+O brought no dialog";
        xdotool({"type", "--delay", "20", QString::fromStdString(plant)});
        xdotool({"key", "Return"});
        window = windowNamed(caption);
        ASSERT_FALSE(window.isEmpty()) << "the design did not open";
        keys(window, QStringLiteral("ctrl+n"));
    }

    // Answers the offer of a recovery copy at a start with `keys` once it has been in front a
    // moment. The question comes after the main window has its design; the moment is counted
    // from when the window manager put it in front, so the test waits for that rather than
    // activate the question itself just before the keys, which would count as typed on.
    void answerTheOffer(const QString& keys) {
        ASSERT_FALSE(windowNamed(QStringLiteral("Orvane - [Untitled]")).isEmpty())
            << "the main window did not show";
        QString offer;
        ASSERT_TRUE(waitFor([&] {
            offer = xdotool({"getactivewindow"});
            return !offer.isEmpty() && offer == shown(QStringLiteral("Orvane"));
        })) << "the recovery copy was not offered in front";
        readIt();
        xdotool(QStringList{"key", "--clearmodifiers", "--delay", "100"} + keys.split(' '));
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
    // The design a recovery copy was made from, as the note beside it names it.
    static std::string originOf(const fs::path& copy) {
        std::ifstream note(AutoSave::OriginNote(copy));
        std::string origin;
        std::getline(note, origin);
        return origin;
    }

    // The key-in codes of the last branch of a design file.
    std::vector<std::string> codesIn(const fs::path& file) {
        AppClass& reader = Start();
        reader.ActiveProject()->Load(file.string());
        std::vector<std::string> codes;
        const auto branches = reader.ActiveProject()->Branches();
        const auto branch = branches->Item(branches->Count());
        for (std::int32_t i = 1; i <= branch->ItemCount(); ++i) {
            std::string code = branch->Item(i)->KeyinCode();
            std::replace(code.begin(), code.end(), ',', '.');
            codes.push_back(code);
        }
        return codes;
    }

    // The unsaved work of `plant` in the program `pid` kept as its recovery copy, and the recent
    // file and the main window's place written at its end; returns the copy.
    fs::path expectWorkKept(qint64 pid, const std::string& plant) {
        const fs::path copy = recoveryCopy(pid);
        EXPECT_TRUE(fs::exists(copy)) << "the unsaved branch was lost";
        EXPECT_EQ(originOf(copy), plant);
        zemtra::ZemtraSettings after(user / "settings.ini");
        EXPECT_EQ(after.ReadText(1, "Last File0", "", false), plant);
        EXPECT_TRUE(after.RestorePlacement(1, "").has_value())
            << "the main window's place was not written";
        return copy;
    }

    // A saved design of one branch, closed again here, for the program to open.
    std::string savedPlant() {
        const std::string plant = Path("Plant.dsgn");
        Start().ActiveProject()->Branches()->Add();
        app->SaveDesign(plant, nullptr);
        app.reset();
        return plant;
    }
    // A design with the sample's equipment and nothing yet that powers a code, so that the first
    // code typed brings the Powering box.
    std::string poweredPlant() {
        const std::string plant = Path("Powered.dsgn");
        AppClass& maker = Start();
        maker.ActiveProject()->LoadEquipment(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn",
                                             brannoc::orvdLoadEquipmentNoMatch);
        maker.ActiveProject()->Branches()->Add();
        maker.SaveDesign(plant, nullptr);
        app.reset();
        return plant;
    }

    static constexpr std::array<std::pair<int, const char*>, 3> kEndSignals{
        {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}}};

    fs::path user;
    QProcess program;
};

TEST_F(SessionEndDesktopTest, ALogOutAfterASaveKeepsTheRecentFileSettingsAndUnsavedWork) {
    const std::string plant = savedPlant();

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
        EXPECT_EQ(originOf(copy), plant);
    }
}

// An X server of the test's own with a window manager: the test ends it as a crash or a
// session that closes the display first ends it, while its own display lives on.
class OwnDisplay {
  public:
    explicit OwnDisplay(const fs::path& folder) {
        // A cookie of its own, as the test's desktop has (scripts/with-xvfb.sh): no client of
        // another desktop whose server had this number before is let in. The clients find it
        // beside the test desktop's own, in the file they read.
        const QString cookie = QUuid::createUuid().toString(QUuid::Id128);
        const QString keys = QString::fromStdString((folder / "own-display-auth").string());
        QProcess::execute(QStringLiteral("xauth"),
                          {"-q", "-f", keys, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie});
        server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-auth", keys, "-r", "-screen",
                                               "0", "1280x1024x24", "-nolisten", "tcp"});
        // -displayfd writes the display's number once the server takes clients.
        QByteArray said;
        while (!said.contains('\n') && server_.waitForReadyRead(60000))
            said += server_.readAllStandardOutput();
        if (!said.contains('\n'))
            return;
        name_ = ":" + said.trimmed();
        QProcess::execute(QStringLiteral("xauth"), {"-q", "add", QString::fromLatin1(name_),
                                                    "MIT-MAGIC-COOKIE-1", cookie});
        // Openbox runs its startup command once it manages the screen. A server gone before
        // this one may have had the same number, and the mark its window manager left must not
        // pass for this one's: until the window manager manages the screen, a window shown
        // there gets no keyboard and keys typed go to whatever lies under the pointer.
        const fs::path ready = folder / ("wm-ready" + name_.mid(1).toStdString());
        fs::remove(ready);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(name_));
        wm_.setProcessEnvironment(env);
        wm_.start(QStringLiteral("openbox"),
                  {"--sm-disable", "--startup",
                   QString::fromStdString("touch '" + ready.string() + "'")});
        // One that cannot open the display ends without the mark.
        const bool managed =
            QTest::qWaitFor(
                [&] { return fs::exists(ready) || wm_.state() == QProcess::NotRunning; }, 60000) &&
            fs::exists(ready);
        if (!managed)
            name_.clear();
    }
    ~OwnDisplay() {
        for (QProcess* process : {&wm_, &server_}) {
            process->kill();
            process->waitForFinished();
        }
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // Empty when the server or its window manager did not come up.
    const QByteArray& Name() const { return name_; }
    // The server dies at once, as when it is killed or crashes.
    void Kill() {
        server_.kill();
        server_.waitForFinished();
    }

  private:
    QProcess server_;
    QProcess wm_;
    QByteArray name_;
};

// The X server goes before any signal comes: the unsaved work and the settings are kept as a
// log-out keeps them, and the next start offers the work back.
TEST_F(SessionEndDesktopTest, TheXServerGoingFirstKeepsTheUnsavedWorkAndTheSettings) {
    const std::string plant = savedPlant();

    qint64 pid = 0;
    {
        OwnDisplay display(folder);
        ASSERT_FALSE(display.Name().isEmpty()) << "no X server of the test's own came up";
        const ScopedVariable onIt("DISPLAY", display.Name());
        launch({QString::fromStdString(plant)});
        const QString window = windowNamed(QStringLiteral("Orvane - [Plant]"));
        ASSERT_FALSE(window.isEmpty()) << "the main window did not show the design";
        changeAndAsk(window);
        pid = program.processId();
        display.Kill();
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it crashed";
    expectWorkKept(pid, plant);
    ASSERT_FALSE(HasFailure());

    launch({});
    answerTheOffer(QStringLiteral("alt+y"));
    ASSERT_FALSE(HasFailure());
    EXPECT_FALSE(windowNamed(QStringLiteral("Orvane - [Plant]")).isEmpty())
        << "the copy did not come back as Plant";
    end(SIGTERM);
}

// The keys of a settings file, each as "[section] key".
std::set<std::string> settingsKeys(const fs::path& file) {
    std::set<std::string> keys;
    std::ifstream in(file);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[' && line.back() == ']')
            section = line;
        else if (const auto equals = line.find('='); equals != std::string::npos)
            keys.insert(section + " " + line.substr(0, equals));
    }
    return keys;
}

// The X server goes while a window, a box or a save is up in front of the designer: the settings
// are written whole, every key a log-out writes there, the places of the windows among them, and
// the unsaved work is kept.
TEST_F(SessionEndDesktopTest, TheXServerGoingFirstWithAWindowUpWritesEverySetting) {
    struct Case {
        const char* what;
        // From the changed design shown: what brings the window up, and the window, if any,
        // to wait for.
        const char* keys;
        const char* window;
        // A key the companion program whose window is up writes as it ends, if any.
        const char* companionKey = nullptr;
    };
    const std::vector<Case> cases{
        {"Project Settings", "alt+p s", "Project Settings"},
        {"a report", "alt+r Return", "Design Summary"},
        {"a Powering box", "1 0 1 Return", "Powering"},
        {"mid-save", "ctrl+s", nullptr},
        {"the calculator", "alt+t c", "Calculator", "[8] Compact"},
    };
    // The companion programs are found on the search path.
    const ScopedVariable companions("PATH", QByteArray(FENNICK_DIR ":") + qgetenv("PATH"));
    const std::string plant = poweredPlant();
    // A new branch, whose sheet takes the codes, keeps the design changed.
    const auto changed = [&] {
        const QString window = windowNamed(QStringLiteral("Orvane - [Powered]"));
        EXPECT_FALSE(window.isEmpty()) << "the main window did not show the design";
        keys(window, QStringLiteral("ctrl+n"));
        return window;
    };

    // What a log-out writes from the same design, for the settings to compare with.
    freshSettings();
    launch({QString::fromStdString(plant)});
    ASSERT_FALSE(changed().isEmpty());
    end(SIGTERM);
    const std::set<std::string> written = settingsKeys(user / "settings.ini");
    ASSERT_TRUE(written.contains("[1] OverviewLeft")) << "the log-out wrote no tool window place";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSettings();
        qint64 pid = 0;
        {
            OwnDisplay display(folder);
            ASSERT_FALSE(display.Name().isEmpty()) << "no X server of the test's own came up";
            const ScopedVariable onIt("DISPLAY", display.Name());
            launch({QString::fromStdString(plant)});
            const QString window = changed();
            ASSERT_FALSE(window.isEmpty());
            keys(window, QString::fromLatin1(c.keys));
            if (c.window) {
                ASSERT_FALSE(windowNamed(QString::fromLatin1(c.window)).isEmpty())
                    << "the window did not come up";
            }
            pid = program.processId();
            display.Kill();
            ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it crashed";
        // The companion program sees the display go by itself, and writes its own section.
        if (c.companionKey) {
            EXPECT_TRUE(waitFor([&] {
                return settingsKeys(user / "settings.ini").contains(c.companionKey);
            })) << "the companion's window wrote nothing";
        }
        const std::set<std::string> kept = settingsKeys(user / "settings.ini");
        std::vector<std::string> missing;
        std::ranges::set_difference(written, kept, std::back_inserter(missing));
        EXPECT_TRUE(missing.empty()) << "not written: " << ::testing::PrintToString(missing);
        if (c.window) {
            EXPECT_TRUE(fs::exists(recoveryCopy(pid))) << "the unsaved work was lost";
        }
        fs::remove(recoveryCopy(pid));
    }
}

using orvane::testing::XsmSession;

// The program in a session of xsm's, on a saved plant changed and not saved, for the session's
// end to keep.
class XsmSessionEndTest : public SessionEndDesktopTest {
  protected:
    void SetUp() override {
        SessionEndDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!XsmSession::Installed())
            GTEST_SKIP() << "needs xsm and iceauth (scripts/install-deps.sh installs them)";
        plant = savedPlant();
    }

    // Starts the program on the plant in `session` and changes the design, the save question
    // that comes with the change left with Escape; returns the program's process.
    qint64 startChanged(const XsmSession& session) {
        freshSettings();
        EXPECT_FALSE(session.Controls().isEmpty()) << "xsm did not start";
        session.Join([&] { launch({QString::fromStdString(plant)}); });
        const QString window = windowNamed(QStringLiteral("Orvane - [Plant]"));
        EXPECT_FALSE(window.isEmpty()) << "the main window did not show the design";
        if (session.Controls().isEmpty() || window.isEmpty())
            return 0;
        changeAndAsk(window);
        keys(windowNamed(QStringLiteral("Open")), QStringLiteral("Escape"));
        EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("Open")).isEmpty(); }))
            << "the save question stayed up";
        return program.processId();
    }

    // The program `pid` ended as a log-out ends it, asking nothing: normally, the unsaved work
    // in its recovery copy, the recent file and the main window's place written.
    void expectEndedKeepingTheWork(qint64 pid) {
        ASSERT_TRUE(program.waitForFinished(60000))
            << "the program did not end: "
            << (shown(QStringLiteral("Exit Orvane")).isEmpty() ? "" : "it asked to save");
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it crashed";
        EXPECT_EQ(program.exitCode(), 0);
        fs::remove(expectWorkKept(pid, plant));
    }

    std::string plant;
};

// A session manager (xsm) that logs out allowing no questions, or questions about errors only:
// the program asks nothing, keeps the unsaved work and ends when the manager says so.
TEST_F(XsmSessionEndTest, ASessionManagersLogOutWithoutQuestionsAsksNothingAndKeepsTheWork) {
    for (const auto& [questions, name] : {std::pair{XsmSession::Questions::None, "none"},
                                          {XsmSession::Questions::Errors, "errors"}}) {
        SCOPED_TRACE(std::string("questions: ") + name);
        const XsmSession session(folder);
        const qint64 pid = startChanged(session);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(session.ShutDown(questions));
        expectEndedKeepingTheWork(pid);
    }
}

// A session manager (xsm) that logs out allowing questions asks them while it waits, once: the
// close question of Exit, whose Cancel cancels the log-out. Its die then ends the program as a
// log-out does, asking nothing again, whatever came before it: the question answered, a log-out
// cancelled there, or none at all (a shutdown at once). The unsaved work is kept and the
// settings are written.
TEST_F(XsmSessionEndTest, ASessionManagersDieAfterItsQuestionsAsksNothingMoreAndKeepsTheWork) {
    struct Case {
        const char* what;
        // From the changed design shown to the manager's die.
        std::function<void(const XsmSession&)> logOut;
    };
    const auto askedWhileTheManagerWaits = [] {
        const QString asked = windowNamed(QStringLiteral("Exit Orvane"));
        EXPECT_FALSE(asked.isEmpty()) << "the log-out asked nothing";
        return asked;
    };
    const std::vector<Case> cases{
        {"No answered",
         [&](const XsmSession& session) {
             ASSERT_TRUE(session.ShutDown(XsmSession::Questions::Any));
             const QString asked = askedWhileTheManagerWaits();
             ASSERT_FALSE(asked.isEmpty());
             readIt();
             keys(asked, QStringLiteral("alt+n"));
         }},
        {"shut down at once", [](const XsmSession& session) { session.ShutDownAtOnce(); }},
        {"cancelled, then shut down at once",
         [&](const XsmSession& session) {
             ASSERT_TRUE(session.ShutDown(XsmSession::Questions::Any));
             const QString asked = askedWhileTheManagerWaits();
             ASSERT_FALSE(asked.isEmpty());
             readIt();
             keys(asked, QStringLiteral("Escape"));
             ASSERT_TRUE(session.AcknowledgeSaveFailure());
             ASSERT_EQ(program.state(), QProcess::Running) << "the cancelled log-out ended it";
             EXPECT_FALSE(shown(QStringLiteral("Orvane - [Plant]")).isEmpty())
                 << "the cancelled log-out closed the design";
             session.ShutDownAtOnce();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XsmSession session(folder);
        const qint64 pid = startChanged(session);
        ASSERT_FALSE(HasFailure());
        c.logOut(session);
        ASSERT_FALSE(HasFatalFailure());
        expectEndedKeepingTheWork(pid);
    }
}

// The cores this process may run on: a `taskset` or a container may leave it fewer than the
// machine has, and std::thread::hardware_concurrency counts the machine's.
unsigned usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) != 0)
        return std::max(1U, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
}

// A busy loop on each core this process may use (four at most), as a machine doing other work,
// for as long as it lives.
class BusyCores {
  public:
    BusyCores() {
        for (unsigned n = std::clamp(usableCores(), 1U, 4U); n > 0; --n)
            load_.emplace_back([this] {
                volatile unsigned spin = 0;
                while (busy_.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyCores() {
        busy_ = false;
        for (auto& thread : load_)
            thread.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

  private:
    std::atomic<bool> busy_{true};
    std::vector<std::thread> load_;
};

// A log-out in the first moments of a start with a design named (the application object being
// made, the splash showing as the main window loads, the design opening) on a busy machine: the
// program never crashes, and from the moment its `main` runs it never dies by the signal either
// but ends as Exit ends it, its window's place written. The moments are the point: the signal
// comes at each of them whatever the program has got to, from `main` on: before it (while the
// libraries load) the signal's own action is all there is. How long each moment lasts depends on
// the machine and what else it runs, so the moments are not fixed times: one start, shown through
// to its design, measures the span from the first moment of `main` to the design in the window,
// and the signal then comes at each eighth of that span, so that a busier machine, which
// stretches the start, still has it come in every step.
TEST_F(SessionEndDesktopTest, ALogOutInTheFirstMomentsOfAStartEndsTheProgramAsExitDoes) {
    const std::string plant = Path("Plant.dsgn");
    fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", plant);
    const BusyCores busy;

    // Starts the program, runs `moment` from the first moment of its `main`, then sends the
    // signal: it must end as Exit ends it.
    const auto logOut = [&](int signal, const std::function<void()>& moment) {
        freshSettings();
        launch({QString::fromStdString(plant)});
        // A moment that comes while the libraries still load, as it may on a busy machine,
        // becomes the first moment of `main`: the one where the handlers have just been set and
        // nothing else exists yet.
        const qint64 pid = program.processId();
        QElapsedTimer waited;
        waited.start();
        while (!orvane::testing::CatchesSignal(pid, signal) && waited.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(orvane::testing::CatchesSignal(pid, signal))
            << "main did not start within 60 s";
        moment();
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), signal), 0);
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        ASSERT_EQ(program.exitStatus(), QProcess::NormalExit)
            << "it died by signal " << program.exitCode();
        ASSERT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(
            zemtra::ZemtraSettings(user / "settings.ini").RestorePlacement(1, "").has_value())
            << "the main window's place was not written";
    };

    qint64 span = 0;
    {
        SCOPED_TRACE("SIGTERM with the design shown");
        logOut(SIGTERM, [&] {
            QElapsedTimer started;
            started.start();
            ASSERT_FALSE(windowNamed(QStringLiteral("Orvane - [Plant]")).isEmpty())
                << "the design did not show";
            span = started.elapsed();
        });
        ASSERT_FALSE(HasFatalFailure());
    }
    // The first moment with both signals; the later ones take turns, as both come to one
    // handler.
    for (int eighth = 0; eighth < 8; ++eighth) {
        for (const auto& [signal, name] : {std::pair{SIGHUP, "SIGHUP"}, {SIGTERM, "SIGTERM"}}) {
            if (eighth > 0 && (eighth % 2 == 0) != (signal == SIGHUP))
                continue;
            const qint64 after = span * eighth / 8;
            SCOPED_TRACE(std::string(name) + " " + std::to_string(after) +
                         " ms after main began, " + std::to_string(eighth) + "/8 of a start of " +
                         std::to_string(span) + " ms");
            logOut(signal,
                   [after] { std::this_thread::sleep_for(std::chrono::milliseconds(after)); });
            ASSERT_FALSE(HasFatalFailure());
        }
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
    answerTheOffer(QStringLiteral("alt+y"));
    ASSERT_FALSE(HasFailure());
    window = windowNamed(QStringLiteral("Orvane - [Old]"));
    EXPECT_FALSE(window.isEmpty()) << "the copy did not come back as Old";
    EXPECT_FALSE(fs::exists(recoveryCopy(pid)));
    end(SIGTERM);
}

// The dialogs of a plain start are up before the main window has done its first steps: a
// log-out then ends the program there, and what the dialog would have led to never runs.
TEST_F(SessionEndDesktopTest, ALogOutWhileAStartDialogIsUpEndsTheProgram) {
    const std::string plant = savedPlant();
    struct Case {
        const char* dialog;
        bool tip;
        bool file;
    };
    for (const Case& c : {Case{"Tip of the Day", true, false}, Case{"Tip of the Day", true, true},
                          Case{"Startup Options", false, false}}) {
        for (const auto& [signal, name] : kEndSignals) {
            SCOPED_TRACE(std::string(c.dialog) + (c.file ? " with a file, " : ", ") + name);
            freshSettings();
            zemtra::ZemtraSettings first(user / "settings.ini");
            first.WriteNumber(1, "Tip of the Day", c.tip ? 1 : 0);
            first.WriteNumber(1, "Program Startup", c.tip ? 1 : 0);
            launch(c.file ? QStringList{QString::fromStdString(plant)} : QStringList{});
            ASSERT_FALSE(windowNamed(QString::fromLatin1(c.dialog)).isEmpty())
                << "the dialog did not come up";
            end(signal);
            zemtra::ZemtraSettings after(user / "settings.ini");
            EXPECT_TRUE(after.RestorePlacement(1, "").has_value())
                << "the main window's place was not written";
        }
    }
}

// A macro that never ends by itself is stopped; the design it ran on is kept.
TEST_F(SessionEndDesktopTest, ALogOutWhileAMacroRunsStopsItAndKeepsTheDesign) {
    const std::string plant = savedPlant();
    MacroSet set;
    set.functions = {{"Forever", "function Forever() { for (;;) {} }"}};
    set.shortcuts[0] = "Forever";
    WriteMacroSet((user / "Macros1.mdb").string(), set);

    for (const auto& [signal, name] : kEndSignals) {
        SCOPED_TRACE(name);
        launch({QString::fromStdString(plant)});
        const QString window = windowNamed(QStringLiteral("Orvane - [Plant]"));
        ASSERT_FALSE(window.isEmpty()) << "the main window did not show the design";
        keys(window, QStringLiteral("ctrl+n alt+1"));
        ASSERT_FALSE(windowNamed(QStringLiteral("Macro running")).isEmpty())
            << "the macro did not run";
        const qint64 pid = program.processId();
        end(signal);
        EXPECT_TRUE(fs::exists(recoveryCopy(pid))) << "the changed design was lost";
        zemtra::ZemtraSettings after(user / "settings.ini");
        EXPECT_EQ(after.ReadText(1, "Last File0", "", false), plant);
        fs::remove(recoveryCopy(pid));
    }
}

// Codes typed while the Powering box of the one before is up, and a code typed but not entered,
// are the designer's work as much as those entered: the recovery copy holds them all.
TEST_F(SessionEndDesktopTest, ALogOutKeepsCodesHeldUnderABoxAndOneHalfTyped) {
    const std::string plant = poweredPlant();
    struct Case {
        const char* what;
        const char* typed;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases{
        {"held under the box", "1 0 1 Return 1 0 2 Return", {"101.7", "102.7"}},
        {"half typed", "1 5 0 period 7", {"150.7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launch({QString::fromStdString(plant)});
        const QString window = windowNamed(QStringLiteral("Orvane - [Powered]"));
        ASSERT_FALSE(window.isEmpty()) << "the main window did not show the design";
        // A new branch's sheet takes the codes.
        keys(window, QStringLiteral("ctrl+n ") + QString::fromLatin1(c.typed));
        if (c.kept.size() > 1) {
            ASSERT_FALSE(windowNamed(QStringLiteral("Powering")).isEmpty())
                << "the first code brought no Powering box";
        }
        const qint64 pid = program.processId();
        end(SIGTERM);
        ASSERT_TRUE(fs::exists(recoveryCopy(pid))) << "the typed codes were lost";
        EXPECT_EQ(codesIn(recoveryCopy(pid)), c.kept);
        fs::remove(recoveryCopy(pid));
    }
}

// Started for automation, shown or not, the design a script changed is kept as a designer's,
// and the switches the script set are written to the settings as the controller ends.
TEST_F(SessionEndDesktopTest, ALogOutOfAnAutomationStartKeepsTheChangedDesign) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        freshSettings();
        launch({QStringLiteral("--automation")});
        scriptChanges(shown);
        ASSERT_FALSE(HasFatalFailure());
        const qint64 pid = program.processId();
        end(SIGTERM);
        EXPECT_TRUE(fs::exists(recoveryCopy(pid))) << "the script's change was lost";
        EXPECT_EQ(zemtra::ZemtraSettings(user / "settings.ini").ReadNumber(1, "AutoCalc", -1), 0)
            << "the switch the script set was not written";
        fs::remove(recoveryCopy(pid));
    }
}

// A log-out of a program a script started and showed, with the designer's design opened by
// Ctrl+O and changed, the item detail floated, the design results floated and docked again, and
// a refused code's box up or not, after an Alt+F4: it ends as Exit ends it, with the copy.
TEST_F(SessionEndDesktopTest,
       ALogOutWithToolWindowsFloatedAndDockedByAScriptsDesignerKeepsTheWork) {
    // With equipment, so that the sheet takes codes: without any, a letter is not a code at all
    // and the Enter behind it asks for the equipment editor instead.
    const std::string plant = poweredPlant();
    struct Case {
        const char* what;
        const char* typed;  // into the new branch's sheet
        bool boxUp;
        int signal;
    };
    for (const Case& c : {Case{"a refused code's box up", "x 4 Return", true, SIGTERM},
                          Case{"no box", "", false, SIGTERM},
                          Case{"a refused code's box up, SIGHUP", "x 4 Return", true, SIGHUP}}) {
        SCOPED_TRACE(c.what);
        freshSettings();
        QString app;
        QString window;
        openedByAScriptsDesigner(plant, QStringLiteral("Orvane - [Powered]"), app, window);
        ASSERT_FALSE(HasFatalFailure());
        keepOnTop(app, orvdAppWindowInfo, true);
        keepOnTop(app, orvdAppWindowResults, true);
        keepOnTop(app, orvdAppWindowResults, false);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(windowNamed(QStringLiteral("Item Detail")).isEmpty())
            << "the item detail did not float";
        if (c.typed[0] != '\0')
            keys(window, QString::fromLatin1(c.typed));
        if (c.boxUp) {
            ASSERT_FALSE(windowNamed(QStringLiteral("Orvane")).isEmpty()) << "no box came up";
        }
        xdotool({"key", "alt+F4"});
        const qint64 pid = program.processId();
        end(c.signal);
        EXPECT_TRUE(fs::exists(recoveryCopy(pid))) << "the changed design was not kept";
        fs::remove(recoveryCopy(pid));
    }
}

// A log-out while the box of a code that is not understood is up, the box brought by a right
// click on the equipment toolbox: the click left the sheet's half-typed code, which was entered
// and refused, and the toolkit's delivery of that click waits under the box to send the clicked
// control its context menu event. The end does not take the toolbox from under it: the program
// ends as Exit ends it, with the copy, docked or floating, whichever signal, at once or with the
// box on the screen; and so it does with the toolbox's pop-up menu up instead.
TEST_F(SessionEndDesktopTest, ALogOutWithABoxThatAClickOnAToolWindowBroughtKeepsTheWork) {
    const std::string plant = poweredPlant();
    enum class Up { Box, Menu, NotYet };  // what the signal waits for
    struct Case {
        const char* what;
        bool floating;
        Up up;
        int signal;
    };
    for (const Case& c : {Case{"docked, box, SIGTERM", false, Up::Box, SIGTERM},
                          Case{"docked, box, SIGHUP", false, Up::Box, SIGHUP},
                          Case{"docked, SIGTERM at once", false, Up::NotYet, SIGTERM},
                          Case{"floating, box, SIGTERM", true, Up::Box, SIGTERM},
                          Case{"docked, menu, SIGTERM", false, Up::Menu, SIGTERM}}) {
        SCOPED_TRACE(c.what);
        freshSettings();
        QString app;
        QString window;
        openedByAScriptsDesigner(plant, QStringLiteral("Orvane - [Powered]"), app, window);
        ASSERT_FALSE(HasFatalFailure());
        // Floated by Stay on Top, it shows where it was docked: its place on the screen is read
        // there, and docking it again brings it back under that place.
        keepOnTop(app, orvdAppWindowToolbox, true);
        ASSERT_FALSE(HasFatalFailure());
        // Its window as it is once floating has settled: one found a moment before may be gone
        // by the time its place is asked, and says nothing then.
        QString place;
        ASSERT_TRUE(waitFor([&] {
            const QString toolbox = windowNamed(QStringLiteral("Equipment Toolbox"));
            place =
                toolbox.isEmpty() ? QString() : xdotool({"getwindowgeometry", "--shell", toolbox});
            return !place.isEmpty();
        })) << "the equipment toolbox did not float";
        const auto measure = [&](const char* name) {
            const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(name),
                                          QRegularExpression::MultilineOption);
            return line.match(place).captured(1).toInt();
        };
        const int x = measure("X") + measure("WIDTH") / 2;
        const int y = measure("Y") + measure("HEIGHT") * 2 / 3;
        ASSERT_GT(measure("WIDTH"), 0) << place.toStdString();
        if (!c.floating) {
            keepOnTop(app, orvdAppWindowToolbox, false);
            ASSERT_TRUE(waitFor([&] {
                return shown(QStringLiteral("Equipment Toolbox")).isEmpty();
            })) << "the equipment toolbox did not dock";
        }
        const qint64 pid = program.processId();
        const auto programsWindows = [&] {
            return xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)})
                .split('\n', Qt::SkipEmptyParts);
        };
        const QStringList before = programsWindows();
        // A code typed and not entered, then the click; with nothing typed the click brings
        // the pop-up menu.
        if (c.up != Up::Menu)
            keys(window, QStringLiteral("x"));
        // Without waiting for the pointer to move: from the last case's it stays where it was.
        xdotool({"mousemove", QString::number(x), QString::number(y), "click", "3"});
        if (c.up == Up::Box) {
            ASSERT_FALSE(windowNamed(QStringLiteral("Orvane")).isEmpty())
                << "the click brought no box";
        } else if (c.up == Up::Menu) {
            ASSERT_TRUE(waitFor([&] {
                const QStringList now = programsWindows();
                return std::any_of(now.begin(), now.end(),
                                   [&](const QString& id) { return !before.contains(id); });
            })) << "the click brought no menu";
        }
        end(c.signal);
        EXPECT_TRUE(fs::exists(recoveryCopy(pid))) << "the changed design was not kept";
        fs::remove(recoveryCopy(pid));
    }
}

// The X server goes first under an automation start: the script's change is kept and its
// controller's settings are written, as at a log-out's signal.
TEST_F(SessionEndDesktopTest, TheXServerGoingFirstUnderAnAutomationStartKeepsTheScriptsWork) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        freshSettings();
        qint64 pid = 0;
        {
            OwnDisplay display(folder);
            ASSERT_FALSE(display.Name().isEmpty()) << "no X server of the test's own came up";
            const ScopedVariable onIt("DISPLAY", display.Name());
            launch({QStringLiteral("--automation")});
            scriptChanges(shown);
            ASSERT_FALSE(HasFatalFailure());
            pid = program.processId();
            display.Kill();
            ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it crashed";
        EXPECT_TRUE(fs::exists(recoveryCopy(pid))) << "the script's change was lost";
        EXPECT_EQ(zemtra::ZemtraSettings(user / "settings.ini").ReadNumber(1, "AutoCalc", -1), 0)
            << "the switch the script set was not written";
        fs::remove(recoveryCopy(pid));
    }
}

}  // namespace
}  // namespace orvdesk
