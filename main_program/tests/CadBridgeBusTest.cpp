// The CAD command reaching the bridge over the session bus and lending it the project, with an
// in-process stand-in for the bridge on a connection and thread of its own that reads the lent
// project back while it is being told of it. Runs on a private bus (dbus-run-session).
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <brannoc/Brannoc.h>
#include <quorva/QuorvaManager.h>

#include "PlantBuilder.h"
#include "ShellFixture.h"
#include "ThreadedBusPeer.h"
#include "automation/ApplicationServer.h"
#include "windows/shared/CadToolsClient.h"
#include "windows/shared/QtOutsideTools.h"

// Texts in failures as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace orvdesk {
namespace {

constexpr const char* kBridgeConnection = "fakeBridge";
const std::string kCadError = "Orvane|Error attempting to access CAD module.";
// What the stand-in reads back from the fixture's project: name, branch count, key-in code.
const QString kReads = QStringLiteral("Riverside|1|*12.1");

// A blocking call on the stand-in's own thread: the lender answers it from its event loop.
QDBusMessage blockingCall(const QString& service, const QString& path, const QString& interface,
                          const QString& member, const QVariantList& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
    message.setArguments(args);
    return QDBusConnection(kBridgeConnection).call(message, QDBus::Block, 5000);
}
QVariant readProperty(const QString& service, const QString& path, const char* interface,
                      const char* name) {
    const QDBusMessage reply = blockingCall(service, path, "org.freedesktop.DBus.Properties", "Get",
                                            {QString(interface), QString(name)});
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// What the bridge object heard, and how it answers.
struct BridgeLog {
    QMutex mutex;
    QStringList calls;
    QString reads;  // what SetProject read back from its caller
    bool failShowInterface = false;
    // Runs on the stand-in's thread inside SetProject, before it reads.
    std::function<void()> duringSetProject;

    void note(const QString& call) {
        QMutexLocker lock(&mutex);
        calls << call;
    }
};

class FakeCadTools : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CADTools")
  public:
    FakeCadTools(BridgeLog& log, QObject* parent) : QObject(parent), log_(log) {}

  public slots:
    Q_SCRIPTABLE void SetProject(const QDBusObjectPath& path) {
        log_.note("SetProject");
        if (log_.duringSetProject)
            log_.duringSetProject();
        // Read from the lender as the bridge would: the project, its branches, an item.
        const QString lender = message().service();
        const QString name =
            readProperty(lender, path.path(), "Brannoc.Project", "Name").toString();
        const QString branches = readProperty(lender, path.path(), "Brannoc.Project", "Branches")
                                     .value<QDBusObjectPath>()
                                     .path();
        const int count = readProperty(lender, branches, "Brannoc.Branches", "Count").toInt();
        const QString branch = blockingCall(lender, branches, "Brannoc.Branches", "Item",
                                            {QVariant::fromValue(QDBusVariant(1))})
                                   .arguments()
                                   .value(0)
                                   .value<QDBusObjectPath>()
                                   .path();
        const QString item = blockingCall(lender, branch, "Brannoc.Branch", "Item", {1})
                                 .arguments()
                                 .value(0)
                                 .value<QDBusObjectPath>()
                                 .path();
        const QString code =
            readProperty(lender, item, "Brannoc.BranchItem", "KeyinCode").toString();
        QMutexLocker lock(&log_.mutex);
        log_.reads = QString("%1|%2|%3").arg(name).arg(count).arg(code);
    }
    Q_SCRIPTABLE void ShowInterface() {
        log_.note("ShowInterface");
        if (log_.failShowInterface)
            sendErrorReply(QDBusError::Failed, "the CAD controller has ended");
    }

  private:
    BridgeLog& log_;
};

class FakeCadToolsServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CADToolsServer")
  public:
    explicit FakeCadToolsServer(BridgeLog& log) : log_(log) {}

  public slots:
    void heardPropertyChange() { log_.note("PropertyChange"); }
    Q_SCRIPTABLE QDBusObjectPath Create() {
        log_.note("Create");
        const QString path = QString("/CADTools/%1").arg(++count_);
        QDBusConnection(kBridgeConnection)
            .registerObject(path, new FakeCadTools(log_, this),
                            QDBusConnection::ExportScriptableSlots);
        return QDBusObjectPath(path);
    }

  private:
    BridgeLog& log_;
    int count_ = 0;
};

// The stand-in bridge: its own bus connection, so it is another peer with its own unique name,
// and its own thread, so it can make blocking calls back to the lender.
// The log comes first: the stand-in server is made with it.
struct FakeBridgeLog {
    BridgeLog log;
};

class FakeBridge : public FakeBridgeLog, public testing::ThreadedBusPeer<FakeCadToolsServer> {
  public:
    FakeBridge()
        : ThreadedBusPeer(kBridgeConnection, CadToolsClient::kServerPath, CadToolsClient::kService,
                          log) {}
    // Follows the lent project's PropertyChange signal, as the bridge follows its changes.
    bool Listen(const QString& lender, const QString& path) {
        bool connected = false;
        Run([&] {
            connected = QDBusConnection(kBridgeConnection)
                            .connect(lender, path, "Brannoc.Project", "PropertyChange", &Object(),
                                     SLOT(heardPropertyChange()));
        });
        return connected;
    }
    QStringList TakeCalls() {
        QMutexLocker lock(&log.mutex);
        return std::exchange(log.calls, {});
    }
    QString Reads() {
        QMutexLocker lock(&log.mutex);
        return log.reads;
    }
};

// A call from the test's thread, waiting in an event loop so that this process keeps serving.
QDBusMessage ask(QDBusConnection bus, const QString& service, const QString& path,
                 const QString& interface, const QString& member, const QVariantList& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
    message.setArguments(args);
    QDBusPendingCall pending = bus.asyncCall(message, 5000);
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!pending.isFinished())
        loop.exec();
    return pending.reply();
}

class CadBridgeBusTest : public doubles::ShellFixture {
  protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus; run under dbus-run-session";
    }

    // The controller of a normal run, which serves its project for lending only.
    AppClass& LendingController(CadToolsClient::Starter starter = {},
                                CadToolsClient::Waits waits = kStandInWaits) {
        server_ = std::make_unique<ApplicationServer>(QDBusConnection::sessionBus(), nullptr);
        QString why;
        EXPECT_TRUE(server_->RegisterForLending(&why)) << why.toStdString();
        tools_ = Tools(std::move(starter), waits);
        app = std::make_unique<AppClass>(
            AppClass::Services{&forms, &ui, settings.get(), nullptr, tools_.get()});
        Fill(*app->ActiveProject());
        return *app;
    }
    // The stand-in owns its name before it is reached, or never: a short wait for it.
    static constexpr CadToolsClient::Waits kStandInWaits{std::chrono::seconds(2)};
    std::unique_ptr<OutsideTools> Tools(CadToolsClient::Starter starter,
                                        CadToolsClient::Waits waits = kStandInWaits) {
        return NewQtOutsideTools({[this] { return server_.get(); }, std::move(starter), waits});
    }
    static void Fill(brannoc::Project& project) {
        plant::Equip(project);
        project.SetName("Riverside");
        // A new design may already hold its first, empty branch.
        const auto branches = project.Branches();
        (branches->Count() > 0 ? branches->Item(1) : branches->Add())->AddItem("*12");
    }
    // As the program runs the CAD command: from its main event loop.
    static void RunFromEventLoop(const std::function<void()>& command) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            command();
            loop.quit();
        });
        loop.exec();
    }
    QString OwnName() const { return QDBusConnection::sessionBus().baseService(); }
    QDBusMessage ReadLent(const QString& path) {
        return ask(QDBusConnection(kBridgeConnection), OwnName(), path,
                   "org.freedesktop.DBus.Properties", "Get",
                   {QStringLiteral("Brannoc.Project"), QStringLiteral("Name")});
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& prompt : ui.prompts)
            texts.push_back(prompt.title + "|" + prompt.text);
        return texts;
    }
    void TearDown() override {
        // The controllers borrow the tools.
        app.reset();
        server_.reset();
        tools_.reset();
    }

    FakeBridge bridge_;
    std::unique_ptr<ApplicationServer> server_;
    std::unique_ptr<OutsideTools> tools_;
};

TEST_F(CadBridgeBusTest, TheBridgeReadsTheLentProjectWhileItIsToldAndIsMadeOnlyOnce) {
    ASSERT_TRUE(bridge_.Start());
    AppClass& a = LendingController();
    RunFromEventLoop([&] { a.ShowCAD(); });
    RunFromEventLoop([&] { a.ShowCAD(); });
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_EQ(bridge_.TakeCalls(),
              (QStringList{"Create", "SetProject", "ShowInterface", "ShowInterface"}));
    EXPECT_EQ(bridge_.Reads(), kReads);

    // The bridge hears of changes to the project it was lent.
    ASSERT_TRUE(bridge_.Listen(OwnName(), "/Application/Lent1"));
    a.ActiveProject()->SetName("Hillside");
    QStringList heard;
    for (int i = 0; i < 40 && heard.isEmpty(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        heard = bridge_.TakeCalls();
    }
    EXPECT_EQ(heard, QStringList{"PropertyChange"});

    // The lent tree is the bridge's alone, and this run makes no controllers for anyone.
    QDBusConnection stranger =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stranger");
    const QDBusMessage peek =
        ask(stranger, OwnName(), "/Application/Lent1", "org.freedesktop.DBus.Properties", "GetAll");
    EXPECT_EQ(peek.errorName(), QDBusError::errorString(QDBusError::AccessDenied));
    const QDBusMessage create =
        ask(stranger, OwnName(), ApplicationServer::kPath, ApplicationServer::kService, "Create");
    EXPECT_EQ(create.errorName(), QDBusError::errorString(QDBusError::AccessDenied));
    EXPECT_EQ(server_->ObjectCount(), 0);
    QDBusConnection::disconnectFromBus("stranger");
}

TEST_F(CadBridgeBusTest, ABridgeThatFailsShowInterfaceIsDroppedWithItsLendAndMadeAgain) {
    ASSERT_TRUE(bridge_.Start());
    AppClass& a = LendingController();
    bridge_.log.failShowInterface = true;
    RunFromEventLoop([&] { a.ShowCAD(); });
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kCadError});
    EXPECT_EQ(bridge_.TakeCalls(), (QStringList{"Create", "SetProject", "ShowInterface"}));
    EXPECT_EQ(ReadLent("/Application/Lent1").errorName(),
              QDBusError::errorString(QDBusError::UnknownObject));

    bridge_.log.failShowInterface = false;
    RunFromEventLoop([&] { a.ShowCAD(); });
    EXPECT_EQ(bridge_.TakeCalls(), (QStringList{"Create", "SetProject", "ShowInterface"}));
    EXPECT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(bridge_.Reads(), kReads);
}

#ifdef WELMAR_PROGRAM
// The real bridge program, started as the CAD command starts it, takes the lent project: it
// reads it back across the bus before it answers, or the command would show its message. The
// command waits for it as it waits for the bridge it starts itself, on its name or its end,
// however long a busy machine takes to start it.
TEST_F(CadBridgeBusTest, TheBridgeProgramTakesTheLentProject) {
    QProcess welmar;
    AppClass& a = LendingController(
        [&welmar](qint64& pid) {
            welmar.start(WELMAR_PROGRAM, {"--automation"});
            if (!welmar.waitForStarted(-1))
                return false;
            pid = welmar.processId();
            return true;
        },
        CadToolsClient::Waits{});
    RunFromEventLoop([&] { a.ShowCAD(); });
    EXPECT_TRUE(ui.prompts.empty()) << MessageTexts().front();
    const QDBusMessage lent = ask(QDBusConnection::sessionBus(), CadToolsClient::kService,
                                  "/CADTools/1", "org.freedesktop.DBus.Properties", "Get",
                                  {QStringLiteral("Welmar.CADTools"), QStringLiteral("Project")});
    EXPECT_EQ(
        lent.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path(),
        "/Application/Lent1")
        << lent.errorMessage().toStdString();
    // Its controller runs on, waiting for a CAD program to be chosen: it goes with the test.
    welmar.kill();
    welmar.waitForFinished(-1);
}

// A bridge program that ends before it claims its name is not waited for to the bound: the
// command says that the bridge could not be reached, and the log says why.
TEST_F(CadBridgeBusTest, ABridgeProgramThatEndsAtItsStartIsNotWaitedFor) {
    const auto logged = [] {
        std::string all;
        for (const auto& entry : quorva::ReadLog(quorva::QuorvaManager::DefaultPath()))
            all += entry.description + "\n";
        return all;
    };
    const std::size_t before = logged().size();
    QProcess ending;
    AppClass& a = LendingController(
        [&ending](qint64& pid) {
            ending.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
            if (!ending.waitForStarted(-1))
                return false;
            pid = ending.processId();
            return true;
        },
        CadToolsClient::Waits{std::chrono::seconds(60)});
    RunFromEventLoop([&] { a.ShowCAD(); });
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kCadError});
    EXPECT_NE(logged().find("the program welmar ended before it answered", before),
              std::string::npos)
        << logged().substr(before);
    ending.waitForFinished(-1);
}
#endif

TEST_F(CadBridgeBusTest, ABridgeThatCannotBeReachedShowsTheMessageAndLosesNothing) {
    struct Case {
        const char* name;
        CadToolsClient::Starter starter;
        bool lender;
        const char* logged;
    };
    const Case cases[] = {
        {"starter fails", [](qint64&) { return false; }, true,
         "the program welmar could not be started"},
        {"started, never answers", [](qint64&) { return true; }, true,
         "started but did not answer"},
        {"no lender", [](qint64&) { return true; }, false, "no session bus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppClass& a = LendingController(c.starter);
        if (!c.lender)
            server_.reset();
        const std::string before = a.ActiveProject()->Name();
        ui.prompts.clear();
        RunFromEventLoop([&] { a.ShowCAD(); });
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{kCadError});
        EXPECT_EQ(a.ActiveProject()->Name(), before);
        EXPECT_EQ(a.ActiveProject()->Branches()->Count(), 1);
        app.reset();
    }
    EXPECT_TRUE(bridge_.TakeCalls().isEmpty());

    // The bridge started by the next use is reached and lent the project.
    AppClass& a = LendingController([this](qint64&) { return bridge_.Start(); });
    ui.prompts.clear();
    RunFromEventLoop([&] { a.ShowCAD(); });
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_EQ(bridge_.TakeCalls(), (QStringList{"Create", "SetProject", "ShowInterface"}));
}

TEST(ProjectLenderTest, WithoutABusLendingRaisesWhy) {
    ApplicationServer server(QDBusConnection::connectToBus("unix:path=/nonexistent", "nobus"),
                             nullptr);
    QString why;
    EXPECT_FALSE(server.RegisterForLending(&why));
    brannoc::Workspace workspace;
    try {
        server.Lend(workspace.ActiveProject(), ":1.99");
        ADD_FAILURE() << "lent without a bus";
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Number(), 429u);
        EXPECT_EQ(error.Description(),
                  "The project cannot be lent over the session bus: " + why.toStdString() + ".");
        EXPECT_NE(why.indexOf("no session bus"), -1) << why.toStdString();
    }
    QDBusConnection::disconnectFromBus("nobus");
}

// The automation run: each client's controller lends its own project; the lend goes with the
// controller, whatever ends first.
class CadBridgeAutomationTest : public CadBridgeBusTest {
  protected:
    void SetUp() override {
        CadBridgeBusTest::SetUp();
        if (IsSkipped())
            return;
        tools_ = Tools({});
        // A controller goes as soon as its client has left, not after the shell's grace time.
        qputenv("ORVANE_AUTOMATION_GRACE_SECONDS", "0");
        server_ = std::make_unique<ApplicationServer>(QDBusConnection::sessionBus(), [this] {
            auto controller = std::make_unique<AppClass>(
                AppClass::Services{&forms, &ui, settings.get(), nullptr, tools_.get()});
            made_ = controller.get();
            return controller;
        });
        QString why;
        ASSERT_TRUE(server_->Register(&why)) << why.toStdString();
        ASSERT_TRUE(bridge_.Start());
        // Held by no object of the test, so that disconnecting ends it.
        const QDBusMessage created =
            ask(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client"),
                ApplicationServer::kService, ApplicationServer::kPath, ApplicationServer::kService,
                "Create");
        ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage)
            << created.errorMessage().toStdString();
        ASSERT_NE(made_, nullptr);
        // Create gave the client a design from the template; the lent plant is a design of its
        // own equipment.
        made_->NewProject("");
        Fill(*made_->ActiveProject());
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus("client");
        qunsetenv("ORVANE_AUTOMATION_GRACE_SECONDS");
        CadBridgeBusTest::TearDown();
    }
    // Lets the server hear that the client has gone and end its controller.
    void Settle(const std::function<bool()>& done) {
        for (int i = 0; i < 40 && !done(); ++i) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    AppClass* made_ = nullptr;
};

TEST_F(CadBridgeAutomationTest, TheLendGoesWithTheControllerWhenItsClientLeaves) {
    RunFromEventLoop([&] { made_->ShowCAD(); });
    EXPECT_EQ(bridge_.Reads(), kReads);
    EXPECT_EQ(ReadLent("/Application/Lent1").type(), QDBusMessage::ReplyMessage);

    QDBusConnection::disconnectFromBus("client");
    Settle([this] { return server_->ObjectCount() == 0; });
    EXPECT_EQ(server_->ObjectCount(), 0);
    EXPECT_EQ(ReadLent("/Application/Lent1").errorName(),
              QDBusError::errorString(QDBusError::UnknownObject));
}

TEST_F(CadBridgeAutomationTest, AClientLeavingWhileTheBridgeReadsEndsItsControllerAfterwards) {
    bridge_.log.duringSetProject = [] { QDBusConnection::disconnectFromBus("client"); };
    const std::weak_ptr<brannoc::Project> project = made_->ActiveProject();
    RunFromEventLoop([&] {
        made_->ShowCAD();
        EXPECT_FALSE(project.expired()) << "its controller outlives its own command";
    });
    EXPECT_EQ(bridge_.Reads(), kReads);
    EXPECT_TRUE(ui.prompts.empty());
    // The object of the client that has gone is ended once the command's loop is over.
    Settle([&] { return project.expired(); });
    EXPECT_EQ(server_->ObjectCount(), 0) << "the client has gone";
    EXPECT_TRUE(project.expired());
    EXPECT_EQ(ReadLent("/Application/Lent1").errorName(),
              QDBusError::errorString(QDBusError::UnknownObject));
}

}  // namespace
}  // namespace orvdesk

#include "CadBridgeBusTest.moc"
