#pragma once

// The plant sizes every engine benchmark runs at. The 1,000,000-item plant takes minutes to
// build and save, so it joins the run only when ORVANE_BENCH_LARGE is set in the environment.
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace orvane_bench {

// For Benchmark::Apply.
inline void PlantSizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(10'000)->Arg(100'000);
    if (std::getenv("ORVANE_BENCH_LARGE") != nullptr) {
        bench->Arg(1'000'000);
    }
}

}  // namespace orvane_bench
