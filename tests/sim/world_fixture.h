#pragma once
// Small surfaces for engine tests: allocated, defaults applied, every cell
// empty unless a test places a biot.
#include <algorithm>
#include <memory>

#include "sim/parameters.h"
#include "sim/world.h"
#include "store/allocation.h"

namespace qv::test {

// Null when the memory is not there.
inline std::unique_ptr<World> MakeWorld(int32_t columns, int32_t rows) {
    return qv::MakeWorld(columns, rows, 4).World;
}

// A living biot with the given colour and energy; every other genome word 0.
inline void PlaceBiot(World& w, int32_t slot, uint32_t colour, uint32_t energy) {
    uint32_t* g = w.GenomeOf(slot);
    std::fill(g, g + GenomeWords, 0u);
    g[GenomeWord::Colour] = colour;
    w.Alive[size_t(slot)] = 1;
    w.Energy[size_t(slot)] = energy;
    w.Hormone[size_t(slot)] = 2048;
    w.BirthStamp[size_t(slot)] = BirthOffset + uint32_t(w.Clock);
    w.MutationRate[size_t(slot)] = 15;  // no forced rests, almost no mutation
}

}  // namespace qv::test
