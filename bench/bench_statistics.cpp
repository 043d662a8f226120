// What collecting the statistics window's records costs the worker: picks
// per second of single time steps on the steady default surface, with and
// without the step hook that takes each step's statistics and offers them
// to the handover. The two run in turn, several times, in one process, so
// the machine's noise falls on both alike. Method: README.md; results:
// NOTES.md.
#include <benchmark/benchmark.h>

#include "sim/statistics_handover.h"
#include "steady_surface.h"

namespace {

void RunSteps(benchmark::State& state, bool collect) {
    qv::World& w = qv::bench::SharedDefaultSurface();
    static qv::StatisticsHandover handover;
    qv::RunControl control;
    control.Running.store(true);
    qv::RunLimits limits;
    limits.MaxSteps = 1;
    uint64_t picks = 0, steps = 0;
    for (auto _ : state) {
        picks += qv::RunSteps(w, control, limits, collect ? &qv::StatisticsHandover::AtStepEnd : nullptr,
                              &handover)
                     .Picks;
        // the window's timer takes the records on its own thread; here, now and then
        if (++steps % 256 == 0) benchmark::DoNotOptimize(handover.TakeAll().size());
    }
    state.SetItemsProcessed(int64_t(picks));
}

// The hook's own work: one pass over the cells.
void BM_TakeStatistics(benchmark::State& state) {
    const qv::World& w = qv::bench::SharedDefaultSurface();
    for (auto _ : state) benchmark::DoNotOptimize(qv::TakeStatistics(w).Living);
}

void BM_StepsWithoutStatistics(benchmark::State& state) { RunSteps(state, false); }
void BM_StepsWithStatistics(benchmark::State& state) { RunSteps(state, true); }

}  // namespace

BENCHMARK(BM_TakeStatistics)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
// In turn: without, with, without, with, ...
BENCHMARK(BM_StepsWithoutStatistics)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StepsWithStatistics)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StepsWithoutStatistics)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StepsWithStatistics)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StepsWithoutStatistics)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StepsWithStatistics)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
