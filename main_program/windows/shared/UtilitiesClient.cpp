/*
 * Shows the windows of a helper program over the session bus, starting it when its service name
 * has no owner. Show and ShowGIS go through reach, which returns once the service is there and
 * otherwise throws, and then send their requests through call, which waits for each reply.
 * Failures found here are thrown as automation::Error under the source name of the request.
 */
#include "windows/shared/UtilitiesClient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <automation/Error.h>

#include "windows/shared/CompanionProgram.h"

namespace orvdesk {

namespace {

[[noreturn]] void fail(const char* source, const QString& text) {
    throw automation::Error(automation::platform_error::ObjectNotSet, source,
                            "The utilities program could not be reached: " + text.toStdString());
}

}  // namespace

bool UtilitiesClient::StartUtilitiesProgram(qint64& pid) {
    return StartCompanionProgram(QStringLiteral("fennick"), &pid);
}

UtilitiesClient::UtilitiesClient(Starter starter, std::chrono::milliseconds startWait)
    : starter_(std::move(starter)), startWait_(startWait) {}

void UtilitiesClient::reach(const char* service, const char* source) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        fail(source, QStringLiteral("no session bus."));
    QDBusConnectionInterface* names = bus.interface();
    if (names->isServiceRegistered(QString::fromLatin1(service)))
        return;
    // The starter fills in the process id, by which the wait below can tell a program that has
    // ended from a slow one.
    qint64 pid = 0;
    if (!starter_ || !starter_(pid))
        fail(source, QStringLiteral("the program could not be started."));
    switch (WaitForCompanion(bus, QString::fromLatin1(service), pid, startWait_)) {
        case CompanionStart::Answered:
            return;
        case CompanionStart::Ended:
            // fail never returns, so this case does not run on into the next.
            fail(source, QStringLiteral("the program ended before it answered."));
        case CompanionStart::NoAnswer:
            break;
    }
    fail(source, QStringLiteral("the program started but did not answer."));
}

void UtilitiesClient::call(const char* service, const char* path, const char* method,
                           const QVariantList& args, const char* source) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                       QString::fromLatin1(service), QString::fromLatin1(method));
    message.setArguments(args);
    // Waits up to 10000 ms for the reply; a timeout also comes back as an error message and is
    // thrown.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        fail(source, reply.errorMessage());
}

void UtilitiesClient::Show(std::int32_t utility) {
    constexpr const char* kSource = "Orvdesk.frmDesign.ORVUtilities.Show";
    reach(kUtilitiesService, kSource);
    // Set once the service is reached but before the call, so Quit still goes out if Show itself
    // fails.
    used_ = true;
    call(kUtilitiesService, kUtilitiesPath, "Show", {QVariant::fromValue<int>(utility)}, kSource);
}

void UtilitiesClient::ShowGIS() {
    constexpr const char* kSource = "Orvdesk.frmDesign.GISTools.Show";
    reach(kGISService, kSource);
    call(kGISService, kGISPath, "Show", {}, kSource);
    // used_ stays untouched here, so Quit sends nothing on account of this service.
    call(kGISService, kGISPath, "Release", {}, kSource);
}

void UtilitiesClient::Quit() {
    if (!used_)
        return;
    // Cleared before the calls, so a Quit that throws is not repeated by the next one. There is no
    // reach here, so quitting never runs the starter.
    used_ = false;
    constexpr const char* kSource = "Orvdesk.frmDesign.ORVUtilities.Quit";
    call(kUtilitiesService, kUtilitiesPath, "Quit", {}, kSource);
    call(kUtilitiesService, kUtilitiesPath, "Release", {}, kSource);
}

}  // namespace orvdesk
