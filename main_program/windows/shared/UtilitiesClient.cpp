#include "windows/shared/UtilitiesClient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>

#include <automation/Error.h>

#include "windows/shared/CompanionProgram.h"

namespace orvdesk {

namespace {

[[noreturn]] void fail(const char* source, const QString& text) {
    throw automation::Error(automation::platform_error::ObjectNotSet, source,
                            "The utilities program could not be reached: " + text.toStdString());
}

}  // namespace

bool UtilitiesClient::StartUtilitiesProgram() {
    return StartCompanionProgram(QStringLiteral("fennick"));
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
    if (!starter_ || !starter_())
        fail(source, QStringLiteral("the program could not be started."));
    QElapsedTimer waited;
    waited.start();
    while (!names->isServiceRegistered(QString::fromLatin1(service))) {
        if (waited.elapsed() > startWait_.count())
            fail(source, QStringLiteral("the program started but did not answer."));
        QThread::msleep(50);
    }
}

void UtilitiesClient::call(const char* service, const char* path, const char* method,
                           const QVariantList& args, const char* source) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                       QString::fromLatin1(service), QString::fromLatin1(method));
    message.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        fail(source, reply.errorMessage());
}

void UtilitiesClient::Show(std::int32_t utility) {
    constexpr const char* kSource = "Orvdesk.frmDesign.ORVUtilities.Show";
    reach(kUtilitiesService, kSource);
    used_ = true;
    call(kUtilitiesService, kUtilitiesPath, "Show", {QVariant::fromValue<int>(utility)}, kSource);
}

void UtilitiesClient::ShowGIS() {
    constexpr const char* kSource = "Orvdesk.frmDesign.GISTools.Show";
    reach(kGISService, kSource);
    call(kGISService, kGISPath, "Show", {}, kSource);
    call(kGISService, kGISPath, "Release", {}, kSource);
}

void UtilitiesClient::Quit() {
    if (!used_)
        return;
    used_ = false;
    constexpr const char* kSource = "Orvdesk.frmDesign.ORVUtilities.Quit";
    call(kUtilitiesService, kUtilitiesPath, "Quit", {}, kSource);
    call(kUtilitiesService, kUtilitiesPath, "Release", {}, kSource);
}

}  // namespace orvdesk
