#include "DesktopPlatform.h"

#ifdef WELMAR_HAS_DBUS_PLATFORM
#include <QFile>
#include <QHash>

#include <optional>

#include <signal.h>

#include <kallow/SessionEndSignals.h>

#include "WelmarApplication.h"
#include "platform/DBusPlatform.h"
#endif

namespace welmar {

#ifdef WELMAR_HAS_DBUS_PLATFORM
namespace {

// When a process started, in clock ticks since the system booted (field 22 of its stat file); none
// once it has ended. A process number with another start time is another process.
std::optional<qulonglong> startTime(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The program's name, in brackets, may hold blanks and brackets of its own.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int kStartTime = 22 - 3;  // counted from the state, the third field
    bool number = false;
    const qulonglong ticks = fields.value(kStartTime).toULongLong(&number);
    return number ? std::optional<qulonglong>(ticks) : std::nullopt;
}

// The bus desktop that remembers the CAD programs it started itself, by program file (AutoCAD
// LT) or as an automation server (AutoCAD, IntelliCAD), from the moment each process starts.
class StartingPlatform : public DBusPlatform {
  public:
    bool SessionEnding() override {
        return kallow::SessionEndSignals::Arrived() || WelmarApplication::SessionManagerSaidDie();
    }

    void EndStarted() {
        // A program may still be starting, with no window and no name on the bus yet, when the
        // session ends: it is known by its process. Only a process that is still the one started
        // here is signalled, so a number that the system has given to another process since is
        // never hit.
        for (auto started = started_.cbegin(); started != started_.cend(); ++started)
            if (startTime(started.key()) == started.value())
                ::kill(static_cast<pid_t>(started.key()), SIGTERM);
        started_.clear();
    }

  protected:
    void ProgramStarted(std::int64_t pid) override {
        if (const auto ticks = startTime(pid))
            started_.insert(pid, *ticks);
    }

  private:
    QHash<qint64, qulonglong> started_;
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
