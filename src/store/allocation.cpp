#include "store/allocation.h"

namespace qv {

int testOnly_FailAllocationNumber = 0;

bool AllocationPermitted() {
    if (testOnly_FailAllocationNumber <= 0) return true;
    return --testOnly_FailAllocationNumber != 0;
}

bool SurfaceArraysAllocated(const World& w) {
    const size_t slots = size_t(w.SlotCount);
    return w.CellSlots() == slots && w.ShownColour.size() == slots;
}

bool AllocateSurfaceArrays(World& w) {
    if (!AllocationPermitted()) return false;
    return AllocateSurface(w) == 0;
}

}  // namespace qv
