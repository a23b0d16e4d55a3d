#pragma once

// The main of the benchmarks that need Qt windows: an application object of their own, offscreen
// unless the environment names a platform (so that they run on a machine with no display).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

namespace plant {

// Runs the benchmarks the command line names. `beforeQuit` runs after the last of them while the
// application still stands, for windows and projects that must go before it does.
inline int RunQtBenchmarks(int& argc, char** argv, const std::function<void()>& beforeQuit = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit)
        beforeQuit();
    return 0;
}

}  // namespace plant
