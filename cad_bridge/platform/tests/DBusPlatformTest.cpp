/*
 * Drives the D-Bus platform against real host processes on the session bus, so a running bus is
 * needed. The fixture points the hosts at a temporary folder for settings and registry, and each
 * test starts its hosts before it looks up their windows through the desktop's first child. From
 * there the tests walk the window tree, send input or end a host, and compare the outcome with
 * what a watcher heard, what the platform answers or what the host reports in its state.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <automation/Error.h>

#include "BusClient.h"
#include "platform/DBusPlatform.h"

namespace welmar {
namespace {

using cadhost::test::CallHost;
using cadhost::test::HostProcess;

// One host with the test interface, on a desktop of the test's own.
class DBusPlatformTest : public ::testing::Test {
  protected:
    // Must run before any host starts, since Start hands this environment to the process. The
    // offscreen setting lets the Qt hosts run without a display.
    void SetUp() override {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("QT_QPA_PLATFORM", "offscreen");
        environment_.insert("ORVANE_CONFIG_DIR", folder_.path());
        environment_.insert("ORVANE_DATA_DIR", WELMAR_DATA_DIR);
        environment_.insert("ORVANE_REGISTRY_FILE", folder_.filePath("registry.reg"));
    }
    // The caller owns the host. When two run at once they need different numbers, because the
    // number becomes part of their window handles.
    std::unique_ptr<HostProcess> Start(const QString& personality, int number = 1) {
        auto host = std::make_unique<HostProcess>(
            CADHOST_PROGRAM, QStringList{"--personality", personality, "--test"}, environment_,
            number);
        // EXPECT and not ASSERT: a fatal GoogleTest assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(host->Running());
        return host;
    }
    // Asks the host for its state anew on each call, so the lines are a snapshot of that moment.
    QStringList History(HostProcess& host) {
        QStringList lines;
        for (const auto& line : host.State()["history"].toArray())
            lines.append(line.toString());
        return lines;
    }

    // Deleted with the fixture, after the hosts, which are locals of the test body.
    QTemporaryDir folder_;
    QProcessEnvironment environment_;
};

TEST_F(DBusPlatformTest, HandlesCarryTheHostNumberAndTheDesktopListsTheLastActivatedHostFirst) {
    auto first = Start("lt3", 1);
    auto second = Start("icad98", 2);
    DBusPlatform desktop(QDBusConnection::sessionBus(),
                         folder_.filePath("registry.reg").toStdString());
    const WindowHandle top = desktop.FirstChild(desktop.DesktopWindow());
    // The host number sits above the low 16 bits of a handle: 0x20005, for instance, would belong
    // to host 2.
    EXPECT_EQ(top >> 16, 2);  // started last, so activated last
    EXPECT_EQ(desktop.ClassName(top), "IntelliCADApplicationWindow");
    const WindowHandle next = desktop.NextSibling(top);
    EXPECT_EQ(next >> 16, 1);
    EXPECT_EQ(desktop.WindowText(next), "AutoCAD LT - [Drawing1.dxf]");
    EXPECT_EQ(desktop.NextSibling(next), 0);
    // A top-level window reports 0 as its parent, although the desktop window lists it as a child.
    EXPECT_EQ(desktop.Parent(top), 0);

    const WindowHandle mdi = desktop.FirstChild(next);
    EXPECT_EQ(desktop.ClassName(mdi), "MDIClient");
    EXPECT_EQ(desktop.Parent(mdi), next);
    EXPECT_EQ(desktop.WindowText(desktop.NextSibling(mdi)), "Headlands");

    ASSERT_TRUE(desktop.ActivateWindow(next));
    EXPECT_EQ(desktop.FirstChild(desktop.DesktopWindow()), next);

    // Ends the second host while its handle is still held. With the stale handle, the window check
    // and the key event answer false, whereas asking for the text raises.
    second.reset();
    EXPECT_FALSE(desktop.IsWindow(top));
    EXPECT_THROW(desktop.WindowText(top), automation::Error);
    EXPECT_FALSE(desktop.SendKeyEvent(top, {KeyEvent::Kind::Character, 0, 0, U'A'}));
}

TEST_F(DBusPlatformTest, TypedCharactersReachTheWatchersInOrderBeforeTheCallReturns) {
    auto host = Start("lt3");
    DBusPlatform desktop;
    const WindowHandle main = desktop.FirstChild(desktop.DesktopWindow());
    // Three levels below the main window, each time the first child; the first step leads to the
    // MDI client.
    const WindowHandle view = desktop.FirstChild(desktop.FirstChild(desktop.FirstChild(main)));
    std::string heard;
    const WatchId watch = desktop.WatchMessages(view, [&](const WindowMessage& m) {
        // Other messages may pass through the view too, so only typed characters are collected.
        if (m.message == WM_CHAR)
            heard += static_cast<char>(m.wParam);
        return false;
    });
    std::string expected;
    for (const char c : std::string("LAYER\r")) {
        desktop.SendKeyEvent(main, {KeyEvent::Kind::Character, 0, 0, char32_t(c)});
        expected += c;
        // Compared after every single character and without running an event loop, so each
        // character must have been heard by the time its send returns.
        EXPECT_EQ(heard, expected);
    }
    // A key down and up types through the host's keyboard, Shift included.
    desktop.SendKeyEvent(main, {KeyEvent::Kind::Down, 0x10, 0x2A, 0});
    // 0x4D is the M key with scan code 0x32. Shift is held, so a capital M is heard, and the
    // release adds no second character.
    desktop.SendKeyEvent(main, {KeyEvent::Kind::Down, 0x4D, 0x32, 0});
    desktop.SendKeyEvent(main, {KeyEvent::Kind::Up, 0x4D, 0x32, 0});
    desktop.SendKeyEvent(main, {KeyEvent::Kind::Up, 0x10, 0x2A, 0});
    EXPECT_EQ(heard, "LAYER\rM");
    desktop.StopWatching(watch);
    desktop.SendKeyEvent(main, {KeyEvent::Kind::Character, 0, 0, U'\r'});
    // The Return just sent is missing here because the watch had already ended.
    EXPECT_EQ(heard, "LAYER\rM");

    const std::string line = "_LAYER\rS\r0\r\r";
    std::vector<std::uint8_t> record(line.begin(), line.end());
    // The record is the bytes of the command text followed by two zero bytes.
    record.push_back(0);
    record.push_back(0);
    desktop.SendKeyEvent(main, {KeyEvent::Kind::Character, 0, 0, 27});
    ASSERT_TRUE(desktop.SendCopyData(main, 1, record));
    // The watch is gone by now, so the host's own command history has to show that the record was
    // carried out.
    EXPECT_TRUE(History(*host).contains("Command: _LAYER"))
        << History(*host).join("|").toStdString();
}

// A host killed outside anyone's control leaves no close behind: its name leaving the bus is
// heard as the close of its watched windows, so the bridge ends as when the user closes it.
TEST_F(DBusPlatformTest, AHostThatDiesIsHeardAsItsWindowsClosing) {
    auto host = Start("acad2000");
    DBusPlatform desktop;
    const WindowHandle main = desktop.FirstChild(desktop.DesktopWindow());
    std::vector<std::uint32_t> heard;
    desktop.WatchMessages(main, [&](const WindowMessage& m) {
        heard.push_back(m.message);
        return false;
    });
    host->process().kill();
    ASSERT_TRUE(host->process().waitForFinished(30000));
    // Runs the event loop while waiting, so that the news of the lost bus name can be delivered;
    // it returns as soon as something is heard, after 10 seconds at the latest.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !heard.empty(); }, 10000));
    // Exactly one message: the loss of the host must not be reported twice or mixed with others.
    EXPECT_EQ(heard, std::vector<std::uint32_t>{WM_CLOSE});
    EXPECT_FALSE(desktop.IsWindow(main));
}

// A text goes to the host as one burst, in order, Shift included.
TEST_F(DBusPlatformTest, ABurstOfKeysTypesInOrder) {
    auto host = Start("lt3");
    DBusPlatform desktop;
    const WindowHandle main = desktop.FirstChild(desktop.DesktopWindow());
    const WindowHandle view = desktop.FirstChild(desktop.FirstChild(desktop.FirstChild(main)));
    std::string heard;
    desktop.WatchMessages(view, [&](const WindowMessage& m) {
        if (m.message == WM_CHAR)
            heard += static_cast<char>(m.wParam);
        return false;
    });
    // Mixes both ways of typing: L and Return as characters, A as key 0x41 between Shift down and
    // Shift up. The capital A in the result shows that Shift took effect in its place in the
    // order.
    const std::vector<KeyEvent> events = {
        {KeyEvent::Kind::Character, 0, 0, U'L'}, {KeyEvent::Kind::Down, 0x10, 0x2A, 0},
        {KeyEvent::Kind::Down, 0x41, 0x1E, 0},   {KeyEvent::Kind::Up, 0x41, 0x1E, 0},
        {KeyEvent::Kind::Up, 0x10, 0x2A, 0},     {KeyEvent::Kind::Character, 0, 0, U'\r'}};
    ASSERT_TRUE(desktop.SendKeyEvents(main, events));
    // No waiting in between: the whole burst must have been heard when the call returns.
    EXPECT_EQ(heard, "LA\r");
}

}  // namespace
}  // namespace welmar
