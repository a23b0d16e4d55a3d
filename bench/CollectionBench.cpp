// The item index of a large plant is one keyed collection: filling it and removing a whole
// subtree from it must stay linear.
#include <automation/Collection.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> itemKeys(int count) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(count));
    // "IT" and ten digits make 12 characters, 13 with the terminator, and no positive 32-bit int
    // needs more than ten digits. Key 1 is "IT0000000001".
    char key[16];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(key, sizeof key, "IT%010d", i);
        keys.emplace_back(key);
    }
    return keys;
}

void BM_FillItemIndex(benchmark::State& state) {
    // The keys are made once, outside the loop, so formatting them is not timed.
    const auto keys = itemKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new collection for each iteration keeps the keys unique; its destruction at the end of
        // the body is timed too.
        automation::Collection<std::shared_ptr<int>> index;
        for (const auto& key : keys) {
            index.Add(std::make_shared<int>(0), key);
        }
        benchmark::DoNotOptimize(index.Count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FillItemIndex)->Arg(10'000)->Arg(100'000)->Complexity(benchmark::oN);

void BM_RemoveHalfByKeyThenReadByPosition(benchmark::State& state) {
    const auto keys = itemKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        automation::Collection<std::shared_ptr<int>> index;
        for (const auto& key : keys) {
            index.Add(std::make_shared<int>(0), key);
        }
        state.ResumeTiming();
        // Every other key goes, starting with the first: of 10,000, 5,000 are removed and the
        // even-numbered ones stay.
        for (std::size_t i = 0; i < keys.size(); i += 2) {
            index.Remove(keys[i]);
        }
        // Reading the last position inside the timed part includes any position upkeep the
        // removals put off.
        benchmark::DoNotOptimize(index.Item(index.Count()));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveHalfByKeyThenReadByPosition)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Complexity(benchmark::oN);

}  // namespace
