#pragma once
// What the picks of one tile leave for the end of the time step, so that
// the event codes and SpvrNow come out as if every pick of the step had
// been made in one sequence.
//
// Each pick of a tile has a time in the step: pick i of n is at i / n, so
// the picks of every tile spread over the whole step, as the exact
// scheduler's do; the tile's rounds (tiling.h) make them in that order,
// a share of them each. A cell then shows the code of the write with the
// latest time, whichever tile made it. Inside a tile the order of the picks is
// that of their times already; only a code written across the tile's edge
// (a birth, death or mutation in a neighbour's cell) would otherwise
// follow the order of the phases and outlive the picks of a tile that ran
// before it. Such a write is held back here with its time and settled at
// the end of the step against the time of the last write the cell's own
// tile made (StepRecord::SettleEvents in step_record.h).
//
// The action step never reads an event code, so holding one back changes
// nothing the step does. Every write of an event code in the step goes
// through WriteEvent.
#include <cstdint>

#include "sim/tiling.h"
#include "sim/world.h"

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
    uint32_t Tick = 0;               // 2^32 / the tile's picks in the step; 0: those of MakeTilePicks' call
    uint32_t FirstPick = 0;          // the number in the step of MakeTilePicks' first pick
    EventTime Now = 0;               // the time of the write under way
    Tile Area;                       // the tile
    EventTime* OwnTimes = nullptr;   // by slot: the last write of a border cell by its own tile's picks
    ForeignEvent* Foreign = nullptr;  // room for one a pick, and one more
    uint32_t ForeignCount = 0;
    EventTime SpvrTime = 0;  // when the tile's SpvrNow was last set; 0: not in this step
    EventTime Spare = 0;     // where the times of writes off the border go

    // A write of code into slot, inside the tile or held back. Each write
    // takes a time of its own, one after the other from the pick's. A pick
    // writes at most one cell outside its tile (its own and one
    // neighbour's): a second code into it (a bud's birth after its
    // mutation) replaces the first, so one entry a pick is room enough.
    void Write(World& w, int32_t slot, uint32_t code) {
        const uint32_t across = uint32_t((slot >> w.RowShift) - Area.Column);
        const uint32_t down = uint32_t((slot & w.RowMask) - Area.Row);
        const EventTime now = Now++;
        if (across < uint32_t(Area.Columns) && down < uint32_t(Area.Rows)) {
            w.EventCode[size_t(slot)] = code;
            // Only a cell on the tile's border can also be written from
            // another tile; the others' times go to a spare word (a
            // select, not a branch: where the cell lies is as good as random).
            const bool border = (across == 0) | (down == 0) | (across + 1 == uint32_t(Area.Columns)) |
                                (down + 1 == uint32_t(Area.Rows));
            *(border ? &OwnTimes[slot] : &Spare) = now;
        } else if (ForeignCount > 0 && Foreign[ForeignCount - 1].Slot == slot) {
            Foreign[ForeignCount - 1] = ForeignEvent{slot, code, now};  // a later write of the same pick
        } else {
            Foreign[ForeignCount++] = ForeignEvent{slot, code, now};
        }
    }
};

// The events of the tile whose picks this thread is making (set by
// MakeTilePicks for a tiled run); null otherwise, as for the exact
// scheduler. (A thread-local, not a field of the World: the tiles of a
// phase run on several threads over one World.) Initial-exec: where the
// engine is linked into a shared module (the Python one) the general
// model would make every event write a call into the dynamic loader.
#if defined(__GNUC__) && defined(__linux__)
#define QV_TILE_EVENTS_TLS [[gnu::tls_model("initial-exec")]]
#else
#define QV_TILE_EVENTS_TLS
#endif
QV_TILE_EVENTS_TLS extern constinit thread_local TileEvents* ActiveTileEvents;

// The one way the action step writes an event code.
inline void WriteEvent(World& w, int32_t slot, uint32_t code) {
    if (TileEvents* const events = ActiveTileEvents)
        events->Write(w, slot, code);
    else
        w.EventCode[size_t(slot)] = code;
}

// Notes that the carried SpvrNow was set now (Mutate).
inline void NoteSpvrSet() {
    if (TileEvents* const events = ActiveTileEvents) events->SpvrTime = events->Now;
}

}  // namespace qv
