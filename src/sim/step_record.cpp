/*
 * Prepares and settles the per-tile records of a tiled step. The constructor points each Events
 * entry into storage owned here. BeginStep resets the entries before a step's picks, and
 * SettleEvents and SettledSpvrNow read them afterwards.
 */
#include "sim/step_record.h"

#include "sim/world.h"

namespace qv {

QV_TILE_EVENTS_TLS constinit thread_local TileEvents* ActiveTileEvents = nullptr;

StepRecord::StepRecord(const World& w, const Tiling& tiling)
    : Carry(tiling.Tiles.size()), Events(tiling.Tiles.size()), lastWrites_(size_t(w.SlotCount), 0) {
    // One entry a pick (TileEvents::Write), the extra pick of a step one
    // more.
    size_t room = 0;
    for (const Tile& t : tiling.Tiles) room += size_t(t.Cells()) + 1;
    foreign_.reset(new ForeignEvent[room]);  // left unwritten until used
    size_t at = 0;
    for (size_t t = 0; t < tiling.Tiles.size(); ++t) {
        Events[t].OwnTimes = lastWrites_.data();
        // Tiles get disjoint ranges: with 3 and 5 cells they start at 0 and 4, of 10 entries.
        Events[t].Foreign = foreign_.get() + at;
        at += size_t(tiling.Tiles[t].Cells()) + 1;
    }
}

void StepRecord::BeginStep(uint32_t spvr) {
    spvrAtStart_ = spvr;
    ++serial_;
    std::fill(Carry.begin(), Carry.end(), spvr);
    for (TileEvents& e : Events) {
        // The serial in the high half lifts this base above earlier steps' bases, so lastWrites_
        // carries over uncleared.
        e.StepBase = EventTime(serial_) << 32;
        e.Tick = 0;
        e.FirstPick = 0;
        e.ForeignCount = 0;
        e.SpvrTime = 0;
    }
}

void StepRecord::SettleEvents(World& w) {
    for (const TileEvents& e : Events)
        for (uint32_t k = 0; k < e.ForeignCount; ++k) {
            const ForeignEvent& f = e.Foreign[k];
            EventTime& last = lastWrites_[size_t(f.Slot)];
            if (f.Time <= last) continue;
            last = f.Time;
            w.EventCode[size_t(f.Slot)] = f.Code;
        }
}

uint32_t StepRecord::SettledSpvrNow(int32_t firstTile) const {
    const size_t n = Events.size();
    size_t best = n;
    for (size_t k = 0; k < n; ++k) {
        const size_t t = (size_t(firstTile) + k) % n;
        // The strict comparison keeps the first tile met: with 4 tiles and firstTile 2, a tie
        // between 3 and 0 goes to 3.
        if (Events[t].SpvrTime != 0 && (best == n || Events[t].SpvrTime > Events[best].SpvrTime)) best = t;
    }
    return best == n ? spvrAtStart_ : Carry[best];
}

}  // namespace qv
