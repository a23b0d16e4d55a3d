/*
 * Carries out window, menu, input and automation requests by blocking D-Bus calls to CAD host
 * processes, and serves registry, ini, timer and program requests locally. A handle holds its
 * host's number in its upper bits, so the service to call is worked out from the handle itself.
 * Hosts report window messages to an exported watcher object; these, and a WM_CLOSE supplied here
 * when a host leaves the bus, reach the registered watchers through one delivery routine. Error
 * replies become automation errors, which many of the window and menu methods turn into zero,
 * false or an empty result.
 */
#include "DBusPlatform.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

#include <automation/Error.h>

#include "DBusWatcherObject.h"
#include "IniText.h"

namespace welmar {

namespace {

constexpr const char* kHostPrefix = "Welmar.CadHost.h";
constexpr const char* kHostPath = "/Host";
// An error name ends in its number in hexadecimal: Welmar.CadHost.Error.E80070578 is read back as
// 0x80070578.
constexpr const char* kErrorPrefix = "Welmar.CadHost.Error.E";
constexpr const char* kSource = "Welmar.DBusPlatform";
// Stands for a handle that names no host as well as for a host that cannot be reached. The input
// methods turn exactly this number into false and let others through.
constexpr std::uint32_t kBadHandle = 0x80070578;
constexpr std::uint32_t kCannotCreate = 429;
// A host that stays silent this long makes the call fail with a NoReply error, which errorOf
// treats like a host that is gone.
constexpr int kCallTimeoutMs = 30000;

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An error reply as the automation error the host raised; a host that is gone reads as a
// window that is gone.
automation::Error errorOf(const QDBusMessage& reply, const QString& member) {
    const QString name = reply.errorName();
    if (name.startsWith(kErrorPrefix)) {
        bool ok = false;
        const std::uint32_t number = name.mid(int(strlen(kErrorPrefix))).toUInt(&ok, 16);
        // The host joins source and description with a colon and a space, and the first such pair
        // splits them: "modA.Run: No drawing" gives the source modA.Run and the description No
        // drawing. Without the pair the whole text is the description and kSource the source. A
        // name whose tail is not hexadecimal falls through to the cases below.
        const QString message = reply.errorMessage();
        const auto colon = message.indexOf(": ");
        if (ok)
            return automation::Error(number,
                                     colon < 0 ? kSource : message.left(colon).toStdString(),
                                     (colon < 0 ? message : message.mid(colon + 2)).toStdString());
    }
    if (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        name == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
        name == "org.freedesktop.DBus.Error.NoReply" ||
        name == "org.freedesktop.DBus.Error.Disconnected")
        return automation::Error(kBadHandle, kSource,
                                 "The CAD host is gone (" + member.toStdString() + ").");
    return automation::Error(0x80004005, kSource,
                             member.toStdString() + ": " + reply.errorMessage().toStdString());
}

// Fits a key event into 32 bits, with the top two bits telling the kind. Pressing key 0x41 gives
// 0x41, releasing it gives 0x80000041, and the character U+00E9 gives 0x400000E9. The mask keeps
// 21 bits, enough for the highest Unicode code point, 0x10FFFF.
std::uint32_t pack(const KeyEvent& event) {
    switch (event.kind) {
        case KeyEvent::Kind::Down:
            return event.virtualKey;
        case KeyEvent::Kind::Up:
            return 0x80000000u | event.virtualKey;
        case KeyEvent::Kind::Character:
            break;
    }
    return 0x40000000u | (static_cast<std::uint32_t>(event.character) & 0x1FFFFFu);
}

// An array of 64-bit integers arrives as a still marshalled QDBusArgument, which qdbus_cast
// unpacks and an ordinary QVariant conversion would not.
QList<qlonglong> handleList(const QVariant& value) {
    return qdbus_cast<QList<qlonglong>>(value);
}

// An automation object of a host, named by its object path on the host's connection.
class DBusAutomationObject : public AutomationObject {
  public:
    // Objects returned by this one are given the same connection and service, so a chain of
    // property reads stays with one host.
    DBusAutomationObject(QDBusConnection connection, QString service, QString path)
        : connection_(std::move(connection)),
          service_(std::move(service)),
          path_(std::move(path)) {}

    const QString& Path() const { return path_; }

    automation::Variant Get(std::string_view name, const Arguments& arguments) override {
        // A property with arguments (Item(1)) is a call on the host's side.
        if (!arguments.empty())
            return Call(name, arguments);
        return fromBus(invoke("Get", {QVariant::fromValue(QDBusObjectPath(path_)), qtext(name)}));
    }
    void Set(std::string_view name, const automation::Variant& value) override {
        // The value is wrapped as a D-Bus variant so that the signature of the call stays the same
        // whatever type is being set.
        invoke("Set", {QVariant::fromValue(QDBusObjectPath(path_)), qtext(name),
                       QVariant::fromValue(QDBusVariant(toBus(value)))});
    }
    automation::Variant Call(std::string_view name, const Arguments& arguments) override {
        QVariantList values;
        for (const automation::Variant& argument : arguments)
            values.append(QVariant::fromValue(QDBusVariant(toBus(argument))));
        return fromBus(invoke("Call", {QVariant::fromValue(QDBusObjectPath(path_)), qtext(name),
                                       QVariant::fromValue(values)}));
    }

  private:
    // Sends one blocking call and returns the first value of the reply; an empty reply gives an
    // invalid QVariant, which fromBus turns into an empty Variant. Unlike DBusPlatform::call, this
    // does not run the notices posted meanwhile, so they wait for the event loop or the next
    // platform call.
    QVariant invoke(const char* member, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(service_, kHostPath,
                                                              "Welmar.CadHost.Automation", member);
        message.setArguments(arguments);
        const QDBusMessage reply = connection_.call(message, QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage)
            throw errorOf(reply, member);
        return reply.arguments().value(0);
    }

    QVariant toBus(const automation::Variant& value) const {
        // 3.0 is sent as the integer 3 and 2.5 as a double. The limit of 9e15 lies just below
        // 2^53, where doubles still hold whole numbers exactly. Infinities fail the limit and NaN
        // fails the equality, so both go as doubles.
        if (const auto* number = value.Get<double>()) {
            // Whole numbers go as integers: the host's colours and indexes are integers.
            if (std::trunc(*number) == *number && std::fabs(*number) < 9e15)
                return QVariant::fromValue(qlonglong(*number));
            return *number;
        }
        if (const auto* text = value.Get<std::string>())
            return QString::fromStdString(*text);
        if (const auto* flag = value.Get<bool>())
            return *flag;
        // D-Bus has no currency type, so an amount travels as a double and would come back as a
        // plain number.
        if (const auto* amount = value.Get<automation::Currency>())
            return amount->ToDouble();
        if (value.IsObject()) {
            // The host knows its objects by path. An object that is not one of these proxies, or a
            // null one, fails the cast and is refused, as there is no path to send for it.
            const auto object = std::dynamic_pointer_cast<DBusAutomationObject>(value.AsObject());
            if (!object)
                throw automation::Error(0x80070057, kSource,
                                        "Only the CAD host's own objects can be passed to it.");
            return QVariant::fromValue(QDBusObjectPath(object->Path()));
        }
        // Anything else, an empty Variant included, goes out as an empty string, since D-Bus has
        // no null value.
        return QString();
    }

    automation::Variant fromBus(QVariant value) const {
        // A value declared as a variant arrives wrapped; one layer is taken off before its type is
        // looked at.
        if (value.userType() == qMetaTypeId<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        // Each object path yields a fresh proxy, so reading the same property twice gives two C++
        // objects with equal paths. Compare paths, not pointers, to tell whether they are the same
        // host object.
        if (value.userType() == qMetaTypeId<QDBusObjectPath>())
            return automation::Variant(
                std::shared_ptr<automation::Object>(std::make_shared<DBusAutomationObject>(
                    connection_, service_, value.value<QDBusObjectPath>().path())));
        // Integers come back as doubles, the form in which toBus looks for numbers, so an index
        // read from the host can be passed straight back to it. Types not listed here, lists among
        // them, give an empty Variant.
        switch (value.typeId()) {
            case QMetaType::Bool:
                return value.toBool();
            case QMetaType::Double:
                return value.toDouble();
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::UChar:
                return static_cast<double>(value.toLongLong());
            case QMetaType::QString:
                return value.toString().toStdString();
            default:
                return {};
        }
    }

    QDBusConnection connection_;
    QString service_;
    QString path_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

bool DBusWatcherObject::Message(qlonglong window, uint message, qlonglong wParam,
                                qlonglong lParam) {
    // The result goes back to the host as the reply: true once a watcher has handled the message.
    return platform_.deliver({qlonglong(window), message, wParam, lParam});
}

void DBusWatcherObject::Notice(qlonglong window, uint message, qlonglong wParam, qlonglong lParam) {
    // The watchers' answer is dropped here, though one that returns true still keeps the later
    // ones from being asked.
    platform_.deliver({qlonglong(window), message, wParam, lParam});
}

// ---------------------------------------------------------------------------------------------

DBusPlatform::DBusPlatform(QDBusConnection connection, std::filesystem::path registryFile,
                           QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      watcherObject_(std::make_unique<DBusWatcherObject>(*this)),
      registry_(registryFile) {
    static std::atomic<int> instances{0};
    // Each platform object in the process gets a path of its own, beginning with
    // /Welmar/Platform1, so several can share a connection without their watcher objects
    // colliding.
    watcherPath_ = QString("/Welmar/Platform%1").arg(++instances);
    connection_.registerObject(watcherPath_, watcherObject_.get(), QDBusConnection::ExportAllSlots);
    hostNames_.setConnection(connection_);
    hostNames_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&hostNames_, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& service) {
                // Out of the bus callback: the watchers may start calls of their own.
                QTimer::singleShot(0, this, [this, service] { hostVanished(service); });
            });
}

// Supplies the closing message that a vanished host can no longer send. The entries themselves
// stay in watches_ until their owners call StopWatching.
void DBusPlatform::hostVanished(const QString& service) {
    hostNames_.removeWatchedService(service);
    // The windows are collected first because watchers may change watches_ while deliver runs.
    // Duplicates are removed because deliver already asks all the watchers of a window: two
    // watchers on one window must not cause two rounds of WM_CLOSE.
    std::vector<WindowHandle> windows;
    for (const auto& [id, watch] : watches_)
        if (serviceOf(watch.window) == service)
            windows.push_back(watch.window);
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    for (WindowHandle window : windows)
        deliver(WindowMessage{window, WM_CLOSE, 0, 0});
}

DBusPlatform::~DBusPlatform() {
    for (auto& [id, timer] : timers_)
        delete timer;
    // Tell the hosts we stop watching; those that are gone drop our watches with our name.
    std::vector<WindowHandle> windows;
    for (const auto& [id, watch] : watches_)
        windows.push_back(watch.window);
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    for (WindowHandle window : windows) {
        QDBusMessage message = QDBusMessage::createMethodCall(serviceOf(window), kHostPath,
                                                              "Welmar.CadHost.Watch", "Unwatch");
        message << qlonglong(window) << QVariant::fromValue(QDBusObjectPath(watcherPath_));
        // Sent without waiting for a reply, so a host that hangs or has gone cannot hold up the
        // destruction.
        connection_.send(message);
    }
    connection_.unregisterObject(watcherPath_);
}

// The bits above the low 16 are the host's number: handle 0x30012 belongs to Welmar.CadHost.h3.
// Window and menu handles share this scheme. Zero, the desktop, negative handles, handles below
// 0x10000 and host numbers from 0x7FFF up give an empty name, which callHandle reports as an
// invalid handle.
QString DBusPlatform::serviceOf(std::int64_t handle) {
    const std::int64_t number = handle >> 16;
    if (handle == 0 || handle == kDesktop || number <= 0 || number >= 0x7FFF)
        return {};
    return kHostPrefix + QString::number(number);
}

QVariant DBusPlatform::call(const QString& service, const char* interface, const char* member,
                            const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, kHostPath, QString("Welmar.CadHost.") + interface, member);
    message.setArguments(arguments);
    const QDBusMessage reply = connection_.call(message, QDBus::Block, kCallTimeoutMs);
    // Done before the reply is checked, so that notices sent ahead of a failure are delivered too.
    // Watchers can therefore run inside a call made through here, and may have changed watches_ by
    // the time it returns.
    deliverNotices();
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw errorOf(reply, member);
    return reply.arguments().value(0);
}

QVariant DBusPlatform::callHandle(std::int64_t handle, const char* interface, const char* member,
                                  const QVariantList& arguments) {
    // A handle that names no host is refused before anything is sent, with the number that a
    // vanished host gives, so callers have a single case to deal with.
    const QString service = serviceOf(handle);
    if (service.isEmpty())
        throw automation::Error(kBadHandle, kSource,
                                "Invalid window handle " + std::to_string(handle) + ".");
    return call(service, interface, member, arguments);
}

void DBusPlatform::deliverNotices() {
    // The bus thread posts each incoming call to this thread as it reads it, and the host sent
    // its notices before its answer: they are all posted by now. Qt posts them to its own
    // connection object, not to the watcher, so every pending queued call of the thread runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

bool DBusPlatform::deliver(const WindowMessage& message) {
    // Watchers may start or stop watching while they run: ask those present now, in order.
    std::vector<WatchId> ids;
    for (const auto& [id, watch] : watches_)
        if (watch.window == message.window)
            ids.push_back(id);
    for (WatchId id : ids) {
        // Looked up again by id each time, because an earlier watcher may have removed this one
        // and an iterator kept across the calls could be invalid.
        const auto found = watches_.find(id);
        if (found == watches_.end())
            continue;
        // Copied, since a watcher may stop its own watch while it runs, which destroys the stored
        // function.
        const MessageWatcher watcher = found->second.watcher;
        if (watcher(message))
            return true;
    }
    return false;
}

// Lists the hosts with the most recently activated first. Hosts activated at 50, 90 and 70 come
// out as 90, 70, 50, and equal times keep the order in which the bus listed the names. Each
// listing costs one call to every host on the bus.
std::vector<QString> DBusPlatform::hostsByActivation() {
    const QStringList names = connection_.interface()->registeredServiceNames().value();
    std::vector<std::pair<qlonglong, QString>> hosts;
    for (const QString& name : names) {
        if (!name.startsWith(kHostPrefix))
            continue;
        try {
            hosts.emplace_back(call(name, "Windows", "ActivatedAt", {}).toLongLong(), name);
        } catch (const automation::Error&) {
            // A host that ends while we list the desktop is not on it.
        }
    }
    std::stable_sort(hosts.begin(), hosts.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<QString> services;
    for (auto& [at, name] : hosts)
        services.push_back(name);
    return services;
}

// Windows are grouped by host, in the host's own order within each group. A host that fails to
// answer adds none of its windows, and the others are still listed.
std::vector<WindowHandle> DBusPlatform::topWindows() {
    std::vector<WindowHandle> windows;
    for (const QString& service : hostsByActivation()) {
        try {
            for (qlonglong window : handleList(call(service, "Windows", "TopWindows", {})))
                windows.push_back(window);
        } catch (const automation::Error&) {
        }
    }
    return windows;
}

// Both 0 and kDesktop mean the top windows of all hosts. For any other parent a failed call
// raises, and FirstChild turns that into an empty listing.
std::vector<WindowHandle> DBusPlatform::children(WindowHandle parent) {
    if (parent == kDesktop || parent == 0)
        return topWindows();
    std::vector<WindowHandle> windows;
    for (qlonglong window :
         handleList(callHandle(parent, "Windows", "Children", {qlonglong(parent)})))
        windows.push_back(window);
    return windows;
}

// Keeps the children as a snapshot that NextSibling steps through without asking the host again.
// There is one snapshot at a time, so listing another parent in the middle of a walk replaces it.
WindowHandle DBusPlatform::FirstChild(WindowHandle parent) {
    try {
        listed_ = children(parent);
        listedParent_ = parent == 0 ? kDesktop : parent;
    } catch (const automation::Error&) {
        listed_.clear();
    }
    return listed_.empty() ? 0 : listed_.front();
}

WindowHandle DBusPlatform::NextSibling(WindowHandle window) {
    auto at = std::find(listed_.begin(), listed_.end(), window);
    // The window is not in the snapshot, as happens after a nested walk has replaced it: its own
    // parent's children are listed anew and searched again.
    if (at == listed_.end()) {
        const WindowHandle parent = Parent(window);
        // Parent gives 0 for a top window and for a failed call alike. IsWindow tells them apart,
        // so a window that is gone ends the walk instead of setting off a listing of the desktop.
        if (parent == 0 && !IsWindow(window))
            return 0;
        FirstChild(parent == 0 ? kDesktop : parent);
        at = std::find(listed_.begin(), listed_.end(), window);
        if (at == listed_.end())
            return 0;
    }
    // With the children 5, 8 and 9, the window after 8 is 9 and the one after 9 is 0, which ends
    // the walk.
    return std::next(at) == listed_.end() ? 0 : *std::next(at);
}

WindowHandle DBusPlatform::Parent(WindowHandle window) {
    try {
        return callHandle(window, "Windows", "Parent", {qlonglong(window)}).toLongLong();
    } catch (const automation::Error&) {
        return 0;
    }
}

bool DBusPlatform::IsWindow(WindowHandle window) {
    if (window == kDesktop)
        return true;
    try {
        return !serviceOf(window).isEmpty() &&
               callHandle(window, "Windows", "IsWindow", {qlonglong(window)}).toBool();
    } catch (const automation::Error&) {
        return false;
    }
}

// The desktop belongs to no host, so it is answered here. For other windows a failed call raises,
// unlike in Parent or IsWindow, so an empty title really comes from the host.
std::string DBusPlatform::WindowText(WindowHandle window) {
    if (window == kDesktop)
        return {};
    return callHandle(window, "Windows", "Title", {qlonglong(window)}).toString().toStdString();
}

void DBusPlatform::SetWindowText(WindowHandle window, std::string_view text) {
    callHandle(window, "Windows", "SetTitle", {qlonglong(window), qtext(text)});
}

// The desktop gets the class name that Windows gives its own desktop window.
std::string DBusPlatform::ClassName(WindowHandle window) {
    if (window == kDesktop)
        return "#32769";
    return callHandle(window, "Windows", "ClassName", {qlonglong(window)}).toString().toStdString();
}

// The hosts do not serve styles or child ids; the bridge finds windows by title and class.
std::uint32_t DBusPlatform::WindowStyle(WindowHandle) {
    return 0;
}

std::int32_t DBusPlatform::ChildId(WindowHandle) {
    return 0;
}

// The first host with a window at the point wins, so where windows of two hosts overlap, the more
// recently activated host is the one found.
WindowHandle DBusPlatform::WindowFromPoint(std::int32_t x, std::int32_t y) {
    for (const QString& service : hostsByActivation()) {
        try {
            if (const qlonglong window =
                    call(service, "Windows", "WindowFromPoint", {x, y}).toLongLong())
                return window;
        } catch (const automation::Error&) {
        }
    }
    return 0;
}

bool DBusPlatform::ActivateWindow(WindowHandle window) {
    try {
        return callHandle(window, "Windows", "Activate", {qlonglong(window)}).toBool();
    } catch (const automation::Error&) {
        return false;
    }
}

WindowHandle DBusPlatform::Owner(WindowHandle window) {
    try {
        return callHandle(window, "Windows", "Owner", {qlonglong(window)}).toLongLong();
    } catch (const automation::Error&) {
        return 0;
    }
}

// Our window (a window id of this program) is tied to a host window through the window system:
// it becomes a transient of the host's main window, so the window manager keeps it above that
// window, and only above it. Hosts on no window system we share leave the owner unset.
WindowHandle DBusPlatform::SetOwner(WindowHandle window, WindowHandle owner) {
    // A program without a GUI application has no windows of its own to tie.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    QWindow* own = nullptr;
    // Asking for winId() also creates the native window of a candidate that has none yet.
    for (QWindow* candidate : QGuiApplication::topLevelWindows())
        if (qlonglong(candidate->winId()) == window)
            own = candidate;
    if (!own)
        return 0;
    // The previous owner comes from our own record, not from the window system, and is 0 for a
    // window that was not tied through here.
    const WindowHandle previous = owners_.count(window) ? owners_[window] : 0;
    std::unique_ptr<QWindow> parent;
    if (owner) {
        qlonglong native = 0;
        try {
            native = callHandle(owner, "Windows", "NativeId", {qlonglong(owner)}).toLongLong();
        } catch (const automation::Error&) {
            // An older host, or one gone: no owner.
        }
        if (native)
            parent.reset(QWindow::fromWinId(WId(native)));
    }
    // The window manager reads the owner when the window is mapped.
    const bool shown = own->isVisible();
    if (shown)
        own->hide();
    own->setTransientParent(parent.get());
    if (shown)
        own->show();
    // An owner whose native window could not be had is recorded as 0, so the next call does not
    // report a tie that was never made.
    owners_[window] = parent ? owner : 0;
    // Qt does not own the transient parent, so the wrapper is kept here for as long as the tie
    // lasts. Storing it destroys the wrapper of the earlier owner, which must come after
    // setTransientParent has let go of that one.
    ownerWindows_[window] = std::move(parent);
    return previous;
}

MenuHandle DBusPlatform::GetMenu(WindowHandle window) {
    const MenuHandle menu =
        callHandle(window, "Menus", "GetMenu", {qlonglong(window)}).toLongLong();
    // Remembered for CreatePopupMenu, which has no handle from which to work out a host.
    if (menu)
        menuHost_ = serviceOf(menu);
    return menu;
}

// A failure gives -1, since 0 is the proper count of an empty menu.
std::int32_t DBusPlatform::GetMenuItemCount(MenuHandle menu) {
    try {
        return callHandle(menu, "Menus", "GetMenuItemCount", {qlonglong(menu)}).toInt();
    } catch (const automation::Error&) {
        return -1;
    }
}

// An empty result covers both an item without text and a call that failed.
std::string DBusPlatform::GetMenuString(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    try {
        return callHandle(menu, "Menus", "GetMenuString",
                          {qlonglong(menu), qlonglong(item), uint(flags)})
            .toString()
            .toStdString();
    } catch (const automation::Error&) {
        return {};
    }
}

MenuHandle DBusPlatform::GetSubMenu(MenuHandle menu, std::int32_t position) {
    try {
        return callHandle(menu, "Menus", "GetSubMenu", {qlonglong(menu), position}).toLongLong();
    } catch (const automation::Error&) {
        return 0;
    }
}

// Narrowing the 64-bit reply turns 0xFFFFFFFF into -1, so a host that answers with that value and
// a call that fails look alike to the caller.
std::int32_t DBusPlatform::GetMenuState(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    try {
        return static_cast<std::int32_t>(callHandle(menu, "Menus", "GetMenuState",
                                                    {qlonglong(menu), qlonglong(item), uint(flags)})
                                             .toLongLong());
    } catch (const automation::Error&) {
        return -1;
    }
}

// AppendMenu sends a popup's handle to the host of the menu it is added to, so the popup should be
// made in that same host. The host of the last menu found by GetMenu is therefore tried first, and
// the most recently activated one if that has left the bus. With no host running the result is 0.
MenuHandle DBusPlatform::CreatePopupMenu() {
    QString host = menuHost_;
    if (host.isEmpty() || !connection_.interface()->isServiceRegistered(host).value()) {
        const auto hosts = hostsByActivation();
        if (hosts.empty())
            return 0;
        host = hosts.front();
    }
    try {
        return call(host, "Menus", "CreatePopupMenu", {}).toLongLong();
    } catch (const automation::Error&) {
        return 0;
    }
}

bool DBusPlatform::AppendMenu(MenuHandle menu, std::uint32_t flags, std::int64_t idOrPopup,
                              std::string_view text) {
    try {
        return callHandle(menu, "Menus", "AppendMenu",
                          {qlonglong(menu), uint(flags), qlonglong(idOrPopup), qtext(text)})
            .toBool();
    } catch (const automation::Error&) {
        return false;
    }
}

// The unsigned position is widened to 64 bits, so 0xFFFFFFFF reaches the host as 4294967295 and
// not as -1.
bool DBusPlatform::InsertMenu(MenuHandle menu, std::uint32_t position, std::uint32_t flags,
                              std::int64_t idOrPopup, std::string_view text) {
    try {
        return callHandle(menu, "Menus", "InsertMenu",
                          {qlonglong(menu), qlonglong(position), uint(flags), qlonglong(idOrPopup),
                           qtext(text)})
            .toBool();
    } catch (const automation::Error&) {
        return false;
    }
}

bool DBusPlatform::DeleteMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    try {
        return callHandle(menu, "Menus", "DeleteMenu",
                          {qlonglong(menu), qlonglong(item), uint(flags)})
            .toBool();
    } catch (const automation::Error&) {
        return false;
    }
}

void DBusPlatform::DrawMenuBar(WindowHandle window) {
    try {
        callHandle(window, "Menus", "DrawMenuBar", {qlonglong(window)});
    } catch (const automation::Error&) {
    }
}

WatchId DBusPlatform::WatchMessages(WindowHandle window, MessageWatcher watcher) {
    // The host keeps one watch per window for us; it is asked for at the first watcher.
    const bool first = std::none_of(watches_.begin(), watches_.end(), [&](const auto& entry) {
        return entry.second.window == window;
    });
    // The host's name is watched before the watch is asked for: the bus takes our requests in
    // order, so a host that answers the call was alive with its leaving already watched, and one
    // killed right after is still heard.
    if (first && !hostNames_.watchedServices().contains(serviceOf(window)))
        hostNames_.addWatchedService(serviceOf(window));
    if (first)
        callHandle(window, "Watch", "Watch",
                   {qlonglong(window), QVariant::fromValue(QDBusObjectPath(watcherPath_))});
    // Reached only when the host has accepted the watch or already holds one for this window: a
    // failed call raises above and leaves no entry behind. Watch ids and timer ids come from the
    // same counter.
    const WatchId id = nextId_++;
    watches_[id] = {qlonglong(window), std::move(watcher)};
    return id;
}

// An unknown id is ignored, so stopping the same watch twice does nothing the second time.
void DBusPlatform::StopWatching(WatchId watch) {
    const auto found = watches_.find(watch);
    if (found == watches_.end())
        return;
    const WindowHandle window = found->second.window;
    // The entry goes before the host is told, so a notice that arrives during the Unwatch call no
    // longer reaches this watcher. The window was copied out above because erasing destroys the
    // entry.
    watches_.erase(found);
    // The host's single watch must stay while another watcher needs it: with two watchers on a
    // window, the first StopWatching sends nothing and the second sends Unwatch.
    const bool last = std::none_of(watches_.begin(), watches_.end(), [&](const auto& entry) {
        return entry.second.window == window;
    });
    if (!last)
        return;
    try {
        callHandle(window, "Watch", "Unwatch",
                   {qlonglong(window), QVariant::fromValue(QDBusObjectPath(watcherPath_))});
    } catch (const automation::Error&) {
        // A host that is gone has dropped the watch already.
    }
}

bool DBusPlatform::SendKeyEvents(WindowHandle window, std::span<const KeyEvent> events) {
    // One call for the whole burst: the host takes any number of events per call, and a call
    // per key made long texts crawl.
    QList<uint> packed;
    for (const KeyEvent& event : events)
        packed.push_back(pack(event));
    try {
        callHandle(window, "Input", "Keys", {qlonglong(window), QVariant::fromValue(packed)});
        return true;
    } catch (const automation::Error& error) {
        // False means that the window or its host is gone, which a caller may expect while typing
        // into it. Other errors are raised again. SendKeyEvent and SendCopyData keep the same
        // rule.
        if (error.Number() == kBadHandle)
            return false;
        throw;
    }
}

// A burst of one event, packed and sent just as in SendKeyEvents.
bool DBusPlatform::SendKeyEvent(WindowHandle window, const KeyEvent& event) {
    try {
        callHandle(window, "Input", "Keys",
                   {qlonglong(window), QVariant::fromValue(QList<uint>{pack(event)})});
        return true;
    } catch (const automation::Error& error) {
        if (error.Number() == kBadHandle)
            return false;
        throw;
    }
}

bool DBusPlatform::SendCopyData(WindowHandle window, std::uint32_t dwData,
                                std::span<const std::uint8_t> data) {
    try {
        // The length is passed along with the bytes, so zero bytes inside the data are kept. The
        // bytes are copied into the message, and the caller's buffer is needed only until this
        // returns.
        callHandle(window, "Input", "CopyData",
                   {qlonglong(window), qlonglong(dwData),
                    QByteArray(reinterpret_cast<const char*>(data.data()),
                               static_cast<qsizetype>(data.size()))});
        return true;
    } catch (const automation::Error& error) {
        if (error.Number() == kBadHandle)
            return false;
        throw;
    }
}

std::optional<automation::Variant> DBusPlatform::ReadRegistry(RegistryRoot root,
                                                              std::string_view key,
                                                              std::string_view name) {
    // Registry requests are answered from registry_, which the constructor set up with the
    // registry file; no host takes part.
    return registry_.Read(root, key, name);
}

void DBusPlatform::WriteRegistry(RegistryRoot root, std::string_view key, std::string_view name,
                                 const automation::Variant& value) {
    registry_.Write(root, key, name, value);
}

bool DBusPlatform::RegistryKeyExists(RegistryRoot root, std::string_view key) {
    return registry_.KeyExists(root, key);
}

std::optional<std::string> DBusPlatform::ReadIni(std::string_view file, std::string_view section,
                                                 std::string_view key) {
    return ReadIniValue(std::string(file), std::string(section), std::string(key));
}

void DBusPlatform::WriteIni(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view value) {
    WriteIniValue(std::string(file), std::string(section), std::string(key), std::string(value));
}

// Returns the process number, or 0 when the path names no file or the start fails. The program is
// detached, so it can outlive this process, and it starts in its own folder.
std::int64_t DBusPlatform::StartProgram(std::string_view path) {
    const QString program = qtext(path);
    qint64 pid = 0;
    // Started as a file with no arguments: never through a shell, so no text of the path or the
    // registry is ever read as a command.
    if (!QFileInfo(program).isFile() ||
        !QProcess::startDetached(program, {}, QFileInfo(program).absolutePath(), &pid))
        return 0;
    ProgramStarted(pid);
    return pid;
}

std::shared_ptr<AutomationObject> DBusPlatform::GetActiveObject(std::string_view progId) {
    const QString name = "Welmar.Running." + qtext(progId);
    // The running name is resolved to the bus name of its present owner. The object keeps talking
    // to that instance even if another one takes over the running name later.
    const auto owner = connection_.interface()->serviceOwner(name);
    if (!owner.isValid() || owner.value().isEmpty())
        return nullptr;
    return std::make_shared<DBusAutomationObject>(connection_, owner.value(), "/Application");
}

std::shared_ptr<AutomationObject> DBusPlatform::CreateObject(std::string_view progId) {
    // The default value under the LocalServer32 key is taken whole as a path, so it must name an
    // existing file and carry no arguments.
    const auto server =
        registry_.Read(RegistryRoot::ClassesRoot, std::string(progId) + "\\LocalServer32", "");
    const std::string* program = server ? server->Get<std::string>() : nullptr;
    if (!program || program->empty() || !QFileInfo(QString::fromStdString(*program)).isFile())
        throw automation::Error(kCannotCreate, kSource,
                                "ActiveX component can't create object " + std::string(progId) +
                                    " (no server registered).");
    qint64 pid = 0;
    if (!QProcess::startDetached(QString::fromStdString(*program), {"--automation"},
                                 QFileInfo(QString::fromStdString(*program)).absolutePath(), &pid))
        throw automation::Error(kCannotCreate, kSource,
                                "ActiveX component can't create object " + std::string(progId) +
                                    " (the server did not start).");
    ProgramStarted(pid);
    // The new server queues for the running name behind any other instance; take the one whose
    // process we started.
    const QString name = "Welmar.Running." + qtext(progId);
    QElapsedTimer clock;
    clock.start();
    // An error reply is no reason to stop: the bus answers with one while nobody holds the name
    // yet, and the next round asks again.
    while (clock.elapsed() < serverTimeout_) {
        QDBusMessage list =
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "ListQueuedOwners");
        list << name;
        const QDBusMessage owners = connection_.call(list);
        if (owners.type() == QDBusMessage::ReplyMessage) {
            // If process 100 already holds the name and ours, 200, waits behind it, the queue
            // lists both and 200 is chosen. Asking for the name's owner would have given 100.
            for (const QString& owner : owners.arguments().value(0).toStringList()) {
                const auto ownerPid = connection_.interface()->servicePid(owner);
                if (ownerPid.isValid() && qint64(ownerPid.value()) == pid)
                    return std::make_shared<DBusAutomationObject>(connection_, owner,
                                                                  "/Application");
            }
        }
        // The thread sleeps without running its event loop, so timers and notices wait until the
        // server is found or the time is up.
        QThread::msleep(20);
    }
    throw automation::Error(kCannotCreate, kSource,
                            "ActiveX component can't create object " + std::string(progId) +
                                " (the server did not answer).");
}

TimerId DBusPlatform::StartTimer(std::int32_t milliseconds, std::function<void()> callback) {
    const TimerId id = nextId_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id, callback = std::move(callback)] {
        const auto found = timers_.find(id);
        if (found == timers_.end())
            return;
        // Deleted later, not at once: the callback lives in this timer's own connection and has to
        // survive until it returns.
        found->second->deleteLater();
        // Removed before the callback runs, so the callback can start new timers, and a StopTimer
        // with its own id finds nothing to do.
        timers_.erase(found);
        callback();
    });
    timers_[id] = timer;
    // A negative delay counts as 0. Even then the callback waits for the event loop and does not
    // run inside StartTimer.
    timer->start(std::max(milliseconds, 0));
    return id;
}

void DBusPlatform::StopTimer(TimerId timer) {
    const auto found = timers_.find(timer);
    if (found == timers_.end())
        return;
    found->second->deleteLater();
    // The timer object lives on until the event loop deletes it. Should it time out before that,
    // its handler finds no entry and returns without running the callback.
    timers_.erase(found);
}

// This is wall-clock time and jumps when the system clock is set; CreateObject measures its wait
// with QElapsedTimer instead.
std::int64_t DBusPlatform::NowMilliseconds() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Events go on running during the pause, so timers, notices and watchers may fire before it
// returns, and the caller must expect state to have changed. A negative length counts as 0.
void DBusPlatform::Pause(std::int32_t milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(std::max(milliseconds, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs what is already pending and returns without waiting for more.
void DBusPlatform::ProcessPendingMessages() {
    QCoreApplication::processEvents();
}

// The result ends in a slash, as in /tmp/, so a file name can be appended directly.
std::string DBusPlatform::TempFolder() {
    return QDir::tempPath().toStdString() + "/";
}

}  // namespace welmar
