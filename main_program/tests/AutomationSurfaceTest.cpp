// A client on a private session bus walks every object that an Application leads to, over a
// loaded plant with findings, a bookmark and an open sheet, and holds each class to the table of
// its members: what introspection declares must be what the table lists, kind by kind. A macro
// that the program runs walks the same classes and must see the same members.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <charconv>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <brannoc/Brannoc.h>

#include "AutomationSurface.h"
#include "MainProgramActivation.h"
#include "PlantBuilder.h"
#include "macros/MacroStore.h"

namespace {

constexpr const char* kService = "Orvdesk.Application";
constexpr int kCallTimeoutMs = 60'000;
constexpr const char* kSwitches[] = {"AutoCalc", "AutoDesign", "AutoEqualize", "AutoPower",
                                     "AutoTap"};

// What introspection declares of one object.
struct Declared {
    QString interface;
    QMap<QString, QString> properties;  // name -> access
    QMap<QString, QString> propertyTypes;
    QSet<QString> methods;
    QSet<QString> signals_;
};

Declared parse(const QString& xml) {
    Declared declared;
    QXmlStreamReader reader(xml);
    bool own = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto attributes = reader.attributes();
        const QString name = attributes.value("name").toString();
        if (reader.name() == u"interface") {
            own = !name.startsWith("org.freedesktop.");
            if (own)
                declared.interface = name;
        } else if (own && reader.name() == u"property") {
            declared.properties.insert(name, attributes.value("access").toString());
            declared.propertyTypes.insert(name, attributes.value("type").toString());
        } else if (own && reader.name() == u"method") {
            declared.methods.insert(name);
        } else if (own && reader.name() == u"signal") {
            declared.signals_.insert(name);
        }
    }
    return declared;
}

// What `member` of the table needs that `declared` lacks; empty when it is all there.
QString lack(const Declared& declared, QString member) {
    if (member.startsWith('!'))
        return declared.signals_.contains(member.mid(1)) ? QString() : "event not declared";
    if (member.endsWith("(=)")) {
        member.chop(3);
        if (!declared.methods.contains(member))
            return "no read";
        return declared.methods.contains("Set" + member) ? QString() : "no write";
    }
    if (member.endsWith("()")) {
        member.chop(2);
        return declared.methods.contains(member) ? QString() : "no method";
    }
    const bool writable = member.endsWith('=');
    if (writable)
        member.chop(1);
    if (!declared.properties.contains(member))
        return "no property";
    if (writable && declared.properties.value(member) != "readwrite")
        return "read-only";
    return {};
}

struct EndOnExit {
    pid_t pid = 0;
    ~EndOnExit() {
        if (pid > 0 && ::kill(pid, 0) == 0)
            ::kill(pid, SIGKILL);
    }
};

class AutomationSurfaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!bus.isConnected())
            GTEST_SKIP() << "no session bus";
        folder = std::filesystem::temp_directory_path() /
                 ("orvdesk-surface-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(PrepareMainProgramActivation(bus, QString::fromStdString(folder.string()),
                                                 {{"ORVANE_AUTOMATION_GRACE_SECONDS", "120"}}));
    }
    void TearDown() override {
        // The program ends with its last object; the next test's bus call must not reach it
        // while it goes.
        const auto ended = [&] { return ::kill(running.pid, 0) != 0; };
        if (!app.isEmpty())
            call(app, "Orvdesk.Application", "Quit");
        if (running.pid > 0 && !(!app.isEmpty() && QTest::qWaitFor(ended, 20'000))) {
            ::kill(running.pid, SIGKILL);
            EXPECT_TRUE(QTest::qWaitFor(ended, 5'000)) << "the program outlived SIGKILL";
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    QDBusMessage call(const QString& path, const QString& interface, const QString& member,
                      const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, member);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, kCallTimeoutMs);
    }
    static QVariant value(const QDBusMessage& reply) {
        const QVariant first = reply.arguments().value(0);
        return first.userType() == qMetaTypeId<QDBusVariant>()
                   ? first.value<QDBusVariant>().variant()
                   : first;
    }
    QVariant ok(const QDBusMessage& reply) {
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return value(reply);
    }
    QString object(const QString& path, const QString& property) {
        return ok(call(path, "org.freedesktop.DBus.Properties", "Get", {QString(), property}))
            .value<QDBusObjectPath>()
            .path();
    }
    // Macro set 1, loaded from `file` written with `set`, its macros reaching this client's
    // Application as App.
    QString macroEngineWith(const std::string& file, const orvdesk::MacroSet& set) {
        orvdesk::WriteMacroSet(file, set);
        const QString engine =
            ok(call(app, kService, "Macros", {1})).value<QDBusObjectPath>().path();
        ok(call(engine, "ORVMacro.Macros", "Load", {QString::fromStdString(file)}));
        ok(call(engine, "ORVMacro.Macros", "AddObject",
                {QString("App"), QVariant::fromValue(QDBusObjectPath(app)), false}));
        return engine;
    }
    // The project's branch, and a branch's item, at a position counted from 1.
    QString branchAt(int position) {
        return ok(call(object(project, "Branches"), "Brannoc.Branches", "Item",
                       {QVariant::fromValue(QDBusVariant(position))}))
            .value<QDBusObjectPath>()
            .path();
    }
    QString itemAt(const QString& branch, int position) {
        return ok(call(branch, "Brannoc.Branch", "Item",
                       {QVariant::fromValue(QDBusVariant(position))}))
            .value<QDBusObjectPath>()
            .path();
    }
    static QStringList paths(const QVariant& list) {
        QStringList found;
        for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(list))
            found << path.path();
        return found;
    }

    // Every object reached from `root`: through object properties, the first objects of each
    // enumeration, and the first item of a collection that has no enumeration.
    QMap<QString, Declared> walk(const QString& root) {
        QMap<QString, Declared> byInterface;
        QStringList queue{root};
        QSet<QString> seen{root};
        const auto visit = [&](const QStringList& found) {
            for (const QString& path : found.mid(0, 2)) {
                if (path != "/" && !seen.contains(path)) {
                    seen.insert(path);
                    queue << path;
                }
            }
        };
        while (!queue.isEmpty()) {
            const QString path = queue.takeFirst();
            const Declared declared = parse(
                value(call(path, "org.freedesktop.DBus.Introspectable", "Introspect")).toString());
            if (declared.interface.isEmpty() || byInterface.contains(declared.interface))
                continue;
            byInterface.insert(declared.interface, declared);
            for (auto property = declared.propertyTypes.begin();
                 property != declared.propertyTypes.end(); ++property) {
                if (*property != "o" && *property != "ao")
                    continue;
                const QDBusMessage reply = call(path, "org.freedesktop.DBus.Properties", "Get",
                                                {QString(), property.key()});
                if (reply.type() != QDBusMessage::ReplyMessage)
                    continue;
                const QVariant found = value(reply);
                visit(*property == "o" ? QStringList{found.value<QDBusObjectPath>().path()}
                                       : paths(found));
            }
            if (declared.methods.contains("NewEnum")) {
                const QDBusMessage reply = call(path, declared.interface, "NewEnum");
                if (reply.type() == QDBusMessage::ReplyMessage)
                    visit(paths(reply.arguments().value(0)));
            } else if (declared.methods.contains("Item")) {
                const QDBusMessage reply = call(path, declared.interface, "Item", {1});
                if (reply.type() == QDBusMessage::ReplyMessage)
                    visit({value(reply).value<QDBusObjectPath>().path()});
            }
        }
        return byInterface;
    }

    // A client's plant: equipment, a few branches of taps that the calculation finds out of
    // their limits, one bookmarked item and the first branch open in a sheet.
    void openPlant() {
        app = ok(call("/Application", kService, "Create")).value<QDBusObjectPath>().path();
        ASSERT_FALSE(app.isEmpty());
        const QDBusReply<uint> pid = bus.interface()->servicePid(kService);
        ASSERT_TRUE(pid.isValid());
        running.pid = static_cast<pid_t>(pid.value());
        const std::string file = (folder / "plant.dsgn").string();
        {
            brannoc::Workspace workspace;
            auto project = workspace.ActiveProject();
            plant::Equip(*project);
            plant::Build(*project, 60);
            project->Save(file);
        }
        project = object(object(app, "Workspace"), "ActiveProject");
        // The designer's automatic switches would change the plant as it loads; the plant is
        // calculated as it was built.
        const auto switchesOff = [&] {
            for (const char* name : kSwitches)
                ok(call(project, "org.freedesktop.DBus.Properties", "Set",
                        {QString(), QString(name), QVariant::fromValue(QDBusVariant(false))}));
        };
        switchesOff();
        ok(call(project, "Brannoc.Project", "Load", {QString::fromStdString(file), false}));
        switchesOff();
        ok(call(project, "Brannoc.Project", "Recalc"));
        const QString branch = branchAt(1);
        const QString item = itemAt(branch, 2);
        ok(call(item, "org.freedesktop.DBus.Properties", "Set",
                {QString(), QString("Mark"), QVariant::fromValue(QDBusVariant(1))}));
        ok(call(object(app, "BranchWindows"), "Orvdesk.BranchWindows", "SetVisible",
                {QVariant::fromValue(QDBusObjectPath(branch)), true}));
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    std::filesystem::path folder;
    QString app;
    QString project;
    EndOnExit running;
};

TEST_F(AutomationSurfaceTest, EveryClassDeclaresEveryMemberOnTheBusAndInMacros) {
    openPlant();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(value(call(object(project, "Results"), "org.freedesktop.DBus.Properties", "Get",
                         {QString(), QString("Count")}))
                  .toInt(),
              0)
        << "the plant needs findings";

    const QMap<QString, Declared> reached = walk(app);
    QStringList missing;
    for (const surface::Class& expected : surface::kClasses) {
        const QString interface = QString::fromLatin1(expected.interface);
        if (!reached.contains(interface)) {
            missing << interface + " (not reached)";
            continue;
        }
        for (const QString& member :
             QString::fromLatin1(expected.members).split(' ', Qt::SkipEmptyParts)) {
            if (const QString why = lack(reached.value(interface), member); !why.isEmpty())
                missing << interface + "." + member + " (" + why + ")";
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();

    // The same classes as a macro reaches them, each member read by name.
    QJsonObject table;
    for (const surface::Class& expected : surface::kClasses)
        table.insert(expected.interface,
                     QJsonValue::fromVariant(surface::ScriptNames(expected.members)));
    const std::string macros = (folder / "surface.mdb").string();
    orvdesk::MacroSet set;
    set.functions.push_back({"walk", R"JS(
function walk(table) {
    var expected = JSON.parse(table);
    function first(collection) { for (var each of collection) return each; return null; }
    var project = App.Workspace.ActiveProject;
    var branch = first(project.Branches);
    var reach = {
        "Orvdesk.Application": App, "Orvdesk.Options": App.Options,
        "Orvdesk.AppWindows": App.AppWindows, "Orvdesk.AppWindow": App.AppWindows.Item(1),
        "Orvdesk.RecycleBin": App.RecycleBin, "Orvdesk.BranchWindows": App.BranchWindows,
        "Orvdesk.BranchWindow": App.BranchWindows.CurrentWindow,
        "Brannoc.Workspace": App.Workspace, "Brannoc.Project": project,
        "Brannoc.Frequencies": project.Frequencies, "Brannoc.Frequency": first(project.Frequencies),
        "Brannoc.Settings": project.Settings, "Brannoc.Branches": project.Branches,
        "Brannoc.Branch": branch, "Brannoc.BranchItem": first(branch),
        "Brannoc.BranchItems": project.BranchItems, "Brannoc.Bookmarks": project.Bookmarks,
        "Brannoc.Results": project.Results, "Brannoc.Result": first(project.Results),
        "Brannoc.Devices": project.Devices, "Brannoc.Device": first(project.Devices),
        "Brannoc.CadItems": project.CadItems, "Brannoc.CadItem": first(project.CadItems)
    };
    var missing = [];
    for (var name in expected) {
        var object = reach[name];
        if (!object) { missing.push(name + " (not reached)"); continue; }
        expected[name].forEach(function (member) {
            // A member the object lacks is an error at its first use, here the read of one of
            // its own; an empty Tag reads as undefined.
            try {
                var value = object[member];
                if (value !== undefined && value !== null) value.AnyMember;
            } catch (error) {
                if (/does not exist/.test(error.message)) missing.push(name + "." + member);
            }
        });
    }
    try { App.Bogus.AnyMember; missing.push("Application.Bogus used without an error"); }
    catch (error) { if (!/Bogus/.test(error.message)) missing.push(error.message); }
    return missing.join("\n");
}
)JS"});
    const QString engine = macroEngineWith(macros, set);
    const QString macroMissing =
        ok(call(
               engine, "ORVMacro.Macros", "Run",
               {0, QString("walk"), QStringList{QString::fromUtf8(QJsonDocument(table).toJson())}}))
            .toString();
    EXPECT_TRUE(macroMissing.isEmpty()) << macroMissing.toStdString();
}

// What the calculation wrote, read over the bus, is what the same plant calculated in this
// process holds: levels on every leg and frequency, states, the findings and their order.
TEST_F(AutomationSurfaceTest, LevelsStatesAndFindingsReadOverTheBusAreTheModels) {
    openPlant();
    ASSERT_FALSE(HasFatalFailure());
    brannoc::Workspace workspace;
    auto model = workspace.ActiveProject();
    model->Load((folder / "plant.dsgn").string());
    model->SetAutoCalc(false);
    model->SetAutoDesign(false);
    model->SetAutoEqualize(false);
    model->SetAutoPower(false);
    model->SetAutoTap(false);
    model->Recalc();

    const auto number = [&](const QString& path, const QString& interface, const QString& member,
                            const QVariantList& arguments) {
        return ok(call(path, interface, member, arguments)).toDouble();
    };
    const QString branches = object(project, "Branches");
    const auto branch = model->Branches()->Item(1);
    const QString branchPath =
        ok(call(branches, "Brannoc.Branches", "Item", {QVariant::fromValue(QDBusVariant(1))}))
            .value<QDBusObjectPath>()
            .path();
    const QStringList items = paths(ok(call(branchPath, "Brannoc.Branch", "NewEnum")));
    ASSERT_EQ(items.size(), branch->ItemCount());
    for (int index = 1; index <= std::min(branch->ItemCount(), 12); ++index) {
        const auto item = branch->Item(index);
        const QString path = items[index - 1];
        SCOPED_TRACE(item->KeyinCode());
        for (std::int16_t f = 0; f < 5; ++f) {
            EXPECT_DOUBLE_EQ(number(path, "Brannoc.BranchItem", "InputLevel", {int(f)}),
                             item->InputLevel(f).ToDouble());
            EXPECT_DOUBLE_EQ(number(path, "Brannoc.BranchItem", "ThruLevel", {int(f)}),
                             item->ThruLevel(f).ToDouble());
            EXPECT_DOUBLE_EQ(number(path, "Brannoc.BranchItem", "PortLevel", {int(f)}),
                             item->PortLevel(f).ToDouble());
            EXPECT_DOUBLE_EQ(number(path, "Brannoc.BranchItem", "OutputLevel", {1, int(f)}),
                             item->OutputLevel(1, f).ToDouble());
            EXPECT_EQ(ok(call(path, "Brannoc.BranchItem", "State", {int(f)})).toInt(),
                      static_cast<int>(item->State(f)));
        }
    }
    EXPECT_DOUBLE_EQ(number(branchPath, "Brannoc.Branch", "BranchOutput", {0}),
                     branch->BranchOutput(0).ToDouble());

    // The findings, in order, with what each one names.
    const QString results = object(project, "Results");
    const QStringList found = paths(ok(call(results, "Brannoc.Results", "NewEnum")));
    ASSERT_EQ(found.size(), model->Results()->Count());
    ASSERT_FALSE(found.isEmpty());
    for (long index = 1; index <= std::min<long>(model->Results()->Count(), 5); ++index) {
        const auto finding = model->Results()->Item(index);
        const QString path = found[index - 1];
        const auto read = [&](const char* name) {
            return ok(
                call(path, "org.freedesktop.DBus.Properties", "Get", {QString(), QString(name)}));
        };
        EXPECT_EQ(read("ResultID").toInt(), static_cast<int>(finding->ResultID()));
        EXPECT_EQ(read("State").toInt(), static_cast<int>(finding->State()));
        EXPECT_EQ(read("Frequency").toInt(), finding->Frequency());
        // The single reads as the decimal it prints as (9.85, not 9.850000381469727).
        const double level = read("Level").toDouble();
        EXPECT_EQ(static_cast<float>(level), finding->Level());
        char single[32];
        const auto end = std::to_chars(single, single + sizeof single, finding->Level()).ptr;
        EXPECT_EQ(QString::number(level, 'g', QLocale::FloatingPointShortest).toStdString(),
                  std::string(single, end));
        const QString item = read("BranchItem").value<QDBusObjectPath>().path();
        EXPECT_EQ(
            ok(call(item, "org.freedesktop.DBus.Properties", "Get", {QString(), QString("Key")}))
                .toString()
                .toStdString(),
            finding->BranchItem()->Key());
    }

    // A frequency index outside the design is refused with the model's own error.
    const QDBusMessage outside = call(items[0], "Brannoc.BranchItem", "InputLevel", {7});
    EXPECT_EQ(outside.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(outside.errorName().startsWith("Orvdesk.Error.E"))
        << outside.errorName().toStdString();
}

// A number that a member's type cannot hold (1E+300 for a 16-bit cutoff, which would be stored
// as 0 and make every plain key-in number a cable length) is refused with error 6 under the
// member's name, as the 16-bit refusals are, and nothing is stored.
TEST_F(AutomationSurfaceTest, ANumberAMemberCannotHoldIsRefusedOverTheBusAndNothingIsStored) {
    openPlant();
    ASSERT_FALSE(HasFatalFailure());
    const auto item = [&](const QString& collection, const char* interface) {
        return ok(call(collection, interface, "Item", {QVariant::fromValue(QDBusVariant(1))}))
            .value<QDBusObjectPath>()
            .path();
    };
    const QString frequency = item(object(project, "Frequencies"), "Brannoc.Frequencies");
    const QString device = item(object(project, "Devices"), "Brannoc.Devices");
    const QString settings = object(project, "Settings");
    const QString sheet = object(object(app, "BranchWindows"), "CurrentWindow");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QString path;
        const char* member;
        QVariantList arguments;  // a property's value, or a method's arguments
        const char* getter;      // for a method: the one that reads the value back
        QVariantList getterArguments;
        const char* source;
    };
    const Case cases[] = {
        {project, "TapCutoff", {1e300}, nullptr, {}, "Orvdesk.Project.TapCutoff"},
        {project, "TapCutoff", {70000}, nullptr, {}, "Orvdesk.Project.TapCutoff"},
        {project, "TapCutoff", {nan}, nullptr, {}, "Orvdesk.Project.TapCutoff"},
        {frequency, "MHz", {1e300}, nullptr, {}, "Orvdesk.Frequency.MHz"},
        {frequency, "MHz", {qlonglong(1) << 32}, nullptr, {}, "Orvdesk.Frequency.MHz"},
        {device, "Cost", {1e300}, nullptr, {}, "Orvdesk.Device.Cost"},
        {sheet, "Left", {1e300}, nullptr, {}, "Orvdesk.BranchWindow.Left"},
        {sheet, "Width", {nan}, nullptr, {}, "Orvdesk.BranchWindow.Width"},
        {settings,
         "SetTapMinLevel",
         {2, 1e300},
         "TapMinLevel",
         {2},
         "Orvdesk.Settings.TapMinLevel"},
        {settings,
         "SetFrequencyLabel",
         {1e300, QString("x")},
         "FrequencyLabel",
         {0},
         "Orvdesk.Settings.FrequencyLabel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.arguments.last().toString().toStdString());
        const QString interface =
            parse(
                value(call(c.path, "org.freedesktop.DBus.Introspectable", "Introspect")).toString())
                .interface;
        const auto read = [&] {
            return c.getter != nullptr ? ok(call(c.path, interface, c.getter, c.getterArguments))
                                       : ok(call(c.path, "org.freedesktop.DBus.Properties", "Get",
                                                 {QString(), QString(c.member)}));
        };
        const QVariant before = read();
        const QDBusMessage reply =
            c.getter != nullptr ? call(c.path, interface, c.member, c.arguments)
                                : call(c.path, "org.freedesktop.DBus.Properties", "Set",
                                       {QString(), QString(c.member),
                                        QVariant::fromValue(QDBusVariant(c.arguments.first()))});
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), "Orvdesk.Error.E00000006");
        EXPECT_EQ(reply.errorMessage(), QString(c.source) + ": Overflow");
        EXPECT_EQ(read(), before);
    }
}

// Every let stores the whole value or refuses it and keeps the old one, over the bus and in a
// macro, where a text meant for a number reads as the running locale writes numbers: marks and
// power modes are whole 32-bit values, the bookmarks list the items whose mark is not none, and
// no let takes a place a design file cannot give back.
TEST_F(AutomationSurfaceTest, EveryLetStoresTheWholeValueOrRefusesItAndKeepsTheOldOne) {
    openPlant();
    ASSERT_FALSE(HasFatalFailure());
    const QString branch = branchAt(1);
    const QString item = itemAt(branch, 3);
    const QString settings = object(project, "Settings");
    const QString bookmarks = object(project, "Bookmarks");
    const auto get = [&](const QString& path, const char* name) {
        return ok(call(path, "org.freedesktop.DBus.Properties", "Get", {QString(), QString(name)}));
    };
    const auto frequency = [&] { return ok(call(settings, "Brannoc.Settings", "Frequency", {0})); };
    ok(call(item, "org.freedesktop.DBus.Properties", "Set",
            {QString(), QString("Mark"), QVariant::fromValue(QDBusVariant(0))}));
    const int marked = get(bookmarks, "Count").toInt();

    const std::string macros = (folder / "lets.mdb").string();
    orvdesk::MacroSet set;
    set.functions.push_back({"assign", R"JS(
function assign(statement) {
    var p = App.Workspace.ActiveProject;
    var s = p.Settings;
    var item = p.Branches.Item(1).Item(3);
    eval(statement);
}
)JS"});
    const QString engine = macroEngineWith(macros, set);

    // The running locale's decimal mark; "1,5" is one and a half only where it is the comma.
    const QString mark = QLocale().decimalPoint();
    const bool comma = mark == ",";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QString statement;  // a macro's statement, or empty for a bus let
        const char* member;
        QVariant busValue;
        std::function<QVariant()> read;
        QVariant stored;  // what reads back once the let is done; invalid when refused
        quint32 error;    // the refusal's number
        int bookmarks;    // the bookmarks after the let
    };
    const auto itemValue = [&](const char* name) { return [&, name] { return get(item, name); }; };
    const auto cutoff = [&] { return get(project, "TapCutoff"); };
    const Case cases[] = {
        {{}, "Mark", 256, itemValue("Mark"), 256, 0, marked + 1},
        {{}, "Mark", 300, itemValue("Mark"), 300, 0, marked + 1},
        {{}, "PowerMode", 256, itemValue("PowerMode"), 256, 0, marked + 1},
        {{}, "MapX", 12.5, itemValue("MapX"), 12.5, 0, marked + 1},
        {{}, "MapX", nan, itemValue("MapX"), {}, 6, marked + 1},
        {{},
         "MapY",
         -std::numeric_limits<double>::infinity(),
         itemValue("MapY"),
         {},
         6,
         marked + 1},
        {{}, "Mark", 0, itemValue("Mark"), 0, 0, marked},
        {"item.Mark = 256", nullptr, {}, itemValue("Mark"), 256, 0, marked + 1},
        {"item.Mark = 300", nullptr, {}, itemValue("Mark"), 300, 0, marked + 1},
        {"item.PowerMode = 256", nullptr, {}, itemValue("PowerMode"), 256, 0, marked + 1},
        {"item.MapX = NaN", nullptr, {}, itemValue("MapX"), {}, 6, marked + 1},
        {"item.MapY = 'inf'", nullptr, {}, itemValue("MapY"), {}, 6, marked + 1},
        {"item.MapY = '-3" + mark + "25'", nullptr, {}, itemValue("MapY"), -3.25, 0, marked + 1},
        {"s.SetFrequency(0, '1,5')",
         nullptr,
         {},
         frequency,
         comma ? QVariant(2) : QVariant(),
         comma ? 0u : 13u,
         marked + 1},
        {"s.SetFrequency(0, 2.5)", nullptr, {}, frequency, 2, 0, marked + 1},
        {"p.TapCutoff = '2" + mark + "5'", nullptr, {}, cutoff, 2, 0, marked + 1},
        {"p.TapCutoff = '3" + mark + "5'", nullptr, {}, cutoff, 4, 0, marked + 1},
        {"p.TapCutoff = 'eight'", nullptr, {}, cutoff, {}, 13, marked + 1},
        {"p.TapCutoff = ''", nullptr, {}, cutoff, {}, 13, marked + 1},
        {"item.Mark = 0", nullptr, {}, itemValue("Mark"), 0, 0, marked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement.isEmpty()
                         ? std::string(c.member) + " = " + c.busValue.toString().toStdString()
                         : c.statement.toStdString());
        const QVariant before = c.read();
        const QDBusMessage reply = c.statement.isEmpty()
                                       ? call(item, "org.freedesktop.DBus.Properties", "Set",
                                              {QString(), QString(c.member),
                                               QVariant::fromValue(QDBusVariant(c.busValue))})
                                       : call(engine, "ORVMacro.Macros", "Run",
                                              {0, QString("assign"), QStringList{c.statement}});
        if (c.error == 0) {
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
                << reply.errorMessage().toStdString();
            EXPECT_EQ(c.read(), c.stored);
        } else {
            EXPECT_EQ(reply.errorName(),
                      "Orvdesk.Error.E" + QString("%1").arg(c.error, 8, 16, QChar('0')).toUpper());
            EXPECT_EQ(c.read(), before);
        }
        EXPECT_EQ(get(bookmarks, "Count").toInt(), c.bookmarks);
    }

    // The values go through the design file whole, and the bookmarks with them.
    for (const auto& [name, value] : {std::pair{"Mark", 300}, std::pair{"PowerMode", 256}})
        ok(call(item, "org.freedesktop.DBus.Properties", "Set",
                {QString(), QString(name), QVariant::fromValue(QDBusVariant(value))}));
    const QString file = QString::fromStdString((folder / "lets.dsgn").string());
    ok(call(project, "Brannoc.Project", "Save", {file}));
    ok(call(project, "Brannoc.Project", "Load", {file, false}));
    const QString loaded = itemAt(branchAt(1), 3);
    EXPECT_EQ(get(loaded, "Mark").toInt(), 300);
    EXPECT_EQ(get(loaded, "PowerMode").toInt(), 256);
    EXPECT_EQ(get(loaded, "MapX").toDouble(), 12.5);
    EXPECT_EQ(get(object(project, "Bookmarks"), "Count").toInt(), marked + 1);
}

// A level the dialogs refuse is refused to a script as well, over the bus and in a macro, with
// the dialogs' reason and 0x80041C0D: one the design file would keep as another number
// (9999.9999 as 10000, 1234.5678 as 1234.5677, 5000.0001 as 5000), and one beyond the levels a
// box takes (12345.5 for the fifth frequency, which no page shows). Nothing is stored, so a save
// gives back every level a script set.
TEST_F(AutomationSurfaceTest, ALevelTheDialogsRefuseIsRefusedToAScriptAndASaveKeepsEveryLevel) {
    openPlant();
    ASSERT_FALSE(HasFatalFailure());
    const QString settings = object(project, "Settings");
    const QString branch = branchAt(1);
    orvdesk::MacroSet set;
    set.functions.push_back({"assign", R"JS(
function assign(statement) {
    var p = App.Workspace.ActiveProject;
    var s = p.Settings;
    var b = p.Branches.Item(1);
    eval(statement);
}
)JS"});
    const QString engine = macroEngineWith((folder / "levels.mdb").string(), set);
    // The numbers of a reason are written as the designer's boxes write them.
    const auto form = [](QString text) { return text.replace('.', QLocale().decimalPoint()); };
    ok(call(settings, "Brannoc.Settings", "SetTapMaxLevel", {0, 9999.999}));

    struct Case {
        QString statement;  // a macro's statement, or empty for the bus call below
        QString path;
        const char* interface;
        const char* member;
        QVariantList arguments;
        const char* getter;
        QVariantList getterArguments;
        QString reason;  // the refusal's text, when it is checked whole
    };
    const Case cases[] = {
        {{},
         settings,
         "Brannoc.Settings",
         "SetTapMaxLevel",
         {0, 9999.9999},
         "TapMaxLevel",
         {0},
         "Orvdesk.Settings.TapMaxLevel: TapMaxLevel(0) cannot be kept exactly: the design file "
         "would keep " +
             form("9999.9999") + " as 10000. The nearest levels it keeps are " + form("9999.999") +
             " and 10000. Nothing was stored."},
        {{},
         settings,
         "Brannoc.Settings",
         "SetTapMaxLevel",
         {4, 12345.5},
         "TapMaxLevel",
         {4},
         "Orvdesk.Settings.TapMaxLevel: TapMaxLevel(4) must be one number from -10000 to 10000. "
         "Nothing was stored."},
        {{},
         settings,
         "Brannoc.Settings",
         "SetStartLevelDefault",
         {1, 1234.5678},
         "StartLevelDefault",
         {1},
         {}},
        {{}, branch, "Brannoc.Branch", "SetBranchInput", {0, 5000.0001}, "BranchInput", {0}, {}},
        {"s.SetTapMinLevel(0, 1234.5678)",
         settings,
         "Brannoc.Settings",
         nullptr,
         {},
         "TapMinLevel",
         {0},
         {}},
        {"s.LineEQTriggerTilt = 5000.0001",
         settings,
         "Brannoc.Settings",
         nullptr,
         {},
         nullptr,
         {},
         {}},
        {"b.SetBranchInput(1, 9999.9999)",
         branch,
         "Brannoc.Branch",
         nullptr,
         {},
         "BranchInput",
         {1},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement.isEmpty()
                         ? std::string(c.member) + " " + c.arguments.last().toString().toStdString()
                         : c.statement.toStdString());
        const auto read = [&] {
            return c.getter != nullptr ? ok(call(c.path, c.interface, c.getter, c.getterArguments))
                                       : ok(call(c.path, "org.freedesktop.DBus.Properties", "Get",
                                                 {QString(), QString("LineEQTriggerTilt")}));
        };
        const QVariant before = read();
        const QDBusMessage reply = c.statement.isEmpty()
                                       ? call(c.path, c.interface, c.member, c.arguments)
                                       : call(engine, "ORVMacro.Macros", "Run",
                                              {0, QString("assign"), QStringList{c.statement}});
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), "Orvdesk.Error.E80041C0D")
            << reply.errorMessage().toStdString();
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(reply.errorMessage().toStdString(), c.reason.toStdString());
        }
        EXPECT_EQ(read(), before);
    }

    const QString file = QString::fromStdString((folder / "levels.dsgn").string());
    ok(call(project, "Brannoc.Project", "Save", {file}));
    ok(call(project, "Brannoc.Project", "Load", {file, false}));
    EXPECT_EQ(ok(call(object(project, "Settings"), "Brannoc.Settings", "TapMaxLevel", {0})),
              QVariant(9999.999));
}

// A text of megabytes given to a let or a lookup is answered, with the sheet and the program
// shown, and another client's call meanwhile too: the windows show as much of a text as they
// have room for. A text longer than a design keeps is refused whole.
TEST_F(AutomationSurfaceTest, TextsOfAnyLengthAreAnsweredAndNoOtherClientWaits) {
    openPlant();
    ASSERT_FALSE(HasFatalFailure());
    ok(call(app, "org.freedesktop.DBus.Properties", "Set",
            {QString(), QString("Visible"), QVariant::fromValue(QDBusVariant(true))}));
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
    const QString branch = branchAt(1);
    const QString item = itemAt(branch, 2);
    const QString settings = object(project, "Settings");
    const QString huge(10 * 1024 * 1024, QChar('x'));
    // Each call runs while the other client asks for the version; both must be answered.
    const auto answered = [&](const QString& path, const QString& interface, const QString& member,
                              const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, member);
        message.setArguments(arguments);
        QDBusPendingCall pending = bus.asyncCall(message, kCallTimeoutMs);
        QDBusMessage version =
            QDBusMessage::createMethodCall(kService, app, "org.freedesktop.DBus.Properties", "Get");
        version.setArguments({QString(), QString("Version")});
        // Generous: a stall took seconds, an answer takes milliseconds.
        QElapsedTimer waited;
        waited.start();
        const QDBusMessage reply = other.call(version, QDBus::Block, kCallTimeoutMs);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
        EXPECT_LT(waited.elapsed(), 10'000) << "the other client waited";
        pending.waitForFinished();
        return pending.reply();
    };
    const auto let = [&](const QString& path, const char* name, const QString& text) {
        return answered(path, "org.freedesktop.DBus.Properties", "Set",
                        {QString(), QString(name), QVariant::fromValue(QDBusVariant(text))});
    };
    const auto read = [&](const QString& path, const char* name) {
        return ok(call(path, "org.freedesktop.DBus.Properties", "Get", {QString(), QString(name)}))
            .toString();
    };
    const struct {
        QString path;
        const char* name;
    } texts[] = {{branch, "Name"}, {branch, "Comment"}, {item, "Comment"}};
    for (const auto& [path, name] : texts) {
        SCOPED_TRACE(name);
        const QString was = read(path, name);
        EXPECT_EQ(let(path, name, huge).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(read(path, name).size(), huge.size()) << "the text is kept whole";
        EXPECT_EQ(let(path, name, was).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(read(path, name), was);
    }
    EXPECT_EQ(answered(settings, "Brannoc.Settings", "SetFrequencyLabel", {0, huge}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(ok(call(settings, "Brannoc.Settings", "FrequencyLabel", {0})).toString().size(),
              huge.size());

    // Lookups by name find nothing under a name of megabytes, and say so at once.
    for (const char* catalogue : {"Devices", "CadItems"}) {
        SCOPED_TRACE(catalogue);
        const QDBusMessage lookup =
            answered(object(project, catalogue), QString("Brannoc.") + catalogue, "Item",
                     {QVariant::fromValue(QDBusVariant(huge))});
        EXPECT_EQ(lookup.type(), QDBusMessage::ErrorMessage);
    }

    // Past what a design keeps: refused, and the old text stays.
    const QString tooLong(16 * 1024 * 1024 + 1, QChar('y'));
    const QString name = read(branch, "Name");
    const QDBusMessage refused = let(branch, "Name", tooLong);
    EXPECT_EQ(refused.errorName(), "Orvdesk.Error.E00000005");
    EXPECT_TRUE(
        refused.errorMessage().startsWith("Orvdesk.Branch.Name: The text is 16777217 "
                                          "characters long"))
        << refused.errorMessage().left(200).toStdString();
    EXPECT_EQ(read(branch, "Name"), name);

    // Saved, the shown design has nothing to ask at the Quit that ends the test, which would
    // otherwise wait for a designer.
    ok(call(project, "Brannoc.Project", "Save",
            {QString::fromStdString((folder / "texts.dsgn").string())}));
}

// An item the branch refuses (no code at all, a code of megabytes) takes no key:
// the next item gets the key the refused one would have had.
TEST_F(AutomationSurfaceTest, ARefusedItemTakesNoKey) {
    openPlant();
    ASSERT_FALSE(HasFatalFailure());
    const QString branch = branchAt(1);
    const auto keyOfNew = [&] {
        const QString added = ok(call(branch, "Brannoc.Branch", "AddItem", {QString("150")}))
                                  .value<QDBusObjectPath>()
                                  .path();
        return ok(call(added, "org.freedesktop.DBus.Properties", "Get",
                       {QString(), QString("Key")}))
            .toString();
    };
    const QString first = keyOfNew();
    for (const QString& code : {QString(), QString(10 * 1024 * 1024, QChar('7'))}) {
        SCOPED_TRACE(code.left(10).toStdString());
        EXPECT_EQ(call(branch, "Brannoc.Branch", "AddItem", {code}).type(),
                  QDBusMessage::ErrorMessage);
    }
    const QString next = keyOfNew();
    EXPECT_EQ(next.mid(2).toLongLong(), first.mid(2).toLongLong() + 1) << next.toStdString();
}

// A client whose default template cannot be read gets no object that could not build a plant:
// Create fails with the template's error and names the file, and says so when it is not there.
TEST_F(AutomationSurfaceTest, CreateFailsWithTheTemplatesErrorWhenItCannotBeRead) {
    const std::filesystem::path broken = folder / "broken.dsgn";
    std::ofstream(broken) << "not a design file";
    const std::filesystem::path missing = folder / "missing.dsgn";
    const struct {
        std::filesystem::path file;
        const char* says;
    } cases[] = {{broken, "could not be read"}, {missing, "is missing"}};
    for (const auto& [file, says] : cases) {
        std::ofstream(folder / "settings.ini") << "[1]\nSpec Filename=" << file.string() << "\n";
        const QDBusMessage reply = call("/Application", kService, "Create");
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << file;
        EXPECT_TRUE(reply.errorName().startsWith("Orvdesk.Error.E"))
            << reply.errorName().toStdString();
        EXPECT_TRUE(reply.errorMessage().contains(QString::fromStdString(file.string())))
            << reply.errorMessage().toStdString();
        EXPECT_TRUE(reply.errorMessage().contains(says)) << reply.errorMessage().toStdString();
        // The next case starts a program of its own, which reads the settings afresh.
        if (const QDBusReply<uint> pid = bus.interface()->servicePid(kService); pid.isValid()) {
            ::kill(static_cast<pid_t>(pid.value()), SIGKILL);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !bus.interface()->isServiceRegistered(kService); }, 10'000));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
