#pragma once
// Surfaces in their steady state for the benchmarks: the default surface
// seeded with MainRandom 1 in mode 0, the worker seeded with 2, and 2000
// time steps run, past the mutation-heavy first steps.
#include <memory>

#include "sim/initialise.h"
#include "sim/scheduler.h"
#include "store/allocation.h"
#include "store/resize.h"

namespace qv::bench {

inline constexpr int PreparationSteps = 2000;
inline constexpr int LargestPreset = 17;  // 1268 x 842 at biot size 1

inline RunResult RunFor(World& w, uint64_t steps, uint64_t picks = 0) {
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    limits.MaxSteps = steps;
    limits.MaxPicks = picks;
    return RunSteps(w, control, limits);
}

inline std::unique_ptr<World> SteadyDefaultSurface() {
    auto w = MakeWorld(177, 113, 4).World;
    if (!w) return nullptr;
    Seed(w->MainRandom, 1);
    InitialiseSurface(*w, InitGroupsOf64);
    Seed(w->WorkerRandom, 2);
    RunFor(*w, PreparationSteps);
    return w;
}

// The largest preset, tiled from the steady default surface: running a
// million cells for 2000 steps first would take minutes and lead to the
// same kind of state.
inline std::unique_ptr<World> SteadyLargestSurface() {
    auto w = SteadyDefaultSurface();
    SurfaceView view;
    ResizeSurface(*w, view, LargestPreset, 0);
    return w;
}

// The two surfaces, made once per benchmark program and shared by its
// benchmarks (each takes seconds to prepare).
inline World& SharedDefaultSurface() {
    static std::unique_ptr<World> w = SteadyDefaultSurface();
    return *w;
}

inline World& SharedLargestSurface() {
    static std::unique_ptr<World> w = SteadyLargestSurface();
    return *w;
}

}  // namespace qv::bench
