#include <algorithm>

#include "sim/arith.h"
#include "store/allocation.h"
#include "store/surface_file.h"

namespace qv {

namespace {

// Cell (c, r) takes the values of cell ((c - dx) mod Columns, (r - dy) mod
// Rows), in one block of the per-cell arrays at a time; the scratch holds a
// copy of the block.
void ShiftBlock(const World& w, uint32_t* block, int words, std::vector<uint32_t>& scratch, int32_t dx,
                int32_t dy) {
    const size_t stride = size_t(words);
    std::copy_n(block, size_t(w.SlotCount) * stride, scratch.begin());
    for (int32_t c = 0; c < w.Columns; ++c) {
        const int32_t fromColumn = (c + w.Columns - dx) % w.Columns;
        for (int32_t r = 0; r < w.Rows; ++r) {
            const int32_t fromRow = (r + w.Rows - dy) % w.Rows;
            std::copy_n(&scratch[size_t(w.SlotAt(fromColumn, fromRow)) * stride], stride,
                        block + size_t(w.SlotAt(c, r)) * stride);
        }
    }
}

}  // namespace

StoreResult CommitPan(World& w, SurfaceView& v) {
    StoreResult result;
    if (!w.HasSurface()) return result.Fail(MsgNoMemory);
    // Pan offsets are kept within the surface by the view; a value outside
    // is taken modulo the size rather than read out of bounds.
    const int32_t dx = NonNegativeRemainder(v.PanColumns, w.Columns);
    const int32_t dy = NonNegativeRemainder(v.PanRows, w.Rows);
    if (dx == 0 && dy == 0) {
        // Nothing moves: no scratch copy, which on the largest surface
        // would need another 250 MB for every save.
        v.PanColumns = 0;
        v.PanRows = 0;
        return result;
    }
    // one scratch, as large as the largest block (the slot records)
    std::vector<uint32_t> scratch;
    if (!AllocateZeroFilled(scratch, size_t(w.SlotCount) * SlotRecordWords)) return result.Fail(MsgNoMemory);
    w.ForEachBlock([&](uint32_t* block, int words) { ShiftBlock(w, block, words, scratch, dx, dy); });
    v.PanColumns = 0;
    v.PanRows = 0;
    return result;
}

void UnpackBirthStamps(World& w) {
    for (int32_t c = 0; c < w.Columns; ++c) {
        for (int32_t r = 0; r < w.Rows; ++r) {
            const size_t s = size_t(w.SlotAt(c, r));
            const uint32_t word = w.MutationRate[s];
            if (word > 15) {
                w.BirthStamp[s] = word >> 4;
                w.MutationRate[s] = word & 15u;
            }
        }
    }
}

}  // namespace qv
