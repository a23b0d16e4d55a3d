/*
 * Starts real cadhost processes on the D-Bus session bus and drives them from outside: window
 * handles are looked up first, then keys, copy-data strings, menu calls and automation calls go to
 * those handles. Results are checked through the JSON state the host reports and through a log
 * that a client's watcher object fills when the host calls it. Replies can go into that same log,
 * so its order shows what arrived first. Members of the Test interface, such as PickMenu and
 * Click, play the user.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QJsonArray>
#include <QTemporaryDir>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include "BusClient.h"
#include "InstalledHost.h"
#include "HostCore.h"
#include "Personality.h"

namespace welmar::cadhost::test {
namespace {

using Log = std::vector<std::string>;

// Runs cadhost with a registry file, settings and data folder of its own.
class HostBusTest : public ::testing::Test {
  protected:
    // The variables for cadhost go into environment_, which Start and the installer runs hand to
    // their processes. The registry path is also put into the test process itself, so code that
    // runs here and reads the variable meets the same file as the host.
    void SetUp() override {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("QT_QPA_PLATFORM", "offscreen");
        environment_.insert("ORVANE_CONFIG_DIR", folder_.path());
        environment_.insert("ORVANE_DATA_DIR", CADHOST_DATA_DIR);
        environment_.insert("ORVANE_REGISTRY_FILE", folder_.filePath("registry.reg"));
        qputenv("ORVANE_REGISTRY_FILE", folder_.filePath("registry.reg").toUtf8());
    }
    // A host that failed to start is reported but still returned, because EXPECT does not leave
    // the function; the calls that follow in the test then fail on their own. Passing a program
    // path instead of the default runs an installed copy.
    std::unique_ptr<HostProcess> Start(const QStringList& arguments,
                                       const QString& program = CADHOST_PROGRAM) {
        auto host = std::make_unique<HostProcess>(program, arguments, environment_);
        EXPECT_TRUE(host->Running()) << "cadhost did not take its bus name";
        return host;
    }
    QString Path(const QString& name) const { return folder_.filePath(name); }

    // The host's windows as the bridge finds them.
    struct Tree {
        qlonglong main, mdi, frame, view, commandLine;
    };
    // Walks down from the first top-level window and relies on the order of the children: under
    // the main window the MDI client comes first and the command line second. value() gives 0 for
    // a missing entry, so an incomplete tree shows up as zero handles instead of an out-of-range
    // access.
    static Tree Windows(HostProcess& host) {
        Tree tree{};
        tree.main = Handles(host.Call("Windows", "TopWindows")).value(0);
        const auto children = Handles(host.Call("Windows", "Children", {tree.main}));
        tree.mdi = children.value(0);
        tree.commandLine = children.value(1);
        tree.frame = Handles(host.Call("Windows", "Children", {tree.mdi})).value(0);
        tree.view = Handles(host.Call("Windows", "Children", {tree.frame})).value(0);
        return tree;
    }

    // Holds the registry file, installed programs and saved drawings of one test. It belongs to
    // the fixture, so it outlives the hosts, which are local to the test bodies.
    QTemporaryDir folder_;
    QProcessEnvironment environment_;
};

// A client connection of its own with a recording watcher at "/watcher".
struct Client {
    // Also the key under which Qt keeps the connection. connectToBus returns the existing
    // connection for a name already in use, so two clients alive together need different names.
    QString name;
    QDBusConnection connection;
    RecordingWatcher watcher;
    explicit Client(const QString& id, Log* log)
        : name(id), connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, id)) {
        // The log is set before the object is registered, so the first call from the host already
        // finds it. The log is not owned and has to outlive the client, which is why tests declare
        // it first.
        watcher.log = log;
        connection.registerObject("/watcher", &watcher, QDBusConnection::ExportAllSlots);
    }
    // Qt closes the connection once the last QDBusConnection that refers to it is gone, so the bus
    // sees this client leave when the connection member is destroyed right after this body.
    ~Client() { QDBusConnection::disconnectFromBus(name); }
};

// The log proves the order: 18 character notices, one for each typed character with Escape as 27
// and Enter as 13, and then the line for the reply. A host that answered before delivering its
// notices would put "reply" too early.
TEST_F(HostBusTest, TypedKeysComeBackInOrderBeforeTheCallReturnsAndCopyDataHasRun) {
    auto host = Start({"--personality", "lt3", "--test"});
    const Tree tree = Windows(*host);
    Log log;
    Client client("typist", &log);
    // The watch is made over the client's connection because the host looks for "/watcher" on the
    // connection that asked. It sits on the view, although the keys below are sent to the main
    // window.
    host->Call("Watch", "Watch", {tree.view, QVariant::fromValue(QDBusObjectPath("/watcher"))},
               client.connection);
    CallHost(client.connection, host->service(), "Input", "Keys",
             {tree.main, QVariant::fromValue(TextKeys("^^_LAYER;M;POLES;;"))}, &log);
    Log expected;
    for (char c : std::string("\x1b\x1b_LAYER\rM\rPOLES\r\r"))
        expected.push_back("notice 258 " + std::to_string(static_cast<unsigned char>(c)));
    // CallHost adds this line when the answer arrives, as it was given the same log as the
    // watcher.
    expected.push_back("reply");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(host->State()["currentLayer"].toString(), "POLES");

    // Copy-data has run when the call returns; other dwData values are ignored.
    host->Call("Input", "CopyData", {tree.main, qlonglong(2), QByteArray("_PLINE\r0,0\r9,9\r\r")});
    host->Call("Input", "CopyData", {tree.main, qlonglong(1), QByteArray("_PLINE\r0,0\r10,0\r\r")});
    const QJsonArray polylines = host->State()["polylines"].toArray();
    ASSERT_EQ(polylines.size(), 1);
    // The layer made by the typed keys is still current, so the polyline drawn through copy-data
    // lands on it.
    EXPECT_EQ(polylines[0].toObject()["layer"].toString(), "POLES");
}

// Follows a client's menu from creation to removal. The bar starts with 5 entries and Help at
// position 4; inserting at 4 puts the new popup there and moves Help to 5. When the client
// disconnects, the count has to fall back to 5.
TEST_F(HostBusTest, MenusGoInReadBackAndASwallowedPickNeverReachesTheHost) {
    auto host = Start({"--personality", "acad14", "--test"});
    const Tree tree = Windows(*host);
    Log log;
    qlonglong bar = 0;
    {
        Client client("menus", &log);
        auto call = [&](const QString& interface, const QString& member,
                        const QVariantList& arguments) {
            return host->Call(interface, member, arguments, client.connection);
        };
        // In the calls below, 0x400 is the Win32 flag for lookup by position and 0x410 adds the
        // popup flag, so the item argument is then a menu handle. A flag of 0 means lookup by
        // command id.
        const qlonglong menuBar = call("Menus", "GetMenu", {tree.main}).toLongLong();
        const int count = call("Menus", "GetMenuItemCount", {menuBar}).toInt();
        EXPECT_EQ(
            call("Menus", "GetMenuString", {menuBar, qlonglong(count - 1), 0x400u}).toString(),
            "&Help");
        const qlonglong popup = call("Menus", "CreatePopupMenu", {}).toLongLong();
        // The upper bits of a handle carry the host's number, which is 1 here, so handles from
        // different hosts do not collide.
        EXPECT_EQ(popup >> 16, 1);
        EXPECT_TRUE(call("Menus", "AppendMenu", {popup, 0u, qlonglong(5001), "Draw tap"}).toBool());
        EXPECT_TRUE(
            call("Menus", "InsertMenu", {menuBar, qlonglong(count - 1), 0x410u, popup, "&Orvane"})
                .toBool());
        EXPECT_TRUE(call("Menus", "DrawMenuBar", {tree.main}).toBool());
        EXPECT_EQ(
            call("Menus", "GetMenuString", {menuBar, qlonglong(count - 1), 0x400u}).toString(),
            "&Orvane");
        EXPECT_EQ(call("Menus", "GetMenuString", {menuBar, qlonglong(count), 0x400u}).toString(),
                  "&Help");
        EXPECT_EQ(call("Menus", "GetSubMenu", {menuBar, count - 1}).toLongLong(), popup);
        // Item 5001 sits in the popup, not directly on the bar, so finding it by command id means
        // the search goes down into submenus. State 0 is an enabled, unchecked item.
        EXPECT_EQ(call("Menus", "GetMenuState", {menuBar, qlonglong(5001), 0u}).toLongLong(), 0);

        call("Watch", "Watch", {tree.main, QVariant::fromValue(QDBusObjectPath("/watcher"))});
        // The pick has to come over another connection than the client's: while the host serves a
        // call from a watcher's own client, it does not call that watcher, and the pick would go
        // straight through.
        client.watcher.swallow = true;
        // The user picks on a connection of their own; the watcher answers on its connection.
        CallHost(QDBusConnection::sessionBus(), host->service(), "Test", "PickMenu",
                 {qlonglong(401)});
        // 273 is WM_COMMAND with the menu id as its first parameter. The prompt stays at
        // "Command:" because the swallowed pick never starts the host's own LAYER command.
        EXPECT_EQ(log, Log{"call 273 401 0 @" + std::to_string(tree.main)});
        EXPECT_EQ(host->State()["prompt"].toString(), "Command:");
        // 287 is WM_MENUSELECT, which packs the item id into the low word and the flags into the
        // high word of its first parameter. With flags 0 the value is just 5001, and the second
        // parameter is the menu handle.
        host->Call("Test", "HighlightMenu", {popup, qlonglong(5001), 0u});
        EXPECT_EQ(log.back(),
                  "call 287 5001 " + std::to_string(popup) + " @" + std::to_string(tree.main));
        host->Call("Test", "OpenPopup", {popup});
        EXPECT_EQ(log.back(),
                  "call 279 " + std::to_string(popup) + " 0 @" + std::to_string(tree.main));
        // The close request is put to the watcher too, and as it still swallows, Close returns
        // false and the host keeps running for the steps below.
        EXPECT_FALSE(host->Call("Test", "Close").toBool());

        client.watcher.swallow = false;
        host->Call("Test", "PickMenu", {qlonglong(401)});
        EXPECT_EQ(host->State()["prompt"].toString(), "Enter an option [?/Make/Set]:");
        // Kept outside the block because the bar is still queried after the client is gone.
        bar = menuBar;
    }
    // The client has gone: its popup and its watch go with it.
    QElapsedTimer clock;
    // The host learns of the disconnect through the bus, at a moment the test cannot know, so the
    // count is polled for up to 3 seconds. The loop stops as soon as it is 5, and the check after
    // it reports the last count seen.
    clock.start();
    int count = 0;
    while (clock.elapsed() < 3000 &&
           (count = host->Call("Menus", "GetMenuItemCount", {bar}).toInt()) != 5)
        QThread::msleep(20);
    EXPECT_EQ(count, 5);
    // Emptied so that a single line added by the next pick would show that the dropped watch is
    // still called.
    log.clear();
    host->Call("Test", "PickMenu", {qlonglong(401)});
    EXPECT_TRUE(log.empty());
}

TEST_F(HostBusTest, AClosingHostAsksItsWatchersOnce) {
    auto host = Start({"--personality", "lt2000", "--test"});
    const Tree tree = Windows(*host);
    Log log;
    Client client("closer", &log);
    host->Call("Watch", "Watch", {tree.main, QVariant::fromValue(QDBusObjectPath("/watcher"))},
               client.connection);
    // The close comes from the session connection, not the watcher's own, so the watcher is asked.
    CallHost(QDBusConnection::sessionBus(), host->service(), "Test", "Close", {});
    QElapsedTimer clock;
    clock.start();
    // Keep the watcher answering while the host goes, in case it asks again on the way out.
    while (clock.elapsed() < 5000 && host->Running()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_FALSE(host->Running());
    // 16 is WM_CLOSE. The space after the number in the prefix keeps longer message numbers that
    // begin with 16 from being counted.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.starts_with("call 16 "); }),
              1);
}

// The client is connected but has registered nothing at "/nobody", so the host's question fails.
// The pick then counts as not swallowed: LAYER starts, and the failed question is the last entry
// of the host's log.
TEST_F(HostBusTest, AWatcherThatCannotAnswerLetsThePickThroughAndTheWaitIsLogged) {
    auto host = Start({"--personality", "lt2000", "--test"});
    const Tree tree = Windows(*host);
    Log log;
    Client client("silent", &log);
    host->Call("Watch", "Watch", {tree.main, QVariant::fromValue(QDBusObjectPath("/nobody"))},
               client.connection);
    host->Call("Test", "PickMenu", {qlonglong(401)});
    const QJsonObject state = host->State();
    EXPECT_EQ(state["prompt"].toString(), "Enter an option [?/Make/Set]:");
    EXPECT_TRUE(state["log"].toArray().last().toString().contains("gave no answer"));
}

// No personality is named on the command line after the install; the host has to recognise it from
// the program file it was started as. Personalities with a progId also start with --automation and
// go through the automation checks.
TEST_F(HostBusTest, EachPersonalityInstallsStartsByItsProgramFileAndShowsItsWindows) {
    struct Case {
        const char* personality;
        const char* title;  // after a start-up Enter where there is a prompt
        const char* mainClass;
        const char* viewClass;
        const char* progId;
        const char* version;
    };
    const Case cases[] = {
        {"lt3", "AutoCAD LT - [Drawing1.dxf]", "CadHostFrame", "CadHostView", "", ""},
        {"lt4", "AutoCAD LT - [Drawing1.dxf]", "CadHostFrame", "CadHostView", "", ""},
        {"lt98", "AutoCAD LT - [Drawing1.dxf]", "CadHostFrame", "CadHostView", "", ""},
        {"lt2000", "AutoCAD LT - [Drawing1.dxf]", "CadHostFrame", "CadHostView", "", ""},
        {"r13", "AutoCAD - [Drawing1.dxf]", "CadHostFrame", "CadHostView", "", ""},
        {"acad14", "AutoCAD - [Drawing1.dxf]", "CadHostFrame", "CadHostView", "AutoCAD.Application",
         "14.0"},
        {"acad2000", "AutoCAD 2000 - [Drawing1.dxf]", "CadHostFrame", "CadHostView",
         "AutoCAD.Application", "15.0"},
        {"icad98", "IntelliCAD 98 - [Drawing1.dxf]", "IntelliCADApplicationWindow",
         "afxFrameOrView42", "Icad.Application", "1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.personality);
        const QString folder = Path(QString("programs-") + c.personality);
        QProcess install;
        install.setProcessEnvironment(environment_);
        install.start(CADHOST_PROGRAM, {"--install", c.personality, folder});
        ASSERT_TRUE(install.waitForFinished(10000));
        ASSERT_EQ(install.exitCode(), 0);
        const Personality& p = *FindPersonality(c.personality);
        const QString program = folder + "/" + QString::fromStdString(p.programFile);
        const bool automation = !p.progId.empty();
        // The host is local to one round of the loop. acad14 and acad2000 share a progId and with
        // it a running-object name, so one has to be let go before the other starts.
        auto host = Start(
            automation ? QStringList{"--automation", "--test"} : QStringList{"--test"}, program);
        const Tree tree = Windows(*host);
        // While the start-up prompt waits, the title has no drawing name. The single Enter sent
        // here dismisses it, after which the title matches the table.
        if (p.startupPrompt) {
            EXPECT_EQ(host->Call("Windows", "Title", {tree.main}).toString(), "AutoCAD LT");
            host->Call("Input", "Keys", {tree.main, QVariant::fromValue(TextKeys(";"))});
        }
        EXPECT_EQ(host->Call("Windows", "Title", {tree.main}).toString(), c.title);
        EXPECT_EQ(host->Call("Windows", "ClassName", {tree.main}).toString(), c.mainClass);
        EXPECT_EQ(host->Call("Windows", "ClassName", {tree.mdi}).toString(), "MDIClient");
        EXPECT_EQ(host->Call("Windows", "Title", {tree.frame}).toString(), "Drawing1.dxf");
        EXPECT_EQ(host->Call("Windows", "ClassName", {tree.view}).toString(), c.viewClass);
        EXPECT_EQ(host->Call("Windows", "Title", {tree.commandLine}).toString(), "Headlands");
        if (!automation)
            continue;
        const QString running = QString("Welmar.Running.") + c.progId;
        EXPECT_TRUE(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(running).value());
        // The reply is a D-Bus variant inside a QVariant, so it is unwrapped twice to reach the
        // property's own value.
        auto get = [&](const QString& object, const QString& member) {
            return host
                ->Call("Automation", "Get", {QVariant::fromValue(QDBusObjectPath(object)), member})
                .value<QDBusVariant>()
                .variant();
        };
        // A host started for automation stays hidden until a client sets Visible.
        EXPECT_FALSE(get("/Application", "Visible").toBool());
        host->Call("Automation", "Set",
                   {QVariant::fromValue(QDBusObjectPath("/Application")), "Visible",
                    QVariant::fromValue(QDBusVariant(true))});
        EXPECT_TRUE(get("/Application", "Visible").toBool());
        EXPECT_EQ(get("/Application", "Caption").toString(), c.title);
        EXPECT_EQ(get("/Application", "Version").toString(), c.version);
        // An object-valued property comes back as an object path, which then serves as the target
        // of further calls.
        const auto document = get("/Application", "ActiveDocument").value<QDBusObjectPath>();
        EXPECT_EQ(get(document.path(), "Name").toString(), "Drawing1.dxf");
        // CallHost is used because it returns the whole message, and the failure is told by the
        // error name of that message, not by a value.
        const QDBusMessage missing =
            CallHost(QDBusConnection::sessionBus(), host->service(), "Automation", "Call",
                     {QVariant::fromValue(QDBusObjectPath(document.path() + "/Layers")), "Item",
                      QVariantList{QVariant::fromValue(QDBusVariant(QString("NOPE")))}});
        EXPECT_EQ(missing.errorName(), "Welmar.CadHost.Error.E80200010");
    }
}

// The support path the driver extends is where the host finds its blocks; a drawing typed in
// and saved reads back in dxflib and opens the same.
TEST_F(HostBusTest, ATypedDrawingWithLibraryBlocksSavesAndReopens) {
    const QString folder = Path("lt3");
    // A fatal failure inside the helper would only leave the helper; the macro ends the test here
    // as well.
    ASSERT_NO_FATAL_FAILURE(InstallLibraryHost(folder, environment_));
    auto host = Start({"--test"}, folder + "/aclt.exe");
    const Tree tree = Windows(*host);
    const QString file = Path("typed.dxf");
    // FILEDIA 0 makes SAVEAS take the file name from the command line instead of a dialog. The
    // replacement of ';' and '^' below runs over the whole script, file path included, so the path
    // must contain neither.
    const QByteArray script =
        "^^_LAYER;M;ACTIVE;;^^_INSERT;ORV_TAmp;100,50;1.0;;0;;"
        "^^_INSERT;ORV_BaseRName;20,20;1.0;;0;Main St;"
        "_SETVAR;FILEDIA;0;_SAVEAS;" +
        file.toUtf8() + ";_SETVAR;FILEDIA;1;";
    host->Call(
        "Input", "CopyData",
        {tree.main, qlonglong(1), QByteArray(script).replace(';', '\r').replace('^', '\x1b')});
    EXPECT_EQ(host->Call("Windows", "Title", {tree.main}).toString(), "AutoCAD LT - [typed.dxf]");

    // Collects names in file order. dxflib sets the entity attributes before it calls addInsert,
    // so getAttributes() gives the layer of that insert.
    struct Reader : DL_CreationAdapter {
        QStringList layers, blocks, inserts, values;
        void addLayer(const DL_LayerData& d) override { layers << QString::fromStdString(d.name); }
        void addBlock(const DL_BlockData& d) override { blocks << QString::fromStdString(d.name); }
        void addInsert(const DL_InsertData& d) override {
            inserts << QString::fromStdString(d.name + "@" + getAttributes().getLayer());
        }
        void addAttribute(const DL_AttributeData& d) override {
            values << QString::fromStdString(d.tag + "=" + d.text);
        }
    } reader;
    DL_Dxf dxf;
    ASSERT_TRUE(dxf.in(file.toStdString(), &reader));
    EXPECT_TRUE(reader.layers.contains("ACTIVE"));
    EXPECT_TRUE(reader.blocks.contains("ORV_TAmp"));
    EXPECT_EQ(reader.inserts, (QStringList{"ORV_TAmp@ACTIVE", "ORV_BaseRName@ACTIVE"}));
    // CODE keeps the block's default because the script answers its prompt with Enter alone, while
    // STREET holds the typed name.
    EXPECT_EQ(reader.values, (QStringList{"CODE=AMP", "STREET=Main St"}));

    const QJsonObject before = host->State();
    // The script above left FILEDIA at 1, so it goes back to 0 before OPEN can read the name from
    // the command line.
    host->Call("Input", "CopyData",
               {tree.main, qlonglong(1),
                QByteArray("_SETVAR\rFILEDIA\r0\r_OPEN\r" + file.toUtf8() + "\r")});
    const QJsonObject after = host->State();
    EXPECT_EQ(after["layers"], before["layers"]);
    EXPECT_EQ(after["inserts"], before["inserts"]);
    // Two frames show that the file was opened as a second drawing, so the comparisons above did
    // not look at the same one twice.
    EXPECT_EQ(Handles(host->Call("Windows", "Children", {tree.mdi})).size(), 2);
}

// The title-block filler's road: Escape three times and DDATTE, the user's pick, then the
// dialog found by its title, focused and filled value by value.
TEST_F(HostBusTest, DdatteOnTheTitleBlockTakesFiftyOneTypedValuesInOrder) {
    auto host = Start({"--personality", "acad14", "--test"});
    const Tree tree = Windows(*host);
    host->Call("Automation", "Get", {QVariant::fromValue(QDBusObjectPath("/Application")), "Name"});
    // With ATTREQ 0 the insert asks for no attribute values; the three Enters after the point
    // accept both scales and the rotation.
    host->Call("Input", "CopyData",
               {tree.main, qlonglong(1),
                QByteArray("_SETVAR\rATTREQ\r0\r_INSERT\r") + CADHOST_DATA_DIR +
                    "/Symbols/ORV_TitleBlk\r0,0\r\r\r\r"});
    host->Call("Input", "Keys", {tree.main, QVariant::fromValue(TextKeys("^^^_DDATTE;"))});
    host->Call("Test", "Click", {tree.view, 362, 436});  // on the block's lower edge: 139.8,0.6
    // An open dialog comes first among the top-level windows, ahead of the main window.
    const qlonglong dialog = Handles(host->Call("Windows", "TopWindows")).value(0);
    EXPECT_EQ(host->Call("Windows", "Title", {dialog}).toString(), "Edit Attributes");
    EXPECT_EQ(host->Call("Windows", "Owner", {dialog}).toLongLong(), tree.main);
    host->Call("Windows", "SetFocus", {dialog});
    QStringList typed;
    for (int i = 1; i <= 51; ++i) {
        // The fifth value is left empty to check that Enter alone still uses up its field and does
        // not shift the values after it.
        const std::string value = i == 5 ? "" : "V" + std::to_string(i);
        typed << QString::fromStdString(value);
        QList<uint> keys = TextKeys(value);
        // After the last value Tab leaves the field first, so that the Enter closes the dialog. In
        // the earlier fields Enter moves on to the next one.
        if (i == 51)
            keys.append(KeyEvent{vk::Tab, false, 0}.Pack());
        keys.append(KeyEvent{vk::Return, false, 0}.Pack());
        keys.append(KeyEvent{vk::Return, true, 0}.Pack());
        host->Call("Input", "Keys", {dialog, QVariant::fromValue(keys)});
    }
    const QJsonObject state = host->State();
    EXPECT_FALSE(state.contains("dialog"));
    QStringList values;
    for (const auto& value : state["inserts"].toArray()[0].toObject()["values"].toArray())
        values << value.toString();
    // Comparing the whole list checks order and count together, so a skipped or doubled field
    // would show.
    EXPECT_EQ(values, typed);
    EXPECT_FALSE(host->Call("Windows", "IsWindow", {dialog}).toBool());
}

}  // namespace
}  // namespace welmar::cadhost::test
