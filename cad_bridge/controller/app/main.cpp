// welmar: the CAD bridge. Started by hand it makes one CADTools object, whose controller finds
// or starts the chosen CAD program, and ends when that controller has ended.
#include <QApplication>
#include <QIcon>
#include <QDBusConnection>
#include <QStringList>
#include <QTimer>

#include <cstdio>

#include <kallow/PromptService.h>
#include <kallow/SessionEndSignals.h>
#include <kallow/SettingsProblems.h>
#include <kallow/UnaskedBoxGuard.h>

#include "DesktopPlatform.h"
#include "QtCadUi.h"
#include "WelmarApplication.h"
#include "automation/CadToolsServer.h"
#include "automation/LentProject.h"
#include "controller/CADTools.h"
#include "platform/BridgeErrors.h"
#include "symbols/qt/SymbolPictures.h"

namespace {

// Started for automation clients: serves Welmar.CADTools on the session bus and ends when no
// client holds an object and no controller runs. A start with no client in its first 30 s ends
// then too.
int serveClients(welmar::Platform& platform) {
    welmar::QtCadUi ui(platform);
    welmar::CadToolsServer server(
        QDBusConnection::sessionBus(),
        [&] {
            welmar::CadController::Services services;
            services.platform = &platform;
            services.ui = &ui;
            return std::make_unique<welmar::CADTools>(services);
        },
        welmar::LendOverBus(QDBusConnection::sessionBus()));
    QString error;
    if (!server.Register(true, &error)) {
        std::fprintf(stderr, "welmar: cannot serve Welmar.CADTools: %s\n",
                     error.toLocal8Bit().constData());
        return 1;
    }
    QObject::connect(&server, &welmar::CadToolsServer::Unused, qApp, &QApplication::quit,
                     Qt::QueuedConnection);
    QTimer::singleShot(30000, &server, &welmar::CadToolsServer::CheckUnused);
    // A signal that came while the start ran has no loop to end: none is started.
    return kallow::SessionEndSignals::Arrived() || welmar::WelmarApplication::SessionManagerSaidDie()
               ? 0
               : QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    // A log-out can come at any moment, the first one included: the signal waits for the event
    // loop instead of killing the program while it starts.
    kallow::SessionEndSignals::CatchFromNowOn();
    welmar::WelmarApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Welmar"));
    // The bridge's boxes at its start come up while the designer may be typing elsewhere.
    const kallow::UnaskedBoxGuard unaskedBoxes;
    // The toolbar's Design band picture stands for the bridge in title bars.
    QApplication::setWindowIcon(QIcon(welmar::ToolbarPixmap(231)));
    // A settings file that cannot be read or written is shown to the user, once.
    kallow::ShowSettingsProblems();
    QApplication::setQuitOnLastWindowClosed(false);
    // A log-out, a shutdown or Ctrl+C in the terminal ends every event loop (a dialog that is up
    // is left with its cancel); the controllers are then released below, which writes their
    // settings, and the CAD programs the bridge started end with it. A controller's start that
    // makes many calls to the CAD program stops at its next step.
    const kallow::SessionEndSignals sessionEnd([](int) { QCoreApplication::exit(0); });
    // So does a session manager's die, which the application object hears.
    const auto sessionEnded = [] {
        return kallow::SessionEndSignals::Arrived() ||
               welmar::WelmarApplication::SessionManagerSaidDie();
    };

    const bool automation = QApplication::arguments().contains(QStringLiteral("--automation"));
    std::unique_ptr<welmar::Platform> platform = welmar::MakeDesktopPlatform();
    if (!platform && automation) {
        std::fprintf(stderr, "welmar: this build has no way to reach a CAD program\n");
        return 1;
    }
    if (!platform) {
        kallow::PromptService::Current().Message(
            nullptr, QStringLiteral("Orvane CAD"),
            QStringLiteral("This build has no way to reach a CAD program."),
            kallow::MessageButtons::Ok, kallow::MessageIcon::Critical);
        return 1;
    }
    if (automation) {
        const int code = serveClients(*platform);  // a client's creation starts each controller
        if (sessionEnded())
            welmar::EndStartedCadPrograms(*platform);
        return code;
    }
    welmar::QtCadUi ui(*platform);
    welmar::CadController::Services services;
    services.platform = platform.get();
    services.ui = &ui;
    std::unique_ptr<welmar::CADTools> tools;
    try {
        tools = std::make_unique<welmar::CADTools>(services);
    } catch (...) {
        // A log-out while the CAD program was being started or attached cut the start short:
        // there is nobody to tell, and what was started ends with the bridge.
        if (sessionEnded()) {
            welmar::EndStartedCadPrograms(*platform);
            return 0;
        }
        const automation::Error error = welmar::CadBridge::CurrentError();
        welmar::CadBridge::LogError(error, error.Source());
        kallow::PromptService::Current().Message(
            nullptr, QStringLiteral("Orvane CAD"), QString::fromStdString(error.Description()),
            kallow::MessageButtons::Ok, kallow::MessageIcon::Critical);
        return 1;
    }
    // No client holds the object: the program ends with its controller.
    tools->OnTerminate = [] { QApplication::quit(); };
    const int code = sessionEnded() ? 0 : QApplication::exec();
    tools.reset();
    if (sessionEnded())
        welmar::EndStartedCadPrograms(*platform);
    return code;
}
