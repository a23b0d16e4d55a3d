#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include <automation/Error.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvdesk {

class AppClass;
class AdaptorSet;
class ApplicationObject;
class BusTree;

// Serves "Orvdesk.Application" on the session bus. `Create` on /Application gives each caller a
// new /Application/<n> with a controller of its own; the objects that its members return get
// paths below it. A client's objects go when it calls `Release` on them or its bus connection
// ends; when no client holds one and no main window of theirs is shown, the server is idle.
// A member that fails answers the D-Bus error "Orvdesk.Error.E" followed by the error number in
// eight hex digits, with the text "<source>: <description>".
class ApplicationServer : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kService = "Orvdesk.Application";
    static constexpr const char* kPath = "/Application";
    using ControllerFactory = std::function<std::unique_ptr<AppClass>()>;

    ApplicationServer(QDBusConnection bus, ControllerFactory makeController,
                      QObject* parent = nullptr);
    ~ApplicationServer() override;

    // Registers the object tree and the name; false with a message when the bus is not a local
    // session bus or refuses.
    bool Register(QString* error);
    // Whether a bus address names only this machine's sockets: automation saves files, runs
    // macros and sends mail, so it is never offered over the network.
    static bool IsLocalBusAddress(const QString& address);
    int ObjectCount() const;

  signals:
    void Idle();

  private:
    friend class BusTree;
    struct ClientObject;

    QString create(const QString& owner, std::optional<automation::Error>& failure);
    bool release(const QString& path, const QString& caller);
    void clientGone(const QString& owner);
    // Ends the objects that nothing holds any more.
    void sweep();
    void checkIdle();

    QDBusConnection bus_;
    ControllerFactory makeController_;
    std::unique_ptr<BusTree> tree_;
    QDBusServiceWatcher watcher_;
    std::vector<std::unique_ptr<ClientObject>> objects_;
    int nextNumber_ = 1;
    bool registered_ = false;
};

}  // namespace orvdesk
