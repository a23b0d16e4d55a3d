#include "DBusCadWindows.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QRegularExpression>

#include <algorithm>

#include <automation/Error.h>

namespace fennick {

namespace {

constexpr const char* kCadWindowsSource = "Fennicks.CadWindows";
constexpr std::uint32_t kFailed = 0x80004005;
// The host's number for a handle that names no window (any more).
constexpr std::uint32_t kBadHandle = 0x80070578;
// The host's number when it has ended between two calls.
constexpr std::uint32_t kHostGone = 0x800706BA;
constexpr int kTimeoutMs = 10000;
constexpr uint kBareCharacter = 1u << 30;

QString serviceOf(CadWindowId window) {
    return QString("Welmar.CadHost.h%1").arg((window >> 16) & 0xFFFF);
}

// The host has ended, or never was: its windows are simply not there.
bool gone(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage &&
           (reply.errorName() == "org.freedesktop.DBus.Error.ServiceUnknown" ||
            reply.errorName() == "org.freedesktop.DBus.Error.NameHasNoOwner");
}

// The host's error number when it raised one ("Welmar.CadHost.Error.E<hex>").
std::uint32_t numberOf(const QDBusMessage& reply) {
    static const QString prefix = "Welmar.CadHost.Error.E";
    if (!reply.errorName().startsWith(prefix)) {
        return 0;
    }
    bool ok = false;
    const uint number = reply.errorName().mid(prefix.size()).toUInt(&ok, 16);
    return ok ? number : 0;
}

[[noreturn]] void raise(const QDBusMessage& reply) {
    if (gone(reply)) {
        throw automation::Error(kHostGone, kCadWindowsSource,
                                "The CAD program is no longer running.");
    }
    const std::uint32_t number = numberOf(reply);
    if (number == 0) {
        throw automation::Error(
            kFailed, kCadWindowsSource,
            "The CAD program did not answer: " + reply.errorMessage().toStdString());
    }
    // The host words its errors "source: description".
    const QString text = reply.errorMessage();
    const auto colon = text.indexOf(": ");
    throw automation::Error(number, colon < 0 ? kCadWindowsSource : text.left(colon).toStdString(),
                            (colon < 0 ? text : text.mid(colon + 2)).toStdString());
}

void checked(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage) {
        raise(reply);
    }
}

// Every character as itself. Control characters would act as keys in the dialog (Tab moves,
// Escape cancels), so they are left out.
QList<uint> literal(const std::string& text) {
    QList<uint> events;
    for (const char32_t c : QString::fromStdString(text).toUcs4()) {
        if (c >= 32 && c != 127) {
            events.append(kBareCharacter | static_cast<uint>(c & 0x1FFFFF));
        }
    }
    return events;
}

uint key(char32_t c) {
    return kBareCharacter | static_cast<uint>(c);
}

}  // namespace

DBusCadWindows::DBusCadWindows(QDBusConnection connection) : connection_(std::move(connection)) {}

std::shared_ptr<CadWindows> CadWindows::OnSessionBus() {
    return std::make_shared<DBusCadWindows>();
}

QDBusMessage DBusCadWindows::call(const QString& service, const QString& interface,
                                  const QString& member, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, "/Host", "Welmar.CadHost." + interface, member);
    message.setArguments(arguments);
    return connection_.call(message, QDBus::Block, kTimeoutMs);
}

std::vector<CadTopWindow> DBusCadWindows::TopWindows() {
    // Without a session bus no host can run.
    if (!connection_.isConnected()) {
        return {};
    }
    const QDBusReply<QStringList> names = connection_.interface()->registeredServiceNames();
    if (!names.isValid()) {
        raise(QDBusMessage::createError(names.error()));
    }
    struct Host {
        QString service;
        int number;
        qlonglong activatedAt;
    };
    static const QRegularExpression hostName("^Welmar\\.CadHost\\.h([0-9]+)$");
    std::vector<Host> hosts;
    for (const QString& name : names.value()) {
        const QRegularExpressionMatch match = hostName.match(name);
        if (!match.hasMatch()) {
            continue;
        }
        const QDBusMessage reply = call(name, "Windows", "ActivatedAt", {});
        if (gone(reply)) {
            continue;
        }
        checked(reply);
        hosts.push_back({name, match.captured(1).toInt(), reply.arguments().value(0).toLongLong()});
    }
    // The desktop's order over several hosts: the one activated last is in front.
    std::sort(hosts.begin(), hosts.end(), [](const Host& a, const Host& b) {
        return a.activatedAt != b.activatedAt ? a.activatedAt > b.activatedAt : a.number < b.number;
    });

    std::vector<CadTopWindow> windows;
    for (const Host& host : hosts) {
        const QDBusMessage top = call(host.service, "Windows", "TopWindows", {});
        if (gone(top)) {
            continue;
        }
        checked(top);
        for (const qlonglong handle : qdbus_cast<QList<qlonglong>>(top.arguments().value(0))) {
            const QDBusMessage title = call(host.service, "Windows", "Title", {handle});
            if (gone(title)) {
                break;
            }
            // A window closed since the list was taken is no longer one of them.
            if (numberOf(title) == kBadHandle) {
                continue;
            }
            checked(title);
            windows.push_back({handle, title.arguments().value(0).toString().toStdString()});
        }
    }
    return windows;
}

bool DBusCadWindows::BringForward(CadWindowId window) {
    for (const char* member : {"Activate", "SetFocus"}) {
        const QDBusMessage reply = call(serviceOf(window), "Windows", member, {qlonglong{window}});
        if (gone(reply)) {
            return false;
        }
        checked(reply);
        if (!reply.arguments().value(0).toBool()) {
            return false;
        }
    }
    return true;
}

void DBusCadWindows::keys(CadWindowId window, const QList<uint>& events) {
    checked(
        call(serviceOf(window), "Input", "Keys", {qlonglong{window}, QVariant::fromValue(events)}));
}

void DBusCadWindows::RunCommand(CadWindowId window, const std::string& command) {
    // Escape three times ends a command however deep its prompts go.
    QList<uint> events{key(27), key(27), key(27)};
    events += literal(command);
    events.append(key('\r'));
    keys(window, events);
}

void DBusCadWindows::EnterAttribute(CadWindowId dialog, const std::string& text) {
    QList<uint> events = literal(text);
    events.append(key('\r'));
    keys(dialog, events);
}

void DBusCadWindows::ConfirmDialog(CadWindowId dialog, const std::string& text) {
    // Tab leaves the last attribute for OK, which Enter presses.
    QList<uint> events = literal(text);
    events.append(key('\t'));
    events.append(key('\r'));
    keys(dialog, events);
}

}  // namespace fennick
