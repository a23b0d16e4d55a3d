#include <QApplication>
#include <QDBusConnection>
#include <QTimer>

#include <cstdio>

#include <kallow/SettingsProblems.h>

#include "AutomationHost.h"
#include "windows/CalculatorLayout.h"
#include "Startup.h"
#include "ToolWindows.h"
#include "UtilitiesServer.h"
#include "engines/NumberFormat.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Fennick");
    app.setWindowIcon(fennick::CalculatorLayout::ProgramPicture());
    // A settings file that cannot be read or written is shown to the user, once.
    kallow::ShowSettingsProblems();
    app.setQuitOnLastWindowClosed(false);  // clients, not windows, decide when the process ends
    // The windows show numbers with the separators of the locale the user's environment names.
    fennick::NumberFormat::FollowLocale("");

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
    // A client that starts the program calls in at once; a start that nobody uses ends.
    QTimer::singleShot(30000, &server, &fennick::UtilitiesServer::CheckUnused);
    return app.exec();
}
