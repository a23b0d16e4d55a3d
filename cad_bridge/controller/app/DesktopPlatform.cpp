#include "DesktopPlatform.h"

#ifdef WELMAR_HAS_DBUS_PLATFORM
#include <QDBusConnectionInterface>
#include <QSet>

#include <signal.h>

#include <kallow/SessionEndSignals.h>

#include "platform/DBusPlatform.h"
#endif

namespace welmar {

#ifdef WELMAR_HAS_DBUS_PLATFORM
namespace {

// Each CAD host owns one such name on the bus while it runs.
constexpr const char* kHostPrefix = "Welmar.CadHost.h";

// The bus desktop that remembers the processes of the CAD hosts it started itself, by program
// file (AutoCAD LT) or as an automation server (AutoCAD, IntelliCAD).
class StartingPlatform : public DBusPlatform {
  public:
    std::int64_t StartProgram(std::string_view path) override {
        const std::int64_t pid = DBusPlatform::StartProgram(path);
        if (pid != 0)
            started_.insert(pid);
        return pid;
    }

    std::shared_ptr<AutomationObject> CreateObject(std::string_view progId) override {
        // The server is on the bus when its object comes back: the host that was not there
        // before is the one started here.
        const QSet<qint64> before = hostProcesses();
        auto object = DBusPlatform::CreateObject(progId);
        for (const qint64 pid : hostProcesses())
            if (!before.contains(pid))
                started_.insert(pid);
        return object;
    }

    bool SessionEnding() override { return kallow::SessionEndSignals::Arrived(); }

    void EndStarted() {
        // Only a process that still owns a host name is signalled, so a number that the system
        // has given to another process since is never one of ours.
        for (const qint64 pid : hostProcesses())
            if (started_.contains(pid))
                ::kill(static_cast<pid_t>(pid), SIGTERM);
        started_.clear();
    }

  private:
    QSet<qint64> hostProcesses() {
        QSet<qint64> processes;
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        for (const QString& name : bus->registeredServiceNames().value()) {
            if (!name.startsWith(kHostPrefix))
                continue;
            const auto pid = bus->servicePid(name);
            if (pid.isValid() && pid.value() != 0)
                processes.insert(pid.value());
        }
        return processes;
    }

    QSet<qint64> started_;
};

}  // namespace
#endif

std::unique_ptr<Platform> MakeDesktopPlatform() {
#ifdef WELMAR_HAS_DBUS_PLATFORM
    return std::make_unique<StartingPlatform>();
#else
    return nullptr;
#endif
}

void EndStartedCadPrograms([[maybe_unused]] Platform& platform) {
#ifdef WELMAR_HAS_DBUS_PLATFORM
    if (auto* desktop = dynamic_cast<StartingPlatform*>(&platform))
        desktop->EndStarted();
#endif
}

}  // namespace welmar
