/*
 * Puts the two automation objects on the bus and turns the coming and going of client connections
 * into holders of UtilitiesServer. A client's call makes the server emit HolderAdded, from which
 * the client's bus name is watched; when that name goes, RemoveHolder drops it and may leave the
 * process unused. Register must succeed before clients can find the objects by name.
 */
#include "AutomationHost.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QTimer>

#include <utility>

#include "GISTools.h"
#include "ORVUtilities.h"
#include "UtilitiesServer.h"

namespace fennick {

AutomationHost::AutomationHost(QDBusConnection bus, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      utilities_(new ORVUtilities(this)),
      gis_(new GISTools(this)),
      watcher_(QString(), bus_, QDBusServiceWatcher::WatchForUnregistration) {
    // Clients are watched from their first call on; a client whose connection ends lets go.
    connect(&UtilitiesServer::Instance(), &UtilitiesServer::HolderAdded, this,
            [this](const QString& client) {
                // Watched before the bus is asked, so a client that leaves between the two steps
                // is still noticed.
                watcher_.addWatchedService(client);
                // A client that left before its call was served is never reported as leaving.
                const QDBusReply<bool> connected = bus_.interface()->isServiceRegistered(client);
                if (connected.isValid() && !connected.value()) {
                    // Put off to the event loop because this runs inside AddHolder, ahead of the
                    // call's own ShowTool: removed at once, the last holder would be gone before a
                    // window exists, and Unused would be emitted.
                    QTimer::singleShot(
                        0, this, [client] { UtilitiesServer::Instance().RemoveHolder(client); });
                }
            });
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            [](const QString& client) { UtilitiesServer::Instance().RemoveHolder(client); });
}

// Also undoes a Register that stopped halfway. The two objects are children, deleted after this
// body, so their paths go first.
AutomationHost::~AutomationHost() {
    bus_.unregisterObject(kUtilitiesPath);
    bus_.unregisterObject(kGISPath);
    bus_.unregisterService(kUtilitiesService);
    bus_.unregisterService(kGISService);
}

bool AutomationHost::Register(QString* error) {
    const auto fail = [error](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    if (!bus_.isConnected()) {
        const QString detail = bus_.lastError().message();
        return fail("there is no session bus to connect to" +
                    (detail.isEmpty() ? QString() : " (" + detail + ")"));
    }
    const auto options = QDBusConnection::ExportScriptableSlots;
    // Objects come before names: a client may call as soon as a name appears, and must find its
    // object there.
    for (const auto& [path, object] : {std::pair<const char*, QObject*>{kUtilitiesPath, utilities_},
                                       std::pair<const char*, QObject*>{kGISPath, gis_}}) {
        if (!bus_.registerObject(path, object, options)) {
            return fail(QString("the object path %1 is already in use in this process").arg(path));
        }
    }
    for (const char* name : {kUtilitiesService, kGISService}) {
        // The bus answers a name that another process owns with a refusal, not an error, so the
        // answer itself says why.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            bus_.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                              QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid()) {
            return fail(
                QString("the bus refused the name %1: %2").arg(name, reply.error().message()));
        }
        // With DontQueueService a taken name fails here instead of being granted later, when its
        // owner leaves.
        if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
            return fail(QString("the name %1 is already owned by another process (is the "
                                "utilities program already running?)")
                            .arg(name));
        }
    }
    return true;
}

}  // namespace fennick
