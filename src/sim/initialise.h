#pragma once
// Seeding a new population onto the allocated surface.
#include <cstdint>
#include <span>

#include "sim/world.h"

namespace qv {

enum InitMode : int {
    InitGroupsOf64 = 0,
    InitRandom10 = 1,
    InitRandom50 = 2,
    InitAllSameRandom = 3,
    InitAllSameSelected = 4,  // any other value behaves like this
};

// Fills every slot by mode, resets the per-cell state, the clock and the
// regulation values. Draws from MainRandom. "All Same as Selected" seeds
// from `selected` and leaves the last block's colour in its word 1. The
// view's resets (ResetViewForNewPopulation) and the window's (status
// panels, file names, display mode) are the caller's.
void InitialiseSurface(World& w, int mode, std::span<uint32_t, GenomeWords> selected);

// The same for callers without an inspector: "All Same as Selected" seeds
// from an all-zero genome.
void InitialiseSurface(World& w, int mode);

}  // namespace qv
