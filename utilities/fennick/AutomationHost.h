#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

namespace fennick {

class GISTools;
class ORVUtilities;

// Serves the two automation classes on the session bus under "Fennick.ORVUtilities" and
// "Fennick.GISTools", and lets a client go when its bus connection ends, as if it had released
// its objects.
class AutomationHost : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kUtilitiesService = "Fennick.ORVUtilities";
    static constexpr const char* kGISService = "Fennick.GISTools";
    static constexpr const char* kUtilitiesPath = "/ORVUtilities";
    static constexpr const char* kGISPath = "/GISTools";

    explicit AutomationHost(QDBusConnection bus, QObject* parent = nullptr);
    ~AutomationHost() override;

    // Registers the objects and names; false with a message when the bus refuses.
    bool Register(QString* error);

  private:
    QDBusConnection bus_;
    ORVUtilities* utilities_;
    GISTools* gis_;
    QDBusServiceWatcher watcher_;
};

}  // namespace fennick
