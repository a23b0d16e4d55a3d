// Opening a project lent by the main program in the CAD bridge's project view: the main program
// (`orvdesk --automation`, started here) holds the plant; the view reads it across the session
// bus. Run under `dbus-run-session`. Real time: most of the work is the lender's.
#include <benchmark/benchmark.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "QtBenchMain.h"
#include "automation/LentProject.h"
#include "toolbar/ProjectView.h"

namespace {

constexpr const char* kService = "Orvdesk.Application";

// Sends one blocking call to the lender and returns the first value of its reply. An error reply
// or a timeout ends the whole process, so callers get no failure to handle. The limit is 600,000
// ms, ten minutes, because loading a large plant happens inside one such call.
QVariant call(const QString& object, const QString& interface, const QString& member,
              const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, object, interface, member);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 600'000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(member), qPrintable(reply.errorMessage()));
        std::exit(1);
    }
    // A reply without values, as from a method that returns nothing, gives an invalid QVariant
    // here instead of reading past the list.
    const QVariant value = reply.arguments().value(0);
    // Properties.Get wraps its result in a D-Bus variant; unwrapping it here lets path() read
    // property values and plain method results alike.
    return value.userType() == qMetaTypeId<QDBusVariant>() ? value.value<QDBusVariant>().variant()
                                                           : value;
}

QString path(const QVariant& value) {
    return value.value<QDBusObjectPath>().path();
}

// One lender for all sizes: the main program holding the plant of the size last asked for.
struct Lender {
    // Declared before the process so that it is destroyed after it: the lender's settings, log and
    // plant files lie in this folder.
    QTemporaryDir folder;
    QProcess program;
    QString application;
    QString project;
    QString name;
    long loaded = 0;

    Lender() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ORVANE_CONFIG_DIR", folder.path());
        environment.insert("ORVANE_LOG_FILE", folder.filePath("log"));
        environment.insert("XDG_DATA_HOME", folder.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(ORVDESK_PROGRAM, {"--automation"});
        auto* names = QDBusConnection::sessionBus().interface();
        // QProcess::start returns before the program is ready, so the calls below must wait until
        // the name is on the bus. qWaitFor keeps the event loop running meanwhile.
        if (!QTest::qWaitFor([names] { return names->isServiceRegistered(kService).value(); },
                             30'000)) {
            std::fprintf(stderr, "the main program did not come up on the bus\n");
            std::exit(1);
        }
        // The unique connection name of the process that owns the service; LentProject is given
        // this one, while call() uses the well-known name.
        name = names->serviceOwner(kService).value();
        application = path(call("/Application", "Orvdesk.Application", "Create"));
        // Two property reads, one inside the other: the application gives the path of its
        // workspace, and the workspace that of its active project.
        project =
            path(call(path(call(application, "org.freedesktop.DBus.Properties", "Get",
                                {QString(), "Workspace"})),
                      "org.freedesktop.DBus.Properties", "Get", {QString(), "ActiveProject"}));
    }
    ~Lender() {
        // Must come before the wait, while the program still answers. If it has not ended after 30
        // s, the QProcess destructor kills it.
        call(application, "Orvdesk.Application", "Release");
        program.waitForFinished(30'000);
    }

    void Load(long items) {
        // The library may enter a benchmark function several times for one size while it settles
        // the iteration count; only the first entry builds and loads the plant.
        if (loaded == items)
            return;
        const QString file = folder.filePath(QString("plant-%1.dsgn").arg(items));
        {
            // The inner block frees this process's own copy of the plant before the lender reads
            // the file.
            brannoc::Workspace maker;
            auto model = maker.ActiveProject();
            model->SetAutoCalc(false);
            plant::Equip(*model);
            plant::Build(*model, items);
            model->Save(file.toStdString());
        }
        call(project, "Brannoc.Project", "Load", {file, false});
        // Reached only when the load succeeded, since call() exits otherwise.
        loaded = items;
    }
};

Lender* lender = nullptr;

// Started at the first benchmark, once the application object stands.
Lender& TheLender() {
    if (lender == nullptr) {
        if (!QDBusConnection::sessionBus().isConnected()) {
            std::fprintf(stderr, "no session bus: run this under dbus-run-session\n");
            std::exit(1);
        }
        lender = new Lender;
    }
    return *lender;
}

// From nothing to the view showing the root branches of the lent plant.
void BM_OpenLentProject(benchmark::State& state) {
    TheLender().Load(state.range(0));
    int roots = 0;
    for (auto _ : state) {
        // A new LentProject and a new view in each round, so no round profits from what an earlier
        // one read. Destroying both falls within the measured time.
        auto lent = std::make_shared<welmar::LentProject>(QDBusConnection::sessionBus(),
                                                          lender->name, lender->project);
        welmar::ProjectView view;
        view.SetProject(lent);
        roots = view.topLevelItemCount();
        benchmark::DoNotOptimize(roots);
    }
    state.counters["roots"] = roots;
}
BENCHMARK(BM_OpenLentProject)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Opening one root branch of the open view: its items with their symbols.
void BM_ExpandLentBranch(benchmark::State& state) {
    TheLender().Load(state.range(0));
    auto lent = std::make_shared<welmar::LentProject>(QDBusConnection::sessionBus(), lender->name,
                                                      lender->project);
    welmar::ProjectView view;
    view.SetProject(lent);
    int items = 0;
    for (auto _ : state) {
        // Collapsing is timed along with expanding; only setting the project again is left out.
        // The item is looked up anew after SetProject, not held across it.
        view.topLevelItem(0)->setExpanded(false);
        state.PauseTiming();
        view.SetProject(lent);
        state.ResumeTiming();
        view.topLevelItem(0)->setExpanded(true);
        items = view.topLevelItem(0)->childCount();
    }
    state.counters["items"] = items;
}
BENCHMARK(BM_ExpandLentBranch)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return plant::RunQtBenchmarks(argc, argv, [] {
        // Lender's destructor makes a bus call and waits for a process, so it is run from this
        // callback and not left to program exit. If no benchmark asked for a lender, the pointer
        // is null and delete does nothing.
        delete lender;
        lender = nullptr;
    });
}
