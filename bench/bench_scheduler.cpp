// Picks per second of the scheduler and the action step, measured on
// surfaces in their steady state: 2000 time steps after seeding, past the
// mutation-heavy first steps. Method and results: bench/README.md.
#include <benchmark/benchmark.h>

#include <memory>

#include "sim/initialise.h"
#include "sim/scheduler.h"
#include "store/resize.h"

namespace {

constexpr int PreparationSteps = 2000;

std::unique_ptr<qv::World> SteadyDefaultSurface() {
    auto w = std::make_unique<qv::World>();
    qv::ComputeGeometry(*w);
    if (qv::AllocateSurface(*w) != 0) return nullptr;
    qv::SetDefaultParameters(*w);
    qv::Seed(w->MainRandom, 1);
    qv::InitialiseSurface(*w, qv::InitGroupsOf64);
    qv::Seed(w->WorkerRandom, 2);
    qv::RunControl control;
    control.Running.store(true);
    qv::RunLimits limits;
    limits.MaxSteps = PreparationSteps;
    qv::RunSteps(*w, control, limits);
    return w;
}

qv::World& DefaultSurface() {
    static std::unique_ptr<qv::World> w = SteadyDefaultSurface();
    return *w;
}

// The largest preset, tiled from the steady default surface: running 2000
// steps of a million cells first would take minutes and reach the same
// kind of state.
qv::World& LargestSurface() {
    static std::unique_ptr<qv::World> w = [] {
        auto large = SteadyDefaultSurface();
        qv::ResizeSurface(*large, 17, 0);
        return large;
    }();
    return *w;
}

void RunOneStepAtATime(benchmark::State& state, qv::World& w) {
    qv::RunControl control;
    control.Running.store(true);
    qv::RunLimits limits;
    limits.MaxSteps = 1;
    uint64_t picks = 0;
    for (auto _ : state) picks += qv::RunSteps(w, control, limits).Picks;
    state.SetItemsProcessed(int64_t(picks));
    state.counters["cells"] = double(w.CellCount);
}

void BM_PicksDefaultSurface(benchmark::State& state) { RunOneStepAtATime(state, DefaultSurface()); }
void BM_PicksLargestPreset(benchmark::State& state) { RunOneStepAtATime(state, LargestSurface()); }

BENCHMARK(BM_PicksDefaultSurface)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PicksLargestPreset)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
