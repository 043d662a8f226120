// Redraw times of the renderer on surfaces in their steady state: a full
// repaint (every cell marked first), an incremental redraw after the
// simulation has moved on, and the key. Method and results: bench/render/README.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "picture/display_settings.h"
#include "render/gui_application.h"
#include "render/image_renderer.h"
#include "render/key_legend.h"
#include "steady_surface.h"

namespace {

using qv::bench::RunFor;
using qv::bench::SteadyDefaultSurface;

qv::World& DefaultSurface() {
    static std::unique_ptr<qv::World> w = SteadyDefaultSurface();
    return *w;
}

// Tiled from the steady default surface, then run one step so that the
// tiles drift apart and event codes are fresh everywhere.
qv::World& LargestSurface() {
    static std::unique_ptr<qv::World> w = [] {
        auto large = qv::bench::SteadyLargestSurface();
        RunFor(*large, 1);
        return large;
    }();
    return *w;
}

struct Target {
    qv::DisplaySettings Settings;
    QImage Surface;
    QImage Key = qv::CreateKeyImage();
};

std::unique_ptr<Target> TargetFor(qv::World& w, int mode) {
    qv::EnsureGuiApplication();
    auto t = std::make_unique<Target>();
    t->Settings.DisplayMode = mode;
    t->Surface = qv::CreateSurfaceImage(w);
    qv::InvalidateShownColours(t->Settings);
    qv::RedrawSurface(w, t->Settings, t->Surface, t->Key);
    return t;
}

void FullRepaint(benchmark::State& state, qv::World& w) {
    const int mode = int(state.range(0));
    auto t = TargetFor(w, mode);
    uint32_t painted = 0;
    for (auto _ : state) {
        qv::InvalidateShownColours(t->Settings);
        painted = qv::RedrawSurface(w, t->Settings, t->Surface, t->Key).CellsPainted;
    }
    state.SetLabel(qv::DisplayModeName(mode));
    state.counters["painted"] = painted;
}

// The simulation moves on by `picks` actions between two redraws (timing
// paused); the redraw then paints only the cells that changed.
void IncrementalRedraw(benchmark::State& state, qv::World& w, uint64_t picks) {
    const int mode = int(state.range(0));
    auto t = TargetFor(w, mode);
    double painted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunFor(w, 0, picks);
        state.ResumeTiming();
        painted += qv::RedrawSurface(w, t->Settings, t->Surface, t->Key).CellsPainted;
    }
    state.SetLabel(qv::DisplayModeName(mode));
    state.counters["painted"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
}

void BM_FullRepaintDefault(benchmark::State& state) { FullRepaint(state, DefaultSurface()); }
void BM_FullRepaintLargest(benchmark::State& state) { FullRepaint(state, LargestSurface()); }

// One time step of the default surface between redraws (its CellCount + 1 picks).
void BM_IncrementalDefault(benchmark::State& state) {
    IncrementalRedraw(state, DefaultSurface(), uint64_t(DefaultSurface().CellCount) + 1);
}

// The same number of actions on the largest surface: a redraw every
// 20002 picks, as often as the default surface is redrawn per step.
void BM_IncrementalLargest(benchmark::State& state) { IncrementalRedraw(state, LargestSurface(), 20002); }

void BM_Key(benchmark::State& state) {
    qv::World& w = DefaultSurface();
    const int mode = int(state.range(0));
    auto t = TargetFor(w, mode);
    for (auto _ : state) benchmark::DoNotOptimize(qv::DrawKey(t->Key, t->Settings, mode));
    state.SetLabel(qv::DisplayModeName(mode));
}

void Minimum(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void AllCellModes(benchmark::internal::Benchmark* b) {
    for (int mode = 0; mode < qv::DisplayModeCount; ++mode)
        if (mode != qv::ModeBiots) b->Arg(mode);
}

BENCHMARK(BM_FullRepaintDefault)->Arg(qv::ModeSpecies)->Arg(qv::ModeEnergy)->Apply(Minimum);
BENCHMARK(BM_FullRepaintLargest)->Apply(AllCellModes)->Apply(Minimum);
BENCHMARK(BM_IncrementalDefault)->Arg(qv::ModeSpecies)->Arg(qv::ModeEvents)->Apply(Minimum)->Iterations(200);
BENCHMARK(BM_IncrementalLargest)->Arg(qv::ModeSpecies)->Arg(qv::ModeEvents)->Apply(Minimum)->Iterations(100);
BENCHMARK(BM_Key)->Arg(qv::ModeSpecies)->Arg(qv::ModeEvents)->Arg(qv::ModeEnergy)->Arg(qv::ModeMutRate)->Apply(Minimum);

}  // namespace

BENCHMARK_MAIN();
