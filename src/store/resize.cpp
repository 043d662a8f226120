/*
 * Moves the present surface into arrays of a preset size, repeating or cutting its cells to fit.
 * ResizeSurface settles the pan, the preset and the biot size first, then swaps the arrays. The
 * old cells wait in a StashedSurface, which must outlive the tiling that reads it.
 */
#include "store/resize.h"

#include "store/allocation.h"

namespace qv {

int ResizePresetForColumns(int32_t columns) {
    // Items 18 and 19 have 0 columns, so without the test for 0 a zero count would give 18 instead
    // of 0.
    for (int item = 0; item < ResizePresetCount; ++item)
        if (ResizePreset[size_t(item)].Columns == columns && columns != 0) return item;
    return 0;
}

namespace {

// The old slot whose values new cell (c, r) takes: the old surface repeated.
int32_t SourceSlot(const StashedSurface& old, int32_t c, int32_t r) {
    // With an old surface of 177 x 113, new cell (200, 120) takes old cell (23, 7).
    return ((c % old.OldColumns) << old.OldRowShift) + r % old.OldRows;
}

}  // namespace

void TileOldSurface(World& w, const StashedSurface& old) {
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r)
            w.CopySlotFrom(size_t(w.SlotAt(c, r)), old.Cells, size_t(SourceSlot(old, c, r)));
}

StoreResult ResizeSurface(World& w, SurfaceView& v, int item, int32_t screenWidth) {
    StoreResult result;
    if (!w.HasSurface()) return result.Fail(MsgNoMemory);  // nothing to keep
    if (const StoreResult pan = CommitPan(w, v); pan.Failed) result.Notices.push_back(pan.Message);
    int32_t columns = w.Columns, rows = w.Rows, biotSize = w.BiotSize;
    if (item >= 0 && item < ResizePresetCount && ResizePreset[size_t(item)].Columns != 0) {
        columns = ResizePreset[size_t(item)].Columns;
        rows = ResizePreset[size_t(item)].Rows;
        biotSize = ResizePreset[size_t(item)].BiotSize;
    }
    // 337 columns of 3 pixels need 1011; a screen of 1000 gives 1000 / 337 = 2. More columns than
    // pixels give 0, which is refused.
    if (screenWidth > 0 && uint32_t(screenWidth) < uint32_t(columns) * uint32_t(biotSize)) {
        biotSize = int32_t(uint32_t(screenWidth) / uint32_t(columns));
        if (biotSize == 0)
            return result.Fail(MsgTooBig);
        result.Notices.push_back(MsgBiotSizeReduced);
    }
    const bool changed = columns != w.Columns || rows != w.Rows || biotSize != w.BiotSize;
    StashedSurface old;
    if (!ReplaceSurfaceArrays(w, columns, rows, biotSize, old))
        return result.Fail(MsgNoMemory);
    TileOldSurface(w, old);
    FreeStashedArrays(old);
    result.GeometryChanged = changed;
    return result;
}

}  // namespace qv
