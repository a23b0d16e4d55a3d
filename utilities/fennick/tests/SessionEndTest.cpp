// The utilities program ended by the desktop (a log-out sends SIGTERM or SIGHUP, the X server
// goes first) or by Ctrl+C in its terminal (SIGINT), on a real X server: its tool windows keep
// what they hold as their Exit keeps it, the compiled street list and every tool's settings,
// whatever box is up in them, a message that is up asks nothing, and a log-out ends the process
// with 0. A script's Hide under a box ends the box and the window; its Show brings a window back.
#include <engines/StreetListFiles.h>
#include <engines/tests/MapStatFixtures.h>
#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OwnDisplay.h"
#include "RealDesktop.h"
#include "ScopedVariable.h"
#include "XdotoolKeys.h"

namespace fennick {
namespace {

namespace fs = std::filesystem;
using orvane::testing::OwnDisplay;
using orvane::testing::ScopedVariable;

// Generous: a window comes in well under a second, but a loaded machine may take many.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 30000) {
    return QTest::qWaitFor(condition, milliseconds);
}

// The ids of the visible top-level X windows whose whole title is `title`.
QStringList windowsNamed(const QString& title) {
    return orvane::testing::XdotoolAnswer(
               {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
        .split('\n', Qt::SkipEmptyParts);
}

// The first visible window whose whole title is `title`, once it is mapped; empty when none came.
QString windowNamed(const QString& title) {
    QStringList found;
    waitFor([&] {
        found = windowsNamed(title);
        return !found.isEmpty();
    });
    return found.isEmpty() ? QString() : found.first();
}

// Keys as the user types them into `window`, once the window manager has given it the keyboard.
void keys(const QString& window, const QString& keys) {
    orvane::testing::Xdotool({"windowactivate", "--sync", window});
    orvane::testing::Xdotool(QStringList{"key", "--clearmodifiers", "--delay", "100"} +
                             keys.split(' '));
}

constexpr const char* kStreetList = "Street List";
constexpr const char* kNoiseCalc = "Noise & Distortion Calc";
constexpr const char* kMapStats = "Orvane Map Stat";

// The program as a client starts it, with folders of the test's own, on the display DISPLAY
// names, and a client of it on the session bus.
class UtilitiesEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = testing::WhyNoRealDesktop({"xdotool"}); !why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(folder_.isValid());
        user_ = fs::path(folder_.filePath("user").toStdString());
        settings_ = user_ / "settings.ini";
        fs::create_directories(user_);
    }
    void TearDown() override {
        utilities_.reset();
        QDBusConnection::disconnectFromBus("client");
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

    // A call of the client's, answered without an error.
    void call(const char* method, int tool) {
        if (!utilities_) {
            utilities_.emplace(
                "Fennick.ORVUtilities", "/ORVUtilities", "Fennick.ORVUtilities",
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client"));
            utilities_->setTimeout(30000);
        }
        const QDBusMessage answer = utilities_->call(method, tool);
        EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage)
            << method << " " << tool << ": " << answer.errorMessage().toStdString();
    }

    // Street exports of three maps, one street each, for the street list to compile.
    void streetExports() {
        fs::create_directories(user_ / "Streets");
        for (const auto& [map, street] : {std::pair{"A.txt", "'ELM'"}, std::pair{"B.txt", "'OAK'"},
                                          std::pair{"C.txt", "'ASH'"}}) {
            testing::BomFixture::WriteBytes(user_ / "Streets" / map, street);
        }
    }
    // Compiles the three maps' streets in the street list that is up, as the user does.
    void compileStreets() {
        const QString list = windowNamed(kStreetList);
        ASSERT_FALSE(list.isEmpty()) << "no street list";
        keys(list, "ctrl+l");
        const QString compile = windowNamed("Compile Streets");
        ASSERT_FALSE(compile.isEmpty()) << "the compile dialog did not come up";
        keys(compile, "ctrl+a Return");
        ASSERT_TRUE(waitFor([] { return windowsNamed("Compile Streets").isEmpty(); }))
            << "the compile dialog stayed";
    }
    // The streets of the cache the street list wrote; nothing when it wrote none.
    std::optional<std::vector<Street>> cachedStreets() const {
        const fs::path cache = user_ / "Streets" / "Street2.lst";
        if (!fs::exists(cache)) {
            return std::nullopt;
        }
        return StreetListFiles::ReadCache(cache);
    }

    // A map statistics file where the totals compiler finds it.
    void mapStatistics() {
        fs::create_directories(user_ / "BOM");
        testing::BomFixture().Write(user_ / "BOM" / "West.bom");
    }
    // Compiles the totals of every map in Map Stats, `window`, which shows them.
    void compileTotals(const QString& window) {
        keys(window, "alt+f m");
        const QString compile = windowNamed("Compile Totals");
        ASSERT_FALSE(compile.isEmpty()) << "the compile dialog did not come up";
        keys(compile, "alt+a Return");
        ASSERT_TRUE(waitFor([] { return windowsNamed("Compile Totals").isEmpty(); }))
            << "the compile dialog stayed";
    }

    QTemporaryDir folder_;
    fs::path user_;
    fs::path settings_;
    QProcess program_;
    std::optional<QDBusInterface> utilities_;
};

// A box of a tool window and the keys that bring it up from there, once the street list has
// compiled the three maps' streets.
struct BoxCase {
    const char* name;
    const char* window;
    // Empty for no box at all.
    const char* keys;
    const char* box;
};

const BoxCase kBoxes[] = {
    {"NoBox", kStreetList, "", ""},
    {"StreetListSaveText", kStreetList, "ctrl+s", "Save As"},
    {"StreetListSaveDelimited", kStreetList, "ctrl+d", "Save As"},
    // The list compiled asks first whether to save it.
    {"CompileStreets", kStreetList, "ctrl+l alt+n", "Compile Streets"},
    {"NoiseOpen", kNoiseCalc, "ctrl+o", "Open"},
    {"CompileTotals", kMapStats, "alt+f m", "Compile Totals"},
};

// The X server goes while a box is up in one tool window, with the others open beside it: every
// tool's settings and the compiled street list are written as the windows' Exit writes them.
class DisplayEndTest : public UtilitiesEndTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(DisplayEndTest, TheDisplayGoingWithABoxUpWritesTheStreetListAndEveryToolsSettings) {
    const BoxCase& box = GetParam();
    streetExports();
    {
        OwnDisplay display(user_);
        ASSERT_FALSE(display.Name().isEmpty()) << "no X server of the test's own came up";
        const ScopedVariable onIt("DISPLAY", display.Name());
        launch();
        // The calculator, the noise calculator, Map Stats, then the street list in front.
        for (const int tool : {1, 3, 5, 4}) {
            call("Show", tool);
        }
        compileStreets();
        ASSERT_FALSE(HasFatalFailure());
        if (*box.keys != '\0') {
            const QString window = windowNamed(box.window);
            ASSERT_FALSE(window.isEmpty()) << box.window;
            keys(window, box.keys);
            ASSERT_FALSE(windowNamed(box.box).isEmpty()) << "the box did not come up";
        }
        // What is in the files after the display went was written by the program's end.
        fs::remove(settings_);
        fs::remove(user_ / "Streets" / "Street2.lst");
        display.Kill();
        ASSERT_TRUE(program_.waitForFinished(60000)) << "the program did not end";
    }
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit) << "it crashed";

    const auto streets = cachedStreets();
    ASSERT_TRUE(streets.has_value()) << "the compiled street list was not written";
    EXPECT_EQ(*streets, (std::vector<Street>{{"ASH", "C"}, {"ELM", "A"}, {"OAK", "B"}}));
    ASSERT_TRUE(fs::exists(settings_)) << "no tool wrote its settings";
    zemtra::ZemtraSettings after(settings_);
    EXPECT_NE(after.ReadText(8, "Compact", "", false), "") << "the calculator's";
    EXPECT_NE(after.ReadText(7, "CSO Log", "", false), "") << "the noise calculator's";
    EXPECT_NE(after.ReadText(4, "Chart Style", "", false), "") << "Map Stats'";
    EXPECT_NE(after.ReadText(5, "Toolbars", "", false), "") << "the street list's";
}

INSTANTIATE_TEST_SUITE_P(Boxes, DisplayEndTest, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

struct Ending {
    int signal;
    const char* name;
};

class SessionEndTest : public UtilitiesEndTest, public ::testing::WithParamInterface<Ending> {};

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

// A log-out with Map Stats' Compile Totals up, the dialog that Map Stats keeps for its next
// compile: the window's settings are written as under every other box.
TEST_P(SessionEndTest, MapStatsWritesItsSettingsWithCompileTotalsUp) {
    launch();
    call("Show", 5);
    const QString window = windowNamed(kMapStats);
    ASSERT_FALSE(window.isEmpty()) << "Map Stats did not come up";
    keys(window, "alt+f m");
    ASSERT_FALSE(windowNamed("Compile Totals").isEmpty()) << "the dialog did not come up";
    fs::remove(settings_);

    ASSERT_EQ(::kill(static_cast<pid_t>(program_.processId()), GetParam().signal), 0);
    ASSERT_TRUE(program_.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit) << "it died by the signal";
    EXPECT_EQ(program_.exitCode(), 0);
    zemtra::ZemtraSettings after(settings_);
    EXPECT_NE(after.ReadText(4, "Chart Style", "", false), "") << "Map Stats' settings";
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndTest,
                         ::testing::Values(Ending{SIGTERM, "SIGTERM"}, Ending{SIGHUP, "SIGHUP"},
                                           Ending{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A script's Hide of a tool window while one of its boxes is up, and its Show right after, each
// a call of its own: the box ends as cancelled, the window closes, writing its settings, and a
// window of the tool comes back up and stays.
struct HiddenCase {
    const char* name;
    int tool;
    const char* window;
    const char* keys;
    const char* box;
    // The section its settings go to.
    int section;
    const char* key;
};

const HiddenCase kHidden[] = {
    {"NoiseOpen", 3, kNoiseCalc, "ctrl+o", "Open", 7, "CSO Log"},
    {"MapStatsSaveText", 5, kMapStats, "ctrl+s", "Save As", 4, "Chart Style"},
};

class HideUnderABoxTest : public UtilitiesEndTest,
                          public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HideUnderABoxTest, AScriptsShowAfterItsHideBringsTheWindowBack) {
    const HiddenCase& c = GetParam();
    mapStatistics();
    launch();
    call("Show", c.tool);
    const QString window = windowNamed(c.window);
    ASSERT_FALSE(window.isEmpty()) << "the window did not come up";
    if (c.tool == 5) {
        compileTotals(window);
        ASSERT_FALSE(HasFatalFailure());
    }
    keys(window, c.keys);
    ASSERT_FALSE(windowNamed(c.box).isEmpty()) << "the box did not come up";
    fs::remove(settings_);

    call("Hide", c.tool);
    call("Show", c.tool);
    EXPECT_TRUE(waitFor([&] { return windowsNamed(c.box).isEmpty(); })) << "the box stayed";
    EXPECT_FALSE(windowNamed(c.window).isEmpty()) << "no window came back";
    // Served after whatever the Show left to the program's event loop.
    call("Hide", 1);
    EXPECT_EQ(windowsNamed(c.window).size(), 1) << "the window did not stay";
    EXPECT_NE(zemtra::ZemtraSettings(settings_).ReadText(c.section, c.key, "", false), "")
        << "the hidden window wrote no settings";
}

INSTANTIATE_TEST_SUITE_P(Boxes, HideUnderABoxTest, ::testing::ValuesIn(kHidden),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fennick
