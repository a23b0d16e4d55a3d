#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

#include "CadToolsObject.h"

namespace welmar {

class CADTools;

// The bridge's automation server on the session bus: "/CADTools" makes CADTools objects, each
// served at "/CADTools/<n>" for the client that created it. A client's objects go when its bus
// connection ends; a controller still running then runs on until its CAD program closes, as it
// would for a client that had let go.
class CadToolsServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CADToolsServer")
  public:
    static constexpr const char* kService = "Welmar.CADTools";
    static constexpr const char* kPath = "/CADTools";

    // Makes a CADTools object with its controller; throws automation::Error when the controller
    // cannot be made.
    using MakeTools = std::function<std::unique_ptr<CADTools>()>;

    CadToolsServer(QDBusConnection bus, MakeTools make, CadToolsObject::LendProject lend = {},
                   QObject* parent = nullptr);
    ~CadToolsServer() override;

    // Registers "/CADTools" and, when `claimName`, the service name; false with the reason.
    bool Register(bool claimName, QString* error);

    // Objects held by clients, and controllers still running without a holder.
    int HeldCount() const;
    int RunningCount() const;
    CADTools* Tools(const QDBusObjectPath& path) const;

  public slots:
    Q_SCRIPTABLE QDBusObjectPath Create();
    // Raises Unused when no object is held and no controller runs.
    void CheckUnused();

  signals:
    void Unused();

  private:
    struct Entry {
        QString client;  // empty once its client has gone
        std::unique_ptr<CADTools> tools;
        CadToolsObject* object = nullptr;
    };

    void clientGone(const QString& client);
    void controllerEnded(int number);
    void release(int number);
    QString pathOf(int number) const;

    QDBusConnection bus_;
    MakeTools make_;
    CadToolsObject::LendProject lend_;
    QDBusServiceWatcher watcher_;
    std::map<int, Entry> entries_;
    int nextNumber_ = 1;
    bool registeredName_ = false;
};

}  // namespace welmar
