#pragma once
// The whole state of one surface: geometry, the flat per-cell arrays, the
// clock, the parameters, the derived values and the fixed tables.
// There is no object per biot; every array is indexed by slot.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/cell_arrays.h"
#include "sim/genome_words.h"
#include "sim/parameters.h"
#include "sim/random.h"

namespace qv {

inline constexpr uint32_t BirthOffset = 100000;  // BirthStamp = Clock + 100000 at birth

// Bytes one slot costs in the engine: the per-cell arrays (cell_arrays.h).
// The renderer's cache of shown colours adds 4 more, outside the World.
inline constexpr uint64_t BytesPerSlot = CellBytesPerSlot;  // 336

enum EventCodes : uint32_t {
    EvRest = 0, EvSwap = 1, EvAvoid = 2, EvFight = 3, EvShare = 4, EvMate = 5,
    EvBirth = 6, EvKill = 7, EvMutation = 8, EvStuck = 9, EvOneKill = 10,
    EvXKill = 11, EvAKill = 12, EvDeath = 13
};
inline constexpr int EventCodeCount = EvDeath + 1;

// Everything the worker reads and writes. While the worker runs it owns the
// whole World; the user-interface thread reads or changes it only while the
// worker rests (paused or stopped). What only the display needs lives in
// SurfaceView (store/surface_view.h) and the renderer's own state.
struct World : CellArrays {
    // Geometry.
    int32_t Columns = 177;
    int32_t Rows = 113;
    int32_t BiotSize = 4;
    int32_t RowShift = 0;
    int32_t Stride = 0;
    int32_t RowMask = 0;
    int32_t LastRow = 0;
    int32_t LastColumnBase = 0;
    int32_t CellCount = 0;
    int32_t SlotCount = 0;

    int32_t Clock = 0;

    // The per-cell arrays come from CellArrays, SlotCount slots each.

    Parameters P;
    Derived D;
    std::array<int32_t, 4096> TaxTable{};

    RandomState MainRandom;    // user-interface thread, while the worker rests
    RandomState WorkerRandom;  // worker thread

    int32_t SlotAt(int32_t column, int32_t row) const { return (column << RowShift) + row; }

    // Whether there is a surface: the geometry is computed and has cells,
    // and the per-cell arrays hold exactly its slots. Not so before
    // ComputeGeometry or the first allocation, after a failed one or a
    // release, and while the geometry and the arrays disagree.
    bool HasSurface() const {
        return Columns > 0 && Rows > 0 && SlotCount > 0 && CellSlots() == size_t(SlotCount);
    }
};

// Derives RowShift, Stride, RowMask, LastRow, LastColumnBase, CellCount and
// SlotCount from Columns and Rows.
void ComputeGeometry(World& w);

// Releases every array; harmless when called twice.
void FreeSurface(World& w);

inline int32_t Opposite(int32_t d) { return (d + 2) & 3; }

// Neighbour of slot a in direction d (0 N, 1 E, 2 S, 3 W) on the torus.
inline int32_t Neighbour(const World& w, int32_t a, int32_t d) {
    switch (d) {
        case 0: return (a & w.RowMask) == 0 ? a + w.LastRow : a - 1;
        case 1: return a >= w.LastColumnBase ? a - w.LastColumnBase : a + w.Stride;
        case 2: return (a & w.RowMask) == w.LastRow ? a - w.LastRow : a + 1;
        default: return a < w.Stride ? a + w.LastColumnBase : a - w.Stride;
    }
}

// The k lowest bits set, for k = 0 to 31: the masks of the uniform crossover.
inline constexpr std::array<uint32_t, 32> LowMaskTable = [] {
    std::array<uint32_t, 32> t{};
    for (uint32_t k = 0; k < 32; ++k) t[k] = (uint32_t(1) << k) - 1u;
    return t;
}();

// The hormone's step per bit of adjustment, by the hormone speed (the set
// bits of the control word's speed field, 0 to 8).
inline constexpr std::array<int32_t, 16> HormoneSpeedTable = [] {
    std::array<int32_t, 16> t{};
    for (int32_t i = 0; i < 16; ++i) t[size_t(i)] = 2 * i;
    return t;
}();

// Number of set bits.
inline uint32_t PopCount(uint32_t x) { return uint32_t(__builtin_popcount(x)); }

// Copies the words of a genome.
inline void CopyUsedWords(uint32_t* dst, const uint32_t* src) {
    for (int i = 0; i < GenomeWords; ++i) dst[i] = src[i];
}

}  // namespace qv
