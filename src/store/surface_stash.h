#pragma once
// Keeping the present per-cell arrays aside while a new set is allocated, so
// that an operation whose new arrays cannot be had can go back to the old.
#include <cstdint>
#include <vector>

#include "sim/world.h"

namespace qv {

struct StashedSurface {
    CellArrays Cells;
    int32_t OldColumns = 0;
    int32_t OldRows = 0;
    int32_t OldRowShift = 0;
    int32_t OldBiotSize = 0;
};

// Moves the per-cell arrays out of w (leaving w's arrays empty) and remembers
// the geometry they belong to.
StashedSurface StashSurfaceArrays(World& w);

// Frees whatever w holds and puts the stashed arrays and geometry back.
void RestoreStashedSurface(World& w, StashedSurface& stash);

// Releases the stashed arrays.
void FreeStashedArrays(StashedSurface& stash);

// Stashes the present arrays, sets the new geometry and allocates zero-filled
// arrays for it. On failure everything is put back as it was and false is
// returned; on success the old arrays are left in stash.
bool ReplaceSurfaceArrays(World& w, int32_t columns, int32_t rows, int32_t biotSize, StashedSurface& stash);

}  // namespace qv
