// Picks per second of the scheduler and the action step, measured on
// surfaces in their steady state: 2000 time steps after seeding, past the
// mutation-heavy first steps. Method: bench/README.md; results:
// bench/NOTES.md.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "sim/action_step.h"
#include "steady_surface.h"

namespace {

qv::World& DefaultSurface() { return qv::bench::SharedDefaultSurface(); }
qv::World& LargestSurface() { return qv::bench::SharedLargestSurface(); }

void RunOneStepAtATime(benchmark::State& state, qv::World& w) {
    qv::RunControl control;
    control.Running.store(true);
    qv::RunLimits limits;
    limits.MaxSteps = 1;
    uint64_t picks = 0;
    for (auto _ : state) picks += qv::RunSteps(w, control, limits).Picks;
    state.SetItemsProcessed(int64_t(picks));
    state.counters["cells"] = double(w.CellCount);
    // the variant of the action step that ran: forced, or chosen by its time
    const std::optional<qv::StepVariant> chosen = qv::ChosenStepVariant();
    state.SetLabel(std::string("step ") + (chosen ? qv::StepVariantName(*chosen) : "not yet chosen"));
}

void BM_PicksDefaultSurface(benchmark::State& state) { RunOneStepAtATime(state, DefaultSurface()); }
void BM_PicksLargestPreset(benchmark::State& state) { RunOneStepAtATime(state, LargestSurface()); }

BENCHMARK(BM_PicksDefaultSurface)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PicksLargestPreset)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
