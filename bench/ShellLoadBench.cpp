// Opening a design through the controller costs what the model's own load costs: the relay's
// loading gate keeps the window work of the item and branch events out of it.
#include <benchmark/benchmark.h>
#include <brannoc/Brannoc.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <zemtra/ZemtraSettings.h>

#include "PlantBuilder.h"
#include "main_program/tests/FormDoubles.h"
#include "shell/AppClass.h"

namespace {

namespace fs = std::filesystem;

constexpr long kItems = 100'000;

struct ShellPlant {
    ShellPlant() {
        folder = fs::temp_directory_path() / ("orvane-shell-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        settings = std::make_unique<zemtra::ZemtraSettings>(folder / "orvane.ini");
        app = std::make_unique<orvdesk::AppClass>(
            orvdesk::AppClass::Services{&forms, &ui, settings.get(), nullptr});
        auto project = app->ActiveProject();
        plant::Equip(*project);
        plant::Build(*project, kItems);
        file = (folder / "plant.dsgn").string();
        project->Save(file);
        app->SetVisible(true);
    }
    ~ShellPlant() {
        app.reset();
        fs::remove_all(folder);
    }

    fs::path folder;
    orvdesk::doubles::RecordingRegistry forms;
    orvdesk::doubles::ScriptedShellUi ui;
    std::unique_ptr<zemtra::ZemtraSettings> settings;
    std::unique_ptr<orvdesk::AppClass> app;
    std::string file;
};

ShellPlant& shellPlant() {
    static ShellPlant instance;
    return instance;
}

void BM_ShellProjectLoad(benchmark::State& state) {
    auto& p = shellPlant();
    for (auto _ : state) {
        p.app->fProjectLoad(p.file, false);
        p.forms.log.clear();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ShellProjectLoad)->Unit(benchmark::kMillisecond);

// The floor: the model's load of the same file with the same controller listening.
void BM_ModelProjectLoad(benchmark::State& state) {
    auto& p = shellPlant();
    for (auto _ : state) {
        p.app->ActiveProject()->Load(p.file);
        p.forms.log.clear();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ModelProjectLoad)->Unit(benchmark::kMillisecond);

}  // namespace
