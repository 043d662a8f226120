#pragma once
// Memory for whole-surface operations. Every scratch buffer and every new set
// of per-cell arrays the store asks for goes through here, so that a test can
// make the n-th request fail and show that nothing is lost when memory is
// missing.
#include <cstddef>
#include <new>
#include <vector>

#include "sim/world.h"
#include "store/store_result.h"

namespace qv {

// Test seam: when n > 0, the n-th following request fails (1 = the next);
// 0 or less lets every request through.
extern int testOnly_FailAllocationNumber;

// Counts one request; false when the seam refuses it.
bool AllocationPermitted();

// Fills v with n zeros. False when the memory is not there (v is then empty).
template <typename T>
bool AllocateZeroFilled(std::vector<T>& v, size_t n) {
    if (!AllocationPermitted()) return false;
    try {
        v.assign(n, T(0));
        return true;
    } catch (const std::bad_alloc&) {
        std::vector<T>().swap(v);
        return false;
    }
}

// AllocateSurface of the engine behind the seam. Fails with "Not Enough
// Memory !!"; arrays already obtained stay for FreeSurface.
StoreResult AllocateSurfaceArrays(World& w);

}  // namespace qv
