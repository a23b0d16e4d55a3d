// The level calculation of a whole plant of 100,000 items must stay interactive, and so must the
// recalculation that one edit in the middle of the plant starts.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>

#include "PlantBuilder.h"

namespace {

using namespace brannoc;

// Heap bytes in use, as the allocator counts them: unlike the resident size, this does not hide
// memory that an earlier run freed and this one reuses.
std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

long itemCount(const Project& project) {
    return project.BranchItems()->Count();
}

void BM_ProjectRecalcWithAutoTap(benchmark::State& state) {
    Workspace workspace;
    const auto project = workspace.ActiveProject();
    plant::Equip(*project);
    const std::size_t before = heapInUse();
    plant::Build(*project, state.range(0));
    const long items = itemCount(*project);
    project->SetAutoTap(true);
    project->Recalc();  // the first walk chooses the taps; later ones confirm them
    const std::size_t after = heapInUse();
    for (auto _ : state) {
        project->Recalc();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["findings"] = static_cast<double>(project->Results()->Count());
    // The whole plant with its levels and findings, per item.
    state.counters["bytes_per_item"] = static_cast<double>(after - before) / items;
    state.SetComplexityN(items);
}
BENCHMARK(BM_ProjectRecalcWithAutoTap)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A cable length typed anew in the middle of the middle trunk: the walk runs from that item to
// the end of the trunk, through every branch the rest of the trunk feeds.
void BM_EditOneItemWithAutoCalc(benchmark::State& state) {
    Workspace workspace;
    const auto project = workspace.ActiveProject();
    plant::Equip(*project);
    const auto trunks = plant::Build(*project, state.range(0));
    project->SetAutoTap(true);
    project->Recalc();
    project->SetAutoCalc(true);
    const auto& trunk = trunks[trunks.size() / 2];
    auto item = trunk->Item(trunk->ItemCount() / 2);
    while (item->Device()->DeviceType() != orvdDeviceTypeCable) {
        item = trunk->Item(item->ItemIndex() + 1);
    }
    bool longer = false;
    for (auto _ : state) {
        item->SetKeyinCode(longer ? "160.7" : "150.7");
        longer = !longer;
    }
    state.counters["items"] = static_cast<double>(itemCount(*project));
}
BENCHMARK(BM_EditOneItemWithAutoCalc)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
