// Run Global on the 100,000-item plant, with the item detail, design results and level graph
// shown and without them: what following the calculation costs the analysis windows.
#include <benchmark/benchmark.h>
#include <brannoc/Brannoc.h>
#include <unistd.h>

#include <ctime>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <kallow/PromptService.h>
#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "PlantBuilder.h"
#include "QtBenchMain.h"
#include "presenters/ResultRows.h"
#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "windows/QtFormRegistry.h"
#include "windows/analysis/DesignResultsWindow.h"
#include "windows/analysis/LevelGraphWindow.h"
#include "windows/shared/QtShellUi.h"

namespace {

namespace fs = std::filesystem;
constexpr long kItems = 100'000;
constexpr orvdesk::orvdAppWindowEnum kAnalysis[] = {
    orvdesk::orvdAppWindowInfo, orvdesk::orvdAppWindowGraph, orvdesk::orvdAppWindowResults};

// The shown program over the plant, with the first trunk's sheet open on its first item.
struct Plant {
    Plant() {
        folder =
            fs::temp_directory_path() / ("orvane-analysis-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::setenv("ORVANE_CONFIG_DIR", (folder / "user").c_str(), 1);
        kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
        settings = std::make_unique<zemtra::ZemtraSettings>(folder / "orvane.ini");
        settings->WriteNumber(1, "Tip of the Day", 0);
        app = std::make_unique<orvdesk::AppClass>(
            orvdesk::AppClass::Services{&forms, &ui, settings.get(), nullptr});
        app->SetVisible(true);
        QApplication::processEvents();
        app->BranchWindows().CloseAllBranches();
        project = app->ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        trunks = plant::Build(*project, kItems);
        project->Recalc();
        app->BranchWindows().SetVisible(trunks.front(), true);
        app->RefreshItem(trunks.front(), 1);
        QApplication::processEvents();
    }
    ~Plant() {
        app.reset();
        kallow::PromptService::Install(nullptr);
        fs::remove_all(folder);
    }
    void showAnalysis(bool shown) {
        for (auto index : kAnalysis)
            app->AppWindows().Item(index).SetVisible(shown);
        QApplication::processEvents();
    }

    fs::path folder;
    std::unique_ptr<zemtra::ZemtraSettings> settings;
    orvdesk::QtShellUi ui;
    orvdesk::QtFormRegistry forms;
    std::unique_ptr<orvdesk::AppClass> app;
    std::shared_ptr<brannoc::Project> project;
    std::vector<std::shared_ptr<brannoc::Branch>> trunks;
};

Plant& plantOnce() {
    static Plant plant;
    return plant;
}

void runGlobal(benchmark::State& state, bool shown, int graphInterval = 0) {
    auto& p = plantOnce();
    p.app->Options().SetGraphInterval(graphInterval);
    p.showAnalysis(shown);
    for (auto _ : state) {
        p.project->Recalc();
        // The results' merged refill and the graph's rebuild run here.
        QApplication::processEvents();
    }
    state.counters["items"] = static_cast<double>(kItems);
    state.counters["findings"] = static_cast<double>(p.project->Results()->Count());
    if (shown) {
        auto* results = dynamic_cast<orvdesk::DesignResultsWindow*>(p.app->MainForm()->ResultsForm());
        auto* graph = dynamic_cast<orvdesk::LevelGraphWindow*>(p.app->MainForm()->GraphForm());
        state.counters["refills"] = results ? results->Refills() : -1;
        state.counters["rebuilds"] = graph ? graph->Rebuilds() : -1;
        state.counters["redraws"] = graph ? graph->Redraws() : -1;
    }
}

void BM_RunGlobal_WithoutAnalysisWindows(benchmark::State& state) {
    runGlobal(state, false);
}
BENCHMARK(BM_RunGlobal_WithoutAnalysisWindows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_RunGlobal_WithAnalysisWindows(benchmark::State& state) {
    runGlobal(state, true);
}
BENCHMARK(BM_RunGlobal_WithAnalysisWindows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

double cpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void runGlobalOnce(Plant& p) {
    p.project->Recalc();
    QApplication::processEvents();
}

// The open trunk's input moved up or down 15 dB at every frequency, so the next calculation
// changes its levels and its findings.
void moveTrunkInput(Plant& p, bool up) {
    const auto& trunk = *p.trunks.front();
    for (std::int16_t f = 0; f < p.project->Frequencies()->Count(); ++f)
        p.trunks.front()->SetBranchInput(f, trunk.BranchInput(f) + plant::dB(up ? 15 : -15));
}

// Both in one run, a few calculations without the windows and then a few with them in each
// iteration, timed in CPU time: whatever else the machine is doing falls on both alike, which
// two benchmarks run one after the other on a shared machine cannot promise. "ratio" is the
// cost with the windows over the cost without (at most 1.2 is the goal); "load" the machine's
// one-minute load average when the run ended. With the argument 1 the open trunk's input moves
// before every calculation, so each one changes the graph's levels and the findings: the list
// is read again and reset and the chart drawn again every time ("changed" counts the
// calculations whose findings differed from the last one's).
void BM_RunGlobal_AnalysisWindowsRatio(benchmark::State& state) {
    auto& p = plantOnce();
    const bool changing = state.range(0) != 0;
    p.app->Options().SetGraphInterval(0);
    constexpr int kRuns = 4;
    double without = 0;
    double with = 0;
    long runs = 0;
    long changed = 0;
    bool up = true;
    auto findings = orvdesk::ResultRows::Gather(*p.project);
    for (auto _ : state) {
        for (const bool shown : {false, true}) {
            p.showAnalysis(shown);
            // The first calculation after showing the windows fills them: not what is measured.
            runGlobalOnce(p);
            double spent = 0;
            for (int r = 0; r < kRuns; ++r) {
                if (changing) {
                    state.PauseTiming();
                    moveTrunkInput(p, up);
                    up = !up;
                    state.ResumeTiming();
                }
                const double start = cpuMilliseconds();
                runGlobalOnce(p);
                spent += cpuMilliseconds() - start;
                if (shown) {
                    state.PauseTiming();
                    const auto first = orvdesk::ResultRows::FirstDifference(*p.project, findings);
                    if (first != findings.size() ||
                        findings.size() !=
                            static_cast<std::size_t>(p.project->Results()->Count())) {
                        ++changed;
                        orvdesk::ResultRows::Regather(*p.project, findings, first);
                    }
                    state.ResumeTiming();
                }
            }
            (shown ? with : without) += spent;
        }
        runs += kRuns;
    }
    if (runs > 0) {
        state.counters["without_ms"] = without / static_cast<double>(runs);
        state.counters["with_ms"] = with / static_cast<double>(runs);
        state.counters["ratio"] = without > 0 ? with / without : 0;
        state.counters["changed"] = static_cast<double>(changed) / static_cast<double>(runs);
    }
    double load[1] = {0};
    if (::getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}
BENCHMARK(BM_RunGlobal_AnalysisWindowsRatio)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// As the designer has it: the graph waits for the preference's second after the calculation, so
// only the results' refill follows Run Global at once.
void BM_RunGlobal_WithAnalysisWindows_GraphLater(benchmark::State& state) {
    runGlobal(state, true, 1000);
}
BENCHMARK(BM_RunGlobal_WithAnalysisWindows_GraphLater)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The parts: the results' rows of the plant's findings, and one rebuild of the graph.
void BM_ResultRowsFill(benchmark::State& state) {
    auto& p = plantOnce();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            orvdesk::ResultRows::Fill(*p.project, p.app->NumberFormat(), nullptr));
}
BENCHMARK(BM_ResultRowsFill)->Unit(benchmark::kMillisecond);

// What a refill of the shown list does: the rows without their texts.
void BM_ResultRowsCollect(benchmark::State& state) {
    auto& p = plantOnce();
    for (auto _ : state)
        benchmark::DoNotOptimize(orvdesk::ResultRows::Collect(*p.project));
}
BENCHMARK(BM_ResultRowsCollect)->Unit(benchmark::kMillisecond);

// What a refill of the shown list does after a calculation that found what the last one did:
// one pass comparing the findings with those it holds.
void BM_ResultFindingsCompare(benchmark::State& state) {
    auto& p = plantOnce();
    const auto findings = orvdesk::ResultRows::Gather(*p.project);
    for (auto _ : state)
        benchmark::DoNotOptimize(orvdesk::ResultRows::FirstDifference(*p.project, findings));
}
BENCHMARK(BM_ResultFindingsCompare)->Unit(benchmark::kMillisecond);

// What the list does after a calculation that changed its findings: read them all again.
void BM_ResultFindingsRegather(benchmark::State& state) {
    auto& p = plantOnce();
    auto findings = orvdesk::ResultRows::Gather(*p.project);
    for (auto _ : state) {
        orvdesk::ResultRows::Regather(*p.project, findings);
        benchmark::DoNotOptimize(findings.data());
    }
}
BENCHMARK(BM_ResultFindingsRegather)->Unit(benchmark::kMillisecond);

// A rebuild after a calculation that left the branch's levels as they were.
void BM_GraphRebuild(benchmark::State& state) {
    auto& p = plantOnce();
    p.showAnalysis(true);
    auto* graph = dynamic_cast<orvdesk::LevelGraphWindow*>(p.app->MainForm()->GraphForm());
    for (auto _ : state) {
        graph->RegenGraph();
        QApplication::processEvents();
    }
    state.counters["points"] = graph->PointCount();
}
BENCHMARK(BM_GraphRebuild)->Unit(benchmark::kMillisecond);

// The chart drawn again with its points and laid out and painted, as after levels that changed.
void BM_GraphRedraw(benchmark::State& state) {
    auto& p = plantOnce();
    p.showAnalysis(true);
    auto* graph = dynamic_cast<orvdesk::LevelGraphWindow*>(p.app->MainForm()->GraphForm());
    for (auto _ : state) {
        graph->SetChartType(graph->ChartType());
        QApplication::processEvents();
    }
    state.counters["points"] = graph->PointCount();
}
BENCHMARK(BM_GraphRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return plant::RunQtBenchmarks(argc, argv);
}
