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
    const size_t slots = size_t(w.SlotCount), words = slots * GenomeWords;
    return slots > 0 && w.Genome.size() == words && w.EmbryoGenome.size() == words && w.Energy.size() == slots &&
           w.Hormone.size() == slots && w.MutationRate.size() == slots && w.BirthStamp.size() == slots &&
           w.OutputFlag.size() == slots && w.EventCode.size() == slots && w.Pregnancy.size() == slots &&
           w.Alive.size() == slots && w.BoostMap.size() == slots;
}

StoreResult AllocateSurfaceArrays(World& w) {
    StoreResult result;
    if (!AllocationPermitted() || AllocateSurface(w) != 0) result.Fail(MsgNoMemory);
    return result;
}

}  // namespace qv
