#pragma once
// The main function of a benchmark of the windows: the offscreen platform
// unless another is asked for, one application, then Google Benchmark.
#include <QApplication>
#include <benchmark/benchmark.h>

namespace qv::bench {

inline int RunWindowBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace qv::bench
