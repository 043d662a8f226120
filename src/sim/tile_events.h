#pragma once
// What the picks of one tile leave for the end of the time step, so that
// the event codes and SpvrNow come out as if every pick of the step had
// been made in one sequence.
//
// Each pick of a tile has a time in the step: pick i of n is at i / n, so
// the picks of every tile spread over the whole step, as the exact
// scheduler's do. A cell then shows the code of the write with the latest
// time, whichever tile made it. Inside a tile the order of the picks is
// that of their times already; only a code written across the tile's edge
// (a birth, death or mutation in a neighbour's cell) would otherwise
// follow the order of the phases and outlive the picks of a tile that ran
// before it. Such a write is held back here with its time and settled at
// the end of the step against the time of the last write the cell's own
// tile made (StepRecord::SettleEvents in step_record.h).
//
// The action step never reads an event code, so holding one back changes
// nothing the step does.
#include <cstdint>

namespace qv {

// A time in the run: the step's serial number in the high word, the
// fraction of the step in the low word; a later step's times are all
// later.
using EventTime = uint64_t;

// A code written into a cell of another tile.
struct ForeignEvent {
    int32_t Slot;
    uint32_t Code;
    EventTime Time;
};

// Filled by the picks of one tile (MakeTilePicks), read at the end of the
// step; the arrays belong to the scheduler. Only the thread running the
// tile writes it.
struct TileEvents {
    EventTime StepBase = 0;          // the step's serial << 32
    EventTime* OwnTimes = nullptr;   // by slot: the last write of a cell by its own tile's picks
    ForeignEvent* Foreign = nullptr;  // room for two a pick
    uint32_t ForeignCount = 0;
    EventTime SpvrTime = 0;  // when the tile's SpvrNow last changed; 0: not in this step
};

}  // namespace qv
