#include "store/allocation.h"

#include "store/messages.h"

namespace qv {

int testOnly_FailAllocationNumber = 0;

bool AllocationPermitted() {
    if (testOnly_FailAllocationNumber <= 0) return true;
    return --testOnly_FailAllocationNumber != 0;
}

bool SurfaceArraysAllocated(const World& w) {
    // A World whose geometry was never computed has no slots and no surface.
    const size_t slots = size_t(w.SlotCount);
    return slots > 0 && w.CellSlots() == slots;
}

StoreResult AllocateSurfaceArrays(World& w) {
    StoreResult result;
    if (!AllocationPermitted() || AllocateSurface(w) != 0) result.Fail(MsgNoMemory);
    return result;
}

}  // namespace qv
