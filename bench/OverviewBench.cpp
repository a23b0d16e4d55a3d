// The network overview and the diagram over the 100,000-item plant: building the tree, what one
// key-in costs the tree on top of the model, and laying the diagram out.
#include <benchmark/benchmark.h>
#include <brannoc/Brannoc.h>

#include <QApplication>

#include <memory>

#include "PlantBuilder.h"
#include "QtBenchMain.h"
#include "windows/analysis/DiagramView.h"
#include "windows/analysis/OverviewTree.h"
#include "windows/shared/CadImageList.h"

namespace {

constexpr long kItems = 100'000;

// One plant for all benchmarks: building it takes longer than any of them.
struct Plant {
    Plant() {
        project = workspace.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        trunks = plant::Build(*project, kItems);
        images.Fill(project->CadItems().get());
    }
    static Plant& Shared() {
        static Plant plant;
        return plant;
    }
    long Items() const {
        long count = 0;
        for (const auto& branch : *project->Branches())
            count += branch->ItemCount();
        return count;
    }

    brannoc::Workspace workspace;
    std::shared_ptr<brannoc::Project> project;
    std::vector<std::shared_ptr<brannoc::Branch>> trunks;
    orvdesk::CadImageList images;
};

void BM_OverviewBuild(benchmark::State& state) {
    auto& plant = Plant::Shared();
    orvdesk::OverviewTree overview;
    overview.SetIcons(true);
    overview.SetPictures([&plant](const QString& key) { return plant.images.Picture(key); });
    overview.resize(300, 600);
    overview.show();
    for (auto _ : state) {
        overview.SetProject(plant.project);
        QApplication::processEvents();  // the first paint belongs to building
        state.PauseTiming();
        overview.SetProject(nullptr);
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(plant.Items());
    state.counters["branches"] = static_cast<double>(plant.project->Branches()->Count());
}
BENCHMARK(BM_OverviewBuild)->Unit(benchmark::kMillisecond);

// A key-in on the longest trunk, whose items feed the most branches; the tree is expanded and
// shown, so the view's update is paid too.
void BM_OverviewItemAdd(benchmark::State& state) {
    auto& plant = Plant::Shared();
    orvdesk::OverviewTree overview;
    overview.resize(300, 600);
    overview.show();
    overview.SetProject(plant.project);
    overview.expandAll();
    QApplication::processEvents();
    const auto& trunk = plant.trunks.front();
    for (auto _ : state) {
        trunk->AddItem("90.5", nullptr, 3);
        QApplication::processEvents();
        state.PauseTiming();
        trunk->RemoveItem(3);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OverviewItemAdd)->Unit(benchmark::kMillisecond);

// The same key-in without the overview: what the model itself costs.
void BM_ItemAddWithoutOverview(benchmark::State& state) {
    auto& plant = Plant::Shared();
    const auto& trunk = plant.trunks.front();
    for (auto _ : state) {
        trunk->AddItem("90.5", nullptr, 3);
        state.PauseTiming();
        trunk->RemoveItem(3);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ItemAddWithoutOverview)->Unit(benchmark::kMillisecond);

void BM_DiagramLayOut(benchmark::State& state) {
    auto& plant = Plant::Shared();
    orvdesk::DiagramView diagram;
    diagram.SetPictures([&plant](const QString& key) { return plant.images.Picture(key); });
    diagram.resize(800, 600);
    diagram.show();
    std::size_t rows = 0;
    for (auto _ : state) {
        diagram.SetProject(plant.project);
        QApplication::processEvents();
        state.PauseTiming();
        rows = diagram.Rows().size();
        diagram.SetProject(nullptr);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DiagramLayOut)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return plant::RunQtBenchmarks(argc, argv);
}
