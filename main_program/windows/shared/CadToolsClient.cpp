/*
 * Reaches the CAD bridge, a separate program on the session bus, and drives one object created
 * there. The constructor makes sure the bridge's name is owned, starting the program if need be,
 * then has it create the object and keeps the address of the answering process and the object's
 * path. Later calls go to exactly that pair. Requests all pass through one function that waits for
 * the reply while the process keeps serving the bus, and failures surface as automation::Error.
 */
#include "windows/shared/CadToolsClient.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>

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

// Tells a bridge that is gone or has lost the object from one that answered with a refusal, which
// only changes the wording of the error. NoReply is also what a call that ran out of time gives,
// so a bridge that is merely too slow counts as gone.
bool bridgeGone(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    return name == QDBusError::errorString(QDBusError::ServiceUnknown) ||
           name == QDBusError::errorString(QDBusError::NoReply) ||
           name == QDBusError::errorString(QDBusError::UnknownObject) ||
           name == QDBusError::errorString(QDBusError::Disconnected) ||
           name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
}

}  // namespace

bool CadToolsClient::StartBridgeProgram(qint64& pid) {
    return StartCompanionProgram(QStringLiteral("welmar"), &pid);
}

CadToolsClient::CadToolsClient(ProjectLender* lender, Starter starter, Waits waits)
    : lender_(lender),
      starter_(std::move(starter)),
      waits_(waits),
      bus_(lender != nullptr ? lender->Bus() : QDBusConnection(QString())) {
    // Without a lender bus_ is an unconnected placeholder, so the null check has to come first but
    // nothing dereferences the lender.
    if (lender_ == nullptr || !bus_.isConnected())
        cannotCreate(QStringLiteral("there is no session bus to lend the project on."));
    reach();
    QDBusMessage reply;
    try {
        reply = call(QString::fromLatin1(kService), QString::fromLatin1(kServerPath),
                     kServerInterface, "Create", {}, kCreateSource);
    } catch (const automation::Error& error) {
        // Raised anew so that a failed Create carries the same error number as a bridge that could
        // not be started.
        cannotCreate(QString::fromStdString(error.Description()));
    }
    const QVariant path = reply.arguments().value(0);
    // An empty reply yields an invalid variant, which fails this test as well.
    if (path.userType() != qMetaTypeId<QDBusObjectPath>())
        cannotCreate(QStringLiteral("its Create gave no object."));
    bridge_ = reply.service();
    path_ = path.value<QDBusObjectPath>().path();
}

CadToolsClient::~CadToolsClient() = default;

QString CadToolsClient::LentPath() const {
    return lent_ ? lent_->Path() : QString();
}

// Returns only when the name is owned; every other outcome raises.
void CadToolsClient::reach() {
    const QString service = QString::fromLatin1(kService);
    QDBusConnectionInterface* names = bus_.interface();
    if (names->isServiceRegistered(service))
        return;
    qint64 pid = 0;
    if (!starter_ || !starter_(pid))
        cannotCreate(QStringLiteral("the program welmar could not be started."));
    switch (WaitForCompanion(bus_, service, pid, waits_.start)) {
        case CompanionStart::Answered:
            return;
        case CompanionStart::Ended:
            // Needs no break, since cannotCreate never returns.
            cannotCreate(QStringLiteral("the program welmar ended before it answered."));
        case CompanionStart::NoAnswer:
            break;
    }
    cannotCreate(QStringLiteral("the program welmar started but did not answer."));
}

// Sends the call and returns its reply, or raises under `source`. Timers and bus messages are
// still handled during the wait, so other code of this process can run before it returns.
QDBusMessage CadToolsClient::call(const QString& service, const QString& path,
                                  const char* interface, const char* method,
                                  const QVariantList& args, const char* source) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, path, QString::fromLatin1(interface), QString::fromLatin1(method));
    message.setArguments(args);
    QDBusPendingCall pending = bus_.asyncCall(message, static_cast<int>(waits_.call.count()));
    QDBusPendingCallWatcher watcher(pending);
    // A call that failed at once is already finished and needs no loop.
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

// If the call raises, the new loan ends with the local variable and lent_ still holds the earlier
// project.
void CadToolsClient::SetProject(const std::shared_ptr<brannoc::Project>& project) {
    // The new project is served before the bridge hears of it, since it reads it at once; the
    // one it had goes only once it has the new one.
    std::unique_ptr<LentProject> lent = lender_->Lend(project, bridge_);
    call(bridge_, path_, kInterface, "SetProject",
         {QVariant::fromValue(QDBusObjectPath(lent->Path()))}, "Welmar.CADTools.SetProject");
    lent_ = std::move(lent);
}

// The reply carries nothing that is used; the wait is there so that a failure reaches the caller.
void CadToolsClient::ShowInterface() {
    call(bridge_, path_, kInterface, "ShowInterface", {}, "Welmar.CADTools.ShowInterface");
}

}  // namespace orvdesk
