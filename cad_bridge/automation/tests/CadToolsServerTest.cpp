/*
 * Runs a CadToolsServer on the real session bus and calls it through clients that have bus
 * connections of their own, all in one thread. A call is sent without blocking and the event loop
 * is turned until its reply is there, because the server answers from that same loop. The fixture
 * supplies the controller services and a lend callback that records who lent which path and
 * refuses just "/Missing". The tests follow held objects from Create until their client leaves the
 * bus, and running controllers until the CAD window closes; Unused is expected once neither is
 * left.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "automation/CadToolsServer.h"
#include "automation/LentProject.h"
#include "controller/CadVersion.h"
#include "controller/tests/ControllerFixture.h"

namespace welmar {
namespace {

// A client of its own on the session bus: its calls wait for their answer while the server,
// in this same thread, serves them.
class Client {
  public:
    // A named connection gets a unique bus name of its own, so the server sees each client as a
    // separate caller. Two clients alive together need different names, since Qt hands out the
    // existing connection for a name it already knows.
    explicit Client(const QString& name)
        : name_(name), bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {}
    ~Client() { Leave(); }

    // Takes the client off the bus as the end of its process would. The destructor calls this too,
    // so after a test has called it the second call must do nothing, which left_ ensures.
    void Leave() {
        if (!left_) {
            // The connection closes only when no copy of it is left.
            bus_ = QDBusConnection(QStringLiteral("none"));
            QDBusConnection::disconnectFromBus(name_);
        }
        left_ = true;
    }
    QString UniqueName() const { return bus_.baseService(); }
    QDBusConnection& Bus() { return bus_; }

    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(server_, path, interface, method);
        call.setArguments(arguments);
        // A blocking call would keep this thread out of the event loop in which the server
        // answers. If 30 seconds pass without an answer the expectation fails, and the caller gets
        // an invalid message instead of a reply.
        QDBusPendingCall pending = bus_.asyncCall(call);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 30000));
        return pending.reply();
    }
    QDBusMessage Create() { return Call("/CADTools", "Welmar.CADToolsServer", "Create"); }
    QDBusMessage Get(const QString& path, const char* property) {
        return Call(path, "org.freedesktop.DBus.Properties", "Get",
                    {QStringLiteral("Welmar.CADTools"), QString::fromLatin1(property)});
    }
    QDBusMessage SetProject(const QString& path, const QString& project) {
        return Call(path, "Welmar.CADTools", "SetProject",
                    {QVariant::fromValue(QDBusObjectPath(project))});
    }

    // Must be set before the first call. The tests use the unique name of the server's connection,
    // so they do not depend on a well-known name being free.
    void SetServer(const QString& server) { server_ = server; }

  private:
    QString name_;
    QDBusConnection bus_;
    QString server_;
    bool left_ = false;
};

// Counts the Terminate signals a client receives.
class TerminateCounter : public QObject {
    Q_OBJECT
  public:
    int count = 0;
  public slots:
    void Terminated() { ++count; }
};

// A reply without an object path, such as an error, gives an empty string, so a comparison with an
// expected path fails instead of crashing.
QString PathOf(const QDBusMessage& reply) {
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
}

class CadToolsServerTest : public testing_support::ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        server = std::make_unique<CadToolsServer>(
            QDBusConnection::sessionBus(),
            [this] { return std::make_unique<CADTools>(Services()); },
            [this](CADTools&, const QString& lender, const QDBusObjectPath& path, QString& why) {
                // An entry reads like ":1.7 /Project": the caller's bus name, a space, the path.
                // The reason is filled in on success as well, so the server may use it only when
                // the answer is false.
                lent.push_back(lender + " " + path.path());
                why = "no such project";
                return path.path() != "/Missing";
            });
        QString error;
        ASSERT_TRUE(server->Register(false, &error)) << error.toStdString();
        unused = std::make_unique<QSignalSpy>(server.get(), &CadToolsServer::Unused);
        first.SetServer(QDBusConnection::sessionBus().baseService());
        second.SetServer(QDBusConnection::sessionBus().baseService());
    }
    void TearDown() override {
        // The spy goes before the server it watches, and the server before the base fixture, whose
        // services its controllers were built with. After a skipped SetUp both pointers are null
        // and the resets do nothing.
        unused.reset();
        server.reset();
        ControllerFixture::TearDown();
    }
    // The bus library can answer Ping for any path of a live connection, so it is the reading of
    // Version that tells a served object from one that has been removed.
    bool Exists(Client& client, const QString& path) {
        return client.Call(path, "org.freedesktop.DBus.Peer", "Ping").type() ==
                   QDBusMessage::ReplyMessage &&
               client.Get(path, "Version").type() == QDBusMessage::ReplyMessage;
    }
    // Advances the desktop after the close and then runs the posted Qt events, so that the
    // controller has noticed by the time this returns: callers check Cad() right afterwards
    // without waiting.
    void CloseCadWindow() {
        desktop.Deliver(cadWindow, WM_CLOSE);
        desktop.Advance(200);
        desktop.Advance(0);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CadToolsServer> server;
    std::unique_ptr<QSignalSpy> unused;
    std::vector<QString> lent;
    // Both clients are built anew for each test and close their connections when destroyed, so no
    // unique name carries over from one test to the next.
    Client first{QStringLiteral("first")};
    Client second{QStringLiteral("second")};
};

TEST_F(CadToolsServerTest, EachCreateServesAnObjectWithItsOwnControllerAndMembers) {
    const QDBusMessage one = first.Create();
    const QDBusMessage two = second.Create();
    ASSERT_EQ(one.type(), QDBusMessage::ReplyMessage) << one.errorMessage().toStdString();
    // Objects are numbered from 1 in order of creation, whichever client asks.
    EXPECT_EQ(PathOf(one), "/CADTools/1");
    EXPECT_EQ(PathOf(two), "/CADTools/2");
    CADTools* tools = server->Tools(QDBusObjectPath("/CADTools/1"));
    ASSERT_NE(tools, nullptr);
    EXPECT_NE(tools->Cad(), server->Tools(QDBusObjectPath("/CADTools/2"))->Cad());
    EXPECT_EQ(server->HeldCount(), 2);

    const QDBusMessage version = first.Get("/CADTools/1", "Version");
    const BuildVersion build = ProgramVersion();
    EXPECT_EQ(version.arguments().value(0).value<QDBusVariant>().variant().toString(),
              QString::fromStdString(VersionText(build.major, build.minor, build.revision)));
    EXPECT_EQ(first.Call("/CADTools/1", "Welmar.CADTools", "ShowInterface").type(),
              QDBusMessage::ReplyMessage);

    // The lent project names its lender; a project that cannot be read is refused with why.
    EXPECT_EQ(first.SetProject("/CADTools/1", "/Project").type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(lent.size(), 1u);
    EXPECT_EQ(lent[0], first.UniqueName() + " /Project");
    const QDBusMessage refused = first.SetProject("/CADTools/1", "/Missing");
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorMessage(), "no such project");
    // A refused SetProject must leave the last accepted path in place, here "/Project" and not
    // "/Missing".
    EXPECT_EQ(first.Get("/CADTools/1", "Project")
                  .arguments()
                  .value(0)
                  .value<QDBusVariant>()
                  .variant()
                  .value<QDBusObjectPath>()
                  .path(),
              "/Project");
}

TEST_F(CadToolsServerTest, TerminateIsSignalledAndShowInterfaceStartsAgain) {
    ASSERT_EQ(PathOf(first.Create()), "/CADTools/1");
    desktop.Advance(200);
    TerminateCounter counter;
    // Subscribes before the window closes, because the bus does not keep a signal for a later
    // subscriber.
    ASSERT_TRUE(first.Bus().connect(QDBusConnection::sessionBus().baseService(), "/CADTools/1",
                                    "Welmar.CADTools", "Terminate", &counter, SLOT(Terminated())));
    CADTools* tools = server->Tools(QDBusObjectPath("/CADTools/1"));
    CloseCadWindow();
    // The object outlives its controller: the first client still holds it, so the pointer stays
    // valid while Cad() is null.
    ASSERT_EQ(tools->Cad(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.count == 1; }, 30000));
    EXPECT_TRUE(unused->isEmpty());  // still held
    first.Call("/CADTools/1", "Welmar.CADTools", "ShowInterface");
    EXPECT_NE(tools->Cad(), nullptr);
}

// Two counts run apart here. Held objects fall from 2 to 1 to 0 as the clients leave, while both
// controllers stay counted as running until the one close of the CAD window ends them. Unused may
// come only after that.
TEST_F(CadToolsServerTest, ObjectsGoWithTheirClientAndTheLastRunningControllerEndsTheServer) {
    ASSERT_EQ(PathOf(first.Create()), "/CADTools/1");
    ASSERT_EQ(PathOf(second.Create()), "/CADTools/2");
    desktop.Advance(200);
    second.Leave();
    // The bus reports a vanished client asynchronously, so the count has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->HeldCount() == 1; }, 30000));
    EXPECT_FALSE(Exists(first, "/CADTools/2"));
    EXPECT_TRUE(Exists(first, "/CADTools/1"));
    // The controller of the client that left runs on until its CAD window closes.
    EXPECT_EQ(server->RunningCount(), 2);
    first.Leave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->HeldCount() == 0; }, 30000));
    EXPECT_TRUE(unused->isEmpty());
    CloseCadWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !unused->isEmpty(); }, 30000));
    EXPECT_EQ(server->RunningCount(), 0);
}

TEST_F(CadToolsServerTest, ACreateThatFailsAnswersWhyAndHoldsNothing) {
    std::filesystem::remove(Data("Commands.txt"));
    const QDBusMessage reply = first.Create();
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_FALSE(reply.errorMessage().isEmpty());
    EXPECT_EQ(server->HeldCount(), 0);
    // With nothing held or running, the check signals Unused at once. An object left behind by the
    // failed Create would keep the spy empty.
    server->CheckUnused();
    EXPECT_EQ(unused->count(), 1);
}

// A caller that waits for its answer serves nothing meanwhile, so the bridge cannot read a
// project from it: with the main program not running either, SetProject is refused soon instead
// of holding the caller until the bus gives up on the bridge's question.
TEST_F(CadToolsServerTest, SetProjectWithoutTheMainProgramIsRefusedSoon) {
    if (QStandardPaths::findExecutable("dbus-send").isEmpty())
        GTEST_SKIP() << "no dbus-send";
    // The old server has to go first, since both would serve the same paths on the one shared
    // connection.
    server.reset();
    server = std::make_unique<CadToolsServer>(
        QDBusConnection::sessionBus(), [this] { return std::make_unique<CADTools>(Services()); },
        LendOverBus(QDBusConnection::sessionBus()));
    QString error;
    ASSERT_TRUE(server->Register(false, &error)) << error.toStdString();
    ASSERT_EQ(PathOf(first.Create()), "/CADTools/1");

    // dbus-send waits for its answer without reading anything else.
    QProcess caller;
    caller.start(
        "dbus-send",
        {"--session", "--print-reply", "--dest=" + QDBusConnection::sessionBus().baseService(),
         "/CADTools/1", "Welmar.CADTools.SetProject", "objpath:/Application/1/2"});
    QElapsedTimer waited;
    waited.start();
    // The event loop must turn while the process runs, because the server answers it from this
    // thread. The wait is longer than the 10 seconds checked below, so a stall shows up as a
    // measured time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller.state() == QProcess::NotRunning; }, 60'000));
    // Generous: the stall was the bus's whole reply timeout.
    EXPECT_LT(waited.elapsed(), 10'000);
    // dbus-send ends with a non-zero code when the answer is an error reply.
    EXPECT_NE(caller.exitCode(), 0) << "a path nobody serves is refused";
}

}  // namespace
}  // namespace welmar

#include "CadToolsServerTest.moc"
