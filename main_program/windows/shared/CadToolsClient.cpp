#include "windows/shared/CadToolsClient.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include <automation/Error.h>

#include "windows/shared/CompanionProgram.h"

namespace orvdesk {

namespace {

// What a failing member of an automation object raises in its caller.
constexpr std::uint32_t kAutomationError = 440;
constexpr const char* kCreateSource = "Welmar.CADTools";

[[noreturn]] void cannotCreate(const QString& why) {
    throw automation::Error(automation::platform_error::CannotCreateObject, kCreateSource,
                            "The CAD bridge could not be reached: " + why.toStdString());
}

bool bridgeGone(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    return name == QDBusError::errorString(QDBusError::ServiceUnknown) ||
           name == QDBusError::errorString(QDBusError::NoReply) ||
           name == QDBusError::errorString(QDBusError::UnknownObject) ||
           name == QDBusError::errorString(QDBusError::Disconnected) ||
           name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// Tells when a started program ends, through a descriptor of the process that becomes readable
// then (also for a child not yet reaped), so that a bridge that fails at its start is not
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

bool CadToolsClient::StartBridgeProgram(qint64& pid) {
    return StartCompanionProgram(QStringLiteral("welmar"), &pid);
}

CadToolsClient::CadToolsClient(ProjectLender* lender, Starter starter, Waits waits)
    : lender_(lender),
      starter_(std::move(starter)),
      waits_(waits),
      bus_(lender != nullptr ? lender->Bus() : QDBusConnection(QString())) {
    if (lender_ == nullptr || !bus_.isConnected())
        cannotCreate(QStringLiteral("there is no session bus to lend the project on."));
    reach();
    QDBusMessage reply;
    try {
        reply = call(QString::fromLatin1(kService), QString::fromLatin1(kServerPath),
                     kServerInterface, "Create", {}, kCreateSource);
    } catch (const automation::Error& error) {
        cannotCreate(QString::fromStdString(error.Description()));
    }
    const QVariant path = reply.arguments().value(0);
    if (path.userType() != qMetaTypeId<QDBusObjectPath>())
        cannotCreate(QStringLiteral("its Create gave no object."));
    bridge_ = reply.service();
    path_ = path.value<QDBusObjectPath>().path();
}

CadToolsClient::~CadToolsClient() = default;

QString CadToolsClient::LentPath() const {
    return lent_ ? lent_->Path() : QString();
}

void CadToolsClient::reach() {
    const QString service = QString::fromLatin1(kService);
    QDBusConnectionInterface* names = bus_.interface();
    if (names->isServiceRegistered(service))
        return;
    qint64 pid = 0;
    if (!starter_ || !starter_(pid))
        cannotCreate(QStringLiteral("the program welmar could not be started."));
    // Waited for until its name comes or it ends, however long a busy machine takes to start it.
    QEventLoop loop;
    QDBusServiceWatcher watcher(service, bus_, QDBusServiceWatcher::WatchForRegistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    ProgramEnd end(pid);
    end.Ends(loop);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(waits_.start);
    // The name may have come between the first look and the watcher.
    if (!names->isServiceRegistered(service) && !end.Ended())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (names->isServiceRegistered(service))
        return;
    if (end.Ended())
        cannotCreate(QStringLiteral("the program welmar ended before it answered."));
    cannotCreate(QStringLiteral("the program welmar started but did not answer."));
}

QDBusMessage CadToolsClient::call(const QString& service, const QString& path,
                                  const char* interface, const char* method,
                                  const QVariantList& args, const char* source) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, path, QString::fromLatin1(interface), QString::fromLatin1(method));
    message.setArguments(args);
    QDBusPendingCall pending = bus_.asyncCall(message, static_cast<int>(waits_.call.count()));
    QDBusPendingCallWatcher watcher(pending);
    if (!pending.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ErrorMessage)
        return reply;
    const std::string detail = reply.errorMessage().toStdString();
    if (bridgeGone(reply))
        throw automation::Error(kAutomationError, source,
                                "The CAD bridge no longer answers: " + detail);
    throw automation::Error(kAutomationError, source,
                            std::string("The CAD bridge refused ") + method + ": " + detail);
}

void CadToolsClient::SetProject(const std::shared_ptr<brannoc::Project>& project) {
    // The new project is served before the bridge hears of it, since it reads it at once; the
    // one it had goes only once it has the new one.
    std::unique_ptr<LentProject> lent = lender_->Lend(project, bridge_);
    call(bridge_, path_, kInterface, "SetProject",
         {QVariant::fromValue(QDBusObjectPath(lent->Path()))}, "Welmar.CADTools.SetProject");
    lent_ = std::move(lent);
}

void CadToolsClient::ShowInterface() {
    call(bridge_, path_, kInterface, "ShowInterface", {}, "Welmar.CADTools.ShowInterface");
}

}  // namespace orvdesk
