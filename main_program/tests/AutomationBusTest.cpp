// A client on a private session bus drives `orvdesk --automation`, which the bus starts on the
// first call to "Orvdesk.Application", as it would for any client.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <brannoc/Brannoc.h>

#include "../../design_server/tests/KilledSave.h"
#include "MainProgramActivation.h"
#include "PlantBuilder.h"
#include "XdotoolKeys.h"

namespace {

constexpr const char* kService = "Orvdesk.Application";
constexpr const char* kInterface = "Orvdesk.Application";
constexpr int kCallTimeoutMs = 60'000;

// Hears the StatusUpdate event of one object.
class Listener : public QObject {
    Q_OBJECT
  public slots:
    void heard(const QString& text) { texts << text; }

  public:
    QStringList texts;
};

// Ends a program the test started through the bus when the test leaves before the program
// has ended, so that it never outlives the test.
struct EndOnExit {
    pid_t pid;
    ~EndOnExit() {
        if (::kill(pid, 0) == 0)
            ::kill(pid, SIGKILL);
    }
};

// Whether the process has ended: gone, or a zombie that the bus, which started it, has not
// reaped yet (that may take the bus a second or two).
bool ended(uint pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && line.compare(close, 3, ") Z") == 0;
}

class AutomationBusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        folder =
            std::filesystem::temp_directory_path() / ("orvdesk-bus-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(PrepareMainProgramActivation(QDBusConnection::sessionBus(),
                                                 QString::fromStdString(folder.string())));
        // A call made while the last test's program is still ending would reach that program,
        // which no longer serves its objects: each test starts its own.
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kService);
            },
            30'000))
            << "the program of an earlier test never ended";
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static QDBusMessage call(const QDBusConnection& bus, const QString& path, const QString& member,
                             const QVariantList& arguments = {},
                             const QString& interface = kInterface) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, member);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, kCallTimeoutMs);
    }
    static QVariant result(const QDBusMessage& reply) {
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const QVariant value = reply.arguments().value(0);
        return value.userType() == qMetaTypeId<QDBusVariant>()
                   ? value.value<QDBusVariant>().variant()
                   : value;
    }
    static QVariant get(const QDBusConnection& bus, const QString& path, const QString& name) {
        return result(call(bus, path, "Get", {QString(), name}, "org.freedesktop.DBus.Properties"));
    }
    static QDBusMessage set(const QDBusConnection& bus, const QString& path, const QString& name,
                            const QVariant& value) {
        return call(bus, path, "Set", {QString(), name, QVariant::fromValue(QDBusVariant(value))},
                    "org.freedesktop.DBus.Properties");
    }
    static QString path(const QVariant& value) { return value.value<QDBusObjectPath>().path(); }
    static QVariant objectArgument(const QString& p) {
        return QVariant::fromValue(QDBusObjectPath(p));
    }

    // A design with one branch of one item, made by the library as another designer would.
    static void makeDesign(const std::filesystem::path& file) {
        auto workspace = std::make_unique<brannoc::Workspace>();
        auto project = workspace->ActiveProject();
        plant::Equip(*project);
        project->Branches()->Add()->AddItem("*12");
        project->Save(file.string());
    }
    static int itemsIn(const std::filesystem::path& file) {
        auto workspace = std::make_unique<brannoc::Workspace>();
        workspace->ActiveProject()->Load(file.string());
        return workspace->ActiveProject()->Branches()->Item(1)->ItemCount();
    }

    std::filesystem::path folder;
};

TEST_F(AutomationBusTest, ClientsDriveTheirOwnControllersAndTheProgramEndsWhenTheyLeave) {
    // Each client holds a connection of its own, and its objects go when it leaves.
    QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first");
    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "second");

    // Two Create calls, two controllers with a project each.
    const QString one = path(result(call(first, "/Application", "Create")));
    const QString two = path(result(call(second, "/Application", "Create")));
    ASSERT_FALSE(one.isEmpty());
    ASSERT_NE(one, two);
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(kService);
    ASSERT_TRUE(pid.isValid());
    const QString projectOne =
        path(get(first, path(get(first, one, "Workspace")), "ActiveProject"));
    const QString projectTwo =
        path(get(second, path(get(second, two, "Workspace")), "ActiveProject"));
    EXPECT_NE(projectOne, projectTwo);

    EXPECT_EQ(get(first, one, "Version").toString(), "2.5.2.7");

    // Setting Status raises StatusUpdate with the text.
    Listener listener;
    ASSERT_TRUE(
        first.connect(kService, one, kInterface, "StatusUpdate", &listener, SLOT(heard(QString))));
    ASSERT_EQ(set(first, one, "Status", QString("Working")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listener.texts.isEmpty(); }, 10'000));
    EXPECT_EQ(listener.texts.value(0), "Working");

    // A new project, a branch, counted through the model's adaptors; saved to a file.
    result(call(first, one, "NewProject", {QString()}));
    const int before = get(first, path(get(first, projectOne, "Branches")), "Count").toInt();
    result(call(first, one, "CreateNewBranch"));
    const QString branches = path(get(first, projectOne, "Branches"));
    EXPECT_EQ(get(first, branches, "Count").toInt(), before + 1);
    EXPECT_EQ(get(second, path(get(second, projectTwo, "Branches")), "Count").toInt(), 1)
        << "the other client's project is its own, with the template's first branch";
    const std::string saved = (folder / "saved.dsgn").string();
    result(call(first, one, "Save", {QString::fromStdString(saved), objectArgument("/")}));
    EXPECT_TRUE(std::filesystem::exists(saved));

    // The recycle bin, the preferences (the password can be set, never read) and a tool window.
    const QString bin = path(get(first, one, "RecycleBin"));
    result(call(first, bin, "Push", {QString("*12")}));
    EXPECT_EQ(result(call(first, bin, "Pull")).toString(), "*12");
    const QString options = path(get(first, one, "Options"));
    ASSERT_EQ(set(first, options, "EmailUserName", QString("pat")).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(get(first, options, "EmailUserName").toString(), "pat");
    EXPECT_EQ(set(first, options, "EmailPOPPassword", QString("s3cret")).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(first, options, "Get", {QString(), QString("EmailPOPPassword")},
                   "org.freedesktop.DBus.Properties")
                  .type(),
              QDBusMessage::ErrorMessage);
    const QString windows = path(get(first, one, "AppWindows"));
    const QString window = path(result(call(first, windows, "Item", {2})));
    EXPECT_EQ(get(first, window, "Visible").userType(), QMetaType::Bool);

    // EditComment with an item answers the type-mismatch error with its number and source.
    {
        auto workspace = std::make_unique<brannoc::Workspace>();
        auto project = workspace->ActiveProject();
        plant::Equip(*project);
        project->Branches()->Add()->AddItem("*12");
        project->Save((folder / "plant.dsgn").string());
    }
    result(call(second, projectTwo, "Load",
                {QString::fromStdString((folder / "plant.dsgn").string()), false}));
    const QString branch = path(result(call(second, path(get(second, projectTwo, "Branches")),
                                            "Item", {QVariant::fromValue(QDBusVariant(1))})));
    const QString item = path(result(call(second, branch, "Item", {1})));
    const QDBusMessage mismatch = call(second, two, "EditComment", {objectArgument(item)});
    ASSERT_EQ(mismatch.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(mismatch.errorName(), "Orvdesk.Error.E0000000D");
    EXPECT_EQ(mismatch.errorMessage(), "Orvdesk.Application.EditComment: Type mismatch");

    // A client that disconnects is let go; the others keep theirs. The class object's
    // introspection lists the objects without calling them.
    second = QDBusConnection(QStringLiteral("gone"));  // the last reference closes it
    QDBusConnection::disconnectFromBus("second");
    const QString twoNode = QString("<node name=\"%1\"/>").arg(two.section('/', -1));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !result(call(first, "/Application", "Introspect", {},
                                "org.freedesktop.DBus.Introspectable"))
                        .toString()
                        .contains(twoNode);
        },
        10'000));
    EXPECT_EQ(
        call(first, two, "Get", {QString(), QString("Version")}, "org.freedesktop.DBus.Properties")
            .errorName(),
        "org.freedesktop.DBus.Error.UnknownObject");
    EXPECT_EQ(get(first, one, "Version").toString(), "2.5.2.7");

    // When the last client goes and no main window is shown, the program ends.
    first = QDBusConnection(QStringLiteral("gone"));
    QDBusConnection::disconnectFromBus("first");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ::kill(static_cast<pid_t>(pid.value()), 0) != 0; }, 20'000));
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
}

// A script with a connection of its own that ends without a Release lets go of what it held: an
// Application it never showed and a workspace of its own go with it, and the program, holding
// nothing, ends, well before the grace a shell session's objects have.
TEST_F(AutomationBusTest, AScriptThatEndsWithoutReleaseLetsGoOfItsObjects) {
    ASSERT_TRUE(PrepareMainProgramActivation(QDBusConnection::sessionBus(),
                                             QString::fromStdString(folder.string()),
                                             {{"ORVANE_AUTOMATION_GRACE_SECONDS", "600"}}));
    QDBusConnection script = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "script");
    const QString app = path(result(call(script, "/Application", "Create")));
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(kService);
    ASSERT_TRUE(pid.isValid());
    const EndOnExit ender{static_cast<pid_t>(pid.value())};
    const QString workspace =
        path(result(call(script, "/Workspace", "Create", {}, "Brannoc.Workspace")));
    ASSERT_FALSE(workspace.isEmpty());
    EXPECT_EQ(get(script, app, "Version").toString(), "2.5.2.7");
    EXPECT_FALSE(path(get(script, workspace, "ActiveProject")).isEmpty());

    script = QDBusConnection(QStringLiteral("gone"));
    QDBusConnection::disconnectFromBus("script");
    // Generous: the program ends in a fraction of a second, or lives on for the grace.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(pid.value()); }, 20'000))
        << "the program lives on for the objects of a script that has ended";
}

// A shell script drives the program with gdbus: every call is a bus connection of its own that
// ends at once. The object it created lives on between the calls, answers Introspect, starts with
// the default template's equipment, and Quit ends it and the program.
TEST_F(AutomationBusTest, AShellSessionOfSeparateGdbusCallsEndsInASavedFile) {
    if (QStandardPaths::findExecutable("gdbus").isEmpty())
        GTEST_SKIP() << "no gdbus";
    // Long enough for the pauses between the script's calls on a loaded machine.
    ASSERT_TRUE(PrepareMainProgramActivation(QDBusConnection::sessionBus(),
                                             QString::fromStdString(folder.string()),
                                             {{"ORVANE_AUTOMATION_GRACE_SECONDS", "120"}}));
    const auto gdbus = [](const QString& objectPath, const QString& method,
                          const QStringList& arguments = {}) {
        QProcess process;
        process.start("gdbus", QStringList{"call", "--session", "--dest", kService, "--object-path",
                                           objectPath, "--method", method} +
                                   arguments);
        const bool ended = process.waitForFinished(kCallTimeoutMs);
        if (!ended)
            process.kill();
        process.waitForFinished();
        EXPECT_TRUE(ended && process.exitCode() == 0)
            << method.toStdString() << ": " << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    // The object path in a reply: (objectpath '/Application/1',) or (<objectpath '...'>,).
    const auto objectIn = [](const QString& reply) {
        return QRegularExpression("'(/Application[^']*)'").match(reply).captured(1);
    };
    const auto property = [&](const QString& objectPath, const QString& name) {
        return gdbus(objectPath, "org.freedesktop.DBus.Properties.Get",
                     {"Orvdesk.Application", name});
    };

    const QString app = objectIn(gdbus("/Application", "Orvdesk.Application.Create"));
    ASSERT_FALSE(app.isEmpty());
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(kService);
    ASSERT_TRUE(pid.isValid());

    const QString xml = gdbus(app, "org.freedesktop.DBus.Introspectable.Introspect");
    EXPECT_TRUE(xml.contains("<interface name=\"Orvdesk.Application\">")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<method name=\"NewProject\">"));
    EXPECT_TRUE(gdbus("/Application", "org.freedesktop.DBus.Introspectable.Introspect")
                    .contains("<method name=\"Create\">"));

    const QString project =
        objectIn(property(objectIn(property(app, "Workspace")), "ActiveProject"));
    const QString devices = objectIn(property(project, "Devices"));
    EXPECT_NE(property(devices, "Count"), "(<0>,)") << "the default template's equipment";

    // The new design is the template's: its equipment and an empty first branch.
    const QString branch =
        objectIn(gdbus(objectIn(property(project, "Branches")), "Brannoc.Branches.Item", {"<1>"}));
    ASSERT_FALSE(branch.isEmpty());
    gdbus(branch, "Brannoc.Branch.AddItem", {"'*12'"});
    gdbus(branch, "Brannoc.Branch.AddItem", {"'150.7'"});
    EXPECT_EQ(property(branch, "ItemCount"), "(<2>,)");

    // A macro set that does not exist is an error, not nothing.
    QProcess macros;
    macros.start("gdbus", {"call", "--session", "--dest", kService, "--object-path", app,
                           "--method", "Orvdesk.Application.Macros", "3"});
    ASSERT_TRUE(macros.waitForFinished(kCallTimeoutMs));
    EXPECT_NE(macros.exitCode(), 0);
    EXPECT_TRUE(macros.readAllStandardError().contains("Subscript out of range"));

    const QString saved = QString::fromStdString((folder / "shell.dsgn").string());
    gdbus(app, "Orvdesk.Application.Save", {"'" + saved + "'", "/"});
    gdbus(app, "Orvdesk.Application.Quit");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ::kill(static_cast<pid_t>(pid.value()), 0) != 0; }, 20'000));

    auto workspace = std::make_unique<brannoc::Workspace>();
    workspace->ActiveProject()->Load(saved.toStdString());
    ASSERT_EQ(workspace->ActiveProject()->Branches()->Count(), 1);
    EXPECT_EQ(workspace->ActiveProject()->Branches()->Item(1)->ItemCount(), 2);
}

// A script makes the library's creatable classes without an Application, so without a
// controller or a window: a workspace whose own project opens a design file and reads a branch's
// output, and a catalogue of no project with the built-in symbols and their pictures. Each lives
// until its Release; with the last one the program ends.
TEST_F(AutomationBusTest, AWorkspaceAndACatalogueAreCreatedWithoutAnApplication) {
    const std::string file = (folder / "street.dsgn").string();
    double output = 0;
    {
        auto workspace = std::make_unique<brannoc::Workspace>();
        auto project = workspace->ActiveProject();
        plant::Equip(*project);
        auto branch = project->Branches()->Add();
        branch->AddItem("*12");
        branch->AddItem("150.7");
        project->Recalc();
        output = branch->BranchOutput(0).ToDouble();
        project->Save(file);
    }
    QDBusConnection client = QDBusConnection::sessionBus();
    const QString workspace =
        path(result(call(client, "/Workspace", "Create", {}, "Brannoc.Workspace")));
    EXPECT_EQ(workspace, "/Workspace/1");
    const QDBusReply<uint> pid = client.interface()->servicePid(kService);
    ASSERT_TRUE(pid.isValid());
    EXPECT_TRUE(
        result(call(client, "/Workspace", "Introspect", {}, "org.freedesktop.DBus.Introspectable"))
            .toString()
            .contains("<node name=\"1\"/>"));

    const QString project = path(get(client, workspace, "ActiveProject"));
    EXPECT_EQ(path(result(call(client, workspace, "Projects", {1}, "Brannoc.Workspace"))), project);
    EXPECT_EQ(get(client, path(get(client, project, "Branches")), "Count").toInt(), 0)
        << "a project of its own, not an Application's design";
    result(call(client, project, "Load", {QString::fromStdString(file), false}, "Brannoc.Project"));
    result(call(client, project, "Recalc", {}, "Brannoc.Project"));
    const QString branch =
        path(result(call(client, path(get(client, project, "Branches")), "Item",
                         {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));
    EXPECT_EQ(get(client, branch, "ItemCount").toInt(), 2);
    EXPECT_DOUBLE_EQ(result(call(client, branch, "BranchOutput", {0}, "Brannoc.Branch")).toDouble(),
                     output);

    const QString catalogue =
        path(result(call(client, "/CadItems", "Create", {}, "Brannoc.CadItems")));
    EXPECT_EQ(catalogue, "/CadItems/1");
    EXPECT_EQ(get(client, catalogue, "Count").toInt(), 74);
    EXPECT_EQ(path(get(client, catalogue, "Project")), "/") << "a catalogue of no project";
    const QString symbol =
        path(result(call(client, catalogue, "Item",
                         {QVariant::fromValue(QDBusVariant(QString("le")))}, "Brannoc.CadItems")));
    EXPECT_EQ(get(client, symbol, "Name").toString(), "LE");
    const QByteArray picture = get(client, symbol, "Picture").toByteArray();
    EXPECT_TRUE(picture.startsWith("\x89PNG")) << picture.size() << " bytes";

    // Release ends each; only the object itself is released, not one it leads to.
    EXPECT_EQ(call(client, project, "Release", {}, "Brannoc.Project").type(),
              QDBusMessage::ErrorMessage);
    result(call(client, workspace, "Release", {}, "Brannoc.Workspace"));
    EXPECT_EQ(call(client, project, "Get", {QString(), QString("Name")},
                   "org.freedesktop.DBus.Properties")
                  .errorName(),
              "org.freedesktop.DBus.Error.UnknownObject");
    EXPECT_EQ(get(client, catalogue, "Count").toInt(), 74);
    result(call(client, catalogue, "Release", {}, "Brannoc.CadItems"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ::kill(static_cast<pid_t>(pid.value()), 0) != 0; }, 20'000))
        << "nothing is left, and no window keeps the program";
}

// A level a script sets on a workspace of its own, with no Application and so no window, is
// refused as the dialogs refuse it, its numbers written as the user's locale writes them, where
// they came with a point under German and French; a fifth decimal is refused too, where it was
// rounded without a word.
TEST_F(AutomationBusTest, AWindowlessWorkspaceRefusesALevelInTheLocalesForm) {
    const QString folderText = QString::fromStdString(folder.string());
    struct Restore {
        QString folder;
        QMap<QString, QString> environment{{"LANG", qEnvironmentVariable("LANG")},
                                           {"LC_ALL", qEnvironmentVariable("LC_ALL")}};
        ~Restore() {
            PrepareMainProgramActivation(QDBusConnection::sessionBus(), folder, environment);
        }
    } restore{folderText};
    const struct {
        const char* locale;
        const char* mark;
    } locales[] = {{"C.UTF-8", "."}, {"de_DE.UTF-8", ","}, {"fr_FR.UTF-8", ","}};
    QDBusConnection client = QDBusConnection::sessionBus();
    for (const auto& l : locales) {
        SCOPED_TRACE(l.locale);
        ASSERT_TRUE(PrepareMainProgramActivation(client, folderText,
                                                 {{"LANG", l.locale}, {"LC_ALL", l.locale}}));
        const QString workspace =
            path(result(call(client, "/Workspace", "Create", {}, "Brannoc.Workspace")));
        const QDBusReply<uint> pid = client.interface()->servicePid(kService);
        ASSERT_TRUE(pid.isValid());
        const QString settings =
            path(get(client, path(get(client, workspace, "ActiveProject")), "Settings"));
        const auto refusal = [&](double level) {
            const QDBusMessage reply =
                call(client, settings, "SetTapMaxLevel", {1, level}, "Brannoc.Settings");
            EXPECT_EQ(reply.errorName(), "Orvdesk.Error.E80041C0D");
            return reply.errorMessage().toStdString();
        };
        const auto form = [&](std::string text) {
            std::replace(text.begin(), text.end(), '.', l.mark[0]);
            return text;
        };
        EXPECT_EQ(refusal(9999.9999),
                  "Orvdesk.Settings.TapMaxLevel: TapMaxLevel(1) cannot be kept exactly: the design "
                  "file would keep " +
                      form("9999.9999") + " as 10000. The nearest levels it keeps are " +
                      form("9999.999") + " and 10000. Nothing was stored.");
        EXPECT_EQ(refusal(12.34567),
                  "Orvdesk.Settings.TapMaxLevel: TapMaxLevel(1) must be one number with at most 4 "
                  "decimals. Nothing was stored.");
        result(call(client, settings, "SetTapMaxLevel", {1, 12.3457}, "Brannoc.Settings"));
        EXPECT_EQ(result(call(client, settings, "TapMaxLevel", {1}, "Brannoc.Settings")).toDouble(),
                  12.3457);
        result(call(client, workspace, "Release", {}, "Brannoc.Workspace"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ::kill(static_cast<pid_t>(pid.value()), 0) != 0; },
                                    20'000));
    }
}

// One client's huge arguments do not keep the program from the others: a status text of ten
// megabytes is kept whole and answered, a key no design holds is refused at once, and a second
// client is answered meanwhile.
TEST_F(AutomationBusTest, HugeArgumentsAreAnsweredAndNoOtherClientWaits) {
    QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first");
    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "second");
    const QString app = path(result(call(first, "/Application", "Create")));
    ASSERT_FALSE(app.isEmpty());
    const QString huge(10 * 1024 * 1024, QChar('x'));

    ASSERT_EQ(set(first, app, "Status", QString("first line\n") + huge).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(get(first, app, "Status").toString().size(), huge.size() + 11)
        << "the status is kept whole";

    const QString project = path(get(first, path(get(first, app, "Workspace")), "ActiveProject"));
    const QString branches = path(get(first, project, "Branches"));
    QDBusMessage lookup =
        QDBusMessage::createMethodCall(kService, branches, "Brannoc.Branches", "Item");
    lookup.setArguments({QVariant::fromValue(QDBusVariant(huge))});
    QDBusPendingCall refused = first.asyncCall(lookup, kCallTimeoutMs);
    // Generous: a stall took many seconds, an answer takes milliseconds.
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(get(second, app, "Version").toString(), "2.5.2.7");
    EXPECT_LT(waited.elapsed(), 10'000) << "the second client waited";
    refused.waitForFinished();
    const QDBusMessage answer = refused.reply();
    ASSERT_EQ(answer.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(answer.errorName(), "Orvdesk.Error.E00000005");
    EXPECT_TRUE(
        answer.errorMessage().startsWith("Orvdesk.Branches.Item: The key is 10485760 "
                                         "characters long"))
        << answer.errorMessage().left(200).toStdString();

    // A file name no file system takes is refused with the file access error.
    const QDBusMessage load =
        call(first, project, "Load", {"/tmp/" + huge, false}, "Brannoc.Project");
    EXPECT_EQ(load.errorName(), "Orvdesk.Error.E0000004B");
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(kService);
    ASSERT_TRUE(pid.isValid());
    result(call(first, app, "Quit"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ::kill(static_cast<pid_t>(pid.value()), 0) != 0; }, 20'000));
}

TEST_F(AutomationBusTest, VisibleShowsTheMainWindowAndQuitClosesIt) {
    QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first");
    const QString one = path(result(call(first, "/Application", "Create")));
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(kService);
    ASSERT_TRUE(pid.isValid());
    const EndOnExit ender{static_cast<pid_t>(pid.value())};
    // Visible shows the main window; Quit closes it.
    EXPECT_EQ(get(first, one, "hwnd").toInt(), 0);  // no window yet
    ASSERT_EQ(set(first, one, "Visible", true).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(get(first, one, "Visible").toBool());
    EXPECT_NE(get(first, one, "hwnd").toInt(), 0);
    // Quit closes it and ends the client's object: nothing is left holding the program.
    result(call(first, one, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return call(first, one, "Get", {QString(), QString("Visible")},
                        "org.freedesktop.DBus.Properties")
                       .errorName() == "org.freedesktop.DBus.Error.UnknownObject";
        },
        10'000));
    // With its last object gone and its window closed, the program ends.
    QDBusConnection::disconnectFromBus(first.name());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(pid.value()); }, 20'000));
}

// A program started for a script shows no box that waits: a macro set that cannot be read is
// written to the log and told through the set's errMessage, the default macros stand in, and the
// file is left as it was; a set with no file yet tells nothing. Create answers at once, where a
// box would hold it.
TEST_F(AutomationBusTest, AnUnreadableMacroSetIsToldToTheScriptAndTheDefaultsStandIn) {
    const struct {
        const char* what;
        std::string bytes;
    } damages[] = {{"text", std::string(4096, 'x')},
                   {"a torn database", "SQLite format 3" + std::string(200, '\x5A')}};
    const std::filesystem::path file = folder / "Macros1.mdb";
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << damage.bytes;
        }
        const QDBusReply<void> started =
            QDBusConnection::sessionBus().interface()->startService(kService);
        ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();
        const QDBusReply<uint> pid =
            QDBusConnection::sessionBus().interface()->servicePid(kService);
        ASSERT_TRUE(pid.isValid());
        const EndOnExit ender{static_cast<pid_t>(pid.value())};
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                               QString("macros-") + damage.what);

        // Generous: a box held the answer for good, a start answers in well under a second.
        const QDBusMessage created = client.call(
            QDBusMessage::createMethodCall(kService, "/Application", kInterface, "Create"),
            QDBus::Block, 5'000);
        ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage)
            << "Create got no answer: " << created.errorMessage().toStdString();
        const QString app = path(created.arguments().value(0));
        const QString set = path(result(call(client, app, "Macros", {1})));
        const QString why = get(client, set, "errMessage").toString();
        EXPECT_TRUE(why.contains(QString::fromStdString(file.string())) &&
                    why.contains("could not be read"))
            << why.toStdString();
        EXPECT_FALSE(get(client, set, "Source").toString().isEmpty());
        // The second set has no file at all, as at every first start: nothing is wrong with it.
        const QString second = path(result(call(client, app, "Macros", {2})));
        EXPECT_EQ(get(client, second, "errMessage").toString().toStdString(), "");
        EXPECT_EQ(get(client, second, "Source").toString().toStdString(), "");
        EXPECT_FALSE(
            result(call(client, set, "Run", {0, QString("CountBranches")}, "ORVMacro.Macros"))
                .toString()
                .isEmpty())
            << "the default macros do not stand in";
        QFile log(QString::fromStdString((folder / "log").string()));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains("could not be read")) << "the log does not say why";
        std::ifstream kept(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damage.bytes);

        result(call(client, app, "Quit"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended(pid.value()); }, 20'000));
        QDBusConnection::disconnectFromBus(client.name());
    }
}

// Quit on an idle program ends it at once, whether its main window was never shown, is shown,
// or was shown and hidden again: nothing is left to ask, so nothing waits.
TEST_F(AutomationBusTest, QuitOnAnIdleProgramEndsIt) {
    const struct {
        const char* what;
        std::vector<bool> visible;
    } states[] = {{"never shown", {}}, {"shown", {true}}, {"shown and hidden", {true, false}}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.what);
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                               QString("quit-") + state.what);
        const QString app = path(result(call(client, "/Application", "Create")));
        ASSERT_FALSE(app.isEmpty());
        const QDBusReply<uint> pid =
            QDBusConnection::sessionBus().interface()->servicePid(kService);
        ASSERT_TRUE(pid.isValid());
        const EndOnExit ender{static_cast<pid_t>(pid.value())};
        for (const bool visible : state.visible)
            ASSERT_EQ(set(client, app, "Visible", visible).type(), QDBusMessage::ReplyMessage);
        result(call(client, app, "Quit"));
        // Generous: the program ends in a fraction of a second, or lives on for good.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended(pid.value()); }, 20'000))
            << "the program lives on after Quit";
        QDBusConnection::disconnectFromBus(client.name());
    }
}

// A script's load of a design another program's write left half written: its journal makes it
// whole, the file as it lay kept, the script told so, and the design then loads whole; the file
// the journal names as its super-journal stays. Without the journal the damaged file is not
// loaded, where a part of it once loaded as if it were the design.
TEST_F(AutomationBusTest, AScriptLoadsADamagedDesignOnlyWhereItsJournalMakesItWhole) {
    const std::filesystem::path file = folder / "plan.dsgn";
    const std::string journal = file.string() + "-journal";
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = path(result(call(client, "/Application", "Create")));
    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    for (const bool withJournal : {true, false}) {
        SCOPED_TRACE(withJournal ? "its journal beside it" : "its journal gone");
        std::int32_t items = 0;
        {
            brannoc::Workspace workspace;
            const auto made = workspace.ActiveProject();
            plant::Equip(*made);
            plant::Build(*made, 2'000);
            made->Save(file.string());
            items = made->BranchItems()->Count();
        }
        brannoc::testing::KillSqliteWriteOf(file.string(),
                                            "UPDATE BranchItem SET ItemName = 'half saved'");
        ASSERT_TRUE(std::filesystem::exists(journal));
        const std::filesystem::path notes = folder / "notes" / "notes.txt";
        std::filesystem::create_directories(notes.parent_path());
        std::ofstream(notes) << "the designer's notes";
        if (withJournal)
            brannoc::testing::NameSuperJournal(journal, notes.string());
        else
            std::filesystem::remove(journal);
        const QDBusMessage loaded =
            call(client, project, "Load", {QString::fromStdString(file.string()), false},
                 "Brannoc.Project");
        if (withJournal) {
            // The program played the journal on its own: the script hears so, and where the file
            // as it lay is kept, before it loads the design as it now lies.
            ASSERT_EQ(loaded.type(), QDBusMessage::ErrorMessage);
            const std::string told = loaded.errorMessage().toStdString();
            const std::string closing = "The file as it lay is kept as " + file.string() +
                                        ".damaged. The design was not loaded; load it again to "
                                        "read it as it now lies.";
            EXPECT_EQ(told.substr(told.size() - std::min(told.size(), closing.size())), closing)
                << told;
            const QDBusMessage again =
                call(client, project, "Load", {QString::fromStdString(file.string()), false},
                     "Brannoc.Project");
            EXPECT_EQ(again.type(), QDBusMessage::ReplyMessage)
                << again.errorMessage().toStdString();
            EXPECT_EQ(get(client, path(get(client, project, "BranchItems")), "Count").toInt(),
                      items);
            EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged"));
            EXPECT_TRUE(std::filesystem::exists(notes)) << "the journal's super-journal is gone";
        } else {
            ASSERT_EQ(loaded.type(), QDBusMessage::ErrorMessage);
            const std::string told = loaded.errorMessage().toStdString();
            const std::string opening = "Orvdesk.Project.Load: The design file " + file.string() +
                                        " is damaged (SQLite finds: ";
            EXPECT_EQ(told.rfind(opening, 0), 0u) << told;
            const std::string closing = "), so it was not loaded. The file is left as it is.";
            EXPECT_EQ(told.substr(told.size() - std::min(told.size(), closing.size())), closing)
                << told;
        }
        EXPECT_FALSE(std::filesystem::exists(journal));
        std::filesystem::remove(file.string() + ".damaged");
    }
    client = QDBusConnection(QStringLiteral("gone"));
    QDBusConnection::disconnectFromBus("client");
}

// A script saves over a design another program's write left half written: the journal is played
// first, the file as it lay kept. The call answers at once with what became of the journal, the
// words of the designer's box that comes after it: it never waits for that box to be answered.
TEST_F(AutomationBusTest, AScriptsSaveOverAPlayedJournalAnswersWithoutWaitingForTheBox) {
    const std::filesystem::path file = folder / "plan.dsgn";
    const std::string name = file.string();
    {
        brannoc::Workspace workspace;
        const auto made = workspace.ActiveProject();
        plant::Equip(*made);
        plant::Build(*made, 2'000);
        made->Save(name);
    }
    brannoc::testing::KillSqliteWriteOf(name, "UPDATE BranchItem SET ItemName = 'half saved'");
    ASSERT_TRUE(std::filesystem::exists(name + "-journal"));
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = path(result(call(client, "/Application", "Create")));
    const QDBusMessage saved =
        call(client, app, "Save", {QString::fromStdString(name), objectArgument("/")});
    ASSERT_EQ(saved.type(), QDBusMessage::ErrorMessage);
    const std::string told = saved.errorMessage().toStdString();
    EXPECT_NE(told.find("The design file " + name + " was damaged, and beside it lay the journal " +
                        name + "-journal"),
              std::string::npos)
        << told;
    const std::string closing = "The file as it lay is kept as " + name +
                                ".damaged.\n\nThe design is saved over " + name + ".";
    EXPECT_EQ(told.substr(told.size() - std::min(told.size(), closing.size())), closing) << told;
    EXPECT_TRUE(std::filesystem::exists(name + ".damaged"));
    EXPECT_FALSE(std::filesystem::exists(name + "-journal"));
    // The script's design, one empty branch, is what the file now holds.
    EXPECT_EQ(itemsIn(file), 0);
    client = QDBusConnection(QStringLiteral("gone"));
    QDBusConnection::disconnectFromBus("client");
}

// A design shared through its group, open to the group alone: saved by another of its
// designers, it keeps its mode and its group.
TEST_F(AutomationBusTest, ASavedDesignKeepsItsModeAndTheGroupItIsSharedThrough) {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(
        std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    std::optional<gid_t> other;
    for (const gid_t group : groups)
        if (group != ::getegid())
            other = group;
    // The administrator may give a file any group.
    if (!other && ::geteuid() == 0)
        other = ::getegid() == 100 ? 101 : 100;
    if (!other)
        GTEST_SKIP() << "the user belongs to one group only, so no design can be shared through "
                        "another";
    const std::filesystem::path file = folder / "plan.dsgn";
    makeDesign(file);
    ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), *other), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);

    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = path(result(call(client, "/Application", "Create")));
    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    result(call(client, project, "Load", {QString::fromStdString(file.string()), false},
                "Brannoc.Project"));
    const QString branch =
        path(result(call(client, path(get(client, project, "Branches")), "Item",
                         {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));
    result(call(client, branch, "AddItem", {QString("150.7")}, "Brannoc.Branch"));
    result(call(client, app, "Save", {QString(), objectArgument("/")}));
    client = QDBusConnection(QStringLiteral("gone"));
    QDBusConnection::disconnectFromBus("client");

    EXPECT_EQ(itemsIn(file), 2);
    struct stat saved {};
    ASSERT_EQ(::stat(file.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_gid, *other);
    EXPECT_EQ(saved.st_mode & 07777, 0660u);
}

// Two clients, each with a controller of its own, open one design, and the first saves. The
// second's Save would put its design over the first one's unseen: it is refused with an error
// that says why, and the file keeps the first one's work.
TEST_F(AutomationBusTest, ASaveOverADesignAnotherClientSavedSinceIsRefusedWithWhy) {
    const std::filesystem::path file = folder / "plan.dsgn";
    makeDesign(file);
    const QString name = QString::fromStdString(file.string());
    struct Client {
        QDBusConnection bus;
        QString app;
        QString branch;
    };
    const auto open = [&](const QString& connection) {
        Client client{
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection), {}, {}};
        client.app = path(result(call(client.bus, "/Application", "Create")));
        const QString project =
            path(get(client.bus, path(get(client.bus, client.app, "Workspace")), "ActiveProject"));
        result(call(client.bus, project, "Load", {name, false}, "Brannoc.Project"));
        client.branch =
            path(result(call(client.bus, path(get(client.bus, project, "Branches")), "Item",
                             {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));
        return client;
    };
    Client first = open("first");
    Client second = open("second");
    result(call(first.bus, first.branch, "AddItem", {QString("150.7")}, "Brannoc.Branch"));
    result(call(first.bus, first.app, "Save", {QString(), objectArgument("/")}));
    for (int i = 0; i < 2; ++i)
        result(call(second.bus, second.branch, "AddItem", {QString("150.7")}, "Brannoc.Branch"));

    const QDBusMessage refused =
        call(second.bus, second.app, "Save", {QString(), objectArgument("/")});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorMessage().toStdString(),
              "Orvdesk.AppClass.Save: The design was not saved. The design file " + file.string() +
                  " was changed on disk after it was opened or last saved here, by another "
                  "program or another designer. Save it under another name, or open the file "
                  "again.");
    EXPECT_EQ(itemsIn(file), 2);
    // Under another name it saves.
    const std::filesystem::path other = folder / "second.dsgn";
    result(call(second.bus, second.app, "Save",
                {QString::fromStdString(other.string()), objectArgument("/")}));
    EXPECT_EQ(itemsIn(other), 3);
    EXPECT_EQ(itemsIn(file), 2);
    first.bus = second.bus = QDBusConnection(QStringLiteral("gone"));
    for (const char* connection : {"first", "second"})
        QDBusConnection::disconnectFromBus(connection);
}

// The program's windows on a real X server with a window manager (scripts/with-xvfb.sh).
class AutomationDesktopTest : public AutomationBusTest {
  protected:
    void SetUp() override {
        AutomationBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (qEnvironmentVariableIsEmpty("DISPLAY") ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs an X server and xdotool: run through scripts/with-xvfb.sh";
        // The program the bus starts shows its windows on this test's X server.
        ASSERT_TRUE(PrepareMainProgramActivation(
            QDBusConnection::sessionBus(), QString::fromStdString(folder.string()),
            {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", qEnvironmentVariable("DISPLAY")}}));
    }

    // The client's Application, whose creation starts the program; the program never outlives
    // the test.
    QString createApplication(const QDBusConnection& client) {
        const QString app = path(result(call(client, "/Application", "Create")));
        const QDBusReply<uint> reply =
            QDBusConnection::sessionBus().interface()->servicePid(kService);
        EXPECT_TRUE(reply.isValid());
        if (reply.isValid()) {
            pid = static_cast<pid_t>(reply.value());
            ender.emplace(pid);
        }
        return app;
    }

    // Runs xdotool on the test's X server and gives what it printed.
    static QString xdotool(const QStringList& arguments) {
        if (arguments.first().startsWith(QLatin1String("get")))
            return orvane::testing::XdotoolAnswer(arguments);
        QProcess process;
        process.start("xdotool", arguments);
        if (!process.waitForFinished(10'000)) {
            process.kill();
            process.waitForFinished();
        }
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The shown top-level windows whose title matches `title`.
    static int windowsTitled(const QString& title) {
        return static_cast<int>(
            orvane::testing::XdotoolAnswer({"search", "--all", "--onlyvisible", "--name", title})
                .split('\n', Qt::SkipEmptyParts)
                .size());
    }

    // Whether the X window `inner` is `outer` or lies inside it.
    static bool drawnIn(int inner, int outer) {
        if (inner == 0 || outer == 0)
            return false;
        if (inner == outer)
            return true;
        QProcess tree;
        tree.start("xwininfo", {"-tree", "-id", QString::number(outer)});
        if (!tree.waitForFinished(10'000))
            return false;
        // Every line below the heading names a window inside `outer`; the heading also names
        // its root and its parent, which are outside.
        for (const QString& line : QString::fromUtf8(tree.readAllStandardOutput()).split('\n')) {
            const QString entry = line.trimmed();
            if (!entry.startsWith("0x"))
                continue;
            bool number = false;
            if (entry.section(' ', 0, 0).toUInt(&number, 16) == static_cast<uint>(inner) && number)
                return true;
        }
        return false;
    }

    pid_t pid = 0;
    std::optional<EndOnExit> ender;
};

// A script asks each sheet for its window: each answers its own, inside the main window, and
// keeps it while it is open; neither answers the main window's.
TEST_F(AutomationDesktopTest, EverySheetAnswersItsOwnWindowInsideTheMainWindow) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);
    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    ASSERT_NE(main, 0);

    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    const QString branches = path(get(client, project, "Branches"));
    const QString first = path(result(call(
        client, branches, "Item", {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));
    const QString second = path(result(call(client, branches, "Add", {}, "Brannoc.Branches")));
    ASSERT_FALSE(second.isEmpty());
    const QString windows = path(get(client, app, "BranchWindows"));
    QStringList sheets;
    for (const QString& branch : {first, second}) {
        result(call(client, windows, "SetVisible", {objectArgument(branch), true},
                    "Orvdesk.BranchWindows"));
        sheets << path(result(
            call(client, windows, "Item", {objectArgument(branch)}, "Orvdesk.BranchWindows")));
    }
    ASSERT_EQ(get(client, windows, "Count").toInt(), 2);
    int handle[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (handle[i] = get(client, sheets[i], "hwnd").toInt()) != 0; }, 20'000));
        EXPECT_NE(handle[i], main) << "the main window's handle";
        EXPECT_TRUE(drawnIn(handle[i], main)) << "not inside the main window";
    }
    EXPECT_NE(handle[0], handle[1]);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(get(client, sheets[i], "hwnd").toInt(), handle[i]) << "the same window again";

    const QString saved = QString::fromStdString((folder / "two sheets.dsgn").string());
    result(call(client, app, "Save", {saved, objectArgument("/")}));
    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));
}

// A script asks each tool window for its window: docked, each answers its own inside the main
// window, not the main window's; floating, its own window outside it; docked again, inside.
TEST_F(AutomationDesktopTest, EveryToolWindowAnswersItsOwnWindow) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);
    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    ASSERT_NE(main, 0);

    const QString tools = path(get(client, app, "AppWindows"));
    std::set<int> handles;
    QString info;
    for (const int i : {1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(i);
        const QString tool = path(result(call(client, tools, "Item", {i}, "Orvdesk.AppWindows")));
        if (i == 1)
            info = tool;
        ASSERT_EQ(set(client, tool, "Visible", true).type(), QDBusMessage::ReplyMessage);
        int handle = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (handle = get(client, tool, "hwnd").toInt()) != 0; }, 20'000));
        EXPECT_NE(handle, main) << "the main window's handle";
        EXPECT_TRUE(drawnIn(handle, main)) << "not inside the main window";
        EXPECT_EQ(get(client, tool, "hwnd").toInt(), handle) << "another window the second time";
        handles.insert(handle);
    }
    EXPECT_EQ(handles.size(), 6u);

    ASSERT_EQ(set(client, info, "KeepOnTop", true).type(), QDBusMessage::ReplyMessage);
    int floating = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (floating = get(client, info, "hwnd").toInt()) != 0; },
                                20'000));
    EXPECT_NE(floating, main);
    EXPECT_FALSE(drawnIn(floating, main)) << "floating, yet inside the main window";
    ASSERT_EQ(set(client, info, "KeepOnTop", false).type(), QDBusMessage::ReplyMessage);
    int docked = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (docked = get(client, info, "hwnd").toInt()) != 0 && docked != floating; },
        20'000));
    EXPECT_NE(docked, main);
    EXPECT_TRUE(drawnIn(docked, main)) << "docked again, yet not inside the main window";

    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));
}

// A client shows the main window, keys in an item that no power supply reaches, and the
// Powering box comes up; the client's Quit ends the program, box and all, instead of leaving
// the box alone on the screen.
TEST_F(AutomationDesktopTest, QuitWhileThePoweringBoxIsUpEndsTheProgramWithNoWindowLeft) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);
    const auto ended = [this] { return ::kill(pid, 0) != 0; };

    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    ASSERT_EQ(set(client, path(get(client, project, "Settings")), "DisplayPowering", true).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_EQ(set(client, project, "AutoPower", true).type(), QDBusMessage::ReplyMessage);
    const QString branch = path(result(call(client, path(get(client, project, "Branches")), "Item",
                                            {QVariant::fromValue(QDBusVariant(1))})));
    result(call(client, branch, "AddItem", {QString("150.7")}, "Brannoc.Branch"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled("^Powering$") == 1; }, 20'000))
        << "the Powering box did not come up";

    // Saved, so that closing the window asks nothing; then Quit with the box still up.
    const QString saved = QString::fromStdString((folder / "powered.dsgn").string());
    result(call(client, app, "Save", {saved, objectArgument("/")}));
    ASSERT_EQ(windowsTitled("^Powering$"), 1);
    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor(ended, 30'000)) << "the program lives on after Quit";
    EXPECT_EQ(windowsTitled("^Powering$"), 0);
    // It ended by returning, not by a fault in a window that had gone.
    QFile log(QString::fromStdString((folder / "log").string()));
    ASSERT_TRUE(!log.exists() || log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("Orvdesk.basExceptions"));
}

// Two scripts: A shows its window, where the designer works; B makes an Application of its own,
// never shown, and quits it while a box of the designer's is up in A's window. The designer's
// Save As, half a name typed, stays and takes the rest of the name, which saves the design under
// it and puts nothing into the sheet; A's own question waits for the designer's answer.
TEST_F(AutomationDesktopTest, AnotherScriptsQuitLeavesTheDesignersSaveAsAndQuestionsAlone) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);
    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    ASSERT_NE(main, 0);
    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    ASSERT_EQ(set(client, project, "AutoPower", false).type(), QDBusMessage::ReplyMessage);
    const QString branch =
        path(result(call(client, path(get(client, project, "Branches")), "Item",
                         {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));
    result(call(client, branch, "AddItem", {QString("150.7")}, "Brannoc.Branch"));
    const int items = get(client, branch, "ItemCount").toInt();
    const auto otherScriptQuits = [&] {
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
        const QString own = path(result(call(other, "/Application", "Create")));
        EXPECT_EQ(call(other, own, "Quit").type(), QDBusMessage::ReplyMessage);
        other = QDBusConnection(QStringLiteral("gone"));
        QDBusConnection::disconnectFromBus("other");
    };
    const auto activeIs = [](const QString& title) {
        return xdotool({"getactivewindow", "getwindowname"}) == title;
    };

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return xdotool({"getactivewindow"}) == QString::number(main); }, 20'000))
        << "the main window is not active";
    xdotool({"key", "--clearmodifiers", "alt+f", "a"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeIs("Save As"); }, 20'000))
        << "Save As did not come up";
    const std::string file = (folder / "plan.dsgn").string();
    const std::size_t half = file.size() - std::string("n.dsgn").size();
    xdotool({"type", "--delay", "30", QString::fromStdString(file.substr(0, half))});
    otherScriptQuits();
    xdotool({"type", "--delay", "30", QString::fromStdString(file.substr(half))});
    xdotool({"key", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !get(client, project, "Dirty").toBool(); }, 20'000))
        << "the designer's Save As did not save";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(get(client, branch, "ItemCount").toInt(), items) << "typed keys went into the sheet";

    // A's question, Yes or No, is up when B quits; the designer answers Yes.
    QDBusMessage alert = QDBusMessage::createMethodCall(kService, app, kInterface, "Alert");
    alert.setArguments({QString("Go on?"), 4 + 32, QString("Script A")});
    QDBusPendingCall asked = client.asyncCall(alert, kCallTimeoutMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeIs("Script A"); }, 20'000))
        << "A's question did not come up";
    otherScriptQuits();
    ASSERT_EQ(windowsTitled("^Script A$"), 1) << "another script's Quit closed A's question";
    // A script's question takes no key until the designer has had it in front for a moment.
    QTest::qWait(1500);
    xdotool({"key", "alt+y"});
    asked.waitForFinished();
    const QDBusMessage answer = asked.reply();
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    EXPECT_EQ(answer.arguments().value(0).toInt(), 6) << "A's question was not the designer's";

    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));
}

// A sheet that a client opens while the program is hidden is in the main window once the client
// shows the program, drawn in its X11 window; asking for it to be visible again focuses it.
TEST_F(AutomationDesktopTest, ASheetOpenedWhileTheProgramIsHiddenShowsWithTheMainWindow) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);

    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    const QString branch =
        path(result(call(client, path(get(client, project, "Branches")), "Item",
                         {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));
    const QString windows = path(get(client, app, "BranchWindows"));
    result(call(client, windows, "SetVisible", {objectArgument(branch), true},
                "Orvdesk.BranchWindows"));
    ASSERT_EQ(get(client, windows, "Count").toInt(), 1);
    const QString sheet = path(
        result(call(client, windows, "Item", {objectArgument(branch)}, "Orvdesk.BranchWindows")));
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_EQ(get(client, sheet, "hwnd").toInt(), 0) << "not on screen while the program is hidden";

    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    ASSERT_NE(main, 0);
    int own = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return drawnIn(own = get(client, sheet, "hwnd").toInt(), main); }, 20'000))
        << "the sheet is not in the main window";
    EXPECT_GT(get(client, sheet, "Width").toDouble(), 0);

    // Visible again: the same sheet, focused, and no second one.
    result(call(client, windows, "SetVisible", {objectArgument(branch), true},
                "Orvdesk.BranchWindows"));
    EXPECT_EQ(get(client, windows, "Count").toInt(), 1);
    EXPECT_EQ(path(get(client, windows, "CurrentWindow")), sheet);
    EXPECT_EQ(get(client, sheet, "hwnd").toInt(), own);

    const QString saved = QString::fromStdString((folder / "shown.dsgn").string());
    result(call(client, app, "Save", {saved, objectArgument("/")}));
    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));
}

// A script opens a sheet while the program is hidden and then shows it: the designer's first
// code, typed as soon as the main window is active, goes into the sheet's key-in row, not into the
// comment line above the rows, and is entered on that branch and saved with the design.
TEST_F(AutomationDesktopTest, TheFirstCodeTypedAfterAScriptShowsTheProgramIsEnteredInItsSheet) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);

    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    // No Powering box over the sheet once the code is in: only where the keys go is looked at.
    ASSERT_EQ(set(client, project, "AutoPower", false).type(), QDBusMessage::ReplyMessage);
    const QString branch =
        path(result(call(client, path(get(client, project, "Branches")), "Item",
                         {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));
    const QString windows = path(get(client, app, "BranchWindows"));
    result(call(client, windows, "SetVisible", {objectArgument(branch), true},
                "Orvdesk.BranchWindows"));
    const QString sheet = path(
        result(call(client, windows, "Item", {objectArgument(branch)}, "Orvdesk.BranchWindows")));
    ASSERT_FALSE(sheet.isEmpty());

    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    ASSERT_NE(main, 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return drawnIn(get(client, sheet, "hwnd").toInt(), main); }, 20'000))
        << "the sheet is not in the main window";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return xdotool({"getactivewindow"}) == QString::number(main); }, 20'000))
        << "the main window is not active";

    xdotool({"key", "9", "9", "period", "7", "Return"});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return get(client, branch, "ItemCount").toInt() == 1; }, 20'000))
        << "the code typed did not become an item";

    const QString saved = QString::fromStdString((folder / "typed.dsgn").string());
    result(call(client, app, "Save", {saved, objectArgument("/")}));
    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));

    auto workspace = std::make_unique<brannoc::Workspace>();
    workspace->ActiveProject()->Load(saved.toStdString());
    const auto typed = workspace->ActiveProject()->Branches()->Item(1);
    ASSERT_EQ(typed->ItemCount(), 1);
    // Written with the separator of the program's locale.
    EXPECT_EQ(QString::fromStdString(typed->Item(1)->KeyinCode()).replace(',', '.'), "99.7");
}

// A design opened through a symbolic link into a shared folder, or under one of its two names,
// is saved where it lies, by Ctrl+S and by a script's Save alike: the shared file holds every
// item, the link stays a link, the names stay one file, and the backup lies beside the design.
TEST_F(AutomationDesktopTest, SavingADesignOpenedThroughALinkOrASecondNameWritesTheSharedFile) {
    namespace fs = std::filesystem;
    fs::create_directories(folder / "shared");
    const fs::path shared = folder / "shared" / "plan.dsgn";
    makeDesign(shared);
    const struct {
        const char* name;
        fs::path opened;
        std::function<void()> setUp;
        std::function<void()> check;
    } cases[] = {
        {"a symbolic link into a shared folder", folder / "linked.dsgn",
         [&] { fs::create_symlink(shared, folder / "linked.dsgn"); },
         [&] {
             EXPECT_TRUE(fs::is_symlink(folder / "linked.dsgn"));
             EXPECT_TRUE(fs::exists(folder / "shared" / "plan.bak"));
             EXPECT_FALSE(fs::exists(folder / "linked.bak"));
         }},
        {"a second name", folder / "named.dsgn",
         [&] { fs::create_hard_link(shared, folder / "named.dsgn"); },
         [&] { EXPECT_TRUE(fs::equivalent(shared, folder / "named.dsgn")); }},
    };

    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);
    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    ASSERT_NE(main, 0);
    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    int items = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        result(call(client, project, "Load", {QString::fromStdString(c.opened.string()), false},
                    "Brannoc.Project"));
        // No Powering box over the window for the items no supply reaches: the keys go to the
        // main window.
        ASSERT_EQ(set(client, project, "AutoPower", false).type(), QDBusMessage::ReplyMessage);
        const QString branch =
            path(result(call(client, path(get(client, project, "Branches")), "Item",
                             {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));

        result(call(client, branch, "AddItem", {QString("150.7")}, "Brannoc.Branch"));
        ++items;
        ASSERT_TRUE(get(client, project, "Dirty").toBool());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return xdotool({"getactivewindow"}) == QString::number(main); }, 20'000))
            << "the main window is not active; the active one is \""
            << xdotool({"getactivewindow", "getwindowname"}).toStdString() << "\"";
        xdotool({"key", "ctrl+s"});
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !get(client, project, "Dirty").toBool(); }, 20'000))
            << "Ctrl+S did not save the design";
        EXPECT_EQ(itemsIn(shared), items);

        result(call(client, branch, "AddItem", {QString("150.7")}, "Brannoc.Branch"));
        ++items;
        result(call(client, app, "Save", {QString(), objectArgument("/")}));
        EXPECT_EQ(itemsIn(shared), items);
        EXPECT_EQ(itemsIn(c.opened), items);
        c.check();
    }
    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));
}

// Two designers on one design: another saves it while the one at the desktop works on it. The
// desktop's Ctrl+S asks before it saves over the other's work; Escape (Cancel, the default)
// saves nothing, Yes saves over it.
TEST_F(AutomationDesktopTest, CtrlSOverADesignAnotherSavedSinceAsksFirst) {
    const std::filesystem::path file = folder / "plan.dsgn";
    makeDesign(file);
    const QString name = QString::fromStdString(file.string());
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    result(call(client, project, "Load", {name, false}, "Brannoc.Project"));
    ASSERT_EQ(set(client, project, "AutoPower", false).type(), QDBusMessage::ReplyMessage);
    const QString branch =
        path(result(call(client, path(get(client, project, "Branches")), "Item",
                         {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));

    // The other designer, through a controller of its own, adds an item and saves.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
    const QString otherApp = path(result(call(other, "/Application", "Create")));
    const QString otherProject =
        path(get(other, path(get(other, otherApp, "Workspace")), "ActiveProject"));
    result(call(other, otherProject, "Load", {name, false}, "Brannoc.Project"));
    result(call(other,
                path(result(call(other, path(get(other, otherProject, "Branches")), "Item",
                                 {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches"))),
                "AddItem", {QString("150.7")}, "Brannoc.Branch"));
    result(call(other, otherApp, "Save", {QString(), objectArgument("/")}));
    ASSERT_EQ(itemsIn(file), 2);

    for (int i = 0; i < 2; ++i)
        result(call(client, branch, "AddItem", {QString("150.7")}, "Brannoc.Branch"));
    const auto activeIs = [](const QString& title) {
        return xdotool({"getactivewindow", "getwindowname"}) == title;
    };
    for (const char* answer : {"Escape", "alt+y"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return xdotool({"getactivewindow"}) == QString::number(main); }, 20'000))
            << "the main window is not active; the active one is \""
            << xdotool({"getactivewindow", "getwindowname"}).toStdString() << "\"";
        xdotool({"key", "ctrl+s"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return activeIs("Orvane"); }, 20'000))
            << "no question came up before the save";
        xdotool({"key", answer});
        ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled("^Orvane$") == 0; }, 20'000));
        if (std::string(answer) == "Escape") {
            EXPECT_TRUE(get(client, project, "Dirty").toBool());
            EXPECT_EQ(itemsIn(file), 2) << "saved over the other designer's work";
        } else {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !get(client, project, "Dirty").toBool(); }, 20'000));
            EXPECT_EQ(itemsIn(file), 3);
        }
    }
    // The other designer leaves, and with it its controller.
    other = QDBusConnection(QStringLiteral("gone"));
    QDBusConnection::disconnectFromBus("other");
    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));
}

// The README's session on a real desktop, at 1600 x 1000 and 1024 x 768 (see the test's
// registration): a script adds two items and opens the branch's sheet while the program is
// hidden. The sheet lists and exports both, and what is added later; once the program shows,
// the sheet is where a designer's first sheet opens, over no tool window, and the caption names
// the design.
TEST_F(AutomationDesktopTest, ASheetAScriptOpensWhileHiddenListsEveryItemAndComesInAsTheFirst) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);

    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    const QString branch =
        path(result(call(client, path(get(client, project, "Branches")), "Item",
                         {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));
    const auto addItem = [&](const QString& code) {
        result(call(client, branch, "AddItem", {code}, "Brannoc.Branch"));
    };
    addItem("*12");
    addItem("150.7");
    result(call(client, project, "Recalc", {}, "Brannoc.Project"));
    const QString windows = path(get(client, app, "BranchWindows"));
    result(call(client, windows, "SetVisible", {objectArgument(branch), true},
                "Orvdesk.BranchWindows"));
    const QString sheet = path(
        result(call(client, windows, "Item", {objectArgument(branch)}, "Orvdesk.BranchWindows")));
    ASSERT_FALSE(sheet.isEmpty());
    // The codes in the exported sheet, in order, one per item row, the decimal mark as in C
    // whatever the sheet shows under the locale.
    const auto exportedCodes = [&](const std::string& name) {
        const QString file = QString::fromStdString((folder / name).string());
        result(call(client, sheet, "SaveHTML", {file, false}, "Orvdesk.BranchWindow"));
        QFile html(file);
        EXPECT_TRUE(html.open(QIODevice::ReadOnly));
        QStringList codes;
        const QString text = QString::fromUtf8(html.readAll());
        for (const auto& match : QRegularExpression("\\*12|150[.,]7").globalMatch(text))
            codes << match.captured().replace(',', '.');
        return codes;
    };
    EXPECT_EQ(exportedCodes("hidden.html"), QStringList({"*12", "150.7"}));
    addItem("150.7");
    EXPECT_EQ(exportedCodes("added.html"), QStringList({"*12", "150.7", "150.7"}))
        << "the sheet does not follow the design";

    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    ASSERT_NE(main, 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return drawnIn(get(client, sheet, "hwnd").toInt(), main); }, 20'000))
        << "the sheet is not in the main window";
    // The caption, as the window manager shows it.
    QProcess name;
    name.start("xdotool", {"getwindowname", QString::number(main)});
    ASSERT_TRUE(name.waitForFinished(10'000));
    EXPECT_EQ(QString::fromUtf8(name.readAllStandardOutput()).trimmed(),
              get(client, app, "Title").toString());
    EXPECT_EQ(get(client, app, "Title").toString(), "Orvane - [Untitled]");

    // Places in twips, as a script reads them.
    struct Place {
        double left, top, width, height;
        bool overlaps(const Place& o) const {
            return left < o.left + o.width && o.left < left + width && top < o.top + o.height &&
                   o.top < top + height;
        }
    };
    const auto placeOf = [&](const QString& object) {
        return Place{get(client, object, "Left").toDouble(), get(client, object, "Top").toDouble(),
                     get(client, object, "Width").toDouble(),
                     get(client, object, "Height").toDouble()};
    };
    const Place homed = placeOf(sheet);
    EXPECT_GE(homed.left, 0);
    EXPECT_GE(homed.top, 0);
    const QString tools = path(get(client, app, "AppWindows"));
    int shown = 0;
    for (int i = 1; i <= 7; ++i) {
        const QString tool = path(result(call(client, tools, "Item", {i}, "Orvdesk.AppWindows")));
        if (!get(client, tool, "Visible").toBool())
            continue;
        ++shown;
        const Place place = placeOf(tool);
        EXPECT_FALSE(homed.overlaps(place))
            << "tool window " << i << " at " << place.left << "," << place.top << " " << place.width
            << "x" << place.height << "; sheet at " << homed.left << "," << homed.top << " "
            << homed.width << "x" << homed.height;
    }
    EXPECT_EQ(shown, 5);

    // A designer's first sheet, as File > New opens it, opens in the same place at the same size.
    const QString saved = QString::fromStdString((folder / "hidden.dsgn").string());
    result(call(client, app, "Save", {saved, objectArgument("/")}));
    result(call(client, app, "NewProject", {QString()}));
    const QString first = path(get(client, windows, "CurrentWindow"));
    ASSERT_FALSE(first.isEmpty());
    const Place designers = placeOf(first);
    EXPECT_DOUBLE_EQ(designers.left, homed.left);
    EXPECT_DOUBLE_EQ(designers.top, homed.top);
    EXPECT_DOUBLE_EQ(designers.width, homed.width);
    EXPECT_DOUBLE_EQ(designers.height, homed.height);

    result(call(client, app, "Save", {saved, objectArgument("/")}));
    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));
}

// A window a script's call brings up comes up while the designer types a code into the sheet,
// part of it before the call and part right after the window is up: the window takes no key of
// it, and the code lands whole in the sheet. A window that blocks no other (the print preview,
// the mail's compose window) stays up behind the keys; a modal dialog (Page Setup, the file
// dialogs, the print dialog) holds them until the designer has read it and closed it. At 0 and
// 120 ms a key.
TEST_F(AutomationDesktopTest, AWindowAScriptsCallBringsUpTakesNoKeyTypedForTheSheet) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);
    const QString project = path(get(client, path(get(client, app, "Workspace")), "ActiveProject"));
    ASSERT_EQ(set(client, project, "AutoPower", false).type(), QDBusMessage::ReplyMessage);
    // The mail goes with the design's file, from an account.
    const QString options = path(get(client, app, "Options"));
    for (const auto& [name, value] : {std::pair{"EmailUserName", "pat"},
                                      {"EmailSMTPServer", "127.0.0.1"},
                                      {"EmailAddress", "pat@example.net"}})
        ASSERT_EQ(set(client, options, name, QString(value)).type(), QDBusMessage::ReplyMessage);
    result(call(client, app, "Save",
                {QString::fromStdString((folder / "typed.dsgn").string()), objectArgument("/")}));
    const QString branch =
        path(result(call(client, path(get(client, project, "Branches")), "Item",
                         {QVariant::fromValue(QDBusVariant(1))}, "Brannoc.Branches")));
    const QString windows = path(get(client, app, "BranchWindows"));
    const auto sheetInFront = [&] {
        // Asked for again, an open sheet takes the focus in the main window.
        result(call(client, windows, "SetVisible", {objectArgument(branch), true},
                    "Orvdesk.BranchWindows"));
    };
    sheetInFront();
    const QString sheet = path(
        result(call(client, windows, "Item", {objectArgument(branch)}, "Orvdesk.BranchWindows")));
    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    ASSERT_NE(main, 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return drawnIn(get(client, sheet, "hwnd").toInt(), main); }, 20'000))
        << "the sheet is not in the main window";
    // The branch's codes in order; a code is entered where the sheet's active row is.
    const auto codes = [&] {
        QStringList all;
        const int count = get(client, branch, "ItemCount").toInt();
        for (int i = 1; i <= count; ++i) {
            const QString item = path(result(call(
                client, branch, "Item", {QVariant::fromValue(QDBusVariant(i))}, "Brannoc.Branch")));
            all << get(client, item, "KeyinCode").toString().replace(',', '.');
        }
        return all;
    };
    const auto inFront = [&] {
        const QString active = xdotool({"getactivewindow"});
        return !active.isEmpty() && active != QString::number(main);
    };

    struct Case {
        const char* window;
        const char* call;
        QVariantList arguments;
        // A window that blocks none: up when a window of this title is; a modal dialog is up
        // once it is in front.
        const char* title;
    };
    const Case cases[] = {
        {"the print preview", "Printout", {0, 0}, "^Print$"},
        {"Page Setup", "Printout", {2, 0}, nullptr},
        {"the file dialog", "PromptOpen", {false}, nullptr},
        {"Save As", "PromptSave", {}, nullptr},
        // The printer chosen; with no printer installed, the file a PDF is printed to.
        {"the print dialog", "Printout", {3, 0}, nullptr},
        {"the mail's compose window", "EmailSend", {}, "^New Message$"},
    };
    const QStringList code = orvane::testing::NumberKeys("122.7");
    for (const Case& c : cases) {
        for (const int pace : {0, 120}) {
            SCOPED_TRACE(std::string(c.window) + " at " + std::to_string(pace) + " ms a key");
            sheetInFront();
            // Nothing to save first: the call brings up its window at once.
            ASSERT_EQ(set(client, project, "Dirty", false).type(), QDBusMessage::ReplyMessage);
            ASSERT_EQ(call(client, app, "SetFocus").type(), QDBusMessage::ReplyMessage);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return xdotool({"getactivewindow"}) == QString::number(main); }, 20'000))
                << "the main window is not active";
            QStringList expected = codes();
            expected << "122.7";
            expected.sort();
            const QString keys = QString::number(pace);
            xdotool(QStringList{"key", "--delay", keys} + code.mid(0, 2));
            QDBusMessage message =
                QDBusMessage::createMethodCall(kService, app, kInterface, c.call);
            message.setArguments(c.arguments);
            QDBusPendingCall shown = client.asyncCall(message, kCallTimeoutMs);
            const bool modal = c.title == nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return modal ? inFront() : windowsTitled(c.title) >= 1; }, 20'000))
                << "the window did not come up";
            const QString dialog = modal ? xdotool({"getactivewindow"}) : QString();
            xdotool(QStringList{"key", "--delay", keys} + code.mid(2) + QStringList{"Return"});
            if (modal) {
                // The designer reads the dialog, then closes it; the sheet's keys follow.
                QTest::qWait(1500);
                EXPECT_EQ(xdotool({"getactivewindow"}), dialog) << "the dialog went by itself";
                xdotool({"key", "Escape"});
            }
            QStringList entered;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    entered = codes();
                    entered.sort();
                    return entered == expected;
                },
                20'000))
                << "the codes in the sheet: " << entered.join(' ').toStdString();
            shown.waitForFinished();
            EXPECT_EQ(shown.reply().type(), QDBusMessage::ReplyMessage)
                << shown.reply().errorMessage().toStdString();
            if (modal)
                continue;
            EXPECT_EQ(windowsTitled(c.title), 1) << "the window is not up";
            // Closed, so that the next round sees it come up again.
            xdotool({"search", "--onlyvisible", "--name", c.title, "windowactivate", "--sync"});
            xdotool({"key", "alt+F4"});
            ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled(c.title) == 0; }, 20'000))
                << "the window did not close";
        }
    }
    ASSERT_EQ(set(client, project, "Dirty", false).type(), QDBusMessage::ReplyMessage);
    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));
}

// A script's Alert closes only by an answer when its buttons all are answers (Yes/No,
// Abort/Retry/Ignore): Escape and Alt+F4 do nothing, as the platform's message box; any other
// set closes on them with Cancel, or OK where OK stands alone. An empty title is an empty
// caption.
TEST_F(AutomationDesktopTest, AScriptsAlertClosesWithoutAnAnswerOnlyWhereItHasAWayOut) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);
    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    ASSERT_NE(main, 0);

    struct Case {
        int style;
        // What Escape or Alt+F4 returns; 0: nothing, the box stays until `answer` is typed, whose
        // code is `answered`.
        int closed;
        const char* answer;
        int answered;
    };
    const Case cases[] = {
        {0, 1, nullptr, 0}, {1, 2, nullptr, 0}, {2, 0, "Return", 3},       {3, 2, nullptr, 0},
        {4, 0, "n", 7},     {5, 2, nullptr, 0}, {4 + 32 + 256, 0, "y", 6},
    };
    for (const Case& c : cases) {
        for (const std::string close : {"Escape", "alt+F4"}) {
            // The window manager's close answers as Escape does: once for a set that has a way
            // out is enough.
            if (close == "alt+F4" && c.closed != 0 && c.style != 1)
                continue;
            SCOPED_TRACE("style " + std::to_string(c.style) + ", " + close);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return xdotool({"getactivewindow"}) == QString::number(main); }, 20'000));
            QDBusMessage alert = QDBusMessage::createMethodCall(kService, app, kInterface, "Alert");
            alert.setArguments({QString("Go on?"), c.style, QString()});
            QDBusPendingCall asked = client.asyncCall(alert, kCallTimeoutMs);
            QString box;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    box = xdotool({"getactivewindow"});
                    return !box.isEmpty() && box != QString::number(main);
                },
                20'000))
                << "the Alert did not come up";
            EXPECT_EQ(orvane::testing::XdotoolAnswer({"getwindowname", box}), "")
                << "an empty title is an empty caption";
            // A script's box takes no key until the designer has had it in front a moment.
            QTest::qWait(1500);
            xdotool({"key", QString::fromStdString(close)});
            if (c.closed != 0) {
                asked.waitForFinished();
                ASSERT_EQ(asked.reply().type(), QDBusMessage::ReplyMessage);
                EXPECT_EQ(asked.reply().arguments().value(0).toInt(), c.closed);
                continue;
            }
            // Given the time to close it would take.
            QTest::qWait(1500);
            EXPECT_FALSE(asked.isFinished()) << "it closed without an answer";
            EXPECT_EQ(xdotool({"getactivewindow"}), box);
            xdotool({"key", c.answer});
            asked.waitForFinished();
            ASSERT_EQ(asked.reply().type(), QDBusMessage::ReplyMessage);
            EXPECT_EQ(asked.reply().arguments().value(0).toInt(), c.answered);
        }
    }
    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));
}

// A script's Alert answers to the access key of each of its buttons, typed alone or with Alt, as
// the designer reads them on the box: with Escape rightly dead, Abort/Retry/Ignore is answered
// by more than Tab and Enter.
TEST_F(AutomationDesktopTest, AScriptsAlertAnswersTheAccessKeysOfItsButtons) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString app = createApplication(client);
    ASSERT_FALSE(app.isEmpty());
    ASSERT_NE(pid, 0);
    ASSERT_EQ(set(client, app, "Visible", true).type(), QDBusMessage::ReplyMessage);
    const int main = get(client, app, "hwnd").toInt();
    ASSERT_NE(main, 0);
    const struct {
        int style;
        const char* key;
        int answered;
    } cases[] = {
        {2, "i", 5},           {2, "alt+i", 5}, {2 + 256, "a", 3},
        {2 + 512, "alt+r", 4}, {5, "r", 4},     {3 + 32, "alt+n", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + ", " + c.key);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return xdotool({"getactivewindow"}) == QString::number(main); }, 20'000));
        QDBusMessage alert = QDBusMessage::createMethodCall(kService, app, kInterface, "Alert");
        alert.setArguments({QString("Go on?"), c.style, QString("Macro")});
        QDBusPendingCall asked = client.asyncCall(alert, kCallTimeoutMs);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QString box = xdotool({"getactivewindow"});
                return !box.isEmpty() && box != QString::number(main);
            },
            20'000))
            << "the Alert did not come up";
        // A script's box takes no key until the designer has had it in front for a second, by
        // the window system's clock: that second has passed once as long has passed since it
        // was seen in front. A key typed sooner would be held for the main window.
        QTest::qWait(1250);
        xdotool({"key", c.key});
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked.isFinished(); }, kCallTimeoutMs))
            << "the key answered nothing";
        ASSERT_EQ(asked.reply().type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(asked.reply().arguments().value(0).toInt(), c.answered);
    }
    result(call(client, app, "Quit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ::kill(pid, 0) != 0; }, 30'000));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "AutomationBusTest.moc"
