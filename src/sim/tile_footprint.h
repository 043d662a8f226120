#pragma once
// The cache lines the picks of one tile touch, asked for a few at a time
// while the picks of the tile before it run on the same thread.
//
// A tile's slot records with their one-cell halo are a few hundred
// kilobytes on a large surface, and they come from memory: read in one
// pass before the tile's picks (WarmTile), the thread waits for them. Asked
// for a few lines a pick while the previous tile runs, they arrive in the
// gaps between its actions, and the next tile starts warm. A few lines a
// pick, not all at once: a burst of thousands of prefetches fills the
// processor's queue of misses, and the ones it cannot hold are dropped.
//
// Only the speed changes: prefetches read nothing the step sees.
#include <cstdint>

#include "sim/tiling.h"
#include "sim/world.h"

namespace qv {

// The lines of the records of tile t's columns with their halo, one column
// after the other (columns wrap with the surface, rows stop at its edge,
// as WarmTile's do), asked for in order.
class TileFootprint {
public:
    // Nothing to ask for.
    TileFootprint() = default;
    // Tile t of w, spread over about picks calls of Ask (ahead of the last
    // few, so that the lines have time to arrive).
    TileFootprint(const World& w, const Tile& t, uint32_t picks);

    // Asks for the next few lines; nothing once every line was asked for.
    void Ask() {
        Next([](const char* line) { __builtin_prefetch(line); });
    }

    // Calls use with the start of each of the next few lines, those Ask
    // would ask for.
    template <class Use>
    void Next(Use&& use) {
        for (uint32_t k = 0; k < perAsk_; ++k) {
            if (columnsLeft_ == 0) return;
            use(column_ + size_t(line_) * LineBytes);
            if (++line_ == linesPerColumn_) NextColumn();
        }
    }

    // Whether every line was asked for.
    bool Done() const { return columnsLeft_ == 0; }

private:
    static constexpr uint32_t LineBytes = 64;
    void NextColumn();

    const char* records_ = nullptr;  // the first slot's record
    const char* column_ = nullptr;   // the first line of the column being asked for
    int32_t columnIndex_ = 0;       // its column on the surface
    int32_t columns_ = 0;            // the surface's
    int32_t stride_ = 0;             // slots from a column to the next
    int32_t firstRow_ = 0;
    uint32_t columnsLeft_ = 0;
    uint32_t linesPerColumn_ = 0;
    uint32_t line_ = 0;
    uint32_t perAsk_ = 0;
};

}  // namespace qv
