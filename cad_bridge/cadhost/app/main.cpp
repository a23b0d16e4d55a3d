// cadhost: the stand-in CAD host.
//
//   cadhost [--personality <p>] [--automation] [--test] [drawing.dxf]
//   cadhost --install <p> <folder>
//
// Started through a program file that --install linked, the host takes that file's
// personality. --automation starts it hidden until its automation object is made visible;
// --test (or CADHOST_TEST_INTERFACE=1 in the environment, for hosts that the bridge starts by
// their program file under a test) switches the bus test interface on.

#include <QApplication>
#include <QDBusConnection>
#include <QTextStream>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include <filesystem>

#include "HostBus.h"
#include "HostCore.h"
#include "HostWindow.h"
#include "Personality.h"
#include "platform/RegistryFile.h"

namespace {

// The result is the exit code, so main can report and leave in one statement.
int fail(const QString& message) {
    QTextStream(stderr) << "cadhost: " << message << "\n";
    return 1;
}

QString personalityList() {
    using namespace welmar::cadhost;
    QStringList keys;
    for (const Personality& p : Personalities())
        keys.append(QString::fromStdString(p.key));
    return keys.join(", ");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace welmar::cadhost;
    const std::string invokedAs = argc > 0 ? argv[0] : "cadhost";
    QApplication app(argc, argv);
    // QApplication has by now taken out the options that Qt handles itself, so the loop below does
    // not meet them as unknown ones.
    const QStringList arguments = app.arguments().mid(1);

    // Installing counts only as the first argument and ends before the session bus is needed.
    // value(0) is an empty string when there are no arguments.
    if (arguments.value(0) == "--install") {
        if (arguments.size() != 3)
            return fail("usage: cadhost --install <personality> <folder>");
        const Personality* p = FindPersonality(arguments[1].toStdString());
        if (!p)
            return fail("unknown personality " + arguments[1] + " (" + personalityList() + ")");
        try {
            // The link /proc/self/exe leads to the running program itself, even if it was started
            // through another name.
            InstallPersonality(*p, std::filesystem::absolute(arguments[2].toStdString()).string(),
                               welmar::RegistryFile::DefaultPath(),
                               zemtra::ZemtraSettings::ProgramFolder(),
                               std::filesystem::read_symlink("/proc/self/exe").string());
        } catch (const automation::Error& error) {
            return fail(QString::fromStdString(error.Description()));
        }
        return 0;
    }

    std::string personalityKey;
    bool automationStart = false;
    bool testInterface = qEnvironmentVariableIntValue("CADHOST_TEST_INTERFACE") == 1;
    QString drawing;
    for (int i = 0; i < arguments.size(); ++i) {
        // As the last argument, --personality has no value to take and ends up as an unknown
        // option. If several drawings are named, the last one counts.
        if (arguments[i] == "--personality" && i + 1 < arguments.size())
            personalityKey = arguments[++i].toStdString();
        else if (arguments[i] == "--automation")
            automationStart = true;
        else if (arguments[i] == "--test")
            testInterface = true;
        else if (!arguments[i].startsWith("--"))
            drawing = arguments[i];
        else
            return fail("unknown option " + arguments[i]);
    }
    // absolute() does not follow links, so a linked program file is looked up under its own path
    // and not under that of its target.
    const std::string programPath = std::filesystem::absolute(invokedAs).string();
    // The command line goes first, then the personality installed for this program file, then
    // lt2000.
    if (personalityKey.empty())
        personalityKey = InstalledPersonality(programPath);
    const Personality* personality =
        FindPersonality(personalityKey.empty() ? "lt2000" : personalityKey);
    if (!personality)
        return fail("unknown personality " + QString::fromStdString(personalityKey) + " (" +
                    personalityList() + ")");

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail("no session bus: " + bus.lastError().message());
    // The number is claimed before the core is built because the core takes it; 0 means that none
    // was free.
    const int number = HostBus::ClaimHostNumber(bus);
    if (number == 0)
        return fail("no free host name on the session bus");

    std::vector<std::string> supportPath;
    try {
        supportPath = ConfiguredSupportPath(
            *personality, std::filesystem::path(programPath).parent_path().string(),
            welmar::RegistryFile::DefaultPath());
    } catch (const automation::Error& error) {
        fail(QString::fromStdString(error.Description()));
    }
    HostCore core(*personality, number, supportPath);
    // This must come before the window is built, since its constructor refreshes and would show
    // it.
    if (automationStart)
        core.SetVisible(false);
    HostBus hostBus(core, bus, testInterface);
    HostWindow window(core, hostBus);
    // Registering waits until the window has set its callbacks, so that calls from the bus find
    // them in place.
    if (!hostBus.Register(number))
        return fail("cannot serve the host on the session bus");
    if (!drawing.isEmpty()) {
        // With FILEDIA at 0, _OPEN takes the path from the command line instead of asking through
        // a file dialog. Afterwards it is set to 1, whatever it was before.
        core.session().SetVariable("FILEDIA", "0");
        core.commandLine().TypeText("_OPEN\r" + drawing.toStdString() + "\r");
        core.session().SetVariable("FILEDIA", "1");
    }
    window.Refresh();
    return app.exec();
}
