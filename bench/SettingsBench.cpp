// A settings file with one long value (a pasted path of 256 KB or 2 MB): the main program's
// start reads every preference and its exit writes every one back, which must cost milliseconds
// whatever the file holds, and so must changing one setting.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <zemtra/ZemtraSettings.h>

#include "shell/Options.h"
#include "shell/SecretStore.h"

namespace {

namespace fs = std::filesystem;

// The file before any exit wrote the preferences: a few of the user's own and the long value.
std::string firstRunFile(std::size_t valueBytes) {
    return "[1]\nDecimal Display = 3 \nAutoSave=1\nLast Path=/home/designer/" +
           std::string(valueBytes, 'p') + "\n[10]\nUsername=designer\n";
}

struct LongValueSettings {
    explicit LongValueSettings(std::size_t valueBytes) {
        folder =
            fs::temp_directory_path() / ("orvane-settings-bench-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(valueBytes));
        fs::create_directories(folder);
        const fs::path file = folder / "settings.ini";
        std::ofstream(file, std::ios::binary) << firstRunFile(valueBytes);
        settings = std::make_unique<zemtra::ZemtraSettings>(file);
        // One run first, so the file holds every preference as after any earlier exit.
        orvdesk::Options(*settings, orvdesk::SecretStore::Memory());
        // A start finds the file as the last exit left it, seconds or days before.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
    ~LongValueSettings() {
        settings.reset();
        fs::remove_all(folder);
    }
    fs::path folder;
    std::unique_ptr<zemtra::ZemtraSettings> settings;
};

// The program's start and exit: every preference read, then every one written back unchanged.
void BM_PreferencesReadAndWrittenBack(benchmark::State& state) {
    LongValueSettings file(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        orvdesk::Options options(*file.settings, orvdesk::SecretStore::Memory());
        benchmark::DoNotOptimize(options.Decimals());
    }
}
BENCHMARK(BM_PreferencesReadAndWrittenBack)
    ->Arg(256 << 10)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond);

// A start in another program's store object: the file is parsed once for the whole pass.
void BM_PreferencesReadByANewStore(benchmark::State& state) {
    LongValueSettings file(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        zemtra::ZemtraSettings fresh(file.settings->File());
        orvdesk::Options options(fresh, orvdesk::SecretStore::Memory());
        benchmark::DoNotOptimize(options.Decimals());
    }
}
BENCHMARK(BM_PreferencesReadByANewStore)
    ->Arg(256 << 10)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond);

// The first exit after the preferences were added to the program: every one of them is new to
// the file, which is written once for all of them.
void BM_FirstExitAddsEveryPreference(benchmark::State& state) {
    LongValueSettings file(static_cast<std::size_t>(state.range(0)));
    const std::string before = firstRunFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(file.settings->File(), std::ios::binary | std::ios::trunc) << before;
        state.ResumeTiming();
        orvdesk::Options options(*file.settings, orvdesk::SecretStore::Memory());
        benchmark::DoNotOptimize(options.Decimals());
    }
}
BENCHMARK(BM_FirstExitAddsEveryPreference)
    ->Arg(256 << 10)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond);

// A program's start reads far more than the preferences: window places, recent files, toolbar
// states. Five hundred reads of a file that does not change read and parse it once.
void BM_FiveHundredReadsAtStart(benchmark::State& state) {
    LongValueSettings file(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        zemtra::ZemtraSettings fresh(file.settings->File());
        std::int64_t sum = 0;
        for (int i = 0; i < 500; ++i)
            sum += fresh.ReadNumber(1, "Window " + std::to_string(i % 50) + " Left", i);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FiveHundredReadsAtStart)
    ->Arg(256 << 10)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond);

// One setting changed: the file is written whole, long value and all.
void BM_OneSettingChanged(benchmark::State& state) {
    LongValueSettings file(static_cast<std::size_t>(state.range(0)));
    std::int32_t decimals = 0;
    for (auto _ : state) {
        file.settings->WriteNumber(1, "Decimal Display", decimals);
        decimals = (decimals + 1) % 5;
    }
}
BENCHMARK(BM_OneSettingChanged)->Arg(256 << 10)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
