#include "AutomationHost.h"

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
            [this](const QString& client) { watcher_.addWatchedService(client); });
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            [](const QString& client) { UtilitiesServer::Instance().RemoveHolder(client); });
}

AutomationHost::~AutomationHost() {
    bus_.unregisterObject(kUtilitiesPath);
    bus_.unregisterObject(kGISPath);
    bus_.unregisterService(kUtilitiesService);
    bus_.unregisterService(kGISService);
}

bool AutomationHost::Register(QString* error) {
    const auto options = QDBusConnection::ExportScriptableSlots;
    if (!bus_.isConnected() || !bus_.registerObject(kUtilitiesPath, utilities_, options) ||
        !bus_.registerObject(kGISPath, gis_, options) || !bus_.registerService(kUtilitiesService) ||
        !bus_.registerService(kGISService)) {
        if (error != nullptr) {
            *error = bus_.lastError().message();
        }
        return false;
    }
    return true;
}

}  // namespace fennick
