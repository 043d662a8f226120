#include "store/surface_stash.h"

#include <utility>

#include "store/allocation.h"

namespace qv {

namespace {

// Swaps every array between w and the stash; used both ways.
void SwapArrays(World& w, StashedSurface& s) {
    w.SwapCells(s.Cells);
}

}  // namespace

StashedSurface StashSurfaceArrays(World& w) {
    StashedSurface s;
    SwapArrays(w, s);
    s.OldColumns = w.Columns;
    s.OldRows = w.Rows;
    s.OldRowShift = w.RowShift;
    s.OldBiotSize = w.BiotSize;
    return s;
}

void RestoreStashedSurface(World& w, StashedSurface& s) {
    FreeSurface(w);
    SwapArrays(w, s);
    w.Columns = s.OldColumns;
    w.Rows = s.OldRows;
    w.BiotSize = s.OldBiotSize;
    ComputeGeometry(w);
}

void FreeStashedArrays(StashedSurface& s) {
    // The remembered geometry stays; the arrays go back to the system when
    // the swapped-out copy is destroyed.
    StashedSurface released;
    released.OldColumns = s.OldColumns;
    released.OldRows = s.OldRows;
    released.OldRowShift = s.OldRowShift;
    released.OldBiotSize = s.OldBiotSize;
    std::swap(s, released);
}

bool ReplaceSurfaceArrays(World& w, int32_t columns, int32_t rows, int32_t biotSize, StashedSurface& stash) {
    stash = StashSurfaceArrays(w);
    w.Columns = columns;
    w.Rows = rows;
    w.BiotSize = biotSize;
    ComputeGeometry(w);
    if (!AllocateSurfaceArrays(w).Failed) return true;
    RestoreStashedSurface(w, stash);
    return false;
}

}  // namespace qv
