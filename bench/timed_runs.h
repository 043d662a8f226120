#pragma once
// What the engine benchmarks share: a run stopped once its time is up (at
// the end of a time step), the median of their rounds, and a steady
// surface tiled onto another size.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/scheduler.h"
#include "sim/world.h"
#include "store/surface_stash.h"

namespace qv::bench {

using Clock = std::chrono::steady_clock;

// Stops the run at the end of the first time step after the time is up.
struct TimedControl : RunControl {
    Clock::time_point Until;
};

inline void StopWhenDue(World&, void* context) {
    auto* c = static_cast<TimedControl*>(context);
    if (Clock::now() >= c->Until) c->Running.store(false);
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// A copy of from at columns x rows, its cells tiled from the old surface;
// nothing when the arrays cannot be had.
inline std::unique_ptr<World> Resized(const World& from, int32_t columns, int32_t rows) {
    auto w = std::make_unique<World>(from);
    StashedSurface old;
    if (!ReplaceSurfaceArrays(*w, columns, rows, 1, old)) return nullptr;
    TileOldSurface(*w, old);
    FreeStashedArrays(old);
    return w;
}

}  // namespace qv::bench
