#include "sim/world.h"

#include <cmath>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace qv {

std::array<uint8_t, 256> BitCountTable{};
std::array<uint32_t, 32> LowMaskTable{};
std::array<int32_t, 16> HormoneSpeedTable{};

namespace {
// The tables are filled before main runs as well, so no caller can read
// them empty; BuildFixedTables stays the one way to (re)build them.
const bool TablesBuiltAtLoad = (BuildFixedTables(), true);
}  // namespace

void* AllocateCellBlock(size_t bytes) {
    if (bytes < LargePageBytes) return ::operator new(bytes, std::align_val_t(64));
    const size_t rounded = (bytes + LargePageBytes - 1) / LargePageBytes * LargePageBytes;
    void* p = ::operator new(rounded, std::align_val_t(LargePageBytes));
#ifdef MADV_HUGEPAGE
    ::madvise(p, rounded, MADV_HUGEPAGE);  // only advice: refused, the block is still good
#endif
    return p;
}

void FreeCellBlock(void* p, size_t bytes) {
    ::operator delete(p, bytes < LargePageBytes ? std::align_val_t(64) : std::align_val_t(LargePageBytes));
}

void ComputeGeometry(World& w) {
    // trunc(log2(Rows - 0.5)) + 1: the bits of the largest row index.
    // One row gives log2(0.5) = -1, so a shift of 0 and a stride of 1.
    w.RowShift = w.Rows <= 1 ? 0 : int32_t(std::log2(double(w.Rows) - 0.5)) + 1;
    w.Stride = int32_t(1) << w.RowShift;
    w.RowMask = w.Stride - 1;
    w.LastRow = w.Rows - 1;
    w.LastColumnBase = w.Stride * (w.Columns - 1);
    w.CellCount = w.Columns * w.Rows;
    w.SlotCount = w.Stride * w.Columns;
}

int AllocateSurface(World& w) {
    const size_t slots = size_t(w.SlotCount);
    // A probe of the whole amount first, so that a surface that cannot fit is
    // refused before any array is replaced.
    {
        void* probe = ::operator new(slots * BytesPerSlot, std::nothrow);
        if (probe == nullptr) return 1;
        ::operator delete(probe);
    }
    if (!w.AllocateCells(slots)) return 1;
    return 0;
}

void FreeSurface(World& w) {
    w.FreeCells();
}

void BuildFixedTables() {
    for (int i = 0; i < 256; ++i) {
        int n = 0;
        for (int b = 0; b < 8; ++b) n += (i >> b) & 1;
        BitCountTable[size_t(i)] = uint8_t(n);
    }
    for (int i = 0; i < 32; ++i) LowMaskTable[size_t(i)] = (uint32_t(1) << i) - 1u;
    for (int i = 0; i < 16; ++i) HormoneSpeedTable[size_t(i)] = 2 * i;
}

}  // namespace qv
