#pragma once
// Small surfaces for the picture tests: allocated, defaults applied, every
// cell alive with a known colour.
#include <memory>

#include "sim/parameters.h"
#include "sim/world.h"

namespace qv::test {

inline std::unique_ptr<World> MakeWorld(int32_t columns, int32_t rows, int32_t biotSize = 1) {
    BuildFixedTables();
    auto w = std::make_unique<World>();
    w->Columns = columns;
    w->Rows = rows;
    w->BiotSize = biotSize;
    ComputeGeometry(*w);
    if (AllocateSurface(*w) != 0) return nullptr;
    SetDefaultParameters(*w);
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t slot = w->SlotAt(c, r);
            w->Alive[size_t(slot)] = 1;
            w->GenomeOf(slot)[1] = 0x808080;
            w->BirthStamp[size_t(slot)] = BirthOffset;
        }
    return w;
}

}  // namespace qv::test
