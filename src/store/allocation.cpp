#include "store/allocation.h"

#include "store/messages.h"

namespace qv {

int testOnly_FailAllocationNumber = 0;

bool AllocationPermitted() {
    if (testOnly_FailAllocationNumber <= 0) return true;
    return --testOnly_FailAllocationNumber != 0;
}

StoreResult AllocateSurfaceArrays(World& w) {
    StoreResult result;
    if (!AllocationPermitted() || AllocateSurface(w) != 0) result.Fail(MsgNoMemory);
    return result;
}

}  // namespace qv
