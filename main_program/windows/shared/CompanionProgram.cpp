#include "windows/shared/CompanionProgram.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace orvdesk {

namespace {

// Tells when a started program ends, through a descriptor of the process that becomes readable
// then (also for a child not yet reaped), so that a program that fails at its start is not
// waited for.
class ProgramEnd {
  public:
    explicit ProgramEnd(qint64 pid) {
        if (pid <= 0)
            return;
        fd_ = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
        if (fd_ < 0) {
            // Gone before it could be watched; with no such call (an old kernel), not known.
            ended_ = errno == ESRCH;
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                         [this] { ended_ = true; });
    }
    ~ProgramEnd() {
        notifier_.reset();
        if (fd_ >= 0)
            ::close(fd_);
    }
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    bool Ended() const { return ended_; }
    // Quits `loop` once the program has ended.
    void Ends(QEventLoop& loop) {
        if (notifier_)
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, &loop,
                             &QEventLoop::quit);
    }

  private:
    int fd_ = -1;
    bool ended_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

bool StartCompanionProgram(const QString& program, qint64* pid) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(program);
    const QString chosen = QFileInfo(beside).isExecutable() ? beside : program;
    return QProcess::startDetached(chosen, {QStringLiteral("--automation")}, QString(), pid);
}

CompanionStart WaitForCompanion(const QDBusConnection& bus, const QString& service, qint64 pid,
                                std::chrono::milliseconds limit) {
    QDBusConnectionInterface* names = bus.interface();
    QEventLoop loop;
    QDBusServiceWatcher watcher(service, bus, QDBusServiceWatcher::WatchForRegistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    ProgramEnd end(pid);
    end.Ends(loop);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(limit);
    // The name may have come between the caller's first look and the watcher.
    if (!names->isServiceRegistered(service) && !end.Ended())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (names->isServiceRegistered(service))
        return CompanionStart::Answered;
    return end.Ended() ? CompanionStart::Ended : CompanionStart::NoAnswer;
}

}  // namespace orvdesk
