#pragma once
// The order in which the tiles of one time step may run, without a
// barrier between two phases: a tile may start once every neighbour of an
// earlier phase has finished. Only neighbouring tiles (the eight around
// a tile, wrapping with the surface) have footprints that meet, so a tile
// then sees exactly the surface it would see after all earlier phases,
// and the result is the phases' result, whichever thread runs what and
// when. The threads move on to the next phase's tiles while others still
// finish a phase, instead of waiting for the last tile of it.
//
// A run of the flow can be closed at a phase boundary (a pause or a stop
// is asked for): the tiles of the phases below the boundary all finish,
// none above it starts, and the surface is then the phases' surface after
// that many phases. Reopened, the flow goes on where it stopped.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/tiling.h"

namespace qv {

class TileFlow {
public:
    explicit TileFlow(const Tiling& tiling);
    ~TileFlow();
    TileFlow(const TileFlow&) = delete;
    TileFlow& operator=(const TileFlow&) = delete;

    // A new time step whose phases take the colours in colourOrder.
    void Begin(const int32_t* colourOrder);

    // The phase tile t runs in, in this time step.
    int32_t PhaseOf(int32_t t) const { return phaseOf_[size_t(t)]; }

    // A tile ready to run below the boundary, taken; -1 when none is ready
    // now. The taker runs it, then calls Finish.
    int32_t Take();
    void Finish(int32_t t);

    // Whether every tile below the boundary has finished.
    bool DoneToBoundary() const;
    // Whether every tile of the time step has finished.
    bool Done() const;
    // The leading phases of which every tile has finished.
    int32_t PhasesDone() const { return PhasesFinished(); }

    // Closes the run at the lowest phase boundary that no started tile
    // lies above, and at least one phase beyond those already finished.
    // Only one thread closes.
    void Close();
    // Opens the run up to the last phase again.
    void Reopen();
    // Whether Close was called since Begin or Reopen.
    bool Closing() const { return closing_; }

    // Waits until the flow moves on (a tile is ready or finishes), or
    // briefly at most while mayYield is false; waiters sleep on an atomic.
    void WaitForChange(uint64_t seen, bool mayYield);
    // The count WaitForChange waits on.
    uint64_t Changes() const { return changes_.load(); }

private:
    struct Queue;  // the ready tiles of one phase
    void Push(int32_t t);
    void Changed();
    int32_t HighestActivePhase() const;
    int32_t PhasesFinished() const;

    const Tiling& tiling_;
    std::vector<std::vector<int32_t>> neighbours_;  // by tile: the distinct other tiles around it
    std::vector<int32_t> phaseOf_;
    // The counts and flags below each on a cache line of their own: the
    // threads taking and finishing tiles write them at every tile, and two
    // of them on one line would take it from cache to cache for writes
    // that do not meet (the counts of neighbouring tiles, those of two
    // phases running at once).
    template <class T>
    struct alignas(64) OwnLine {
        std::atomic<T> Value;
    };
    std::unique_ptr<OwnLine<int32_t>[]> pending_;   // by tile: earlier neighbours not yet finished
    std::vector<std::unique_ptr<Queue>> queues_;    // by phase
    std::unique_ptr<OwnLine<int32_t>[]> finished_;  // by phase: tiles finished
    std::unique_ptr<OwnLine<int32_t>[]> taking_;    // by phase: takers looking at the phase
    std::unique_ptr<OwnLine<bool>[]> started_;      // by phase: a tile of it was taken
    std::vector<int32_t> tilesIn_;                      // by phase
    alignas(64) std::atomic<int32_t> boundary_{0};      // no tile of this phase or later starts
    alignas(64) std::atomic<uint64_t> changes_{0};
    std::atomic<int32_t> sleepers_{0};
    bool closing_ = false;
};

}  // namespace qv
