// A plant of 100,000 items must stay interactive to edit: building it from key-in codes, removing
// it as one subtree, clearing its bookmarks and moving items in a long branch all stay linear.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include <brannoc/Brannoc.h>

#include "BenchSizes.h"

namespace {

using namespace brannoc;

// A project with the few devices the key-in codes below name.
std::shared_ptr<Project> plantProject(Workspace& workspace) {
    auto project = workspace.ActiveProject();
    auto& devices = *project->Devices();
    devices.Add("DC3", orvdDeviceTypeCoupler)->SetNumberOfOutputs(3);
    devices.Add("Cable", orvdDeviceTypeCable);
    const auto tap = devices.Add("Tap4", orvdDeviceTypeTap);
    tap->SetNumberOfPorts(4);
    tap->SetAutoPick(true);
    devices.SortTaps();
    return project;
}

// `branchCount` branches of `itemsPerBranch` items; each branch's middle coupler feeds the next
// two branches on its legs 2 and 3, so the plant is one tree.
std::shared_ptr<Branch> buildPlant(Project& project, int branchCount, int itemsPerBranch) {
    auto& branches = *project.Branches();
    std::vector<std::shared_ptr<Branch>> made;
    made.reserve(static_cast<std::size_t>(branchCount));
    for (int b = 0; b < branchCount; ++b) {
        auto branch = branches.Add();
        for (int i = 1; i <= itemsPerBranch; ++i) {
            branch->AddItem(i == itemsPerBranch / 2 ? "/1.1" : (i % 2 ? "250.1" : "-4"));
        }
        made.push_back(branch);
        if (b > 0) {
            const auto& parent = made[static_cast<std::size_t>((b - 1) / 2)];
            parent->Item(itemsPerBranch / 2)->SetBranchTo(b % 2 ? 2 : 3, branch);
        }
    }
    return made.front();
}

// Building a plant touches about 400 bytes of fresh heap per item, and where the system charges
// much for each fresh page (a virtual machine) that is most of the cost. With `coldHeap` the heap
// goes back to the system before every build, so that every size pays for it, as the first plant
// a program builds does: compare sizes there for the whole cost. Otherwise a build reuses what
// the previous one freed as far as the allocator kept it, which it does for the smaller plants
// but mostly not for the largest, whose memory goes back to the system when it is destroyed.
void buildPlantFromKeyinCodes(benchmark::State& state, bool coldHeap) {
    const int branchCount = static_cast<int>(state.range(0)) / 100;
    for (auto _ : state) {
        state.PauseTiming();
        if (coldHeap) {
            malloc_trim(0);
        }
        Workspace workspace;
        const auto project = plantProject(workspace);
        state.ResumeTiming();
        benchmark::DoNotOptimize(buildPlant(*project, branchCount, 100));
    }
    state.SetComplexityN(state.range(0));
    // Linear when this stays the same from size to size.
    state.counters["ns_per_item"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuildPlantFromKeyinCodes(benchmark::State& state) {
    buildPlantFromKeyinCodes(state, false);
}
BENCHMARK(BM_BuildPlantFromKeyinCodes)
    ->Apply(orvane_bench::PlantSizes)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.2)
    ->Complexity(benchmark::oN);

void BM_BuildPlantFromKeyinCodesOnAColdHeap(benchmark::State& state) {
    buildPlantFromKeyinCodes(state, true);
}
BENCHMARK(BM_BuildPlantFromKeyinCodesOnAColdHeap)
    ->Apply(orvane_bench::PlantSizes)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_RemovePlantAsOneSubtree(benchmark::State& state) {
    const int branchCount = static_cast<int>(state.range(0)) / 100;
    for (auto _ : state) {
        state.PauseTiming();
        Workspace workspace;
        const auto project = plantProject(workspace);
        const auto root = buildPlant(*project, branchCount, 100);
        state.ResumeTiming();
        project->Branches()->Remove(root);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemovePlantAsOneSubtree)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ClearBookmarksOfEveryItem(benchmark::State& state) {
    const int branchCount = static_cast<int>(state.range(0)) / 100;
    for (auto _ : state) {
        state.PauseTiming();
        Workspace workspace;
        const auto project = plantProject(workspace);
        buildPlant(*project, branchCount, 100);
        for (const auto& item : *project->BranchItems()) {
            item->SetMark(orvdMarkUser);
        }
        state.ResumeTiming();
        project->Bookmarks()->Clear();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClearBookmarksOfEveryItem)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One edit in a very long branch costs one pass over it, not more.
void BM_MoveFirstItemToTheEndOfALongBranch(benchmark::State& state) {
    Workspace workspace;
    const auto project = plantProject(workspace);
    const auto branch = buildPlant(*project, 1, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        branch->MoveItem(1, branch->ItemCount() + 1);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MoveFirstItemToTheEndOfALongBranch)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
