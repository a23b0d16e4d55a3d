// A designer's first start on a real desktop: the program opens with its first-start windows
// (diagram, network overview, item detail, design results, level graph), opens a plant of
// 250,000 and one of 100,000 items, and is timed until the main window takes input again (a
// posted event answered); then a branch of 10,502 items is opened and a first and a second
// key-in typed into its sheet. Each figure is printed beside what the engine alone needs for
// the same load or edit in the same run, and as a ratio to it.
//
// Run it on an X server, through scripts/with-xvfb.sh: the offscreen platform waits for no
// server and hides what a window costs on a desktop.
#include <brannoc/Brannoc.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <kallow/PromptService.h>
#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "PlantBuilder.h"
#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/SheetCells.h"
#include "windows/QtFormRegistry.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/shared/QtShellUi.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetWindow.h"

namespace {

namespace fs = std::filesystem;
constexpr int kLongBranchItems = 10'502;

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Until the event loop has answered an event posted now: the window takes input again.
void waitForInput(QWidget& window) {
    QEventLoop loop;
    QTimer::singleShot(0, &window, [&loop] { loop.quit(); });
    loop.exec();
}

void report(const char* what, double gui, double engine) {
    std::printf("%-44s %10.1f ms   engine %9.3f ms   ratio %8.2f   beyond engine %9.1f ms\n",
                what, gui, engine, engine > 0 ? gui / engine : 0.0, gui - engine);
    std::fflush(stdout);
}

std::string savePlant(const fs::path& folder, const char* name, long items) {
    brannoc::Workspace workspace;
    auto project = workspace.ActiveProject();
    project->SetAutoCalc(false);
    plant::Equip(*project);
    if (items > 0) {
        plant::Build(*project, items);
    } else {
        auto branch = project->Branches()->Add();
        branch->SetName("Long");
        for (std::int16_t f = 0; f < 5; ++f)
            branch->SetBranchInput(f, plant::dB(f < 3 ? 38 : 30));
        for (int i = 0; i < kLongBranchItems / 2; ++i) {
            branch->AddItem("90.5");
            branch->AddItem("-4");
        }
    }
    project->Recalc();
    const std::string file = (folder / name).string();
    project->Save(file);
    return file;
}

double engineLoad(const std::string& file) {
    brannoc::Workspace workspace;
    auto project = workspace.ActiveProject();
    QElapsedTimer timer;
    timer.start();
    project->Load(file);
    return msSince(timer);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::printf("platform %s, %ld cores\n", qPrintable(QApplication::platformName()),
                ::sysconf(_SC_NPROCESSORS_ONLN));
    const fs::path folder =
        fs::temp_directory_path() / ("orvane-first-start-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ::setenv("ORVANE_CONFIG_DIR", (folder / "user").c_str(), 1);
    kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
    // ORVANE_BENCH_SHEET_ONLY leaves the plants out, for profiling the key-ins.
    const bool sheetOnly = std::getenv("ORVANE_BENCH_SHEET_ONLY") != nullptr;
    const std::string big = sheetOnly ? "" : savePlant(folder, "plant250k.dsgn", 250'000);
    const std::string plant = sheetOnly ? "" : savePlant(folder, "plant100k.dsgn", 100'000);
    const std::string longBranch = savePlant(folder, "long.dsgn", 0);
    {
        // An empty store: the windows of a first start.
        zemtra::ZemtraSettings settings(folder / "orvane.ini");
        settings.WriteNumber(1, "Tip of the Day", 0);
        orvdesk::QtShellUi ui;
        orvdesk::QtFormRegistry forms;
        orvdesk::AppClass app(orvdesk::AppClass::Services{&forms, &ui, &settings, nullptr});
        app.SetVisible(true);
        auto* main = dynamic_cast<orvdesk::QtMainWindow*>(app.MainForm());
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        QTest::qWait(300);
        std::printf("first-start windows:");
        for (const auto& [index, name] :
             {std::pair{orvdesk::orvdAppWindowDiagram, "Diagram"},
              {orvdesk::orvdAppWindowOverview, "Network Overview"},
              {orvdesk::orvdAppWindowInfo, "Item Detail"},
              {orvdesk::orvdAppWindowResults, "Design Results"},
              {orvdesk::orvdAppWindowGraph, "Level Graph"}})
            std::printf(" %s=%s", name, app.AppWindows().Item(index).Visible() ? "shown" : "hidden");
        std::printf("\n");

        for (const auto& [file, what] : {std::pair{big, "open the 250,000-item plant"},
                                         {plant, "open the 100,000-item plant"}}) {
            if (sheetOnly)
                break;
            QElapsedTimer timer;
            timer.start();
            app.fProjectLoad(file, false);
            waitForInput(*main);
            const double gui = msSince(timer);
            const double items = app.ActiveProject()->BranchItems()->Count();
            const double engine = engineLoad(file);
            report(what, gui, engine);
            std::printf("%-44s %10.0f items; goal: under 2 x engine + 1000 ms = %.0f ms\n", "",
                        items, 2 * engine + 1000);
            QTest::qWait(200);
        }

        // The long branch: open, its sheet opened, two key-ins on row 3.
        app.fProjectLoad(longBranch, false);
        waitForInput(*main);
        QTest::qWait(200);
        auto branch = app.ActiveProject()->Branches()->Item(1);
        auto& sheets = dynamic_cast<orvdesk::QtBranchWindows&>(app.BranchWindows());
        sheets.SetVisible(branch, true);
        waitForInput(*main);
        QTest::qWait(200);
        orvdesk::QtBranchWindow* window = sheets.Window(branch);
        if (!window) {
            std::printf("the sheet did not open\n");
            return 1;
        }
        QTableView* view = window->Form()->Sheet();
        const auto keyIn = [&](int row, const char* what) {
            const QPoint at = view->visualRect(view->model()->index(row - 1, orvdesk::sheetcol::Code))
                                  .center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            waitForInput(*main);
            const std::int32_t before = branch->ItemCount();
            QElapsedTimer timer;
            timer.start();
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : view,
                             "*12");
            waitForInput(*main);
            const double typed = msSince(timer);
            QWidget* editor = QApplication::focusWidget() ? QApplication::focusWidget() : view;
            QTest::keyClick(editor, Qt::Key_Return);
            waitForInput(*main);
            const double gui = msSince(timer);
            std::printf("%-44s typing %.1f ms, Enter %.1f ms\n", "", typed, gui - typed);
            const bool inserted = branch->ItemCount() > before;
            // The same edit, on a project of its own with nothing listening.
            brannoc::Workspace workspace;
            auto project = workspace.ActiveProject();
            project->Load(longBranch);
            auto bare = project->Branches()->Item(1);
            QElapsedTimer engineTimer;
            engineTimer.start();
            if (inserted)
                bare->AddItem("*12", nullptr, row);
            else
                bare->Item(row)->SetKeyinCode("*12");
            const double engine = msSince(engineTimer);
            report(what, gui, engine);
            std::printf("%-44s %s, row %d now %s\n", "", inserted ? "inserted" : "overwritten",
                        row, branch->Item(row)->KeyinCode().c_str());
        };
        keyIn(3, "first key-in on the 10,502-row sheet");
        keyIn(3, "second key-in on the 10,502-row sheet");
        sheets.CloseAllBranches();
        QApplication::processEvents();
        app.ActiveProject()->SetDirty(false);
    }
    kallow::PromptService::Install(nullptr);
    fs::remove_all(folder);
    return 0;
}
