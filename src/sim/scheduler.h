#pragma once
// The scheduler loop and the flags it looks at; sim/worker.h runs it on a
// thread of its own.
#include <atomic>
#include <cstdint>

#include "sim/engine_choice.h"
#include "sim/regulation.h"

namespace qv {

struct World;

// The flags a run of the scheduler looks at between two batches of at most
// 256 picks (a fraction of a millisecond). Attention is raised whenever the
// scheduler must look further (a pause is wanted), so the hot loop costs
// two relaxed loads per batch.
class RunControl {
public:
    virtual ~RunControl() = default;
    std::atomic<bool> Running{false};
    std::atomic<bool> Attention{false};
    // Called between two batches of picks while Attention is raised.
    virtual void RestWhilePaused() {}
    // Called every few thousand picks, and between two phases of the tiled
    // scheduler: where a processor budget sleeps. The sleep ends at once
    // when Running is cleared or a pause raises Attention; true when a
    // pause cut it short and time is still owed (the caller rests, then
    // calls again).
    virtual bool Pace() { return false; }
};

// Where the periodic tasks stand: a run starts with these values.
struct StepCycles {
    int32_t Cycle50 = 49;
    int32_t Cycle5 = 1;
};

// Where the periodic tasks stand after steps time steps of a run that
// started at from.
StepCycles CyclesAfter(uint64_t steps, StepCycles from = {});

// Limits of one uninterrupted run, for headless use; 0 means no limit.
struct RunLimits {
    uint64_t MaxSteps = 0;  // stop once this many time steps are complete
    uint64_t MaxPicks = 0;  // stop after exactly this many picks
    // Where the periodic tasks stand at the first pick: a fresh run's
    // values, or those of a run taken up again from a stored state.
    StepCycles Cycles;
};

struct RunResult {
    uint64_t Picks = 0;
    uint64_t Steps = 0;
};

// Called after the periodic tasks of every completed time step.
using StepHook = void (*)(World& w, void* context);

// The end of a time step, with every pick of it made: the clock advances
// and the periodic regulation runs on its cycles. Both schedulers call it.
void EndTimeStep(World& w, StepCycles& cycles);

// Takes the sums of every real cell wanted into sums (zeroed before).
using CellSummer = void (*)(const World& w, const SumsWanted& wanted, CellSums& sums, void* context);

// EndTimeStep with the cells summed by sum, once, before the tasks run
// (none of them changes a cell): the same results, with the passes over
// the cells taken where sum takes them (on all the tiled scheduler's
// threads).
void EndTimeStepFrom(World& w, StepCycles& cycles, CellSummer sum, void* context);

// Picks cells and lets their biots act while Running is set and no limit is
// reached. The cycle counters start at limits.Cycles: afresh, unless a
// stored run is taken up again.
RunResult RunSteps(World& w, RunControl& control, const RunLimits& limits = {},
                   StepHook hook = nullptr, void* hookContext = nullptr);

}  // namespace qv
