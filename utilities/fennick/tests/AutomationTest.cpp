// Drives a real utilities process the way the main program does, over the session bus that
// dbus-run-session gives this test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Passed to call() as both the service name and the interface name, so each constant has to match
// both.
constexpr const char* kUtilities = "Fennick.ORVUtilities";
constexpr const char* kGIS = "Fennick.GISTools";

// Every test gets its own process and its own empty settings folder, so stored settings and held
// objects cannot pass from one test to the next. The process is watched from outside: through
// D-Bus replies, its exit code and the files it leaves in folder_.
class AutomationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Closing a window stores its settings; keep them and any logged error out of the user's.
        environment.insert("ORVANE_CONFIG_DIR", folder_.path());
        environment.insert("ORVANE_LOG_FILE", folder_.filePath("fennick.log"));
        environment.insert("ORVANE_DATA_DIR", folder_.filePath("data") + "/");
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(FENNICK_PROGRAM, {"--automation"});
        ASSERT_TRUE(process_.waitForStarted(10000));
        // A started process has not necessarily registered on the bus yet. Without this second
        // wait the first call of a test could arrive before there is a service to answer it.
        ASSERT_TRUE(waitForService(kUtilities)) << "the program never served its classes";
    }
    void TearDown() override {
        // Tests that wait for the process to end leave nothing to do here. The kill is for one
        // still running, as after a failed wait or in the second-instance test, where nobody
        // releases the first process.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Asks the bus daemon every 50 ms for up to 10 seconds, and returns false on timeout so that
    // the caller decides how to fail.
    static bool waitForService(const char* name) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            if (QDBusConnection::sessionBus().interface()->isServiceRegistered(name)) {
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    // Blocks until the reply arrives, so consecutive calls are handled in the order written. An
    // error reply records a failure but does not stop the test. The bus argument decides which
    // client the process sees as the caller.
    static void call(QDBusConnection& bus, const char* service, const char* path,
                     const char* method, const QVariantList& arguments = {}) {
        QDBusInterface object(service, path, service, bus);
        const QDBusMessage reply = object.callWithArgumentList(QDBus::Block, method, arguments);
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage)
            << method << ": " << reply.errorMessage().toStdString();
    }

    // Declared before process_ and so destroyed after it: the folder is removed only once the
    // process that writes into it is gone.
    QTemporaryDir folder_;
    QProcess process_;
};

TEST_F(AutomationTest, TheProcessEndsWhenItsClientReleasesItsObjects) {
    // A connection of its own name is separate from the shared sessionBus() one that
    // waitForService uses, so the test can drop it as a client of its own.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "main");
    for (const int tool : {1, 2, 3, 0, 6}) {
        call(bus, kUtilities, "/ORVUtilities", "Show", {tool});
    }
    call(bus, kGIS, "/GISTools", "Show");
    call(bus, kGIS, "/GISTools", "Quit");
    call(bus, kUtilities, "/ORVUtilities", "Quit");
    EXPECT_EQ(process_.state(), QProcess::Running) << "the client still holds it";
    // Quit closes the windows, but the process stays for as long as a client holds an object.
    // Release gives up that hold, and the process must then end by itself with exit code 0.
    call(bus, kUtilities, "/ORVUtilities", "Release");
    EXPECT_TRUE(process_.waitForFinished(10000));
    EXPECT_EQ(process_.exitCode(), 0);
    QDBusConnection::disconnectFromBus("main");
}

TEST_F(AutomationTest, HiddenToolWindowsStoreTheirSettingsAndShowAgain) {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "hider");
    for (const int tool : {1, 2}) {
        call(bus, kUtilities, "/ORVUtilities", "Show", {tool});
        // Hide closes the window and the second Show has to bring it back, so each tool goes
        // through a full close and reopening before Quit closes it again.
        call(bus, kUtilities, "/ORVUtilities", "Hide", {tool});
        call(bus, kUtilities, "/ORVUtilities", "Show", {tool});
    }
    call(bus, kUtilities, "/ORVUtilities", "Quit");
    call(bus, kUtilities, "/ORVUtilities", "Release");
    EXPECT_TRUE(process_.waitForFinished(10000));
    EXPECT_EQ(process_.exitCode(), 0);
    const QString settings = folder_.filePath("settings.ini");
    ASSERT_TRUE(QFile::exists(settings)) << "the windows stored nothing";
    // Read only after the process has ended, when the stores made by Hide and by Quit are both
    // finished.
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("KeepOnTop")) << "the calculator's settings";
    EXPECT_TRUE(text.contains("System")) << "the frequency chart's plan";
    QDBusConnection::disconnectFromBus("hider");
}

TEST_F(AutomationTest, TheMapStatsWindowShowsOnceAndQuitStoresItsSettings) {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "mapstat");
    call(bus, kUtilities, "/ORVUtilities", "Show", {5});
    // The second Show must find the window already open. The count of "Chart Style" below has to
    // be exactly 1, so settings stored twice under separate entries would fail the test.
    call(bus, kUtilities, "/ORVUtilities", "Show", {5});
    call(bus, kUtilities, "/ORVUtilities", "Quit");
    call(bus, kUtilities, "/ORVUtilities", "Release");
    EXPECT_TRUE(process_.waitForFinished(10000)) << "Quit closed the window";
    QFile file(folder_.filePath("settings.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Chart Style"));
    EXPECT_EQ(text.count("Chart Style"), 1);
    QDBusConnection::disconnectFromBus("mapstat");
}

// The list is a 16-bit little-endian count of streets, then strings that each follow their own
// 16-bit length: 2, then 3 "ELM", 1 "A", 6 "OAK ST", 4 "A, B", which makes 24 bytes. The size is
// passed because the zero bytes would otherwise end the text early. The literals are split because
// a letter such as A or E right after \x00 would be read as part of the hex number.
TEST_F(AutomationTest, TheStreetListShownAgainAfterHideHasTheSameRows) {
    // The user's "Streets" folder, where the CAD bridge writes the exports and the list is kept.
    ASSERT_TRUE(QDir().mkpath(folder_.filePath("Streets")));
    // Two streets, then the tail of an older list that is no part of it.
    const QByteArray list(
        "\x02\x00\x03\x00"
        "ELM\x01\x00"
        "A\x06\x00"
        "OAK ST\x04\x00"
        "A, B",
        24);
    QFile cache(folder_.filePath("Streets/Street2.lst"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    // Eight extra bytes make the file 32 long. Reading must stop after the counted streets, and
    // writing must cut the file back to 24 bytes, or the comparison at the end fails.
    cache.write(list + "old tail");
    cache.close();

    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "streets");
    call(bus, kUtilities, "/ORVUtilities", "Show", {4});
    call(bus, kUtilities, "/ORVUtilities", "Hide", {4});
    call(bus, kUtilities, "/ORVUtilities", "Show", {4});
    call(bus, kUtilities, "/ORVUtilities", "Quit");
    call(bus, kUtilities, "/ORVUtilities", "Release");
    EXPECT_TRUE(process_.waitForFinished(10000)) << "Quit closed the window";
    // Each close writes the rows the window showed: both times the two streets of the file.
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(cache.readAll(), list);
    QFile settings(folder_.filePath("settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("Toolbars"));
    QDBusConnection::disconnectFromBus("streets");
}

TEST_F(AutomationTest, AClientThatGoesAwayLetsGoToo) {
    {
        // The handle is a counted reference, and disconnectFromBus closes the connection only when
        // no copy is left. The inner block destroys it first, so the process sees its client
        // vanish without a Release.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "brief");
        call(bus, kUtilities, "/ORVUtilities", "Show", {1});
        call(bus, kUtilities, "/ORVUtilities", "Quit");
    }
    QDBusConnection::disconnectFromBus("brief");
    EXPECT_TRUE(process_.waitForFinished(10000));
}

// The process from SetUp already owns the service name, so the second one must exit with code 1
// and give the reason.
TEST_F(AutomationTest, ASecondInstanceSaysWhyItCannotServe) {
    QProcess second;
    second.setProcessEnvironment(process_.processEnvironment());
    // Merged, so that readAll also returns what is written to standard error.
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(FENNICK_PROGRAM, {"--automation"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    const QString output = QString::fromLocal8Bit(second.readAll());
    const QString lead = "cannot serve on the session bus: ";
    ASSERT_TRUE(output.contains(lead)) << output.toStdString();
    // Keeps just the reason after the lead text, without the line end. The assertion above
    // guarantees that indexOf found the lead.
    const QString why = output.mid(output.indexOf(lead) + lead.size()).trimmed();
    EXPECT_TRUE(why.contains("Fennick.ORVUtilities") && why.contains("already owned"))
        << why.toStdString();
    EXPECT_EQ(process_.state(), QProcess::Running) << "the first instance goes on serving";
}

}  // namespace

// QProcess and Qt's D-Bus classes need an application object, so it is created before any test
// runs. No event loop is started: the tests use blocking calls and the waitFor functions.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
