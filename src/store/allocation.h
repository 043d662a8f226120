#pragma once
// Memory for whole-surface operations. Every scratch buffer and every new set
// of per-cell arrays the store asks for goes through here, so that a test can
// make the n-th request fail and show that nothing is lost when memory is
// missing.
#include <cstddef>
#include <cstdint>
#include <memory>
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

// Zero-filled per-cell arrays for the geometry of w (ComputeGeometry), in
// place of those it holds. Fails with "Not Enough Memory !!": as a rule
// before any array is replaced (a probe of the whole amount comes first),
// and should the arrays still not be had, w is left without any.
StoreResult AllocateSurfaceArrays(World& w);

// A World made by MakeWorld, or why none could be.
struct MadeWorld {
    std::unique_ptr<qv::World> World;  // null when Result failed
    StoreResult Result;
};

// A fresh World of the given size, as a program has it before its first
// surface is seeded or loaded: the geometry derived, every cell empty, the
// parameter defaults applied and the boost map built from them. Fails with
// "Not Enough Memory !!" and the size.
MadeWorld MakeWorld(int32_t columns, int32_t rows, int32_t biotSize);

}  // namespace qv
