#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <brannoc/Brannoc.h>
#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include "BusClient.h"
#include "DesktopPlatform.h"
#include "QtCadUi.h"
#include "controller/BrannocProjectSource.h"
#include "controller/CADTools.h"
#include "controller/CadOptions.h"
#include "drivers/NewDriver.h"
#include "platform/DBusPlatform.h"
#include "toolbar/frmToolbar.h"

namespace welmar {
namespace {

using cadhost::test::HostProcess;

struct NoController : DriverHost {
    const LayerTable* Layers() const override { return nullptr; }
    void CompileExportFiles(const std::string&) override {}
};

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
    QString InsertedBlocks() {
        QStringList blocks;
        for (const auto& insert : Inserts())
            blocks.append(insert.toObject()["block"].toString());
        return blocks.join(",");
    }

    // A design file with one tap, named T1.
    std::string DesignFile() {
        const std::string file = folder_.filePath("Street.dsgn").toStdString();
        brannoc::Workspace maker;
        const auto project = maker.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        project->SetName("Street");
        const auto tap = project->Devices()->Add("TAP 4-23", brannoc::orvdDeviceTypeTap);
        const auto branch = project->Branches()->Add();
        branch->SetName("Main");
        branch->AddItem({}, tap)->SetName("T1");
        project->Save(file);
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
    clsCAD::Services services;
    services.platform = desktop.get();
    services.ui = &ui;
    CADTools tools(services);
    bool ended = false;
    tools.OnTerminate = [&] { ended = true; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools.Cad()->Menu().MenuPopup() != 0; }, 15000));
    QTest::qWait(100);
    clsCAD& cad = *tools.Cad();
    auto* toolbar = dynamic_cast<frmToolbar*>(cad.Toolbar());
    ASSERT_TRUE(toolbar && toolbar->isVisible());

    // Title and menu bar.
    const WindowHandle main = cad.CADhWnd();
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
    QTest::qWait(300);
    const WindowHandle view = cad.Driver()->ActionHWnds().front();
    Designer("Click", {qlonglong(view), 120, 80});  // the insertion point
    QTest::qWait(300);
    Designer("Click", {qlonglong(view), 160, 80});  // the rotation
    ASSERT_TRUE(QTest::qWaitFor([&] { return InsertedBlocks() == "ORV_BaseHse"; }, 5000))
        << QJsonDocument(host_->State()).toJson().toStdString();

    // A highlight shows its help in the status bar.
    Designer("HighlightMenu", {qlonglong(desktop->GetSubMenu(cad.Menu().MenuPopup(), 0)),
                               qlonglong(house->MenuID()), 0u});
    EXPECT_EQ(toolbar->StatusText(), "Insert a house");

    // Open shows a design file; its item's symbol goes in with the item's values.
    prompts_->AnswerFile(QString::fromStdString(DesignFile()));
    toolbar->ToolClick(*toolbar->Bar().Tool(frmToolbar::kOpen));
    const auto opened = ModelOf(toolbar->Project());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Name(), "Street");
    toolbar->ItemClick(
        toolbar->Project()->PathTo(opened->Branches()->Item(1)->Item(1)->Key()).back());
    QTest::qWait(500);
    Designer("Click", {qlonglong(view), 200, 90});
    QTest::qWait(300);
    Designer("Click", {qlonglong(view), 240, 90});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Inserts().size() == 2; }, 5000))
        << InsertedBlocks().toStdString();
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
    QPointer<frmToolbar> alive(toolbar);
    Designer("Close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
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
    ASSERT_TRUE(welmar.waitForStarted(5000));
    // The bridge has attached once the host's window carries its caption.
    const auto caption = [&] {
        const QList<qlonglong> top =
            cadhost::test::Handles(host_->Call("Windows", "TopWindows", {}, designer_));
        return !top.isEmpty() && host_->Call("Windows", "Title", {top.front()}, designer_)
                                     .toString()
                                     .startsWith("Orvane CAD");
    };
    QTest::qWait(4000);
    EXPECT_TRUE(caption());
    QTest::qWait(500);
    Designer("Close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return welmar.state() == QProcess::NotRunning; }, 10000))
        << welmar.readAll().toStdString() << ReadLog();
    EXPECT_EQ(welmar.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(welmar.exitCode(), 0);
}

TEST_P(WelmarEndToEndTest, TheAutomationServerServesItsClientUntilItLeavesAndTheHostHasClosed) {
    zemtra::ZemtraSettings().WriteNumber(CadOptions::kSection, "CAD Interface",
                                         GetParam().ltNote ? 2 : 1);
    QProcess welmar;
    welmar.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    welmar.setProcessChannelMode(QProcess::MergedChannels);
    welmar.start(WELMAR_PROGRAM, {"--automation"});
    ASSERT_TRUE(welmar.waitForStarted(5000));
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
    const auto caption = [&] {
        const QList<qlonglong> top =
            cadhost::test::Handles(host_->Call("Windows", "TopWindows", {}, designer_));
        return !top.isEmpty() && host_->Call("Windows", "Title", {top.front()}, designer_)
                                     .toString()
                                     .startsWith("Orvane CAD");
    };
    EXPECT_TRUE(QTest::qWaitFor(caption, 10000));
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

INSTANTIATE_TEST_SUITE_P(Hosts, WelmarEndToEndTest,
                         ::testing::Values(Personality{"lt2000", "optCad2", true},
                                           Personality{"acad2000", "optCad1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace welmar
