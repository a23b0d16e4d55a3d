#include "ApplicationServer.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <QApplication>
#include <QCoreApplication>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <brannoc/Brannoc.h>
#include <kallow/PromptService.h>
#include <kallow/WindowFamily.h>
#include <storage/InterruptedSave.h>

#include "Adaptor.h"
#include "Application.h"
#include "ArgumentLimits.h"
#include "BusIntrospection.h"
#include "CallerBoxes.h"
#include "CatalogueAdaptors.h"
#include "ModelAdaptors.h"
#include "NumberArguments.h"
#include "SingleValue.h"
#include "WorkBelow.h"
#include "shell/AppClass.h"
#include "shell/MainProgram.h"

namespace orvdesk {

namespace {

constexpr const char* kErrorName = "Orvdesk.Error";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kIntrospectableInterface = "org.freedesktop.DBus.Introspectable";
// A client that starts the program and never creates an object does not keep it running.
constexpr int kFirstClientWaitMs = 60'000;
// How often objects whose controllers may still be on the stack are looked at again.
constexpr int kSweepRetryMs = 100;
constexpr std::uint32_t kCannotCreateObject = 429;

// Why a new Application's design could not start from the default template. The reader reports
// a file that is not there as a database it cannot read, which sends the client looking at the
// wrong thing.
std::string TemplateFailure(const std::string& file, const std::string& description) {
    std::error_code ignored;
    if (file.empty())
        return "No default template is set: " + description;
    if (!std::filesystem::exists(file, ignored))
        return "The default template " + file + " is missing: there is no such file.";
    return "The default template " + file + " could not be read: " + description;
}

}  // namespace

// The objects served below one root path: the root's adaptor at `path`, the others it reaches at
// `path`/<k>, all of them children of `set`.
struct ApplicationServer::ServedTree {
    QString path;
    AdaptorSet* set = nullptr;
    QObject* root = nullptr;
    int nextChild = 1;
    // The one caller allowed in; anyone on the bus when empty.
    QString reader;
};

// The client's object and the adaptors that its calls made. An Application object holds a
// controller; a workspace or a catalogue that a client created is held here, as nothing else
// holds it.
struct ApplicationServer::ClientObject : ServedTree {
    QString owner;
    bool released = false;
    bool ownerGone = false;
    // The client called its object on the connection that made it: it holds a connection of its
    // own, and its going lets the object go. A connection that made the object and nothing else
    // is one call of a shell session (gdbus), whose next calls come on connections of their own.
    bool ownerCalled = false;
    // A main window of its controller has been seen.
    bool windowSeen = false;
    QElapsedTimer sinceLastCall;
    std::unique_ptr<AppClass> app;
    std::unique_ptr<brannoc::Workspace> workspace;
    std::shared_ptr<brannoc::CadItems> catalogue;

    ~ClientObject() {
        // The adaptors reach into the controller or the workspace, so they go first.
        delete set;
        // The main window deletes itself late; let it go before the controller does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }
    // An Application whose window Quit or Exit ended (a macro's Quit, the designer's Exit) is
    // of no use to a client that has gone, which will call it no more.
    bool endedAfterItsClient() const { return ownerGone && windowSeen && !app->MainForm(); }
    void noteWindow() {
        if (app && app->MainForm())
            windowSeen = true;
    }
    bool expired(qint64 graceMs) const {
        return released || endedAfterItsClient() ||
               (ownerGone && sinceLastCall.hasExpired(graceMs));
    }
    bool windowShown() const {
        const auto* window = app ? dynamic_cast<const QWidget*>(app->MainForm()) : nullptr;
        return window != nullptr && window->isVisible();
    }
};

void ApplicationServer::EndSession() {
    for (const auto& object : objects_)
        if (object->app)
            object->app->EndSession();
}

const ApplicationServer::ClassObject ApplicationServer::kClasses[3] = {
    {ApplicationServer::kPath, ApplicationServer::kService, Creatable::Application},
    {"/Workspace", "Brannoc.Workspace", Creatable::Workspace},
    {"/CadItems", "Brannoc.CadItems", Creatable::CadItems},
};

const ApplicationServer::ClassObject* ApplicationServer::classAt(const QString& path) {
    for (const ClassObject& kind : kClasses)
        if (path == QLatin1String(kind.path))
            return &kind;
    return nullptr;
}

// A project lent to one borrower; its adaptors hold the project weakly.
struct ApplicationServer::LentTree : ServedTree {
    int number = 0;
    ~LentTree() { delete set; }
};

// The lender's handle. The server may end first (its controllers go with it): then there is
// nothing left to stop.
class ApplicationServer::Loan : public LentProject {
  public:
    Loan(ApplicationServer& server, int number, QString path)
        : server_(&server), number_(number), path_(std::move(path)) {}
    ~Loan() override {
        if (server_)
            server_->unlend(number_);
    }
    QString Path() const override { return path_; }

  private:
    QPointer<ApplicationServer> server_;
    int number_;
    QString path_;
};

// Dispatches the calls under /Application onto the adaptors' members, by name and argument
// count, through Qt's meta-object system.
class BusTree : public QDBusVirtualObject {
  public:
    explicit BusTree(ApplicationServer& server) : server_(server) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;
    QString document(const QString& path) const;
    void dispatch(const QDBusMessage& message, const QDBusConnection& connection);

  private:
    friend class ApplicationServer;

    ApplicationServer::ServedTree* treeOf(QObject* object) const;
    QString pathOf(QObject* object);
    QObject* objectAt(const QString& path) const { return objects_.value(path).data(); }
    QVariant toBus(const QVariant& value);
    // Raises error 6 under `source` for a number that `type` cannot hold.
    bool fromBus(QVariant value, QMetaType type, QVariant& converted,
                 const std::string& source) const;
    QDBusMessage call(const QDBusMessage& message, QObject* target);
    QDBusMessage properties(const QDBusMessage& message, QObject* target);
    QDBusMessage errorReply(const QDBusMessage& message, const automation::Error& error) const;

    ApplicationServer& server_;
    CallerBoxes callers_;
    QHash<QString, QPointer<QObject>> objects_;
    QHash<const QObject*, QString> paths_;
};

ApplicationServer::ServedTree* BusTree::treeOf(QObject* object) const {
    for (const auto& client : server_.objects_) {
        if (object->parent() == client->set)
            return client.get();
    }
    for (const auto& lent : server_.lent_) {
        if (object->parent() == lent->set)
            return lent.get();
    }
    return nullptr;
}

QString BusTree::pathOf(QObject* object) {
    if (object == nullptr)
        return "/";
    if (const auto known = paths_.constFind(object); known != paths_.constEnd())
        return *known;
    ApplicationServer::ServedTree* owner = treeOf(object);
    if (owner == nullptr)
        return "/";
    const QString path = object == owner->root
                             ? owner->path
                             : owner->path + "/" + QString::number(owner->nextChild++);
    objects_.insert(path, object);
    paths_.insert(object, path);
    QObject::connect(object, &QObject::destroyed, &server_, [this, object, path] {
        objects_.remove(path);
        paths_.remove(object);
    });
    if (auto* adaptor = qobject_cast<Adaptor*>(object)) {
        const QString interface = InterfaceOf(object);
        // A lent project's changes are told to its borrower only.
        const QString reader = owner->reader;
        QObject::connect(
            adaptor, &Adaptor::Event, &server_,
            [this, path, interface, reader](const QString& name, const QVariantList& args) {
                QDBusMessage signal =
                    reader.isEmpty()
                        ? QDBusMessage::createSignal(path, interface, name)
                        : QDBusMessage::createTargetedSignal(reader, path, interface, name);
                QVariantList converted;
                for (const QVariant& arg : args)
                    converted << toBus(arg);
                signal.setArguments(converted);
                server_.bus_.send(signal);
            });
    }
    return path;
}

QVariant BusTree::toBus(const QVariant& value) {
    if (IsObjectType(value.metaType()))
        return QVariant::fromValue(QDBusObjectPath(pathOf(value.value<QObject*>())));
    if (IsObjectListType(value.metaType())) {
        QList<QDBusObjectPath> paths;
        for (QObject* object : value.value<QList<QObject*>>())
            paths.append(QDBusObjectPath(pathOf(object)));
        return QVariant::fromValue(paths);
    }
    switch (value.typeId()) {
        case QMetaType::Float:
            return SingleValue(value.toFloat());
        case QMetaType::UnknownType:
            // Nothing in a variant slot travels as an empty text.
            return QString();
        case QMetaType::QVariantMap: {
            QVariantMap fields;
            const QVariantMap map = value.toMap();
            for (auto field = map.begin(); field != map.end(); ++field)
                fields.insert(field.key(), toBus(*field));
            return fields;
        }
        case QMetaType::QVariantList: {
            QVariantList items;
            for (const QVariant& item : value.toList())
                items.append(toBus(item));
            return items;
        }
        default:
            return value;
    }
}

bool BusTree::fromBus(QVariant value, QMetaType type, QVariant& converted,
                      const std::string& source) const {
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    CheckTextArgument(value, source);
    if (IsObjectType(type)) {
        if (value.userType() != qMetaTypeId<QDBusObjectPath>())
            return false;
        const QString path = value.value<QDBusObjectPath>().path();
        QObject* object = path == "/" ? nullptr : objectAt(path);
        if (path != "/" && object == nullptr)
            return false;
        converted = QVariant::fromValue(object);
        return true;
    }
    if (type.id() == QMetaType::QVariant) {
        // An object in a variant slot (a Tag) is one of the caller's objects, by its path.
        if (value.userType() == qMetaTypeId<QDBusObjectPath>()) {
            const QString path = value.value<QDBusObjectPath>().path();
            QObject* object = path == "/" ? nullptr : objectAt(path);
            if (path != "/" && object == nullptr)
                return false;
            converted = QVariant::fromValue(object);
            return true;
        }
        converted = value;
        return true;
    }
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return false;
    converted = ClientNumber(value, type, source);
    return converted.convert(type);
}

QDBusMessage BusTree::errorReply(const QDBusMessage& message,
                                 const automation::Error& error) const {
    // The bus carries one text with an error, so the number goes into the error's name
    // ("Orvdesk.Error.E0000000D") and the source before the description ("source: description").
    return message.createErrorReply(
        QString(kErrorName) + ".E" +
            QString("%1").arg(error.Number(), 8, 16, QLatin1Char('0')).toUpper(),
        QString::fromStdString(error.Source() + ": " + error.Description()));
}

QDBusMessage BusTree::call(const QDBusMessage& message, QObject* target) {
    const QMetaObject* meta = target->metaObject();
    const QVariantList arguments = message.arguments();
    const QByteArray name = message.member().toUtf8();
    bool nameKnown = false;
    // A number that fits no parameter of its place is told as such, not as a wrong signature.
    std::optional<automation::Error> refused;
    const std::string source = MemberSource(target, message.member());
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.methodType() == QMetaMethod::Signal ||
            method.access() != QMetaMethod::Public)
            continue;
        nameKnown = true;
        if (method.parameterCount() != arguments.size())
            continue;
        std::vector<QVariant> converted(arguments.size());
        bool fits = true;
        try {
            for (int p = 0; p < method.parameterCount() && fits; ++p)
                fits = fromBus(arguments[p], method.parameterMetaType(p), converted[p], source);
        } catch (const automation::Error& error) {
            refused = error;
            fits = false;
        }
        if (!fits)
            continue;
        QVariant result(method.returnMetaType());
        std::vector<void*> argv{method.returnMetaType().id() == QMetaType::Void ? nullptr
                                                                                : result.data()};
        for (QVariant& value : converted)
            argv.push_back(value.data());
        Adaptor::TakeError();
        QMetaObject::metacall(target, QMetaObject::InvokeMetaMethod, i, argv.data());
        if (const auto error = Adaptor::TakeError())
            return errorReply(message, *error);
        if (argv[0] == nullptr)
            return message.createReply();
        return message.createReply(toBus(result));
    }
    if (refused)
        return errorReply(message, *refused);
    // Property getters may also be called as methods without arguments.
    if (arguments.isEmpty()) {
        if (const int index = meta->indexOfProperty(name); index >= 0) {
            Adaptor::TakeError();
            const QVariant value = meta->property(index).read(target);
            if (const auto error = Adaptor::TakeError())
                return errorReply(message, *error);
            return message.createReply(toBus(value));
        }
    }
    return message.createErrorReply(
        nameKnown ? QDBusError::InvalidArgs : QDBusError::UnknownMethod,
        nameKnown ? QString("%1 does not take these arguments").arg(message.member())
                  : QString("%1 has no member %2").arg(InterfaceOf(target), message.member()));
}

QDBusMessage BusTree::properties(const QDBusMessage& message, QObject* target) {
    const QMetaObject* meta = target->metaObject();
    const QVariantList arguments = message.arguments();
    if (message.member() == "GetAll") {
        QVariantMap all;
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            Adaptor::TakeError();
            const QVariant value = meta->property(i).read(target);
            // A member that fails now (a window that is not shown) is left out.
            if (!Adaptor::TakeError())
                all.insert(meta->property(i).name(), toBus(value));
        }
        return message.createReply(QVariant::fromValue(all));
    }
    if (arguments.size() < 2)
        return message.createErrorReply(QDBusError::InvalidArgs, "missing property name");
    const QByteArray name = arguments[1].toString().toUtf8();
    const int index = meta->indexOfProperty(name);
    if (message.member() == "Get") {
        if (index < 0)
            return message.createErrorReply(QDBusError::UnknownProperty,
                                            QString("no property %1").arg(QString(name)));
        Adaptor::TakeError();
        const QVariant value = meta->property(index).read(target);
        if (const auto error = Adaptor::TakeError())
            return errorReply(message, *error);
        return message.createReply(QVariant::fromValue(QDBusVariant(toBus(value))));
    }
    if (message.member() == "Set" && arguments.size() == 3) {
        // A write-only property (the mail password) is set through its setter.
        if (index < 0 || !meta->property(index).isWritable()) {
            QDBusMessage setter = QDBusMessage::createMethodCall(
                message.service(), message.path(), message.interface(), "Set" + QString(name));
            setter.setArguments({arguments[2]});
            QDBusMessage reply = call(setter, target);
            if (reply.type() == QDBusMessage::ErrorMessage)
                return reply.errorName().startsWith(kErrorName)
                           ? message.createErrorReply(reply.errorName(), reply.errorMessage())
                           : message.createErrorReply(
                                 QDBusError::PropertyReadOnly,
                                 QString("%1 cannot be set").arg(QString(name)));
            return message.createReply();
        }
        const QMetaProperty property = meta->property(index);
        QVariant value;
        try {
            if (!fromBus(arguments[2], property.metaType(), value,
                         MemberSource(target, QString(name))))
                return message.createErrorReply(QDBusError::InvalidArgs,
                                                QString("wrong type for %1").arg(QString(name)));
        } catch (const automation::Error& error) {
            return errorReply(message, error);
        }
        Adaptor::TakeError();
        property.write(target, value);
        if (const auto error = Adaptor::TakeError())
            return errorReply(message, *error);
        return message.createReply();
    }
    return message.createErrorReply(QDBusError::UnknownMethod, "unknown property call");
}

bool BusTree::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // The bus library hands the call over on its own thread; the controllers and their windows
    // live on the user-interface thread, where every call runs, one at a time.
    if (QThread::currentThread() != server_.thread()) {
        QMetaObject::invokeMethod(
            &server_,
            [this, message, bus = QDBusConnection(connection)] { dispatch(message, bus); },
            Qt::QueuedConnection);
        return true;
    }
    dispatch(message, connection);
    return true;
}

void BusTree::dispatch(const QDBusMessage& message, const QDBusConnection& connection) {
    // The call reaches the program queued from the bus's thread, which may be just behind a key
    // the designer typed: what it shows is the script's, not that key's answer.
    const kallow::PromptService::ScriptCall scripts;
    QDBusMessage reply;
    QObject* called = objectAt(message.path());
    ApplicationServer::ClientObject* caller = server_.clientOf(called);
    if (caller != nullptr) {
        caller->sinceLastCall.restart();
        if (message.service() == caller->owner)
            caller->ownerCalled = true;
    }
    const CallerBoxes::Call during(callers_, caller != nullptr ? caller->root : nullptr);
    const ApplicationServer::ClassObject* kind = ApplicationServer::classAt(message.path());
    if (message.interface() == kIntrospectableInterface && message.member() == "Introspect" &&
        (kind != nullptr || called != nullptr)) {
        reply = message.createReply(document(message.path()));
    } else if (kind != nullptr) {
        if (message.member() == "Create" && !server_.nameClaimed_) {
            // Only lending here: no controllers for strangers.
            reply = message.createErrorReply(
                QDBusError::AccessDenied,
                QString("this program only lends projects; %1 is served by orvdesk --automation")
                    .arg(ApplicationServer::kService));
        } else if (message.member() == "Create") {
            std::optional<automation::Error> failure;
            const QString path = server_.create(*kind, message.service(), failure);
            reply = failure ? errorReply(message, *failure)
                            : message.createReply(QVariant::fromValue(QDBusObjectPath(path)));
        } else {
            reply = message.createErrorReply(QDBusError::UnknownMethod,
                                             "the class object only has Create");
        }
    } else if (QObject* target = objectAt(message.path()); target == nullptr) {
        reply = message.createErrorReply(QDBusError::UnknownObject,
                                         QString("no object at %1").arg(message.path()));
    } else if (const ApplicationServer::ServedTree* tree = treeOf(target);
               tree != nullptr && !tree->reader.isEmpty() && tree->reader != message.service()) {
        reply = message.createErrorReply(
            QDBusError::AccessDenied, QString("%1 is lent to another program").arg(message.path()));
    } else if (message.interface() == kPropertiesInterface) {
        reply = properties(message, target);
    } else if (message.member() == "Release" && message.arguments().isEmpty() &&
               server_.clientOf(target) != nullptr && server_.clientOf(target)->root == target) {
        reply = server_.release(message.path(), message.service())
                    ? message.createReply()
                    : message.createErrorReply(QDBusError::AccessDenied,
                                               "only the client that created it can release it");
    } else if (message.member() == "Quit" && message.arguments().isEmpty() &&
               qobject_cast<ApplicationObject*>(target) != nullptr &&
               QThread::currentThread()->loopLevel() > 1) {
        // A box that the client's main window has up (a Powering notice) runs an event loop of
        // its own, and the frames of the window that opened it wait below this call: unloading
        // the window now would leave the box alone on the screen, keeping the program alive,
        // and return into a window that has gone. The client's boxes are answered as cancelled,
        // and the object quits once their loops have ended: those of its window, those its own
        // calls put up (its Alert, a macro it runs), whatever window they stand over, and the
        // designer's that stand over no window (a setting's warning at the start) once no other
        // client's window is shown. The boxes of other clients' calls and windows are theirs:
        // the loops they run only make this Quit wait.
        auto* app = static_cast<ApplicationObject*>(target);
        QWidget* main = dynamic_cast<QWidget*>(app->Controller().MainForm());
        bool anotherWindowShown = false;
        for (const auto& client : server_.objects_) {
            if (client->released || !client->app || client->root == app)
                continue;
            const auto* other = dynamic_cast<const QWidget*>(client->app->MainForm());
            anotherWindowShown = anotherWindowShown || (other != nullptr && other->isVisible());
        }
        const auto ending = CallerBoxes::EndedByQuitOf(app, main, anotherWindowShown);
        for (const QPointer<QDialog>& box : ending) {
            if (!box.isNull())
                box->reject();
        }
        const bool ended = !ending.empty();
        // What the designer types on for the boxes that went is theirs, not the window's.
        if (ended && main != nullptr)
            app->Controller().MainForm()->QuitComing();
        server_.quitLater(app, main, ended);
        reply = message.createReply();
    } else {
        reply = call(message, target);
        // Quit ends the client's use of its object, as Release does, whoever asks: the client
        // that made it may be gone (a shell script's every call is a connection of its own).
        if (message.member() == "Quit" && message.arguments().isEmpty() &&
            reply.type() == QDBusMessage::ReplyMessage &&
            qobject_cast<ApplicationObject*>(target) != nullptr) {
            if (ApplicationServer::ClientObject* client = server_.clientOf(target)) {
                client->released = true;
                QTimer::singleShot(0, &server_, &ApplicationServer::sweep);
            }
        }
    }
    connection.send(reply);
    // A call shows a window (Visible), or closes one without the toolkit's last-window signal
    // (a macro's Quit while another client's window is shown).
    bool ended = false;
    for (const auto& object : server_.objects_) {
        object->noteWindow();
        ended = ended || object->endedAfterItsClient();
    }
    if (ended)
        QTimer::singleShot(0, &server_, &ApplicationServer::sweep);
}

// The whole introspection document of a path, as `gdbus introspect` and other tools ask for it:
// the object's own interface, the two standard ones it answers, and the client objects below
// the class object.
QString BusTree::document(const QString& path) const {
    QString xml = QStringLiteral(
        "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>");
    xml += introspect(path);
    xml += QStringLiteral(
        "<interface name=\"org.freedesktop.DBus.Introspectable\"><method name=\"Introspect\">"
        "<arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method></interface>");
    if (const auto* kind = ApplicationServer::classAt(path); kind == nullptr) {
        xml += QStringLiteral(
            "<interface name=\"org.freedesktop.DBus.Properties\">"
            "<method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"property_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"value\" type=\"v\" direction=\"out\"/></method>"
            "<method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"property_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"value\" type=\"v\" direction=\"in\"/></method>"
            "<method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"properties\" type=\"a{sv}\" direction=\"out\"/></method>"
            "</interface>");
    } else {
        for (const auto& client : server_.objects_)
            if (!client->released && client->path.section('/', 0, -2) == QLatin1String(kind->path))
                xml += QStringLiteral("<node name=\"%1\"/>").arg(client->path.section('/', -1));
    }
    return xml + QStringLiteral("</node>");
}

QString BusTree::introspect(const QString& path) const {
    if (const auto* kind = ApplicationServer::classAt(path)) {
        return QString(
                   "<interface name=\"%1\"><method name=\"Create\"><arg type=\"o\" "
                   "direction=\"out\"/></method></interface>")
            .arg(kind->interface);
    }
    QObject* target = objectAt(path);
    return target == nullptr ? QString() : InterfaceXml(target);
}

// --- Server -------------------------------------------------------------------------------------

ApplicationServer::ApplicationServer(QDBusConnection bus, ControllerFactory makeController,
                                     QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      makeController_(std::move(makeController)),
      tree_(std::make_unique<BusTree>(*this)),
      watcher_(QString(), bus_, QDBusServiceWatcher::WatchForUnregistration) {
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            &ApplicationServer::clientGone);
    bool given = false;
    const int grace = qEnvironmentVariableIntValue("ORVANE_AUTOMATION_GRACE_SECONDS", &given);
    if (given && grace >= 0)
        graceMs_ = grace * 1000LL;
    // A controller whose client has gone lives on while its main window is shown.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::lastWindowClosed, this,
                [this] { QTimer::singleShot(0, this, &ApplicationServer::sweep); });
}

ApplicationServer::~ApplicationServer() {
    if (nameClaimed_)
        bus_.unregisterService(kService);
    if (treeServed_)
        for (const ClassObject& kind : kClasses)
            bus_.unregisterObject(kind.path, QDBusConnection::UnregisterTree);
    // The controllers drop what they lent while the server still knows it.
    objects_.clear();
    lent_.clear();
}

bool ApplicationServer::IsLocalBusAddress(const QString& address) {
    // Without an address the bus library finds the user's own socket.
    for (const QString& entry : address.split(';', Qt::SkipEmptyParts)) {
        const QString transport = entry.section(':', 0, 0).trimmed();
        if (transport != "unix" && transport != "autolaunch")
            return false;
    }
    return true;
}

bool ApplicationServer::serveTree(QString* error) {
    const auto fail = [this, error](const QString& why) {
        notServed_ = why;
        if (error != nullptr)
            *error = why;
        return false;
    };
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!IsLocalBusAddress(address))
        return fail(QString("the session bus address %1 is not a local socket; automation is "
                            "only served on this machine's own session bus")
                        .arg(address));
    if (!bus_.isConnected()) {
        const QString detail = bus_.lastError().message();
        return fail("there is no session bus to connect to" +
                    (detail.isEmpty() ? QString() : " (" + detail + ")"));
    }
    for (const ClassObject& kind : kClasses) {
        if (!bus_.registerVirtualObject(kind.path, tree_.get(), QDBusConnection::SubPath)) {
            for (const ClassObject& served : kClasses) {
                if (&served == &kind)
                    break;
                bus_.unregisterObject(served.path, QDBusConnection::UnregisterTree);
            }
            return fail(
                QString("the object path %1 is already in use in this process").arg(kind.path));
        }
    }
    treeServed_ = true;
    return true;
}

bool ApplicationServer::RegisterForLending(QString* error) {
    return treeServed_ || serveTree(error);
}

bool ApplicationServer::Register(QString* error) {
    const auto fail = [this, error](const QString& why) {
        if (treeServed_)
            for (const ClassObject& kind : kClasses)
                bus_.unregisterObject(kind.path, QDBusConnection::UnregisterTree);
        treeServed_ = false;
        notServed_ = why;
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (!treeServed_ && !serveTree(error))
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus_.interface()->registerService(kService, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return fail(
            QString("the bus refused the name %1: %2").arg(kService, reply.error().message()));
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return fail(QString("the name %1 is already owned by another process").arg(kService));
    nameClaimed_ = true;
    QTimer::singleShot(kFirstClientWaitMs, this, &ApplicationServer::checkIdle);
    return true;
}

int ApplicationServer::ObjectCount() const {
    return static_cast<int>(std::count_if(objects_.begin(), objects_.end(),
                                          [](const auto& object) { return !object->released; }));
}

std::unique_ptr<AppClass> ApplicationServer::makeApplication(
    std::optional<automation::Error>& failure) {
    std::unique_ptr<AppClass> app;
    try {
        app = makeController_();
    } catch (const automation::Error& error) {
        failure = error;
        return nullptr;
    }
    app->ServeScript();
    // A client's new design has the equipment of the default template, as the designer's has.
    // Without it the design would have no equipment and no key-in code would resolve, so the
    // client is told why instead of getting an object that cannot build a plant.
    const std::string templateFile = app->DefaultTemplate();
    try {
        // The client hears what became of a journal beside the template, as any call that reads
        // a design file tells it; its next Create reads the template as it now lies.
        brannoc::RaiseForJournalsBeside(
            templateFile, brannoc::orvdErrorReadingDatabase, "Orvdesk.Application.Create",
            "No application was made from it; create one again to read it as it now lies.");
        app->NewProject(templateFile);
    } catch (...) {
        const automation::Error error = MainProgram::CurrentError();
        MainProgram::LogError(error, "Orvdesk.Application.Create");
        failure = automation::Error(error.Number(), error.Source(),
                                    TemplateFailure(templateFile, error.Description()));
        return nullptr;
    }
    return app;
}

QString ApplicationServer::create(const ClassObject& kind, const QString& owner,
                                  std::optional<automation::Error>& failure) {
    auto client = std::make_unique<ClientObject>();
    client->owner = owner;
    client->sinceLastCall.start();
    switch (kind.kind) {
        case Creatable::Application:
            client->app = makeApplication(failure);
            if (!client->app)
                return {};
            client->set = new AdaptorSet;
            client->root = new ApplicationObject(*client->set, *client->app);
            break;
        case Creatable::Workspace:
            try {
                client->workspace = std::make_unique<brannoc::Workspace>();
            } catch (const automation::Error& error) {
                failure = error;
                return {};
            }
            client->set = new AdaptorSet;
            client->root = WrapWorkspace(*client->set, *client->workspace);
            break;
        case Creatable::CadItems:
            client->catalogue = std::make_shared<brannoc::CadItems>();
            client->set = new AdaptorSet;
            client->root = WrapCadItems(*client->set, client->catalogue);
            break;
    }
    int& number = nextNumber_[static_cast<int>(kind.kind)];
    client->path = QString("%1/%2").arg(kind.path).arg(number++);
    ClientObject& added = *objects_.emplace_back(std::move(client));
    tree_->pathOf(added.root);
    watcher_.addWatchedService(owner);
    // A client that left before its call was served is never reported as leaving.
    const QDBusReply<bool> connected = bus_.interface()->isServiceRegistered(owner);
    if (connected.isValid() && !connected.value())
        QTimer::singleShot(0, this, [this, owner] { clientGone(owner); });
    return added.path;
}

ApplicationServer::ClientObject* ApplicationServer::clientOf(const QObject* object) const {
    if (object == nullptr)
        return nullptr;
    for (const auto& client : objects_)
        if (object == client->root || object->parent() == client->set)
            return client.get();
    return nullptr;
}

bool ApplicationServer::release(const QString& path, const QString& caller) {
    for (const auto& object : objects_) {
        if (object->path == path && !object->released) {
            // Once its client has gone, anyone may end what it left.
            if (object->owner != caller && !object->ownerGone)
                return false;
            object->released = true;
            QTimer::singleShot(0, this, &ApplicationServer::sweep);
            return true;
        }
    }
    return false;
}

void ApplicationServer::clientGone(const QString& owner) {
    for (const auto& object : objects_) {
        if (object->owner == owner && !object->ownerGone) {
            object->ownerGone = true;
            object->sinceLastCall.restart();
            // A script that ends lets go of what it held, Release or not; only a shell session's
            // objects wait for its next call.
            if (object->ownerCalled)
                object->released = true;
        }
    }
    sweep();
}

void ApplicationServer::sweep() {
    // A controller may be waiting in a nested event loop (a call to another program, a modal
    // dialog, a command letting the window repaint) with its own frames still on the stack: it
    // goes once that work has returned.
    if (WorkBelow()) {
        if (!sweepPending_) {
            sweepPending_ = true;
            QTimer::singleShot(kSweepRetryMs, this, [this] {
                sweepPending_ = false;
                sweep();
            });
        }
        return;
    }
    const auto going = [this](const auto& object) {
        return object->expired(graceMs_) && !object->windowShown();
    };
    // A client that lets go of an Application whose window it has hidden (its Release, its end,
    // or the end of a shell session's grace) cannot be asked about the design the designer may
    // have changed there: it goes as a log-out ends it, a changed design kept as the recovery
    // copy that the next start offers back. A window that Quit or Exit closed asked already, and
    // a design never shown is the client's alone, as its Quit leaves it.
    for (const auto& object : objects_)
        if (going(object) && object->app && object->app->MainForm() != nullptr)
            object->app->EndSession();
    std::erase_if(objects_, going);
    // The objects whose client has gone are looked at again when the first of them may expire.
    qint64 next = -1;
    for (const auto& object : objects_) {
        if (object->ownerGone && !object->released) {
            const qint64 left = std::max<qint64>(graceMs_ - object->sinceLastCall.elapsed(), 0);
            next = next < 0 ? left : std::min(next, left);
        }
    }
    if (next >= 0)
        QTimer::singleShot(static_cast<int>(std::min<qint64>(next + 50, 24LL * 3600 * 1000)), this,
                           &ApplicationServer::sweep);
    checkIdle();
}

void ApplicationServer::quitLater(ApplicationObject* object, QWidget* window, bool boxesEnded) {
    // A box that the work below brings up once its own box was answered (a macro stopped by the
    // cancel of its running window says so) would hold that work, and the Quit, until someone
    // answered it. Only the quitting window's: the designer goes on in the other windows.
    quitLater(object,
              std::make_shared<const kallow::PromptService::NobodyAnswers>(window, boxesEnded));
}

void ApplicationServer::quitLater(ApplicationObject* object,
                                  std::shared_ptr<const void> nobodyAnswers) {
    QTimer::singleShot(kSweepRetryMs, object, [this, object, nobodyAnswers]() mutable {
        if (WorkBelow()) {
            quitLater(object, std::move(nobodyAnswers));
            return;
        }
        // The question Exit asks about a changed design is the client's to answer.
        nobodyAnswers.reset();
        object->Quit();
        // The client had its answer long ago: a failure of the unload goes to the log.
        if (const auto error = Adaptor::TakeError()) {
            MainProgram::LogError(*error, "Orvdesk.Application.Quit");
            return;
        }
        if (ClientObject* client = clientOf(object)) {
            client->released = true;
            sweep();
        }
    });
}

void ApplicationServer::checkIdle() {
    if (objects_.empty())
        emit Idle();
}

std::unique_ptr<LentProject> ApplicationServer::Lend(
    const std::shared_ptr<brannoc::Project>& project, const QString& borrower) {
    constexpr const char* source = "Orvdesk.Application.Lend";
    if (!treeServed_)
        throw automation::Error(
            kCannotCreateObject, source,
            "The project cannot be lent over the session bus: " + notServed_.toStdString() + ".");
    if (!project || borrower.isEmpty())
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet, source);
    auto lent = std::make_unique<LentTree>();
    lent->number = nextLent_++;
    lent->path = QString("%1/Lent%2").arg(kPath).arg(lent->number);
    lent->reader = borrower;
    lent->set = new AdaptorSet;
    lent->root = WrapProject(*lent->set, project);
    LentTree& added = *lent_.emplace_back(std::move(lent));
    tree_->pathOf(added.root);
    return std::make_unique<Loan>(*this, added.number, added.path);
}

void ApplicationServer::unlend(int number) {
    const auto found = std::find_if(lent_.begin(), lent_.end(),
                                    [number](const auto& lent) { return lent->number == number; });
    if (found == lent_.end())
        return;
    // Out of the list first: the adaptors' going reaches back into the tree's records.
    std::unique_ptr<LentTree> gone = std::move(*found);
    lent_.erase(found);
}

}  // namespace orvdesk
