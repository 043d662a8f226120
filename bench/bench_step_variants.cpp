// Picks per second of each variant of the action step forced, on the same
// steady surfaces in one process. Run with
//   --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
// so that the variants take turns and share the machine's load alike.
// Each iteration is one time step of picks in the scheduler's batches of
// 256, after which the clock advances; the scheduler's periodic regulation
// is left out (it costs the same for every variant). The source builds
// against older trees as well, which had the same MakePicksWith.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "sim/action_step.h"
#include "steady_surface.h"

namespace {

qv::World& DefaultSurface() { return qv::bench::SharedDefaultSurface(); }
qv::World& LargestSurface() { return qv::bench::SharedLargestSurface(); }

void Picks(benchmark::State& state, qv::World& (*surface)(), qv::StepVariant v) {
    if (!qv::StepVariantAvailable(v)) {
        state.SkipWithError("this processor cannot run the variant");
        return;
    }
    qv::World& w = surface();
    const uint64_t stepPicks = uint64_t(w.CellCount) + 1;
    constexpr uint64_t BatchPicks = 256;
    uint64_t picks = 0;
    for (auto _ : state) {
        for (uint64_t done = 0; done < stepPicks; done += BatchPicks)
            qv::MakePicksWith(v, w, uint32_t(std::min(BatchPicks, stepPicks - done)));
        ++w.Clock;
        picks += stepPicks;
    }
    state.SetItemsProcessed(int64_t(picks));
}

using qv::StepVariant;
BENCHMARK_CAPTURE(Picks, DefaultScalar, &DefaultSurface, StepVariant::Scalar)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(Picks, DefaultSse4, &DefaultSurface, StepVariant::Sse4)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(Picks, DefaultAvx2, &DefaultSurface, StepVariant::Avx2)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(Picks, LargestScalar, &LargestSurface, StepVariant::Scalar)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(Picks, LargestSse4, &LargestSurface, StepVariant::Sse4)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(Picks, LargestAvx2, &LargestSurface, StepVariant::Avx2)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
