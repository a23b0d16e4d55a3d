#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <csignal>
#include <filesystem>
#include <optional>

#include <brannoc/Brannoc.h>
#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include "BusClient.h"
#include "ChildProcesses.h"
#include "DesktopPlatform.h"
#include "DxfFile.h"
#include "FrontWindowWatch.h"
#include "WindowManagerPing.h"
#include "MainProgramActivation.h"
#include "XsmSession.h"
#include "QtCadUi.h"
#include "ScopedVariable.h"
#include "automation/CadToolsServer.h"
#include "automation/LentProject.h"
#include "controller/BrannocProjectSource.h"
#include "controller/CADTools.h"
#include "controller/CadOptions.h"
#include "controller/tests/TapStreet.h"
#include "drivers/NewDriver.h"
#include "platform/DBusPlatform.h"
#include "symbols/qt/PaletteSurface.h"
#include "toolbar/ProjectView.h"
#include "toolbar/QtToolbarWindow.h"

namespace welmar {
namespace {

using cadhost::test::HostProcess;

struct NoController : DriverHost {
    const LayerTable* Layers() const override { return nullptr; }
    void CompileExportFiles(const std::string&) override {}
};

QString PathOf(const QDBusMessage& reply) {
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
}

// Hears the bridge object's Terminate signal.
class TerminateHeard : public QObject {
    Q_OBJECT
  public slots:
    void heard() { ++count; }

  public:
    int count = 0;
};

// A client of the main program on the test's bus: the bus starts `orvdesk --automation` for
// its first call. Calls wait in a loop of their own, so this process serves the bridge's reads
// of the lent project meanwhile.
struct LenderBus {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "mainProgram");
    QString application;

    explicit LenderBus(const QString& folder) {
        EXPECT_TRUE(PrepareMainProgramActivation(bus, folder + "/lender"));
    }
    ~LenderBus() {
        if (!application.isEmpty())
            Ask(kMainProgram, application, "Orvdesk.Application", "Release");
        QDBusConnection::disconnectFromBus("mainProgram");
    }

    QDBusMessage Ask(const QString& service, const QString& path, const QString& interface,
                     const QString& member, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
        message.setArguments(arguments);
        QDBusPendingCall pending = bus.asyncCall(message, 60000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 60000))
            << member.toStdString();
        const QDBusMessage reply = pending.reply();
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << member.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply;
    }
    QVariant Get(const QString& path, const QString& name) {
        const QVariant value =
            Ask(kMainProgram, path, "org.freedesktop.DBus.Properties", "Get", {QString(), name})
                .arguments()
                .value(0);
        return value.value<QDBusVariant>().variant();
    }
    // The path of the main program's project, holding the design file.
    QString LoadProject(const QString& file) {
        application = PathOf(Ask(kMainProgram, "/Application", "Orvdesk.Application", "Create"));
        const QString workspace = Get(application, "Workspace").value<QDBusObjectPath>().path();
        const QString project = Get(workspace, "ActiveProject").value<QDBusObjectPath>().path();
        Ask(kMainProgram, project, "Brannoc.Project", "Load", {file, false});
        return project;
    }

    static constexpr const char* kMainProgram = "Orvdesk.Application";
};

// The entry of the CAD menu with that command key, in whatever submenu it is.
std::shared_ptr<MenuItem> FindEntry(const std::shared_ptr<MenuItem>& menu, const std::string& key) {
    if (auto found = menu->SubMenu(key))
        return found;
    for (std::int32_t i = 1; i <= menu->SubCount(); ++i) {
        if (auto found = FindEntry(menu->SubMenu(i), key))
            return found;
    }
    return nullptr;
}

// A pick of the CAD menu's entry by its command key, as the designer makes it at the host.
QVariantList PickOf(const CadController& cad, const std::string& key) {
    const auto entry = FindEntry(cad.MenuTree(), key);
    EXPECT_TRUE(entry) << key;
    return {qlonglong(entry ? entry->MenuID() : 0)};
}

QString ReadText(const std::filesystem::path& file) {
    QFile text(QString::fromStdString(file.string()));
    return text.open(QIODevice::ReadOnly) ? QString::fromLatin1(text.readAll()) : QString();
}

// The names of the CAD hosts on the bus.
QStringList HostNames() {
    QStringList hosts;
    for (const QString& name :
         QDBusConnection::sessionBus().interface()->registeredServiceNames().value())
        if (name.startsWith("Welmar.CadHost.h"))
            hosts << name;
    return hosts;
}

// The CAD host processes that run with this test's folders, named on the bus or not yet: a host
// that the bridge started is found from the moment its process exists.
QList<qint64> HostProcessesWith(const QString& configFolder) {
    const QString host = QFileInfo(CADHOST_PROGRAM).canonicalFilePath();
    const QByteArray mark = "ORVANE_CONFIG_DIR=" + configFolder.toUtf8();
    QList<qint64> found;
    for (QDirIterator at("/proc", QDir::Dirs | QDir::NoDotAndDotDot); at.hasNext();) {
        const QString folder = at.next();
        bool number = false;
        const qint64 pid = at.fileName().toLongLong(&number);
        if (!number || QFileInfo(folder + "/exe").canonicalFilePath() != host)
            continue;
        QFile environment(folder + "/environ");
        if (environment.open(QIODevice::ReadOnly) &&
            environment.readAll().split('\0').contains(mark))
            found << pid;
    }
    return found;
}

struct Personality {
    const char* name;
    const char* option;  // the choice dialog's option of its driver
    bool ltNote;         // choosing AutoCAD LT shows a note after OK
};

// The bridge in this process on a desktop of real CAD hosts: the test's own folders and
// registry, and a second bus connection that plays the designer at the host, so that the host
// may call the bridge's watchers while it serves the designer.
class WelmarEndToEndTest : public ::testing::TestWithParam<Personality> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        qputenv("ORVANE_CONFIG_DIR", folder_.path().toUtf8());
        qputenv("ORVANE_DATA_DIR", WELMAR_DATA_DIR);
        qputenv("ORVANE_REGISTRY_FILE", folder_.filePath("registry.reg").toUtf8());
        qputenv("ORVANE_LOG_FILE", folder_.filePath("errors.log").toUtf8());
        environment_ = QProcessEnvironment::systemEnvironment();
        ASSERT_EQ(QProcess::execute(CADHOST_PROGRAM,
                                    {"--install", GetParam().name, folder_.filePath("programs")}),
                  0);
        {
            // The host reads its support path when it starts, and a driver adds the symbol
            // folders to it when it attaches: a first run of the bridge configures the host.
            HostProcess first(CADHOST_PROGRAM, {"--personality", GetParam().name}, environment_);
            DBusPlatform setup(QDBusConnection::sessionBus(),
                               folder_.filePath("registry.reg").toStdString());
            DriverServices services;
            services.platform = &setup;
            auto driver = NewDriver(GetParam().ltNote ? 2 : 1, services);
            ASSERT_TRUE(driver);
            NoController none;
            driver->Attach(none);
            driver->Quit();
        }
        // The drawing the designer starts from: the blank map with every layer.
        const QString drawing = folder_.filePath("Drawing1.dxf");
        ASSERT_TRUE(QFile::copy(WELMAR_DATA_DIR "/Symbols/BLANKMAP.dxf", drawing));
        host_ = std::make_unique<HostProcess>(
            CADHOST_PROGRAM, QStringList{"--personality", GetParam().name, "--test", drawing},
            environment_);
        ASSERT_TRUE(host_->Running());
        designer_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "designer");
        prompts_ = new kallow::ScriptedPromptService;
        kallow::PromptService::Install(std::unique_ptr<kallow::PromptService>(prompts_));
    }
    void TearDown() override {
        kallow::PromptService::Install(nullptr);
        host_.reset();
        QDBusConnection::disconnectFromBus("designer");
    }

    // A call of the designer at the host, served while this process answers the host.
    QVariant Designer(const QString& member, const QVariantList& arguments = {}) {
        return host_->Call("Test", member, arguments, designer_);
    }
    std::string ReadLog() {
        QFile log(folder_.filePath("errors.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }
    QJsonArray Inserts() { return host_->State()["inserts"].toArray(); }
    // Whether the bridge has attached: the host's front window carries the bridge's caption.
    bool BridgeCaptioned() {
        const QList<qlonglong> top =
            cadhost::test::Handles(host_->Call("Windows", "TopWindows", {}, designer_));
        return !top.isEmpty() && host_->Call("Windows", "Title", {top.front()}, designer_)
                                     .toString()
                                     .startsWith("Orvane CAD");
    }
    // Ends every CAD host but the test's own, if it has one: the driver of the set-up may have
    // started the CAD program's automation server itself.
    void EndOtherHosts() {
        const QString kept = host_ ? host_->service() : QString();
        auto* bus = QDBusConnection::sessionBus().interface();
        for (const QString& name : HostNames())
            if (name != kept)
                ::kill(static_cast<pid_t>(bus->servicePid(name).value()), SIGTERM);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return HostNames() == (kept.isEmpty() ? QStringList() : QStringList{kept}); },
            5000));
    }
    // Waits until the host's command line asks `prompt`: a click in the view answers only the
    // prompt up when it lands, and the bridge types a command's pieces as the host takes them.
    ::testing::AssertionResult Prompted(const char* prompt) {
        QString shown;
        if (QTest::qWaitFor([&] { return (shown = host_->State()["prompt"].toString()) == prompt; },
                            60000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the host asks \"" << shown.toStdString() << "\", not \"" << prompt << "\"\n"
               << QJsonDocument(host_->State()).toJson().toStdString();
    }
    // A block placed as the designer places it once a command asks for it: the insertion point,
    // then the rotation, each clicked once the host asks for it; then the insert is in.
    ::testing::AssertionResult Placed(WindowHandle view, int x, int y, qsizetype count) {
        for (const auto& [prompt, at] : {std::pair{"Specify insertion point:", x},
                                         std::pair{"Specify rotation angle <0>:", x + 40}}) {
            if (auto asked = Prompted(prompt); !asked)
                return asked;
            Designer("Click", {qlonglong(view), at, y});
        }
        if (QTest::qWaitFor([&] { return Inserts().size() == count; }, 60000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << InsertedBlocks().toStdString();
    }
    QString InsertedBlocks() {
        QStringList blocks;
        for (const auto& insert : Inserts())
            blocks.append(insert.toObject()["block"].toString());
        return blocks.join(",");
    }

    // A design file with one tap, named T1.
    std::string DesignFile() {
        const std::string file = folder_.filePath("Street.dsgn").toStdString();
        const testing_support::TapStreet street({"T1"});
        street.project->SetName("Street");
        street.project->Save(file);
        return file;
    }

    QTemporaryDir folder_;
    QProcessEnvironment environment_;
    std::unique_ptr<HostProcess> host_;
    QDBusConnection designer_{QString()};
    kallow::ScriptedPromptService* prompts_ = nullptr;
};

TEST_P(WelmarEndToEndTest, ChoosesAttachesDrawsOpensAndEndsWithTheHost) {
    const Personality& personality = GetParam();
    // No interface stored: the choice comes first.
    if (personality.ltNote)
        prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    prompts_->AnswerDialog([&](QDialog& dialog) {
        auto* option = dialog.findChild<QRadioButton*>(personality.option);
        ASSERT_TRUE(option && option->isEnabled());
        option->click();
        dialog.findChild<QPushButton*>("cmdAction0")->click();
    });

    std::unique_ptr<Platform> desktop = MakeDesktopPlatform();
    ASSERT_TRUE(desktop);
    QtCadUi ui(*desktop);
    CadController::Services services;
    services.platform = desktop.get();
    services.ui = &ui;
    CADTools tools(services);
    bool ended = false;
    tools.OnTerminate = [&] { ended = true; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools.Cad()->Menu().MenuPopup() != 0; }, 15000));
    QTest::qWait(100);
    CadController& cad = *tools.Cad();
    auto* toolbar = dynamic_cast<QtToolbarWindow*>(cad.Toolbar());
    ASSERT_TRUE(toolbar && toolbar->isVisible());

    // Title and menu bar.
    const WindowHandle main = cad.CADhWnd();

    // The toolbar is the host window's own tool window: above it, and not above everything.
    const qlonglong hostWindow = host_->Call("Windows", "NativeId", {qlonglong(main)}).toLongLong();
    ASSERT_NE(hostWindow, 0);
    const auto property = [&](const char* name) {
        QProcess xprop;
        xprop.start("xprop", {"-id", QString::number(toolbar->winId()), name});
        xprop.waitForFinished(5000);
        return QString::fromLocal8Bit(xprop.readAllStandardOutput());
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return property("WM_TRANSIENT_FOR").contains(QString::number(hostWindow, 16));
        },
        5000))
        << property("WM_TRANSIENT_FOR").toStdString() << " for 0x" << std::hex << hostWindow;
    EXPECT_FALSE(property("_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(desktop->WindowText(main), "Orvane CAD - [Drawing1.dxf]");
    const MenuHandle bar = desktop->GetMenu(main);
    const int count = desktop->GetMenuItemCount(bar);
    ASSERT_GE(count, 2);
    EXPECT_EQ(desktop->GetMenuString(bar, count - 2, MF_BYPOSITION), "Orvane CAD");
    EXPECT_EQ(desktop->GetMenuString(bar, count - 1, MF_BYPOSITION), "&Help");
    const MenuHandle help = desktop->GetSubMenu(bar, count - 1);
    EXPECT_EQ(desktop->GetMenuString(help, desktop->GetMenuItemCount(help) - 1, MF_BYPOSITION),
              "About Orvane CAD");

    // A pick inserts its block 200 ms later, at the point clicked in the drawing.
    const auto house = cad.MenuTree()->SubMenu(1)->SubMenu("ORV_BaseHse");
    ASSERT_TRUE(house);
    Designer("PickMenu", {qlonglong(house->MenuID())});
    EXPECT_EQ(cad.PendingCommand(), "ORV_BaseHse");
    QTest::qWait(100);
    EXPECT_EQ(InsertedBlocks(), "");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return cad.Driver() && !cad.Driver()->ActionHWnds().empty(); }, 5000));
    const WindowHandle view = cad.Driver()->ActionHWnds().front();
    ASSERT_TRUE(Placed(view, 120, 80, 1));
    EXPECT_EQ(InsertedBlocks(), "ORV_BaseHse");

    // A highlight shows its help in the status bar.
    Designer("HighlightMenu", {qlonglong(desktop->GetSubMenu(cad.Menu().MenuPopup(), 0)),
                               qlonglong(house->MenuID()), 0u});
    EXPECT_EQ(toolbar->StatusText(), "Insert a house");

    // Open shows a design file; its item's symbol goes in with the item's values.
    prompts_->AnswerFile(QString::fromStdString(DesignFile()));
    toolbar->ToolClick(*toolbar->Bar().Tool(QtToolbarWindow::kOpen));
    const auto opened = ModelOf(toolbar->Project());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Name(), "Street");
    toolbar->ItemClick(
        toolbar->Project()->PathTo(opened->Branches()->Item(1)->Item(1)->Key()).back());
    ASSERT_TRUE(Placed(view, 200, 90, 2));
    const QJsonObject tap = Inserts()[1].toObject();
    EXPECT_EQ(tap["block"].toString(), "ORV_Tap2");
    EXPECT_TRUE(QJsonDocument(tap).toJson().contains("\"4\""))
        << QJsonDocument(tap).toJson().toStdString();

    // A picture of the host with the toolbar above it.
    QDir().mkpath(WELMAR_PICTURE_DIR);
    toolbar->raise();
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString(WELMAR_PICTURE_DIR "/host-and-toolbar-%1.png").arg(personality.name));

    // Closing the host ends the controller: the toolbar goes and Terminate is raised.
    QPointer<QtToolbarWindow> alive(toolbar);
    Designer("Close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(tools.Cad(), nullptr);
    EXPECT_EQ(zemtra::ZemtraSettings().ReadNumber(CadOptions::kSection, "CAD Interface", 0),
              personality.ltNote ? 2 : 1);
}

TEST_P(WelmarEndToEndTest, TheProgramStartedByHandEndsWhenTheHostCloses) {
    zemtra::ZemtraSettings().WriteNumber(CadOptions::kSection, "CAD Interface",
                                         GetParam().ltNote ? 2 : 1);
    QProcess welmar;
    welmar.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    welmar.setProcessChannelMode(QProcess::MergedChannels);
    welmar.start(WELMAR_PROGRAM, {});
    ASSERT_TRUE(welmar.waitForStarted(30000));
    QTest::qWait(4000);
    EXPECT_TRUE(BridgeCaptioned());
    QTest::qWait(500);
    Designer("Close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return welmar.state() == QProcess::NotRunning; }, 10000))
        << welmar.readAll().toStdString() << ReadLog();
    EXPECT_EQ(welmar.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(welmar.exitCode(), 0);
}

// A host that is killed closes nothing: the bridge hears its name leave the bus and ends all the
// same, rather than living on without windows.
TEST_P(WelmarEndToEndTest, TheProgramStartedByHandEndsWhenTheHostIsKilled) {
    zemtra::ZemtraSettings().WriteNumber(CadOptions::kSection, "CAD Interface",
                                         GetParam().ltNote ? 2 : 1);
    QProcess welmar;
    welmar.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    welmar.setProcessChannelMode(QProcess::MergedChannels);
    welmar.start(WELMAR_PROGRAM, {});
    ASSERT_TRUE(welmar.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return BridgeCaptioned(); }, 15000)) << ReadLog();
    host_->process().kill();
    ASSERT_TRUE(host_->process().waitForFinished(30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return welmar.state() == QProcess::NotRunning; }, 10000))
        << welmar.readAll().toStdString() << ReadLog();
    if (welmar.state() != QProcess::NotRunning) {
        welmar.kill();
        welmar.waitForFinished(5000);
    }
    EXPECT_EQ(welmar.exitStatus(), QProcess::NormalExit);
}

// A log-out (SIGTERM, SIGHUP) or Ctrl+C in the bridge's terminal (SIGINT) ends the bridge as the
// close of the CAD window does: exit 0, its settings written, and the CAD program it started
// ended with it, its name gone from the bus, whether it was started by hand or for a client (the
// main program's CAD command). A CAD program that ran before the bridge came is the designer's,
// and stays.
TEST_P(WelmarEndToEndTest, ALogOutEndsTheProgramWithTheCadProgramItStarted) {
    const std::filesystem::path settings = folder_.filePath("settings.ini").toStdString();
    const struct {
        int signal;
        const char* name;
        bool hostRunsBefore;
        bool forClient;
    } cases[] = {{SIGTERM, "SIGTERM, the designer's own CAD program", true, false},
                 {SIGTERM, "SIGTERM", false, false},
                 {SIGHUP, "SIGHUP, started for a client", false, true},
                 {SIGINT, "SIGINT", false, false}};
    for (const auto& ending : cases) {
        SCOPED_TRACE(ending.name);
        if (!ending.hostRunsBefore)
            host_.reset();
        EndOtherHosts();
        zemtra::ZemtraSettings().WriteNumber(CadOptions::kSection, "CAD Interface",
                                             GetParam().ltNote ? 2 : 1);
        QProcess welmar;
        welmar.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        welmar.setProcessChannelMode(QProcess::ForwardedChannels);
        welmar.start(WELMAR_PROGRAM,
                     ending.forClient ? QStringList{"--automation"} : QStringList{});
        ASSERT_TRUE(welmar.waitForStarted(30000));
        if (ending.forClient) {
            ASSERT_TRUE(QTest::qWaitFor(
                [] {
                    return QDBusConnection::sessionBus()
                        .interface()
                        ->isServiceRegistered(CadToolsServer::kService)
                        .value();
                },
                10000));
            QDBusInterface server(CadToolsServer::kService, CadToolsServer::kPath,
                                  "Welmar.CADToolsServer", designer_);
            const QDBusReply<QDBusObjectPath> created = server.call("Create");
            ASSERT_TRUE(created.isValid()) << created.error().message().toStdString();
        }
        QString host;
        const auto attached = [&] {
            const QStringList hosts = HostNames();
            if (hosts.size() != 1)
                return false;
            host = hosts.front();
            const QList<qlonglong> top = cadhost::test::Handles(
                cadhost::test::CallHost(designer_, host, "Windows", "TopWindows", {})
                    .arguments()
                    .value(0));
            return !top.isEmpty() &&
                   cadhost::test::CallHost(designer_, host, "Windows", "Title", {top.front()})
                       .arguments()
                       .value(0)
                       .toString()
                       .startsWith("Orvane CAD");
        };
        ASSERT_TRUE(QTest::qWaitFor(attached, 20000)) << ReadLog();
        if (ending.hostRunsBefore) {
            EXPECT_EQ(host, host_->service());
        }
        // What the file holds after the signal, the bridge wrote as it ended.
        std::filesystem::remove(settings);

        ASSERT_EQ(::kill(static_cast<pid_t>(welmar.processId()), ending.signal), 0);
        const bool ended = welmar.waitForFinished(10000);
        if (!ended) {
            welmar.kill();
            welmar.waitForFinished(5000);
        }
        ASSERT_TRUE(ended) << "the bridge did not end";
        EXPECT_EQ(welmar.exitStatus(), QProcess::NormalExit) << "it died by the signal";
        EXPECT_EQ(welmar.exitCode(), 0);
        EXPECT_EQ(zemtra::ZemtraSettings(settings).ReadNumber(CadOptions::kSection, "CAD Interface",
                                                              0, false),
                  GetParam().ltNote ? 2 : 1)
            << "the options were not written";
        if (ending.hostRunsBefore) {
            EXPECT_EQ(cadhost::test::CallHost(designer_, host, "Windows", "TopWindows", {}).type(),
                      QDBusMessage::ReplyMessage)
                << "the designer's CAD program was ended";
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return HostNames().isEmpty(); }, 30000))
                << "the CAD program it started still holds " << host.toStdString();
        }
    }
}

// A log-out that comes while the bridge, started by hand, starts the CAD program (the program
// file run, its window not yet there, its name not yet on the bus) ends the CAD program with the
// bridge all the same, and the designer's choice of CAD program stays. The moments spread over
// that part of the start on a quiet and on a busy machine; the last round signals as soon as the
// host's process exists, before it can own its name.
TEST_P(WelmarEndToEndTest, ALogOutWhileTheBridgeStartsTheCadProgramEndsThatProgramToo) {
    host_.reset();
    EndOtherHosts();
    const int chosen = GetParam().ltNote ? 2 : 1;
    constexpr int kWhenTheHostStarts = -1;
    for (const int moment : {400, 600, 900, 1200, kWhenTheHostStarts}) {
        SCOPED_TRACE(moment == kWhenTheHostStarts ? std::string("as the host starts")
                                                  : std::to_string(moment) + " ms into the start");
        zemtra::ZemtraSettings().WriteNumber(CadOptions::kSection, "CAD Interface", chosen);
        QProcess welmar;
        welmar.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        welmar.setProcessChannelMode(QProcess::ForwardedChannels);
        welmar.start(WELMAR_PROGRAM, QStringList{});
        ASSERT_TRUE(welmar.waitForStarted(30000));
        // The moments count from the first line of the bridge's main: before it, on a busy
        // machine still loading the libraries, nothing is started and a signal ends any program.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return orvane::testing::CatchesSignal(welmar.processId(), SIGTERM); }, 60000))
            << "the bridge's main did not start";
        QElapsedTimer clock;
        clock.start();
        if (moment == kWhenTheHostStarts) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !HostProcessesWith(folder_.path()).isEmpty(); }, 20000))
                << "the bridge started no CAD program";
        } else {
            QTest::qWait(std::max<int>(0, moment - static_cast<int>(clock.elapsed())));
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(welmar.processId()), SIGTERM), 0);
        const bool ended = welmar.waitForFinished(10000);
        if (!ended) {
            welmar.kill();
            welmar.waitForFinished(5000);
        }
        EXPECT_TRUE(ended) << "the bridge did not end";
        EXPECT_EQ(welmar.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(welmar.exitCode(), 0);
        EXPECT_EQ(
            zemtra::ZemtraSettings().ReadNumber(CadOptions::kSection, "CAD Interface", 0, false),
            chosen)
            << "the choice of CAD program was forgotten";
        const bool noHost =
            QTest::qWaitFor([&] { return HostProcessesWith(folder_.path()).isEmpty(); }, 10000);
        const QList<qint64> left = HostProcessesWith(folder_.path());
        for (const qint64 pid : left)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        EXPECT_TRUE(noHost) << left.size() << " CAD host(s) left running, named "
                            << HostNames().join(", ").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return HostNames().isEmpty(); }, 30000));
    }
}

// A log-out with the AutoCAD LT note up, which OK in the choice of CAD program brought, by a
// signal or by a session manager's die: the note is left with its cancel and the bridge ends at
// once, with its choice written. The CAD program the choice was made for is not started into the
// ending session, where nothing would end it.
TEST_P(WelmarEndToEndTest, ALogOutWithTheAutoCadLtNoteUpEndsTheBridgeAndStartsNothing) {
    if (!GetParam().ltNote)
        GTEST_SKIP() << "only the choice of AutoCAD LT brings a note";
    host_.reset();
    EndOtherHosts();
    const auto shownWindow = [](const QString& name) {
        return orvane::testing::XdotoolAnswer(
                   {"search", "--onlyvisible", "--name", "^" + name + "$"})
            .section('\n', 0, 0);
    };
    const auto windowNamed = [&](const QString& name) {
        QString id;
        (void)QTest::qWaitFor([&] { return !(id = shownWindow(name)).isEmpty(); }, 30000);
        return id;
    };
    for (const bool manager : {false, true}) {
        SCOPED_TRACE(manager ? "the session manager's die" : "SIGTERM");
        if (manager && !orvane::testing::XsmSession::Installed())
            GTEST_SKIP() << "needs xsm and iceauth (scripts/install-deps.sh installs them)";
        zemtra::ZemtraSettings().WriteNumber(CadOptions::kSection, "CAD Interface", 0);
        std::optional<orvane::testing::XsmSession> session;
        if (manager) {
            session.emplace(folder_.path().toStdString());
            ASSERT_FALSE(session->Controls().isEmpty()) << "xsm did not start";
        }
        QProcess welmar;
        welmar.setProcessChannelMode(QProcess::ForwardedChannels);
        const auto start = [&] {
            welmar.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
            welmar.start(WELMAR_PROGRAM, QStringList{});
        };
        if (session)
            session->Join(start);
        else
            start();
        ASSERT_TRUE(welmar.waitForStarted(30000));

        // OK, the default button, with AutoCAD LT chosen as the one installed; the box is read
        // before it takes a key.
        const QString choice = windowNamed(QStringLiteral("CAD Interface Selection"));
        ASSERT_FALSE(choice.isEmpty()) << "the choice of CAD program did not come up";
        orvane::testing::Xdotool({"windowactivate", "--sync", choice});
        QTest::qWait(1500);
        orvane::testing::Xdotool({"key", "Return"});
        ASSERT_FALSE(windowNamed(QStringLiteral("AutoCAD LT Note \\(IMPORTANT\\)")).isEmpty())
            << "no note after OK";

        if (session)
            session->ShutDownAtOnce();
        else
            ASSERT_EQ(::kill(static_cast<pid_t>(welmar.processId()), SIGTERM), 0);
        bool started = false;
        const bool ended = QTest::qWaitFor(
            [&] {
                started = started || !HostProcessesWith(folder_.path()).isEmpty();
                return welmar.state() == QProcess::NotRunning;
            },
            10000);
        if (!ended) {
            welmar.kill();
            welmar.waitForFinished(5000);
        }
        const QList<qint64> left = HostProcessesWith(folder_.path());
        for (const qint64 pid : left)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        EXPECT_TRUE(ended) << "the bridge did not end at once";
        EXPECT_EQ(welmar.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(welmar.exitCode(), 0);
        EXPECT_FALSE(started) << "a CAD program was started into the ending session";
        EXPECT_TRUE(left.isEmpty()) << "a CAD program was left running";
        EXPECT_EQ(
            zemtra::ZemtraSettings().ReadNumber(CadOptions::kSection, "CAD Interface", 0, false), 2)
            << "the choice was not written";
        ASSERT_TRUE(QTest::qWaitFor([&] { return HostNames().isEmpty(); }, 30000));
    }
}

// The AutoCAD LT note comes up for the choice's OK, and the CAD program starts once it is
// answered: it is read first. A key typed right as it comes up (Alt+F4, which the window manager
// takes to close the window in front, or a second Return) was typed before the designer read it,
// and neither closes nor answers it: the note stays up and nothing is started. The bridge reads
// for longer than a busy machine can hold the key back, so that the key lands within the note's
// pause however late xdotool types it; the choice before it is answered once that pause is out.
TEST_P(WelmarEndToEndTest, AKeyTypedAsTheAutoCadLtNoteComesUpNeitherClosesNorAnswersIt) {
    if (!GetParam().ltNote)
        GTEST_SKIP() << "only the choice of AutoCAD LT brings a note";
    constexpr int kReadingPauseMs = 30000;
    host_.reset();
    EndOtherHosts();
    const auto elapsed = [](std::uint32_t from, std::uint32_t to) {
        return static_cast<std::int32_t>(to - from);
    };
    for (const char* key : {"alt+F4", "Return"}) {
        SCOPED_TRACE(key);
        zemtra::ZemtraSettings().WriteNumber(CadOptions::kSection, "CAD Interface", 0);
        test::FrontWindowWatch desktop;
        QProcess welmar;
        welmar.setProcessChannelMode(QProcess::ForwardedChannels);
        {
            const orvane::testing::ScopedVariable pause("ORVANE_READING_PAUSE_MS",
                                                        QByteArray::number(kReadingPauseMs));
            welmar.start(WELMAR_PROGRAM, QStringList{});
        }
        ASSERT_TRUE(welmar.waitForStarted(30000));
        const QString choiceId = orvane::testing::XdotoolAnswer(
            {"search", "--sync", "--onlyvisible", "--name", "^CAD Interface Selection$"});
        ASSERT_FALSE(choiceId.isEmpty()) << "the choice of CAD program did not come up";
        orvane::testing::Xdotool({"windowactivate", "--sync", choiceId.section('\n', 0, 0)});
        const auto choice = desktop.Awaited(QStringLiteral("CAD Interface Selection"));
        ASSERT_TRUE(choice) << "the choice did not come in front";
        // It came by itself: read once the pause has passed, and answered by OK, its default
        // button, with AutoCAD LT chosen as the one installed.
        std::optional<std::uint32_t> now;
        while ((now = desktop.Now()) && elapsed(choice->since, *now) <= kReadingPauseMs)
            QTest::qWait(kReadingPauseMs - elapsed(choice->since, *now) + 1);
        ASSERT_TRUE(now);
        orvane::testing::Xdotool({"key", "Return"});
        const auto note = desktop.Awaited(QStringLiteral("AutoCAD LT Note (IMPORTANT)"));
        ASSERT_TRUE(note) << "no note after OK";
        orvane::testing::Xdotool({"key", key});
        const std::optional<std::uint32_t> typedBy = desktop.Now();
        ASSERT_TRUE(typedBy);
        EXPECT_LT(elapsed(note->since, *typedBy), kReadingPauseMs)
            << "the desktop held the key back past the note's pause";
        // The window manager has acted on the key, and the bridge on what it sent: it answers
        // the ping in turn, unless the note has gone.
        EXPECT_TRUE(desktop.ManagerCaughtUp()) << "the window manager did not answer";
        EXPECT_TRUE(orvdesk::testing::handledSoFar(QString::number(note->window)) &&
                    desktop.Viewable(note->window))
            << "the note went unread";
        EXPECT_TRUE(HostProcessesWith(folder_.path()).isEmpty()) << "the CAD program started";
        ASSERT_EQ(::kill(static_cast<pid_t>(welmar.processId()), SIGTERM), 0);
        if (!welmar.waitForFinished(30000)) {
            welmar.kill();
            welmar.waitForFinished(5000);
        }
        for (const qint64 pid : HostProcessesWith(folder_.path()))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return HostNames().isEmpty(); }, 30000));
    }
}

TEST_P(WelmarEndToEndTest, TheAutomationServerServesItsClientUntilItLeavesAndTheHostHasClosed) {
    zemtra::ZemtraSettings().WriteNumber(CadOptions::kSection, "CAD Interface",
                                         GetParam().ltNote ? 2 : 1);
    QProcess welmar;
    welmar.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    welmar.setProcessChannelMode(QProcess::MergedChannels);
    welmar.start(WELMAR_PROGRAM, {"--automation"});
    ASSERT_TRUE(welmar.waitForStarted(30000));
    auto* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bus->isServiceRegistered("Welmar.CADTools").value(); }, 10000))
        << welmar.readAll().toStdString();

    // A second server is refused: the name is taken.
    QProcess second;
    second.start(WELMAR_PROGRAM, {"--automation"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("already owned"));

    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    // The interfaces hold the connection too: they go before the client leaves.
    auto server = std::make_unique<QDBusInterface>("Welmar.CADTools", "/CADTools",
                                                   "Welmar.CADToolsServer", client);
    const QDBusReply<QDBusObjectPath> created = server->call("Create");
    ASSERT_TRUE(created.isValid()) << created.error().message().toStdString();
    EXPECT_EQ(created.value().path(), "/CADTools/1");
    auto tools = std::make_unique<QDBusInterface>("Welmar.CADTools", "/CADTools/1",
                                                  "Welmar.CADTools", client);
    EXPECT_TRUE(tools->property("Version").toString().contains('.'));
    EXPECT_EQ(tools->call("ShowInterface").type(), QDBusMessage::ReplyMessage);
    QSignalSpy terminated(tools.get(), SIGNAL(Terminate()));
    ASSERT_TRUE(terminated.isValid()) << tools->lastError().message().toStdString();

    // The client's controller attaches to the host as one started by hand does.
    EXPECT_TRUE(QTest::qWaitFor([this] { return BridgeCaptioned(); }, 10000));
    // The controller watches the host's window right after inserting its menu; a close before
    // that would find no watcher.
    const auto menuInserted = [&] {
        const QList<qlonglong> top =
            cadhost::test::Handles(host_->Call("Windows", "TopWindows", {}, designer_));
        if (top.isEmpty())
            return false;
        const qlonglong bar =
            host_->Call("Menus", "GetMenu", {top.front()}, designer_).toLongLong();
        const int count = host_->Call("Menus", "GetMenuItemCount", {bar}, designer_).toInt();
        return count >= 2 &&
               host_->Call("Menus", "GetMenuString",
                           {bar, qlonglong(count - 2), uint(MF_BYPOSITION)}, designer_)
                       .toString() == "Orvane CAD";
    };
    EXPECT_TRUE(QTest::qWaitFor(menuInserted, 10000));
    QTest::qWait(3000);
    Designer("Close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminated.count() == 1; }, 10000))
        << ReadLog() << welmar.readAll().toStdString();
    // Still held: the server stays for the client's next ShowInterface.
    QTest::qWait(300);
    EXPECT_EQ(welmar.state(), QProcess::Running);

    tools.reset();
    server.reset();
    client = QDBusConnection(QStringLiteral("none"));
    QDBusConnection::disconnectFromBus("client");
    EXPECT_TRUE(QTest::qWaitFor([&] { return welmar.state() == QProcess::NotRunning; }, 10000))
        << welmar.readAll().toStdString() << ReadLog();
    EXPECT_EQ(welmar.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(welmar.exitCode(), 0);
}

// What the main program does on its CAD command, as a client of the main program would: the
// project lives in `orvdesk --automation` (started by the bus), the bridge of this process is
// lent its path, and the designer draws from it in AutoCAD LT 2000.
TEST_P(WelmarEndToEndTest, ALentProjectIsDrawnExportedSavedAndShownAgainAfterTheHostCloses) {
    if (!GetParam().ltNote)
        GTEST_SKIP() << "drawn through AutoCAD LT 2000 only";
    zemtra::ZemtraSettings().WriteNumber(CadOptions::kSection, "CAD Interface", 2);
    // A copy of the bridge's data folder, which the blank map and its layers come from.
    const std::filesystem::path data = folder_.filePath("data").toStdString();
    std::filesystem::copy(WELMAR_DATA_DIR, data, std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    qputenv("ORVANE_DATA_DIR", QByteArray::fromStdString(data.string()));
    // A host that the restarted controller starts can be closed as the first one is.
    qputenv("CADHOST_TEST_INTERFACE", "1");

    // The lender: a tap on a 17 dB value and an amplifier, in the main program's project.
    const std::string design = folder_.filePath("Lent.dsgn").toStdString();
    {
        brannoc::Workspace maker;
        const auto project = maker.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        const auto tap = project->Devices()->Add("Tap 17", brannoc::orvdDeviceTypeTap);
        tap->SetCadItem(project->CadItems()->Item(std::string_view("Tap4")));
        const auto amplifier = project->Devices()->Add("Amp 34", brannoc::orvdDeviceTypeActive);
        const auto branch = project->Branches()->Add();
        branch->SetName("Main");
        branch->AddItem({}, amplifier)->SetName("A1");
        branch->AddItem({}, tap)->SetName("T1");
        project->Save(design);
    }
    LenderBus mainProgram(folder_.path());
    const QString project = mainProgram.LoadProject(QString::fromStdString(design));

    std::unique_ptr<Platform> desktop = MakeDesktopPlatform();
    ASSERT_TRUE(desktop);
    QtCadUi ui(*desktop);
    CadToolsServer server(
        QDBusConnection::sessionBus(),
        [&] {
            CadController::Services services;
            services.platform = desktop.get();
            services.ui = &ui;
            return std::make_unique<CADTools>(services);
        },
        LendOverBus(QDBusConnection::sessionBus()));
    QString why;
    ASSERT_TRUE(server.Register(true, &why)) << why.toStdString();

    // Create, Project, ShowInterface, as the main program calls them.
    const QString object = PathOf(
        mainProgram.Ask(CadToolsServer::kService, "/CADTools", "Welmar.CADToolsServer", "Create"));
    ASSERT_EQ(object, "/CADTools/1");
    TerminateHeard terminated;
    ASSERT_TRUE(mainProgram.bus.connect(CadToolsServer::kService, object, "Welmar.CADTools",
                                        "Terminate", &terminated, SLOT(heard())));
    mainProgram.Ask(CadToolsServer::kService, object, "Welmar.CADTools", "SetProject",
                    {QVariant::fromValue(QDBusObjectPath(project))});
    mainProgram.Ask(CadToolsServer::kService, object, "Welmar.CADTools", "ShowInterface");
    // A shell's single call that names a path nobody serves waits for the answer and serves
    // nothing itself: it is refused well within its own short patience, and the lent project
    // stays.
    if (!QStandardPaths::findExecutable("gdbus").isEmpty()) {
        QProcess shell;
        shell.start("gdbus", {"call", "--session", "--dest", CadToolsServer::kService,
                              "--object-path", object, "--timeout", "8", "--method",
                              "Welmar.CADTools.SetProject", "/Application/9/9"});
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return shell.state() == QProcess::NotRunning; }, 30'000));
        const QString said = QString::fromUtf8(shell.readAllStandardError());
        EXPECT_NE(shell.exitCode(), 0);
        EXPECT_TRUE(said.contains("InvalidArgs")) << said.toStdString();
    }
    CADTools* tools = server.Tools(QDBusObjectPath(object));
    ASSERT_TRUE(tools);
    // The controller is up once its menu is in the host and its toolbar shows.
    const auto shownToolbar = [&] {
        return tools->Cad() ? dynamic_cast<QtToolbarWindow*>(tools->Cad()->Toolbar()) : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return tools->Cad() && tools->Cad()->Menu().MenuPopup() != 0 && shownToolbar() &&
                   shownToolbar()->isVisible();
        },
        60000))
        << ReadLog();
    CadController& cad = *tools->Cad();
    auto* toolbar = shownToolbar();
    const auto lent = toolbar->Project();
    ASSERT_TRUE(lent);
    EXPECT_EQ(ModelOf(lent), nullptr);  // read across the bus, not a copy

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return cad.Driver() && !cad.Driver()->ActionHWnds().empty(); }, 60000));
    const WindowHandle view = cad.Driver()->ActionHWnds().front();

    // The tap picked in the project view goes in with its value.
    ProjectView& tree = toolbar->View();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Main");
    tree.topLevelItem(0)->setExpanded(true);
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 2);
    QTreeWidgetItem* tapNode = tree.topLevelItem(0)->child(1);
    EXPECT_EQ(tapNode->text(0), "T1");
    QDir().mkpath(WELMAR_PICTURE_DIR);
    QApplication::processEvents();
    toolbar->grab().save(WELMAR_PICTURE_DIR "/toolbar-with-lent-project.png");
    emit tree.itemClicked(tapNode, 0);
    ASSERT_TRUE(Placed(view, 120, 80, 1));
    const QJsonObject tap = Inserts()[0].toObject();
    EXPECT_EQ(tap["block"].toString(), "ORV_Tap4");
    EXPECT_EQ(tap["layer"].toString(), "PASSIVE");
    EXPECT_TRUE(tap["values"].toArray().contains("17"))
        << QJsonDocument(tap).toJson().toStdString();

    // "House" from the menu, then the splitter from palette 5.
    Designer("PickMenu", PickOf(cad, "ORV_BaseHse"));
    ASSERT_TRUE(Placed(view, 120, 160, 2));
    toolbar->ToolClick(*toolbar->Bar().Tool(QtToolbarWindow::kSymbolMenu + 5));
    PaletteSurface& palette = toolbar->PaletteSurface();
    QTest::mousePress(&palette, Qt::LeftButton, {}, QPoint(10, 45));  // "2-way Splitter"
    QTest::mouseRelease(&palette, Qt::LeftButton, {}, QPoint(10, 45));
    ASSERT_TRUE(Placed(view, 240, 80, 3));
    EXPECT_EQ(InsertedBlocks(), "ORV_Tap4,ORV_BaseHse,ORV_DSplit");

    // The map data of the drawing, from the CAD menu.
    Designer("PickMenu", PickOf(cad, "#ExportData"));
    // It goes to the user's folder; a house is no hospital.
    const std::filesystem::path user = folder_.path().toStdString();
    const std::filesystem::path bom = user / "BOM" / "Drawing1.bom";
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(bom); }, 60000)) << ReadLog();
    const QString counts = ReadText(bom);
    for (const char* count : {"\r\nT4 '17'\r\n1\r\n", "\r\nSP2\r\n1\r\n", "\r\nHOS\r\n0\r\n"})
        EXPECT_TRUE(counts.contains(count)) << count << "\n" << counts.toStdString();
    EXPECT_TRUE(std::filesystem::exists(user / "Streets" / "Drawing1.txt"));
    EXPECT_FALSE(std::filesystem::exists(data / "BOM"));

    // The drawing saved as DXF holds the three blocks.
    const std::string saved = folder_.filePath("lentsaved.dxf").toStdString();
    cad.Driver()->DoCommand("_SETVAR;FILEDIA;0;_SAVEAS;" + saved + ";", cad.Options(), nullptr);
    // The host writes a drawing aside and puts it in place whole: once it is there it is all there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(saved); }, 60000));
    QStringList blocks;
    for (const cadhost::Insert& insert : cadhost::ReadDxf(saved).inserts)
        blocks << QString::fromStdString(insert.block);
    blocks.sort();
    EXPECT_EQ(blocks.join(","), "ORV_BaseHse,ORV_DSplit,ORV_Tap4");

    // Closing the host ends the controller and signals Terminate; ShowInterface starts a new
    // one with the lent project, which starts the CAD program again.
    Designer("Close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminated.count == 1; }, 60000));
    EXPECT_EQ(tools->Cad(), nullptr);
    mainProgram.Ask(CadToolsServer::kService, object, "Welmar.CADTools", "ShowInterface");
    ASSERT_TRUE(tools->Cad());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tools->Cad() && tools->Cad()->Menu().MenuPopup() != 0; }, 60000))
        << ReadLog();
    EXPECT_EQ(tools->Cad()->Project(), lent);
    const WindowHandle again = tools->Cad()->CADhWnd();
    cadhost::test::CallHost(designer_, QString("Welmar.CadHost.h%1").arg(again >> 16), "Test",
                            "Close", {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminated.count == 2; }, 60000));
}

INSTANTIATE_TEST_SUITE_P(Hosts, WelmarEndToEndTest,
                         ::testing::Values(Personality{"lt2000", "optCad2", true},
                                           Personality{"acad2000", "optCad1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace welmar

#include "WelmarEndToEndTest.moc"
