// orvdesk [--automation] [file]: the main design program.
#include <QDBusConnection>
#include <QSessionManager>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <kallow/LostDisplay.h>
#include <kallow/SessionEndSignals.h>
#include <kallow/SettingsProblems.h>
#include <zemtra/ZemtraSettings.h>

#include "automation/ApplicationServer.h"
#include "macros/JsMacroEngine.h"
#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/SecretStore.h"
#include "shell/Startup.h"
#include "shell/UnhandledFaults.h"
#include "windows/QtFormRegistry.h"
#include "windows/frame/OrvdeskApplication.h"
#include "windows/frame/SessionEnd.h"
#include "windows/frame/SplashWindow.h"
#include "windows/shared/QtOutsideTools.h"
#include "windows/shared/QtShellUi.h"

namespace {

orvdesk::StartInfo startInfo(const QStringList& arguments) {
    orvdesk::StartInfo start;
    QStringList rest;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--automation"))
            start.automation = true;
        else
            rest << arguments[i];
    }
    start.commandLine = rest.join(QLatin1Char(' ')).toStdString();
    return start;
}

}  // namespace

int main(int argc, char** argv) {
    // A log-out can come at any moment, the first one included: the signal waits for the event
    // loop instead of killing the program while it starts.
    kallow::SessionEndSignals::CatchFromNowOn();
    orvdesk::OrvdeskApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Orvane"));
    app.setApplicationVersion(QStringLiteral(ORVDESK_VERSION));
    // A settings file that cannot be read or written is shown to the user, once.
    kallow::ShowSettingsProblems();

    const orvdesk::StartInfo start = startInfo(app.arguments());
    orvdesk::SetProcessStart(start);
    // From the start, not only once a controller reads the preferences: a client's workspace of
    // its own has none, and its refusals write their numbers as the user's boxes do.
    orvdesk::MainProgram::DecimalSeparator = orvdesk::MainProgram::UserDecimalSeparator();

    // A log-out, a shutdown or Ctrl+C ends the program as Exit does, at any moment from here on,
    // but asks nothing: nobody is there to answer. A box or dialog that is up is left with its
    // cancel, and the changed designs go to recovery copies that the next start offers back.
    // One that comes during the start ends the program once the start has returned.
    orvdesk::AppClass* controller = nullptr;
    orvdesk::ApplicationServer* served = nullptr;
    orvdesk::SessionEnd sessionEnd(
        [&] {
            if (served)
                served->EndSession();
            else if (controller)
                controller->EndSession();
        },
        [&app] { return app.HandledStraightFromTheProgramsLoop(); });
    const kallow::SessionEndSignals endSignals([&sessionEnd](int) { sessionEnd.Request(); });
    // A session manager's log-out first asks for the data to be kept, then tells the program to
    // die. When it allows questions, Exit's close question is asked while it waits: Yes saves,
    // and Cancel, or a save that did not happen, cancels the log-out. What is still changed then
    // goes to its recovery copy, at once when it allows no questions. A session that goes on
    // leaves the program as it was, and its ordinary end removes the copy. The die itself,
    // whatever came before it (questions answered, one still up that the manager no longer waits
    // on, no request at all), ends the program as a log-out's signal does, asking nothing.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&](QSessionManager& manager) {
                         if (!controller)
                             return;
                         if (manager.allowsInteraction()) {
                             // The cancel goes with the end of the interaction.
                             if (!controller->QueryLogOut()) {
                                 manager.cancel();
                                 return;
                             }
                             manager.release();
                         }
                         controller->SaveRecoveryCopy();
                     });
    app.EndSessionOnDie([&sessionEnd] { sessionEnd.Request(); });
    // What ends the run once the program's loop runs, as it ends after the loop has returned.
    std::function<void()> endRun;
    // The display can go before any signal comes (a session whose end closes the X server first,
    // a server that crashes), and the process then ends at once: the run is ended there as a
    // log-out ends it, the work kept and the settings written, none of it on the screen. During
    // the start nothing has been changed yet.
    const kallow::LostDisplay lostDisplay([&] {
        if (const auto finish = std::exchange(endRun, nullptr)) {
            sessionEnd.Request();
            finish();
        }
    });

    zemtra::ZemtraSettings settings;
    orvdesk::QtShellUi ui;
    orvdesk::QtFormRegistry forms;
    // The server that lends the controllers' projects to the CAD bridge, once there is one.
    orvdesk::ProjectLender* lender = nullptr;
    // Outlives the controller, which borrows it.
    const std::unique_ptr<orvdesk::OutsideTools> tools =
        orvdesk::NewQtOutsideTools({[&lender] { return lender; }});

    orvdesk::Startup::Steps steps;
    steps.settings = &settings;
    steps.ui = &ui;
    steps.start = start;
    steps.dcomBuiltIn = [] { return QDBusConnection::sessionBus().isConnected(); };
    steps.showSplash = [] { orvdesk::SplashWindow::ShowSplash(); };
    steps.unloadSplash = [] { orvdesk::SplashWindow::UnloadSplash(); };
    steps.makeController = [&] {
        auto made = std::make_unique<orvdesk::AppClass>(
            orvdesk::AppClass::Services{&forms, &ui, &settings, orvdesk::SecretStore::Open(),
                                        tools.get(), orvdesk::NewJsMacroEngine});
        controller = made.get();
        return made;
    };

    auto result = orvdesk::Startup(std::move(steps)).Run();
    switch (result.outcome) {
        case orvdesk::Startup::Outcome::Shown:
            break;
        case orvdesk::Startup::Outcome::Automation: {
            // Every client that creates an Application gets a controller of its own; the program
            // ends when the last client lets go and no main window of theirs is shown.
            app.setQuitOnLastWindowClosed(false);
            std::optional<orvdesk::ApplicationServer> server;
            server.emplace(QDBusConnection::sessionBus(), [&] {
                return std::make_unique<orvdesk::AppClass>(orvdesk::AppClass::Services{
                    &forms, &ui, &settings, orvdesk::SecretStore::Open(), tools.get(),
                    orvdesk::NewJsMacroEngine});
            });
            QString why;
            if (!server->Register(&why)) {
                std::fprintf(stderr, "orvdesk: cannot serve automation: %s\n", qPrintable(why));
                return 1;
            }
            lender = &*server;
            served = &*server;
            QObject::connect(&*server, &orvdesk::ApplicationServer::Idle, &app,
                             &QCoreApplication::quit);
            orvdesk::UnhandledFaults::InstallExceptionFilter();
            sessionEnd.Started();
            endRun = [&] {
                sessionEnd.Finish();
                // The clients' controllers end here, each writing its settings, and not only as
                // `main` returns: a lost display ends the process from inside the loop, and
                // `main` never returns then.
                lender = nullptr;
                served = nullptr;
                server.reset();
                orvdesk::UnhandledFaults::RemoveExceptionFilter();
            };
            const int status = sessionEnd.Requested() ? 0 : app.exec();
            std::exchange(endRun, nullptr)();
            return status;
        }
        case orvdesk::Startup::Outcome::Updating:
            return 0;
        case orvdesk::Startup::Outcome::Fatal:
            return 1;
    }

    // The project is lent on the session bus under this process's unique name only: this run
    // serves no automation. Without a bus the CAD command says why it cannot lend.
    orvdesk::ApplicationServer lending(QDBusConnection::sessionBus(), {});
    lending.RegisterForLending(nullptr);
    lender = &lending;

    // Faults of the whole session are logged, also while no controller has counted itself in.
    orvdesk::UnhandledFaults::InstallExceptionFilter();
    app.SetController(result.controller.get());
    ui.SetOwner(dynamic_cast<QWidget*>(result.controller->MainForm()));
    sessionEnd.Started();
    endRun = [&] {
        sessionEnd.Finish();
        // The main window deletes itself late; let it go before the controller does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetController(nullptr);
        controller = nullptr;
        result.controller.reset();
        orvdesk::UnhandledFaults::RemoveExceptionFilter();
    };
    // The designer's program ends with its main window, wherever the window's end comes. The
    // toolkit's own end at the last window's close is there only once its loop runs, and is
    // called off by any window shown meanwhile (a box that keys typed on behind File > Exit
    // bring up as the window goes, which the window's going closes at once): keys typed during
    // the start and handed on after a question of it (the recovery offer) may close the window
    // before the loop runs, or just as it does.
    auto* mainWindow = dynamic_cast<QWidget*>(result.controller->MainForm());
    if (mainWindow != nullptr)
        QObject::connect(
            mainWindow, &QObject::destroyed, &app, [] { QCoreApplication::quit(); },
            Qt::QueuedConnection);
    const bool closedDuringStart = mainWindow == nullptr;
    const int status = sessionEnd.Requested() || closedDuringStart ? 0 : app.exec();
    std::exchange(endRun, nullptr)();
    return status;
}
