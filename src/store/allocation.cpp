#include "store/allocation.h"

#include <string>

#include "sim/parameters.h"
#include "store/messages.h"

namespace qv {

int testOnly_FailAllocationNumber = 0;

bool AllocationPermitted() {
    if (testOnly_FailAllocationNumber <= 0) return true;
    return --testOnly_FailAllocationNumber != 0;
}

StoreResult AllocateSurfaceArrays(World& w) {
    StoreResult result;
    const size_t slots = size_t(w.SlotCount);  // a negative count asks for more than there is
    if (!AllocationPermitted() || slots > SIZE_MAX / BytesPerSlot) return result.Fail(MsgNoMemory);
    // A probe of the whole amount first, so that a surface that cannot fit
    // is refused before the present arrays are replaced.
    void* probe = ::operator new(slots * BytesPerSlot, std::nothrow);
    if (probe == nullptr) return result.Fail(MsgNoMemory);
    ::operator delete(probe);
    if (!w.AllocateCells(slots)) result.Fail(MsgNoMemory);
    return result;
}

MadeWorld MakeWorld(int32_t columns, int32_t rows, int32_t biotSize) {
    MadeWorld made;
    auto w = std::make_unique<World>();
    w->Columns = columns;
    w->Rows = rows;
    w->BiotSize = biotSize;
    ComputeGeometry(*w);
    made.Result = AllocateSurfaceArrays(*w);
    if (made.Result.Failed) {
        made.Result.Detail = "no memory for " + std::to_string(columns) + " x " + std::to_string(rows) + " cells";
        return made;
    }
    SetDefaultParameters(*w);
    BuildBoostMap(*w);
    made.World = std::move(w);
    return made;
}

}  // namespace qv
