#pragma once
// What the tiled scheduler's tests share: a run control that always runs,
// and a small surface of random biots with fixed seeds.
#include <functional>
#include <memory>

#include "sim/initialise.h"
#include "sim/scheduler.h"
#include "world_fixture.h"

namespace qv::test {

struct Always : RunControl {
    Always() { Running.store(true); }
};

// columns x rows, half the cells alive at random (MainRandom 11), setting
// applied, the worker seeded with 12.
inline std::unique_ptr<World> Seeded(int32_t columns, int32_t rows, const std::function<void(World&)>& setting = {}) {
    auto w = MakeWorld(columns, rows);
    Seed(w->MainRandom, 11);
    InitialiseSurface(*w, InitRandom50);
    if (setting) setting(*w);
    Seed(w->WorkerRandom, 12);
    return w;
}

}  // namespace qv::test
