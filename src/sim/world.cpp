#include "sim/world.h"

#include <cmath>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace qv {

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

void FreeSurface(World& w) {
    w.FreeCells();
}

}  // namespace qv
