// A branch sheet over a long branch: opening its window, paging through it, and what a key-in
// in its middle costs the sheet on top of the model's own recalculation.
#include <benchmark/benchmark.h>
#include <brannoc/Brannoc.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <filesystem>
#include <memory>
#include <string>

#include <kallow/PromptService.h>
#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "PlantBuilder.h"
#include "QtBenchMain.h"
#include "shell/AppClass.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/QtFormRegistry.h"
#include "windows/sheets/SheetWindow.h"
#include "windows/shared/QtShellUi.h"
#include "windows/sheets/QtBranchWindows.h"

namespace {

namespace fs = std::filesystem;
constexpr int kItems = 10'000;

// Swaps in one factory: the branch windows come from NewQtBranchWindows, and sheets() relies on
// the app's collection being a QtBranchWindows.
class SheetRegistry : public orvdesk::QtFormRegistry {
  public:
    std::unique_ptr<orvdesk::BranchWindows> NewBranchWindows() override {
        return orvdesk::NewQtBranchWindows();
    }
};

// A shown controller and one branch of cable and tap pairs.
struct LongBranch {
    LongBranch() {
        // The process id in the name keeps runs going on at the same time out of each other's
        // folder, which the destructor deletes whole.
        folder = fs::temp_directory_path() / ("orvane-sheet-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
        settings = std::make_unique<zemtra::ZemtraSettings>(folder / "orvane.ini");
        app = std::make_unique<orvdesk::AppClass>(
            orvdesk::AppClass::Services{&forms, &ui, settings.get(), nullptr});
        app->SetVisible(true);
        QApplication::processEvents();
        app->BranchWindows().CloseAllBranches();
        project = app->ActiveProject();
        // Automatic calculation stays off while the items are added, so the single Recalc below
        // does the work once. The key-in benchmarks turn it on around their loops and off again.
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        branch = project->Branches()->Add();
        branch->SetName("Long");
        for (std::int16_t f = 0; f < 5; ++f)
            branch->SetBranchInput(f, plant::dB(f < 3 ? 38 : 30));
        // 5,000 passes add two items each: "90.5" lands on the odd positions and "-4" on the even
        // ones, 10,000 in all.
        for (int i = 0; i < kItems / 2; ++i) {
            branch->AddItem("90.5");
            branch->AddItem("-4");
        }
        branch->Recalc();
    }
    ~LongBranch() {
        // The app goes first, while the prompt service, the settings and the folder are still
        // there. Left to member destruction, it would go only after this body had removed the
        // folder.
        app.reset();
        kallow::PromptService::Install(nullptr);
        fs::remove_all(folder);
    }
    orvdesk::QtBranchWindows& sheets() {
        // A cast to a reference throws std::bad_cast on a mismatch, so no caller has to check for
        // null.
        return dynamic_cast<orvdesk::QtBranchWindows&>(app->BranchWindows());
    }

    fs::path folder;
    std::unique_ptr<zemtra::ZemtraSettings> settings;
    orvdesk::QtShellUi ui;
    SheetRegistry forms;
    std::unique_ptr<orvdesk::AppClass> app;
    std::shared_ptr<brannoc::Project> project;
    std::shared_ptr<brannoc::Branch> branch;
};

LongBranch& plantOnce() {
    // Built on the first call and shared by the benchmarks after it. Each therefore has to leave
    // 10,000 items, the sheet hidden and automatic calculation off.
    static LongBranch plant;
    return plant;
}

void BM_OpenLongBranchWindow(benchmark::State& state) {
    auto& p = plantOnce();
    for (auto _ : state) {
        p.sheets().SetVisible(p.branch, true);
        QApplication::processEvents();  // the first paint belongs to opening
        // Hiding the sheet is not timed, and its events are drained here so that they don't fall
        // into the next opening.
        state.PauseTiming();
        p.sheets().SetVisible(p.branch, false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLongBranchWindow)->Unit(benchmark::kMillisecond);

void BM_PageDown200(benchmark::State& state) {
    auto& p = plantOnce();
    p.sheets().SetVisible(p.branch, true);
    auto* window = p.sheets().Window(p.branch);
    QTableView* view = window->Form()->Sheet();
    view->setFocus();
    for (auto _ : state) {
        // Going back to the first row is not timed; every iteration pages from the top, and its
        // time covers 200 steps.
        state.PauseTiming();
        window->GotoItem(1);
        QApplication::processEvents();
        state.ResumeTiming();
        for (int step = 0; step < 200; ++step) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(view, &press);
            // Unlike update(), repaint() paints at once, so 200 steps can't be merged into fewer
            // paints.
            view->repaint();  // each step shows its page, as the designer sees it
        }
    }
    state.counters["row"] = window->ActiveRow();
    p.sheets().SetVisible(p.branch, false);
    QApplication::processEvents();
}
BENCHMARK(BM_PageDown200)->Unit(benchmark::kMillisecond);

// The model alone: the item added at position 5,000 and the branch recalculated from there.
void BM_KeyInAtRow5000_ModelOnly(benchmark::State& state) {
    auto& p = plantOnce();
    // With no sheet open, none follows the change; the sheet benchmark below minus this one gives
    // the sheet's share.
    p.sheets().CloseAllBranches();
    p.project->SetAutoCalc(true);
    for (auto _ : state) {
        p.branch->AddItem("-4", nullptr, 5000);
        // Taking the new item out again, untimed, keeps the branch at 10,000 items however many
        // iterations run.
        state.PauseTiming();
        p.branch->RemoveItem(5000);
        state.ResumeTiming();
    }
    p.project->SetAutoCalc(false);
}
BENCHMARK(BM_KeyInAtRow5000_ModelOnly)->Unit(benchmark::kMillisecond);

// The same key-in typed into the open sheet: pending row, the model's call, the events' rows.
void BM_KeyInAtRow5000_Sheet(benchmark::State& state) {
    auto& p = plantOnce();
    p.sheets().SetVisible(p.branch, true);
    auto* window = p.sheets().Window(p.branch);
    QApplication::processEvents();
    // Switched on only once the sheet is open and its events have run, so that opening stays out
    // of the measure.
    p.project->SetAutoCalc(true);
    for (auto _ : state) {
        // The order matters: the row must exist before it can be made current and its code cell
        // committed.
        window->InsertRow(5000);
        window->GotoItem(5000);
        window->CommitCell(5000, orvdesk::sheetcol::Code, "-4");
        QApplication::processEvents();
        state.PauseTiming();
        p.branch->RemoveItem(5000);
        // Drains what the removal queued while timing is paused; otherwise the next key-in would
        // pay for it.
        QApplication::processEvents();
        state.ResumeTiming();
    }
    p.project->SetAutoCalc(false);
    p.sheets().SetVisible(p.branch, false);
    QApplication::processEvents();
}
BENCHMARK(BM_KeyInAtRow5000_Sheet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return plant::RunQtBenchmarks(argc, argv);
}
