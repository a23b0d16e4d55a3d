/*
 * Serves CADTools objects on the bus and ties the life of each to its client and its CAD program.
 * Create stores an entry under a new number and publishes its object at a path built from that
 * number. The entry ends in two steps: clientGone removes the bus object, and release then
 * destroys the CADTools object, at once when no CAD program is attached, otherwise after
 * controllerEnded. CheckUnused runs after these steps, so that Unused can be raised once nothing
 * is held or running.
 */
#include "CadToolsServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QTimer>

#include <automation/Error.h>

#include "controller/CADTools.h"
#include "platform/BridgeErrors.h"

namespace welmar {

CadToolsServer::CadToolsServer(QDBusConnection bus, MakeTools make,
                               CadToolsObject::LendProject lend, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      make_(std::move(make)),
      lend_(std::move(lend)),
      watcher_(QString(), bus_, QDBusServiceWatcher::WatchForUnregistration) {
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& client) { clientGone(client); });
}

CadToolsServer::~CadToolsServer() {
    // The callbacks are cleared because the entries are destroyed after this body, when a call to
    // controllerEnded would reach a server already half gone.
    for (auto& [number, entry] : entries_) {
        bus_.unregisterObject(pathOf(number));
        if (entry.tools)
            entry.tools->OnTerminate = nullptr;
    }
    bus_.unregisterObject(kPath);
    // The name is given back only if Register obtained it; otherwise another process may own it.
    if (registeredName_)
        bus_.unregisterService(kService);
}

bool CadToolsServer::Register(bool claimName, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!bus_.isConnected())
        return fail(QStringLiteral("there is no session bus to connect to"));
    // The object goes up before the name is claimed, so a client that sees the name appear already
    // finds something at /CADTools.
    if (!bus_.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots))
        return fail(QStringLiteral("the object path /CADTools is already in use in this process"));
    if (!claimName)
        return true;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus_.interface()->registerService(kService, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply means that the request itself failed; a valid one can still say that the
    // name belongs to someone else, which is tested next.
    if (!reply.isValid())
        return fail(QStringLiteral("the bus refused the name %1: %2")
                        .arg(kService, reply.error().message()));
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return fail(QStringLiteral("the name %1 is already owned by another process (is the CAD "
                                   "bridge already running?)")
                        .arg(kService));
    registeredName_ = true;
    return true;
}

QString CadToolsServer::pathOf(int number) const {
    return QStringLiteral("%1/%2").arg(kPath).arg(number);
}

QDBusObjectPath CadToolsServer::Create() {
    const QString client = calledFromDBus() ? message().service() : QString();
    std::unique_ptr<CADTools> tools;
    try {
        tools = make_();
    } catch (...) {
        const automation::Error failure = CadBridge::CurrentError();
        CadBridge::LogError(failure, failure.Source());
        // After an error reply the returned path is not sent; "/" is what a caller inside this
        // process gets.
        if (calledFromDBus())
            sendErrorReply(QDBusError::Failed, QString::fromStdString(failure.Description()));
        return QDBusObjectPath(QStringLiteral("/"));
    }
    // Numbers only count up, so a path such as /CADTools/3 is not handed to a second object after
    // the first has gone.
    const int number = nextNumber_++;
    Entry& entry = entries_[number];
    entry.client = client;
    entry.tools = std::move(tools);
    entry.object = new CadToolsObject(*entry.tools, lend_, this);
    // The callback keeps the number, not the entry, so controllerEnded can look it up and do
    // nothing if it has been released.
    entry.tools->OnTerminate = [this, number] { controllerEnded(number); };
    bus_.registerObject(pathOf(number), entry.object,
                        QDBusConnection::ExportScriptableSlots |
                            QDBusConnection::ExportScriptableSignals |
                            QDBusConnection::ExportAllProperties);
    if (!client.isEmpty()) {
        watcher_.addWatchedService(client);
        // A client that left before its call was served is never reported as leaving.
        const QDBusReply<bool> connected = bus_.interface()->isServiceRegistered(client);
        if (connected.isValid() && !connected.value())
            QTimer::singleShot(0, this, [this, client] { clientGone(client); });
    }
    return QDBusObjectPath(pathOf(number));
}

void CadToolsServer::clientGone(const QString& client) {
    watcher_.removeWatchedService(client);
    // The numbers are collected first because release erases from entries_, which would invalidate
    // the iterator of a loop over the map.
    std::vector<int> gone;
    for (auto& [number, entry] : entries_) {
        if (entry.client == client)
            gone.push_back(number);
    }
    for (const int number : gone) {
        Entry& entry = entries_[number];
        // An empty client tells controllerEnded that nobody holds the entry and that it may
        // release it. With objects 1 idle and 2 running, 1 is erased here and 2 stays until its
        // controller ends.
        entry.client.clear();
        bus_.unregisterObject(pathOf(number));
        delete entry.object;
        entry.object = nullptr;
        // A controller at work keeps its CAD program's menu and toolbar until that closes.
        if (!entry.tools->Cad())
            release(number);
    }
    CheckUnused();
}

void CadToolsServer::controllerEnded(int number) {
    const auto found = entries_.find(number);
    if (found == entries_.end())
        return;
    if (found->second.object)
        emit found->second.object->Terminate();
    if (found->second.client.isEmpty()) {
        // Inside the CADTools object's own callback: released from the next turn of the loop.
        QTimer::singleShot(0, this, [this, number] {
            release(number);
            CheckUnused();
        });
    } else {
        CheckUnused();
    }
}

// Destroys the CADTools object, but only once its bus object is gone, since that one keeps a
// reference to it. An unknown number is ignored, so a second call does no harm.
void CadToolsServer::release(int number) {
    const auto found = entries_.find(number);
    if (found == entries_.end() || found->second.object)
        return;
    entries_.erase(found);
}

int CadToolsServer::HeldCount() const {
    int held = 0;
    for (const auto& [number, entry] : entries_)
        held += entry.object ? 1 : 0;
    return held;
}

// Counts controllers with a CAD program whether or not a client still holds them, so one entry can
// count here and in HeldCount.
int CadToolsServer::RunningCount() const {
    int running = 0;
    for (const auto& [number, entry] : entries_)
        running += entry.tools && entry.tools->Cad() ? 1 : 0;
    return running;
}

CADTools* CadToolsServer::Tools(const QDBusObjectPath& path) const {
    for (const auto& [number, entry] : entries_) {
        if (pathOf(number) == path.path())
            return entry.tools.get();
    }
    return nullptr;
}

void CadToolsServer::CheckUnused() {
    if (HeldCount() == 0 && RunningCount() == 0)
        emit Unused();
}

}  // namespace welmar
