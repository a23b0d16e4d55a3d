// The powering of one area must stay interactive however much of the plant a supply feeds: each
// pass of the current iteration walks the area once, and the passes settle in a handful.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"

namespace {

using namespace brannoc;
using automation::Currency;

// Key-in codes: supply "+1", coupler "/2.1", cable "100.3", tap "-4.4".
std::shared_ptr<Project> poweredProject(Workspace& workspace) {
    auto project = workspace.ActiveProject();
    auto& devices = *project->Devices();
    const auto supply = devices.Add("PS90", orvdDeviceTypePowerSupply);
    supply->SetKeyinCode(1);
    supply->SetPSVoltageOut(Currency::FromInteger(90));
    supply->SetPSAmperage(Currency::FromInteger(1000));
    const auto coupler = devices.Add("DC3", orvdDeviceTypeCoupler);
    coupler->SetKeyinCode(2);
    coupler->SetNumberOfOutputs(3);
    const auto cable = devices.Add("Cable", orvdDeviceTypeCable);
    cable->SetKeyinCode(3);
    cable->SetLoopResistance(Currency::FromDouble(0.01));
    const auto tap = devices.Add("Tap4", orvdDeviceTypeTap);
    tap->SetKeyinCode(4);
    tap->SetNumberOfPorts(4);
    tap->SetAutoPick(true);
    tap->SetWattage(Currency::FromDouble(0.5));
    devices.SortTaps();
    return project;
}

// Branches of 100 items, cables and powered taps in turn; each branch's middle coupler feeds
// the next two on its legs 2 and 3, and the root starts with the supply: one area, one tree.
std::shared_ptr<Branch> buildArea(Project& project, int itemCount) {
    constexpr int kPerBranch = 100;
    auto& branches = *project.Branches();
    std::vector<std::shared_ptr<Branch>> made;
    for (int b = 0; b * kPerBranch < itemCount; ++b) {
        auto branch = branches.Add();
        for (int i = 1; i <= kPerBranch; ++i) {
            const char* code = i == kPerBranch / 2 ? "/2.1" : (i % 2 ? "100.3" : "-4.4");
            branch->AddItem(b == 0 && i == 1 ? "+1" : code);
        }
        made.push_back(branch);
        if (b > 0) {
            const auto& parent = made[static_cast<std::size_t>((b - 1) / 2)];
            parent->Item(kPerBranch / 2)->SetBranchTo(b % 2 ? 2 : 3, branch);
        }
    }
    return made.front();
}

void BM_PowerOneLargeArea(benchmark::State& state) {
    Workspace workspace;
    const auto project = poweredProject(workspace);
    const auto root = buildArea(*project, static_cast<int>(state.range(0)));
    const auto supply = root->Item(1);
    for (auto _ : state) {
        project->RecalcPower(supply);
    }
    state.counters["amperes"] = supply->Current().ToDouble();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PowerOneLargeArea)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The realistic plant of the level calculation's benchmark, every trunk powered from its own
// supply: the whole plant powered area by area, as after loading a design.
void BM_PowerEveryTrunkOfThePlant(benchmark::State& state) {
    Workspace workspace;
    const auto project = workspace.ActiveProject();
    plant::Equip(*project);
    auto& devices = *project->Devices();
    devices.Item("PS60")->SetPSVoltageOut(Currency::FromInteger(60));
    devices.Item("PS60")->SetPSAmperage(Currency::FromInteger(60));
    devices.Item("Bridger")->SetWattage(Currency::FromInteger(40));
    devices.Item("Line extender")->SetWattage(Currency::FromInteger(25));
    devices.Item("Trunk 750")->SetLoopResistance(Currency::FromDouble(0.0012));
    devices.Item("Feeder 500")->SetLoopResistance(Currency::FromDouble(0.0025));
    const auto trunks = plant::Build(*project, state.range(0));
    for (auto _ : state) {
        for (const auto& trunk : trunks) {
            project->RecalcPower(trunk->Item(1));
        }
    }
    state.counters["items"] = static_cast<double>(project->BranchItems()->Count());
    state.counters["areas"] = static_cast<double>(trunks.size());
    double amperes = 0;
    for (const auto& trunk : trunks) {
        amperes += trunk->Item(1)->Current().ToDouble();
    }
    state.counters["amperes_per_area"] = amperes / static_cast<double>(trunks.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PowerEveryTrunkOfThePlant)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
