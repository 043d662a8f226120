#pragma once
// What the tiles of one time step of the tiled scheduler leave behind, and
// how it is settled when the step ends: each tile's SpvrNow carry and its
// record of events (tile_events.h).
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/tile_events.h"
#include "sim/tiling.h"

namespace qv {

struct World;

class StepRecord {
public:
    // For the tiling of w's surface. The held-back codes take 16 bytes a
    // cell (at most one a pick), the times of the last writes 8 bytes a
    // slot; only what the picks touch is ever written.
    StepRecord(const World& w, const Tiling& tiling);

    // Ready for the next step: every carry at spvr, nothing recorded.
    void BeginStep(uint32_t spvr);

    // Writes the codes held back this step into w, each where it is later
    // than the last write of its cell (held-back codes for one cell come
    // from tiles of different colours); on equal times the write already
    // there stays, so the result does not depend on the order of the
    // phases or of the threads.
    void SettleEvents(World& w);

    // The SpvrNow the step ends with: the carry of the tile whose latest
    // mutation (which sets it) came latest in the step, the tiles of equal
    // times taken in tile order from firstTile on (the first wins,
    // wrapping around); the value the step began with when no tile
    // mutated. The times spread over the whole step in every tile, so the
    // value comes from wherever the latest mutation was, as in the exact
    // scheduler.
    uint32_t SettledSpvrNow(int32_t firstTile) const;

    std::vector<uint32_t> Carry;     // SpvrNow by tile
    std::vector<TileEvents> Events;  // by tile

private:
    uint32_t spvrAtStart_ = 0;
    uint64_t serial_ = 0;  // steps begun: times of later steps are later
    std::vector<EventTime> lastWrites_;           // by slot (TileEvents::OwnTimes)
    std::unique_ptr<ForeignEvent[]> foreign_;     // each tile's room, one entry a pick
};

}  // namespace qv
