#include <QApplication>
#include <QDBusConnection>
#include <QTimer>

#include <cstdio>

#include <kallow/LostDisplay.h>
#include <kallow/SessionEndSignals.h>
#include <kallow/SettingsProblems.h>

#include "AutomationHost.h"
#include "windows/CalculatorLayout.h"
#include "Startup.h"
#include "ToolWindows.h"
#include "UtilitiesServer.h"
#include "engines/NumberFormat.h"

int main(int argc, char** argv) {
    // A log-out can come at any moment, the first one included: the signal waits for the event
    // loop instead of killing the program while it starts.
    kallow::SessionEndSignals::CatchFromNowOn();
    QApplication app(argc, argv);
    app.setApplicationName("Fennick");
    app.setWindowIcon(fennick::CalculatorLayout::ProgramPicture());
    // A settings file that cannot be read or written is shown to the user, once.
    kallow::ShowSettingsProblems();
    app.setQuitOnLastWindowClosed(false);  // clients, not windows, decide when the process ends
    // The windows show numbers with the separators of the locale the user's environment names.
    fennick::NumberFormat::FollowLocale("");
    // A log-out, a shutdown or Ctrl+C in the terminal ends every event loop, so a box or dialog
    // that is up is left with its cancel and no question is asked after; the tool windows then
    // close below, as their Exit closes them.
    const kallow::SessionEndSignals sessionEnd([](int) { QCoreApplication::exit(0); });

    if (!fennick::Startup(app.arguments())) {
        return 0;
    }

    fennick::AutomationHost host(QDBusConnection::sessionBus());
    QString error;
    if (!host.Register(&error)) {
        std::fprintf(stderr, "Fennick: cannot serve on the session bus: %s\n",
                     error.toLocal8Bit().constData());
        return 1;
    }
    auto& server = fennick::UtilitiesServer::Instance();
    fennick::RegisterToolWindows(server);
    QObject::connect(&server, &fennick::UtilitiesServer::Unused, &app, &QApplication::quit);
    // The X server can go before any log-out signal comes (a session that closes the display
    // first, a server that crashes), and the process then ends at once, a box's loop and the
    // command under it still on the stack: the tool windows write there what they would write
    // closing at a log-out, their settings and the street list.
    const kallow::LostDisplay lostDisplay([&server] { fennick::StoreToolWindowsWork(server); });
    // A client that starts the program calls in at once; a start that nobody uses ends.
    QTimer::singleShot(30000, &server, &fennick::UtilitiesServer::CheckUnused);
    // A signal that came while the program started has no loop to end: none is started.
    const int status = kallow::SessionEndSignals::Arrived() ? 0 : app.exec();
    fennick::CloseToolWindows(server);
    return status;
}
