// What a designer waits for in the program with its analysis windows shown (item detail, level
// graph, design results): opening a branch sheet, the first click in it, one key-in until its
// row is coloured, and Run Global. Each on a single branch of 10,502 items (argument 0) and on
// the 100,000-item plant, with the first trunk's sheet (argument 1). The "Engine" benchmarks
// time the same model calls with no window following them: the windows' share is the
// difference, which should stay under 100 ms.
#include <benchmark/benchmark.h>
#include <brannoc/Brannoc.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTableView>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <kallow/PromptService.h>
#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "PlantBuilder.h"
#include "QtBenchMain.h"
#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/QtFormRegistry.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/sheets/SheetWindow.h"
#include "windows/shared/QtShellUi.h"
#include "windows/sheets/QtBranchWindows.h"

namespace {

namespace fs = std::filesystem;
constexpr int kLongBranchItems = 10'502;
constexpr long kPlantItems = 100'000;
constexpr orvdesk::orvdAppWindowEnum kAnalysis[] = {
    orvdesk::orvdAppWindowInfo, orvdesk::orvdAppWindowGraph, orvdesk::orvdAppWindowResults};

// The shown program; its project is one of the two designs, built when first asked for.
struct Desk {
    Desk() {
        folder =
            fs::temp_directory_path() / ("orvane-designer-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::setenv("ORVANE_CONFIG_DIR", (folder / "user").c_str(), 1);
        kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
        settings = std::make_unique<zemtra::ZemtraSettings>(folder / "orvane.ini");
        settings->WriteNumber(1, "Tip of the Day", 0);
        settings->WriteNumber(1, "Program Startup", 1);
        app = std::make_unique<orvdesk::AppClass>(
            orvdesk::AppClass::Services{&forms, &ui, settings.get(), nullptr});
        app->SetVisible(true);
        QApplication::processEvents();
        // The graph follows at once, so that its rebuild falls inside what is timed.
        app->Options().SetGraphInterval(0);
    }
    ~Desk() {
        app.reset();
        kallow::PromptService::Install(nullptr);
        fs::remove_all(folder);
    }

    // Argument 0: one branch of 10,502 items; 1: the plant. The design's sheet is closed.
    void design(int which) {
        if (which == built)
            return;
        sheets().CloseAllBranches();
        project = app->ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        while (project->Branches()->Count() > 0)
            project->Branches()->Remove(project->Branches()->Item(1));
        project->Devices()->Clear();
        plant::Equip(*project);
        if (which == 0) {
            branch = project->Branches()->Add();
            branch->SetName("Long");
            for (std::int16_t f = 0; f < 5; ++f)
                branch->SetBranchInput(f, plant::dB(f < 3 ? 38 : 30));
            for (int i = 0; i < kLongBranchItems / 2; ++i) {
                branch->AddItem("90.5");
                branch->AddItem("-4");
            }
        } else {
            branch = plant::Build(*project, kPlantItems).front();
        }
        project->Recalc();
        project->SetAutoCalc(true);
        for (auto index : kAnalysis)
            app->AppWindows().Item(index).SetVisible(true);
        QApplication::processEvents();
        built = which;
    }
    orvdesk::QtBranchWindows& sheets() {
        return dynamic_cast<orvdesk::QtBranchWindows&>(app->BranchWindows());
    }
    orvdesk::QtBranchWindow& open() {
        sheets().SetVisible(branch, true);
        settle();
        return *sheets().Window(branch);
    }
    void close() {
        sheets().SetVisible(branch, false);
        settle();
    }
    // The deferred work (graph, results list, painting) runs, as the event loop would run it.
    static void settle() {
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
    }
    // A row near the middle of the branch, for key-ins.
    std::int32_t middleRow() const { return std::max(1, branch->ItemCount() / 2); }

    fs::path folder;
    std::unique_ptr<zemtra::ZemtraSettings> settings;
    orvdesk::QtShellUi ui;
    orvdesk::QtFormRegistry forms;
    std::unique_ptr<orvdesk::AppClass> app;
    std::shared_ptr<brannoc::Project> project;
    std::shared_ptr<brannoc::Branch> branch;
    int built = -1;
};

// Made at the first benchmark, ended before the application object goes.
std::unique_ptr<Desk> theDesk;

Desk& desk(benchmark::State& state) {
    if (!theDesk)
        theDesk = std::make_unique<Desk>();
    theDesk->design(static_cast<int>(state.range(0)));
    state.counters["items"] = static_cast<double>(theDesk->branch->ItemCount());
    return *theDesk;
}

void BM_OpenSheet(benchmark::State& state) {
    auto& d = desk(state);
    for (auto _ : state) {
        d.open();
        state.PauseTiming();
        d.close();
        state.ResumeTiming();
    }
}

// A left click on the fifth row of a sheet just opened: the item detail and the graph follow.
void BM_FirstClickInANewSheet(benchmark::State& state) {
    auto& d = desk(state);
    for (auto _ : state) {
        state.PauseTiming();
        QTableView* view = d.open().Form()->Sheet();
        const QPoint at = view->visualRect(view->model()->index(4, 3)).center();
        state.ResumeTiming();
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &click);
        }
        Desk::settle();
        state.PauseTiming();
        if (d.sheets().Window(d.branch)->ActiveRow() != 5)
            state.SkipWithError("the click did not reach the row");
        d.close();
        state.ResumeTiming();
    }
}

// A tap keyed into the middle of the open sheet until its row shows its levels and colours.
void BM_KeyInToColouredRow(benchmark::State& state) {
    auto& d = desk(state);
    auto& window = d.open();
    const std::int32_t row = d.middleRow();
    for (auto _ : state) {
        window.InsertRow(row);
        window.GotoItem(row);
        window.CommitCell(row, orvdesk::sheetcol::Code, "-4");
        Desk::settle();
        state.PauseTiming();
        if (window.Rows().At(row).cells[orvdesk::sheetcol::Level].text.empty())
            state.SkipWithError("the row was not filled");
        d.branch->RemoveItem(row);
        Desk::settle();
        state.ResumeTiming();
    }
    d.close();
}

void BM_Engine_KeyIn(benchmark::State& state) {
    auto& d = desk(state);
    const std::int32_t row = d.middleRow();
    for (auto _ : state) {
        d.branch->AddItem("-4", nullptr, row);
        state.PauseTiming();
        d.branch->RemoveItem(row);
        state.ResumeTiming();
    }
}

// Run Global from the main window's command, with the sheet open and the analysis windows
// following.
void BM_RunGlobal(benchmark::State& state) {
    auto& d = desk(state);
    d.open();
    auto* main = dynamic_cast<orvdesk::QtMainWindow*>(d.app->MainForm());
    for (auto _ : state) {
        main->Menu(50, "Run Global");
        Desk::settle();
    }
    d.close();
}

void BM_Engine_RunGlobal(benchmark::State& state) {
    auto& d = desk(state);
    for (auto index : kAnalysis)
        d.app->AppWindows().Item(index).SetVisible(false);
    Desk::settle();
    for (auto _ : state)
        d.project->Recalc();
    for (auto index : kAnalysis)
        d.app->AppWindows().Item(index).SetVisible(true);
    Desk::settle();
}

}  // namespace

int main(int argc, char** argv) {
    // All of one design first: building the other takes longer than the measures themselves.
    for (const int which : {0, 1}) {
        const std::string design = which == 0 ? "/long_branch" : "/plant";
        for (const auto& [name, run] : {std::pair{"BM_OpenSheet", &BM_OpenSheet},
                                        {"BM_FirstClickInANewSheet", &BM_FirstClickInANewSheet},
                                        {"BM_KeyInToColouredRow", &BM_KeyInToColouredRow},
                                        {"BM_Engine_KeyIn", &BM_Engine_KeyIn},
                                        {"BM_RunGlobal", &BM_RunGlobal},
                                        {"BM_Engine_RunGlobal", &BM_Engine_RunGlobal}})
            benchmark::RegisterBenchmark((std::string(name) + design).c_str(), run)
                ->Arg(which)
                ->Unit(benchmark::kMillisecond);
    }
    return plant::RunQtBenchmarks(argc, argv, [] { theDesk.reset(); });
}
