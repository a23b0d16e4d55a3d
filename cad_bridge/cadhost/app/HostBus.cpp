/*
 * Connects the host core to the session bus in both directions. Incoming calls reach the adaptors,
 * and ServeCall brackets their work with BeginCall and EndCall so that the core knows which client
 * it is serving. In the other direction the core uses this object as its MessageSink: Call waits
 * for a watcher's verdict, Notice does not wait. Callers are followed by their bus names, and when
 * one disappears the core drops what belonged to it.
 */
#include "HostBus.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDebug>

#include "BusAdaptors.h"

namespace welmar::cadhost {

namespace {
constexpr const char* kHostPath = "/Host";
constexpr const char* kWatcherInterface = "Welmar.CadHost.Watcher";
// Call blocks its thread for up to this long for each watcher that stays silent.
constexpr int kWatcherTimeoutMs = 1000;
constexpr std::uint32_t kBadHandle = 0x80070578;  // the platform's "invalid window handle"
}  // namespace

// Meant to be thrown inside a ServeCall body, which catches it and sends it as the error reply.
void RaiseBadHandle(Handle handle) {
    throw automation::Error(kBadHandle, "cadhost.Bus",
                            "Invalid window handle " + std::to_string(handle) + ".");
}

HostBus::HostBus(HostCore& core, QDBusConnection connection, bool testInterface, QObject* parent)
    : QObject(parent), core_(core), automation_(core), connection_(connection) {
    // The adaptors' members name these types; they must be known before the adaptors are.
    qRegisterMetaType<QDBusObjectPath>("QDBusObjectPath");
    qRegisterMetaType<QDBusVariant>("QDBusVariant");
    new WindowsAdaptor(this);
    new InputAdaptor(this);
    new MenusAdaptor(this);
    new WatchAdaptor(this);
    new AutomationAdaptor(this);
    if (testInterface)
        new TestAdaptor(this);
    clients_.setConnection(connection_);
    clients_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&clients_, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& client) {
                // Stop following the name first, so the watch list does not grow with departed
                // clients. The menu bar callback comes after DropClient so that it sees the menus
                // without that client's items, and it may still be unset.
                clients_.removeWatchedService(client);
                core_.DropClient(client.toStdString());
                if (menuBarChanged)
                    menuBarChanged();
            });
    core_.SetSink(this);
}

int HostBus::ClaimHostNumber(QDBusConnection& connection) {
    // Starts at 1 because 0 reports failure. Staying below 0x7FFF keeps handles, which carry the
    // number in their high 16 bits, positive even as signed 32-bit values.
    for (int number = 1; number < 0x7FFF; ++number) {
        const QString name = QString("Welmar.CadHost.h%1").arg(number);
        const auto reply = connection.interface()->registerService(
            name, QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
            return number;
    }
    return 0;
}

bool HostBus::Register(int) {
    // ExportAdaptors publishes only the adaptors' members, not those of HostBus itself.
    if (!connection_.registerObject(kHostPath, this, QDBusConnection::ExportAdaptors))
        return false;
    const std::string progId = core_.personality().progId;
    // If another host holds this name, the bus queues this one and passes the name on when the
    // owner leaves. The result is not checked, so only a failed object registration makes Register
    // return false.
    if (!progId.empty())
        connection_.interface()->registerService(QString::fromStdString("Welmar.Running." + progId),
                                                 QDBusConnectionInterface::QueueService,
                                                 QDBusConnectionInterface::DontAllowReplacement);
    return true;
}

void HostBus::BeginCall(const QDBusMessage& message) {
    // For a received message, service() is the sender's bus name.
    const QString client = message.service();
    if (!client.isEmpty() && !clients_.watchedServices().contains(client))
        clients_.addWatchedService(client);
    core_.SetServing(client.toStdString());
}

void HostBus::EndCall() {
    // Clears the client instead of restoring an earlier one, so BeginCall and EndCall pairs must
    // not be nested.
    core_.SetServing({});
}

void HostBus::ReplyError(const QDBusMessage& message, std::uint32_t number, const QString& source,
                         const QString& description) {
    // Stops Qt from also sending the slot's fallback return value as a normal reply. The number is
    // padded to eight digits: 5 becomes the error name ending in E00000005.
    message.setDelayedReply(true);
    connection_.send(message.createErrorReply(
        "Welmar.CadHost.Error.E" + QString("%1").arg(number, 8, 16, QLatin1Char('0')).toUpper(),
        source + ": " + description));
}

bool HostBus::Call(const WatchEntry& watch, std::uint32_t message, std::int64_t wParam,
                   std::int64_t lParam) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromStdString(watch.client),
                                                       QString::fromStdString(watch.path),
                                                       kWatcherInterface, "Message");
    // The casts fix the argument signature at "xuxx", whatever integer types WatchEntry uses.
    call << qlonglong(watch.window) << uint(message) << qlonglong(wParam) << qlonglong(lParam);
    // QDBus::Block runs no event loop while waiting, so no other bus call is served on this thread
    // in the middle of a message.
    const QDBusMessage reply = connection_.call(call, QDBus::Block, kWatcherTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        return reply.arguments().first().toBool();
    // A timeout, an error reply and an empty reply all end here and count as not swallowed, so a
    // stuck watcher cannot hold back the host's own handling.
    const std::string note = "Watcher " + watch.client + watch.path +
                             " gave no answer to message " + std::to_string(message) + " (" +
                             reply.errorMessage().toStdString() + "); passed on.";
    core_.log.push_back(note);
    qWarning().noquote() << QString::fromStdString(note);
    return false;
}

void HostBus::Notice(const WatchEntry& watch, std::uint32_t message, std::int64_t wParam,
                     std::int64_t lParam) {
    QDBusMessage notice = QDBusMessage::createMethodCall(QString::fromStdString(watch.client),
                                                         QString::fromStdString(watch.path),
                                                         kWatcherInterface, "Notice");
    notice << qlonglong(watch.window) << uint(message) << qlonglong(wParam) << qlonglong(lParam);
    // Only queues the message, and the bus keeps the order of one connection, so notices arrive
    // before a reply sent afterwards.
    connection_.send(notice);
}

}  // namespace welmar::cadhost
