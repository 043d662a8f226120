#include "store/allocation.h"

namespace qv {

int testOnly_FailAllocationNumber = 0;

bool AllocationPermitted() {
    if (testOnly_FailAllocationNumber <= 0) return true;
    return --testOnly_FailAllocationNumber != 0;
}

bool AllocateSurfaceArrays(World& w) {
    if (!AllocationPermitted()) return false;
    return AllocateSurface(w) == 0;
}

}  // namespace qv
