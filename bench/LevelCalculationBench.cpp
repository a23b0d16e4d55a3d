// The level calculation of a whole plant of 100,000 items must stay interactive, and so must the
// recalculation that one edit in the middle of the plant starts. Each is measured beside its
// floor in the same run: a flat walk over the same items, in arrays, doing the same fixed-point
// work (levels, tap judgement, actives), with nothing of the model around it.
//
// Run with ORVANE_BENCH_THREADED=1 for the figures of a process that has started a thread, as
// every GUI program has: the C library then makes reference counting atomic.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <thread>
#include <vector>

#include <catalogue/Device.h>
#include <model/Branch.h>
#include <model/BranchItem.h>

#include "BenchSizes.h"
#include "PlantBuilder.h"

namespace {

using namespace brannoc;
using automation::Currency;

const bool kThreaded = [] {
    if (std::getenv("ORVANE_BENCH_THREADED") != nullptr) {
        std::thread([] {}).join();
        return true;
    }
    return false;
}();

// Heap bytes in use, as the allocator counts them: unlike the resident size, this does not hide
// memory that an earlier run freed and this one reuses.
std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

long itemCount(const Project& project) {
    return project.BranchItems()->Count();
}

// The floor's copy of the plant: each branch a run of items with its input levels.
struct FlatItem {
    orvdDeviceTypeEnum type;
    std::array<bool, 5> active;
    std::array<Currency, 5> thruLoss;
    std::array<Currency, 5> portLoss;
    std::array<Currency, 5> minInput;
};
struct FlatRun {
    std::size_t begin;
    std::size_t end;
    std::array<Currency, 5> input;
};
struct FlatPlant {
    std::vector<FlatItem> items;
    std::vector<FlatRun> runs;
    std::vector<std::array<Currency, 5>> levels;
    std::vector<std::array<orvdStateEnum, 5>> states;
    std::array<bool, 5> forward{};
    std::array<Currency, 5> tapMin{}, tapMax{}, tapMargin{};
};

FlatPlant flatten(const Project& project) {
    FlatPlant flat;
    const auto& settings = *project.Settings();
    for (std::int16_t f = 0; f < 5; ++f) {
        const auto i = static_cast<std::size_t>(f);
        flat.forward[i] = settings.FrequencyForward(f);
        flat.tapMin[i] = settings.TapMinLevel(f);
        flat.tapMax[i] = settings.TapMaxLevel(f);
        flat.tapMargin[i] = settings.TapMargin(f);
    }
    for (const auto& branch : *project.Branches()) {
        FlatRun run{flat.items.size(), 0, {}};
        for (std::int16_t f = 0; f < 5; ++f) {
            run.input[static_cast<std::size_t>(f)] = branch->BranchInput(f);
        }
        for (const auto& item : *branch) {
            const Device& device = *item->Device();
            FlatItem flatItem{device.DeviceType(), {}, {}, {}, {}};
            for (std::int16_t f = 0; f < 5; ++f) {
                const auto i = static_cast<std::size_t>(f);
                flatItem.active[i] = item->Active(f);
                flatItem.thruLoss[i] = item->ThruLoss(f);
                flatItem.portLoss[i] = device.PortLoss(f);
                flatItem.minInput[i] = device.MinInputLevel(f);
            }
            flat.items.push_back(flatItem);
        }
        run.end = flat.items.size();
        flat.runs.push_back(run);
    }
    flat.levels.resize(flat.items.size());
    flat.states.resize(flat.items.size());
    return flat;
}

// Walks whole runs until at least `limit` items are walked; returns the findings.
long flatWalk(FlatPlant& flat, std::size_t limit) {
    long findings = 0;
    std::size_t walked = 0;
    for (const FlatRun& run : flat.runs) {
        if (walked >= limit) {
            break;
        }
        std::array<Currency, 5> level = run.input;
        for (std::size_t k = run.begin; k < run.end; ++k) {
            const FlatItem& item = flat.items[k];
            auto& states = flat.states[k];
            for (std::size_t f = 0; f < 5; ++f) {
                states[f] = orvdStateInSpec;
                if (item.type == orvdDeviceTypeTap) {
                    const Currency port =
                        flat.forward[f] ? level[f] - item.portLoss[f] : level[f] + item.portLoss[f];
                    if (port < flat.tapMin[f]) {
                        states[f] = port < flat.tapMin[f] - flat.tapMargin[f]
                                        ? orvdStateUnderSpec
                                        : orvdStateUnderMarginal;
                        ++findings;
                    } else if (port > flat.tapMax[f]) {
                        states[f] = port > flat.tapMax[f] + flat.tapMargin[f]
                                        ? orvdStateOverSpec
                                        : orvdStateOverMarginal;
                        ++findings;
                    }
                    level[f] += item.thruLoss[f];
                } else if (item.active[f]) {
                    if (flat.forward[f] ? level[f] < item.minInput[f]
                                        : level[f] > item.minInput[f]) {
                        states[f] = orvdStateUnderSpec;
                        ++findings;
                    }
                    level[f] = item.thruLoss[f];
                } else {
                    level[f] += item.thruLoss[f];
                }
                flat.levels[k][f] = level[f];
            }
        }
        walked += run.end - run.begin;
    }
    return findings;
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
    state.counters["ns_per_item"] = benchmark::Counter(
        static_cast<double>(items),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["threaded"] = kThreaded;
}
BENCHMARK(BM_ProjectRecalcWithAutoTap)
    ->Apply(orvane_bench::PlantSizes)
    ->Unit(benchmark::kMillisecond);

void BM_FlatWalkFloor(benchmark::State& state) {
    Workspace workspace;
    const auto project = workspace.ActiveProject();
    plant::Equip(*project);
    plant::Build(*project, state.range(0));
    project->SetAutoTap(true);
    project->Recalc();
    FlatPlant flat = flatten(*project);
    long findings = 0;
    for (auto _ : state) {
        findings = flatWalk(flat, flat.items.size());
        benchmark::DoNotOptimize(flat.levels.data());
    }
    state.counters["items"] = static_cast<double>(flat.items.size());
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_FlatWalkFloor)->Apply(orvane_bench::PlantSizes)->Unit(benchmark::kMillisecond);

// A cable length typed anew in the middle of the middle trunk: the walk runs from that item to
// the end of the trunk, through every branch the rest of the trunk feeds.
struct EditedPlant {
    explicit EditedPlant(long size) {
        project = workspace.ActiveProject();
        plant::Equip(*project);
        const auto trunks = plant::Build(*project, size);
        project->SetAutoTap(true);
        project->Recalc();
        project->SetAutoCalc(true);
        const auto& trunk = trunks[trunks.size() / 2];
        item = trunk->Item(trunk->ItemCount() / 2);
        while (item->Device()->DeviceType() != orvdDeviceTypeCable) {
            item = trunk->Item(item->ItemIndex() + 1);
        }
        // The items that walk visits: the rest of the trunk and everything it feeds.
        for (std::int32_t k = item->ItemIndex(); k <= trunk->ItemCount(); ++k) {
            ++rewalked;
            const auto at = trunk->Item(k);
            for (std::int32_t leg = 1; leg <= 8; ++leg) {
                if (const auto fed = at->BranchTo(leg)) {
                    rewalked += fed->ItemCount();
                    for (const auto& below : fed->DownstreamBranches()) {
                        rewalked += below->ItemCount();
                    }
                }
            }
        }
    }
    Workspace workspace;
    std::shared_ptr<Project> project;
    std::shared_ptr<BranchItem> item;
    long rewalked = 0;
};

void BM_EditOneItemWithAutoCalc(benchmark::State& state) {
    EditedPlant plant(state.range(0));
    bool longer = false;
    for (auto _ : state) {
        plant.item->SetKeyinCode(longer ? "160.7" : "150.7");
        longer = !longer;
    }
    state.counters["items"] = static_cast<double>(itemCount(*plant.project));
    state.counters["rewalked"] = static_cast<double>(plant.rewalked);
    state.counters["threaded"] = kThreaded;
}
BENCHMARK(BM_EditOneItemWithAutoCalc)
    ->Apply(orvane_bench::PlantSizes)
    ->Unit(benchmark::kMicrosecond);

// The floor of one edit: the flat walk over as many items as the edit walks again.
void BM_EditFlatWalkFloor(benchmark::State& state) {
    EditedPlant plant(state.range(0));
    FlatPlant flat = flatten(*plant.project);
    for (auto _ : state) {
        benchmark::DoNotOptimize(flatWalk(flat, static_cast<std::size_t>(plant.rewalked)));
    }
    state.counters["rewalked"] = static_cast<double>(plant.rewalked);
}
BENCHMARK(BM_EditFlatWalkFloor)->Apply(orvane_bench::PlantSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
