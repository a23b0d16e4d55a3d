/*
 * Serves the host on D-Bus: windows, input, menus, watching, automation, and calls that let a test
 * act as the user and read the state. Each bus method passes its message and a lambda to
 * ServeCall; the lambda does the work, and errors are raised inside it. The helpers at the top
 * convert handles, packed keys and automation values at this border. The adaptors share one
 * HostBus and keep no state besides the reference to it, so window handles are looked up afresh in
 * each call that checks them.
 */
#include "BusAdaptors.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace welmar::cadhost {

namespace {

QList<qlonglong> handles(const std::vector<Handle>& list) {
    return QList<qlonglong>(list.begin(), list.end());
}

// toStdString() gives UTF-8, which is what fromStdString() expects when text goes back out.
std::string text(const QString& value) {
    return value.toStdString();
}

// One number holds one key event, so the client's list becomes as many events in the same order.
std::vector<KeyEvent> keyEvents(const QList<uint>& packed) {
    std::vector<KeyEvent> events;
    for (uint value : packed)
        events.push_back(KeyEvent::Unpack(value));
    return events;
}

// Removes one variant layer if there is one, since a value may arrive wrapped once more inside its
// argument. The object path is tested ahead of the switch because its type id is assigned at run
// time and cannot be a case label. Integers of every width listed become one type: a byte 5 and a
// 64-bit 5 both end up as the std::int64_t 5.
AutoValue fromBus(const QVariant& value) {
    QVariant plain = value;
    if (plain.userType() == qMetaTypeId<QDBusVariant>())
        plain = plain.value<QDBusVariant>().variant();
    if (plain.userType() == qMetaTypeId<QDBusObjectPath>())
        return ObjectRef{plain.value<QDBusObjectPath>().path().toStdString()};
    switch (plain.typeId()) {
        case QMetaType::Bool:
            return plain.toBool();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
            return static_cast<std::int64_t>(plain.toLongLong());
        case QMetaType::Double:
            return plain.toDouble();
        case QMetaType::QString:
            return plain.toString().toStdString();
        default:
            // Lists, maps and an invalid QVariant end up here. Set and Call convert their values
            // before they reach the member, so an unsupported argument means that the member is
            // not run.
            throw automation::Error(0x80070057, "cadhost.Bus", "Unsupported argument type.");
    }
}

// The branch is chosen at compile time for each alternative of AutoValue. The last one takes
// whatever is left and reads its path, so a new alternative without a path member fails to compile
// here until it gets a branch of its own.
QDBusVariant toBus(const AutoValue& value) {
    return std::visit(
        [](const auto& v) -> QDBusVariant {
            using T = std::decay_t<decltype(v)>;
            // An invalid QVariant cannot be sent over D-Bus, so a missing value goes out as a
            // string without text. The receiver cannot tell it from a result that is an empty
            // text.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QDBusVariant(QString());
            else if constexpr (std::is_same_v<T, bool>)
                return QDBusVariant(v);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QDBusVariant(qlonglong(v));
            else if constexpr (std::is_same_v<T, double>)
                return QDBusVariant(v);
            else if constexpr (std::is_same_v<T, std::string>)
                return QDBusVariant(QString::fromStdString(v));
            else
                return QDBusVariant(
                    QVariant::fromValue(QDBusObjectPath(QString::fromStdString(v.path))));
        },
        value);
}

// For calls that need the window to exist but do not use its data. Call it inside the ServeCall
// lambda, where errors are meant to be raised.
void checkWindow(HostCore& core, qlonglong handle) {
    if (!core.windows().Find(handle))
        RaiseBadHandle(handle);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

WindowsAdaptor::WindowsAdaptor(HostBus* bus) : QDBusAbstractAdaptor(bus), bus_(*bus) {}

// Relies on RaiseBadHandle() not returning, since the pointer is dereferenced right after it. The
// reference points into the host's window list, so use it within the same call and do not keep it.
const Window& WindowsAdaptor::window(qlonglong handle) {
    const Window* found = bus_.core().windows().Find(handle);
    if (!found)
        RaiseBadHandle(handle);
    return *found;
}

QList<qlonglong> WindowsAdaptor::TopWindows(const QDBusMessage& message) {
    return ServeCall<QList<qlonglong>>(bus_, message,
                                       [&] { return handles(bus_.core().windows().TopLevel()); });
}

qlonglong WindowsAdaptor::ActivatedAt(const QDBusMessage& message) {
    return ServeCall<qlonglong>(bus_, message, [&] { return bus_.core().ActivatedAt(); });
}

QList<qlonglong> WindowsAdaptor::Children(qlonglong handle, const QDBusMessage& message) {
    return ServeCall<QList<qlonglong>>(bus_, message,
                                       [&] { return handles(window(handle).children); });
}

QString WindowsAdaptor::Title(qlonglong handle, const QDBusMessage& message) {
    return ServeCall<QString>(bus_, message,
                              [&] { return QString::fromStdString(window(handle).title); });
}

QString WindowsAdaptor::ClassName(qlonglong handle, const QDBusMessage& message) {
    return ServeCall<QString>(bus_, message,
                              [&] { return QString::fromStdString(window(handle).className); });
}

qlonglong WindowsAdaptor::Parent(qlonglong handle, const QDBusMessage& message) {
    return ServeCall<qlonglong>(bus_, message, [&] { return window(handle).parent; });
}

qlonglong WindowsAdaptor::Owner(qlonglong handle, const QDBusMessage& message) {
    return ServeCall<qlonglong>(bus_, message, [&] { return window(handle).owner; });
}

bool WindowsAdaptor::IsWindow(qlonglong handle, const QDBusMessage& message) {
    // Here an unknown handle is a plain answer, false; Title, Parent and the other lookups raise
    // an error for it.
    return ServeCall<bool>(bus_, message,
                           [&] { return bus_.core().windows().Find(handle) != nullptr; });
}

bool WindowsAdaptor::SetTitle(qlonglong handle, const QString& title, const QDBusMessage& message) {
    return ServeCall<bool>(bus_, message, [&] {
        // Called for its check alone, so that a bad handle raises an error before anything is
        // changed.
        window(handle);
        bus_.core().windows().SetTitle(handle, text(title));
        // The title was set directly on the window list, so the callback is run here to let its
        // owner know. It may be unset.
        if (bus_.core().changed)
            bus_.core().changed();
        return true;
    });
}

bool WindowsAdaptor::Activate(qlonglong handle, const QDBusMessage& message) {
    // The handle is not checked here, nor in SetFocus: the core's own answer goes back to the
    // client.
    return ServeCall<bool>(bus_, message, [&] { return bus_.core().Activate(handle); });
}

bool WindowsAdaptor::SetFocus(qlonglong handle, const QDBusMessage& message) {
    return ServeCall<bool>(bus_, message, [&] { return bus_.core().SetFocus(handle); });
}

qlonglong WindowsAdaptor::Focus(const QDBusMessage& message) {
    return ServeCall<qlonglong>(bus_, message, [&] { return bus_.core().Focus(); });
}

qlonglong WindowsAdaptor::WindowFromPoint(int x, int y, const QDBusMessage& message) {
    return ServeCall<qlonglong>(bus_, message, [&]() -> qlonglong {
        // The hit test is a callback that may be left unset; the answer is then 0.
        return bus_.windowFromPoint ? bus_.windowFromPoint(x, y) : 0;
    });
}

qlonglong WindowsAdaptor::NativeId(qlonglong handle, const QDBusMessage& message) {
    return ServeCall<qlonglong>(bus_, message, [&]() -> qlonglong {
        // Checked ahead of the callback, so a bad handle is an error even when no callback is set.
        // With none set, a known window gets 0.
        window(handle);
        return bus_.nativeWindow ? bus_.nativeWindow(handle) : 0;
    });
}

// ---------------------------------------------------------------------------------------------

InputAdaptor::InputAdaptor(HostBus* bus) : QDBusAbstractAdaptor(bus), bus_(*bus) {}

void InputAdaptor::Keys(qlonglong window, const QList<uint>& events, const QDBusMessage& message) {
    ServeCall<void>(bus_, message, [&] {
        // The window only has to exist. Its handle is not passed on, so the core decides where the
        // keys go, just as it does for UserKeys.
        checkWindow(bus_.core(), window);
        bus_.core().Keys(keyEvents(events));
    });
}

void InputAdaptor::CopyData(qlonglong window, qlonglong dwData, const QByteArray& data,
                            const QDBusMessage& message) {
    ServeCall<void>(bus_, message, [&] {
        checkWindow(bus_.core(), window);
        // toStdString() copies by length, so zero bytes inside the data get through. The number
        // sent along with the data is handed on unchanged.
        bus_.core().CopyData(dwData, data.toStdString());
    });
}

// ---------------------------------------------------------------------------------------------

MenusAdaptor::MenusAdaptor(HostBus* bus) : QDBusAbstractAdaptor(bus), bus_(*bus) {}

qlonglong MenusAdaptor::GetMenu(qlonglong window, const QDBusMessage& message) {
    return ServeCall<qlonglong>(bus_, message, [&]() -> qlonglong {
        checkWindow(bus_.core(), window);
        // Only the main window has a menu bar. Another existing window gets 0, while an unknown
        // handle has already raised an error above.
        return window == bus_.core().MainWindow() ? bus_.core().MenuBar() : 0;
    });
}

int MenusAdaptor::GetMenuItemCount(qlonglong menu, const QDBusMessage& message) {
    return ServeCall<int>(bus_, message, [&] { return bus_.core().menus().ItemCount(menu); });
}

QString MenusAdaptor::GetMenuString(qlonglong menu, qlonglong item, uint flags,
                                    const QDBusMessage& message) {
    return ServeCall<QString>(bus_, message, [&] {
        // An item without a text to give is reported as an empty string, so a client cannot tell
        // it from an item whose title is empty.
        return QString::fromStdString(bus_.core().menus().Text(menu, item, flags).value_or(""));
    });
}

qlonglong MenusAdaptor::GetSubMenu(qlonglong menu, int position, const QDBusMessage& message) {
    return ServeCall<qlonglong>(bus_, message,
                                [&] { return bus_.core().menus().SubMenu(menu, position); });
}

qlonglong MenusAdaptor::GetMenuState(qlonglong menu, qlonglong item, uint flags,
                                     const QDBusMessage& message) {
    return ServeCall<qlonglong>(bus_, message,
                                [&] { return bus_.core().menus().State(menu, item, flags); });
}

qlonglong MenusAdaptor::CreatePopupMenu(const QDBusMessage& message) {
    // message.service() is the sender's unique bus name, which the bus fills in, so the menus are
    // told the true caller and not a name the client claims. AppendMenu and InsertMenu pass it on
    // in the same way.
    return ServeCall<qlonglong>(
        bus_, message, [&] { return bus_.core().menus().Create(text(message.service())); });
}

bool MenusAdaptor::AppendMenu(qlonglong menu, uint flags, qlonglong idOrPopup, const QString& title,
                              const QDBusMessage& message) {
    return ServeCall<bool>(bus_, message, [&] {
        return bus_.core().menus().Append(menu, flags, idOrPopup, text(title),
                                          text(message.service()));
    });
}

bool MenusAdaptor::InsertMenu(qlonglong menu, qlonglong item, uint flags, qlonglong idOrPopup,
                              const QString& title, const QDBusMessage& message) {
    return ServeCall<bool>(bus_, message, [&] {
        return bus_.core().menus().Insert(menu, item, flags, idOrPopup, text(title),
                                          text(message.service()));
    });
}

bool MenusAdaptor::DeleteMenu(qlonglong menu, qlonglong item, uint flags,
                              const QDBusMessage& message) {
    return ServeCall<bool>(bus_, message,
                           [&] { return bus_.core().menus().Delete(menu, item, flags); });
}

bool MenusAdaptor::DrawMenuBar(qlonglong window, const QDBusMessage& message) {
    return ServeCall<bool>(bus_, message, [&] {
        // Any window other than the main one gives false, and so does an unknown handle, which
        // GetMenu would answer with an error.
        if (window != bus_.core().MainWindow())
            return false;
        // In this adaptor only DrawMenuBar runs the callback. AppendMenu, InsertMenu and
        // DeleteMenu do not, so a client that has edited the menu bar calls this afterwards to
        // have the change announced.
        if (bus_.menuBarChanged)
            bus_.menuBarChanged();
        return true;
    });
}

// ---------------------------------------------------------------------------------------------

WatchAdaptor::WatchAdaptor(HostBus* bus) : QDBusAbstractAdaptor(bus), bus_(*bus) {}

bool WatchAdaptor::Watch(qlonglong window, const QDBusObjectPath& watcher,
                         const QDBusMessage& message) {
    return ServeCall<bool>(bus_, message, [&] {
        checkWindow(bus_.core(), window);
        // A watch is named by three things: the caller's bus name, the object path of its watcher
        // and the window. One client can thus watch a window through several objects, and Unwatch
        // has to give the same path and window from the same connection.
        bus_.core().Watch(text(message.service()), text(watcher.path()), window);
        return true;
    });
}

void WatchAdaptor::Unwatch(qlonglong window, const QDBusObjectPath& watcher,
                           const QDBusMessage& message) {
    ServeCall<void>(bus_, message, [&] {
        // The window is not checked, so a client can still take back its watch after the window
        // has closed without getting an error.
        bus_.core().Unwatch(text(message.service()), text(watcher.path()), window);
    });
}

// ---------------------------------------------------------------------------------------------

AutomationAdaptor::AutomationAdaptor(HostBus* bus) : QDBusAbstractAdaptor(bus), bus_(*bus) {}

QDBusVariant AutomationAdaptor::Get(const QDBusObjectPath& object, const QString& member,
                                    const QDBusMessage& message) {
    return ServeCall<QDBusVariant>(bus_, message, [&] {
        return toBus(bus_.automation().Get(text(object.path()), text(member)));
    });
}

void AutomationAdaptor::Set(const QDBusObjectPath& object, const QString& member,
                            const QDBusVariant& value, const QDBusMessage& message) {
    ServeCall<void>(bus_, message, [&] {
        // variant() opens the outer wrapping that the bus signature demands; fromBus() removes one
        // more layer if the client added one.
        bus_.automation().Set(text(object.path()), text(member), fromBus(value.variant()));
    });
}

QDBusVariant AutomationAdaptor::Call(const QDBusObjectPath& object, const QString& member,
                                     const QVariantList& arguments, const QDBusMessage& message) {
    return ServeCall<QDBusVariant>(bus_, message, [&] {
        // The arguments keep their order, and all of them are converted before the member is
        // called, so a bad last argument does not leave a call half done.
        std::vector<AutoValue> values;
        for (const QVariant& argument : arguments)
            values.push_back(fromBus(argument));
        return toBus(bus_.automation().Call(text(object.path()), text(member), values));
    });
}

// ---------------------------------------------------------------------------------------------

TestAdaptor::TestAdaptor(HostBus* bus) : QDBusAbstractAdaptor(bus), bus_(*bus) {}

void TestAdaptor::Click(qlonglong window, int x, int y, const QDBusMessage& message) {
    ServeCall<void>(bus_, message, [&] {
        checkWindow(bus_.core(), window);
        bus_.core().Click(window, x, y);
    });
}

void TestAdaptor::UserKeys(const QList<uint>& events, const QDBusMessage& message) {
    // There is no window to check, because keys typed by a user do not name one.
    ServeCall<void>(bus_, message, [&] { bus_.core().Keys(keyEvents(events)); });
}

void TestAdaptor::PickMenu(qlonglong id, const QDBusMessage& message) {
    ServeCall<void>(bus_, message, [&] { bus_.core().PickMenu(id); });
}

void TestAdaptor::HighlightMenu(qlonglong menu, qlonglong item, uint flags,
                                const QDBusMessage& message) {
    ServeCall<void>(bus_, message, [&] { bus_.core().HighlightMenu(menu, item, flags); });
}

void TestAdaptor::OpenPopup(qlonglong popup, const QDBusMessage& message) {
    ServeCall<void>(bus_, message, [&] { bus_.core().OpenPopup(popup); });
}

bool TestAdaptor::Close(const QDBusMessage& message) {
    return ServeCall<bool>(bus_, message, [&] {
        HostCore& core = bus_.core();
        // False means that the host stays open and nothing is scheduled. On true the closing waits
        // for a later turn of the event loop, so this call can return its answer before the
        // windows and the application go.
        const bool closing = core.RequestClose();
        // The window's own close path, so that the watchers, already asked, are not asked again
        // when the application closes its windows on the way out.
        if (closing)
            QTimer::singleShot(0, qApp, [&core] {
                // This runs after the outer lambda has returned. The capture refers to the
                // HostCore itself and not to the local name, so the core has to live until the
                // timer fires. Without a callback the whole application quits.
                if (core.closeRequested)
                    core.closeRequested();
                else
                    QCoreApplication::quit();
            });
        return closing;
    });
}

// Takes one picture of the host and returns it as a single JSON text, so that a test compares
// values from the same moment instead of gathering them over several calls. The layers, inserts
// and polylines are those of the active drawing; history, variables, dialog and log belong to the
// host as a whole.
QString TestAdaptor::State(const QDBusMessage& message) {
    return ServeCall<QString>(bus_, message, [&] {
        HostCore& core = bus_.core();
        const Drawing& drawing = core.session().Active();
        auto q = [](const std::string& s) { return QString::fromStdString(s); };
        QJsonObject state;
        state["drawing"] = q(drawing.name);
        state["currentLayer"] = q(drawing.currentLayer);
        QJsonArray layers;
        for (const Layer& layer : drawing.layers)
            layers.append(QJsonObject{
                {"name", q(layer.name)}, {"color", layer.color}, {"lineType", q(layer.lineType)}});
        state["layers"] = layers;
        QJsonArray inserts;
        for (const Insert& insert : drawing.inserts) {
            // The attributes are given twice. The object finds a value by its tag but sorts its
            // keys and keeps only the last value of a repeated tag; the array keeps the drawing's
            // order and every value. Tags B=1, A=2, B=3 give the object A "2", B "3" and the array
            // "1", "2", "3".
            QJsonObject attributes;
            QJsonArray order;
            for (const AttributeValue& value : insert.attributes) {
                attributes[q(value.tag)] = q(value.value);
                order.append(q(value.value));
            }
            inserts.append(QJsonObject{{"block", q(insert.block)},
                                       {"layer", q(insert.layer)},
                                       {"x", insert.at.x},
                                       {"y", insert.at.y},
                                       {"rotation", insert.rotation},
                                       {"attributes", attributes},
                                       {"values", order}});
        }
        state["inserts"] = inserts;
        QJsonArray polylines;
        for (const Polyline& polyline : drawing.polylines) {
            QJsonArray vertices;
            // Each vertex becomes four numbers in a fixed order: x, y, start width, end width. A
            // vertex at (10, 20) that widens from 0 to 1.5 reads [10, 20, 0, 1.5].
            for (const Vertex& vertex : polyline.vertices)
                vertices.append(
                    QJsonArray{vertex.at.x, vertex.at.y, vertex.startWidth, vertex.endWidth});
            polylines.append(QJsonObject{{"layer", q(polyline.layer)}, {"vertices", vertices}});
        }
        state["polylines"] = polylines;
        QJsonArray history;
        for (const std::string& line : core.commandLine().History())
            history.append(q(line));
        state["history"] = history;
        state["prompt"] = q(core.commandLine().Prompt());
        QJsonObject variables;
        // Only the variables named here are reported; a test that needs another one has to have it
        // added to this list.
        for (const char* name : {"FILEDIA", "ATTREQ", "ATTDIA"})
            variables[name] = q(core.session().Variable(name));
        state["variables"] = variables;
        // The "dialog" key exists only while a dialog is open, so its absence tells a closed
        // dialog from one without fields. The values come in field order and without their tags.
        if (const auto& dialog = core.session().Dialog()) {
            QJsonArray fields;
            for (const auto& field : dialog->Fields())
                fields.append(q(field.value));
            state["dialog"] = fields;
        }
        QJsonArray log;
        for (const std::string& line : core.log)
            log.append(q(line));
        state["log"] = log;
        return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
    });
}

}  // namespace welmar::cadhost
