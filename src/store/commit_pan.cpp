#include <algorithm>

#include "sim/arith.h"
#include "store/allocation.h"
#include "store/surface_file.h"

namespace qv {

namespace {

// Cell (c, r) takes the value of cell ((c - dx) mod Columns, (r - dy) mod Rows).
template <typename T>
void ShiftOneWordArray(World& w, std::vector<T>& array, std::vector<uint32_t>& scratch, int32_t dx,
                       int32_t dy) {
    for (size_t i = 0; i < array.size(); ++i) scratch[i] = uint32_t(array[i]);
    for (int32_t c = 0; c < w.Columns; ++c) {
        const int32_t fromColumn = (c + w.Columns - dx) % w.Columns;
        for (int32_t r = 0; r < w.Rows; ++r) {
            const int32_t fromRow = (r + w.Rows - dy) % w.Rows;
            array[size_t(w.SlotAt(c, r))] = T(scratch[size_t(w.SlotAt(fromColumn, fromRow))]);
        }
    }
}

// The same for a genome array; words 35 to 63 of every slot stay as they
// were. The scratch holds words 0 to 34 of each slot only.
void ShiftGenomeArray(World& w, std::vector<uint32_t>& genomes, std::vector<uint32_t>& scratch, int32_t dx,
                      int32_t dy) {
    for (size_t slot = 0; slot < size_t(w.SlotCount); ++slot)
        CopyUsedWords(&scratch[slot * UsedGenomeWords], &genomes[slot * GenomeWords]);
    for (int32_t c = 0; c < w.Columns; ++c) {
        const int32_t fromColumn = (c + w.Columns - dx) % w.Columns;
        for (int32_t r = 0; r < w.Rows; ++r) {
            const int32_t fromRow = (r + w.Rows - dy) % w.Rows;
            CopyUsedWords(&genomes[size_t(w.SlotAt(c, r)) * GenomeWords],
                          &scratch[size_t(w.SlotAt(fromColumn, fromRow)) * UsedGenomeWords]);
        }
    }
}

}  // namespace

StoreResult CommitPan(World& w, SurfaceView& v) {
    StoreResult result;
    if (!SurfaceArraysAllocated(w)) return result.Fail(MsgNoMemory);
    // Pan offsets are kept within the surface by the view; a value outside
    // is taken modulo the size rather than read out of bounds.
    const int32_t dx = NonNegativeRemainder(v.PanColumns, w.Columns);
    const int32_t dy = NonNegativeRemainder(v.PanRows, w.Rows);
    if (dx == 0 && dy == 0) {
        // Nothing moves: no scratch copy, which on the largest surface
        // would need another 200 MB for every save.
        v.PanColumns = 0;
        v.PanRows = 0;
        return result;
    }
    std::vector<uint32_t> genomeScratch, wordScratch;
    if (!AllocateZeroFilled(genomeScratch, size_t(w.SlotCount) * UsedGenomeWords)) return result.Fail(MsgNoMemory);
    if (!AllocateZeroFilled(wordScratch, size_t(w.SlotCount))) return result.Fail(MsgNoMemory);
    ShiftGenomeArray(w, w.Genome, genomeScratch, dx, dy);
    ShiftGenomeArray(w, w.EmbryoGenome, genomeScratch, dx, dy);
    ShiftOneWordArray(w, w.Energy, wordScratch, dx, dy);
    ShiftOneWordArray(w, w.Hormone, wordScratch, dx, dy);
    ShiftOneWordArray(w, w.MutationRate, wordScratch, dx, dy);
    ShiftOneWordArray(w, w.BirthStamp, wordScratch, dx, dy);
    ShiftOneWordArray(w, w.OutputFlag, wordScratch, dx, dy);
    ShiftOneWordArray(w, w.Alive, wordScratch, dx, dy);
    ShiftOneWordArray(w, w.EventCode, wordScratch, dx, dy);
    ShiftOneWordArray(w, w.Pregnancy, wordScratch, dx, dy);
    ShiftOneWordArray(w, w.BoostMap, wordScratch, dx, dy);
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
