// The scheduler: uniform random picks over the real cells; CellCount + 1
// picks make one time step, after which the clock advances and the
// periodic regulation runs on its own cycles.
#include "sim/scheduler.h"

#include <sched.h>

#include <algorithm>

#include "sim/action_step.h"
#include "sim/arith.h"
#include "sim/regulation.h"
#include "sim/world.h"

namespace qv {

void EndTimeStep(World& w, StepCycles& cycles) {
    // A file may bring any clock, 2147483647 included: the clock wraps
    // like every other 32-bit counter of the step instead of overflowing.
    w.Clock = WrapAdd(w.Clock, 1);
    if (w.P.AdaptiveTax == 1) RebuildTaxTableAdaptive(w);
    if (++cycles.Cycle50 == 50) {
        cycles.Cycle50 = 0;
        NurseryUpdate(w);
    }
    if (cycles.Cycle50 == 25) HormoneStatistics(w);
    if (++cycles.Cycle5 == 5) {
        cycles.Cycle5 = 0;
        EventStatistics(w);
    }
}

void EndTimeStepFrom(World& w, StepCycles& cycles, CellSummer sum, void* context) {
    const int32_t cycle50 = cycles.Cycle50 + 1 == 50 ? 0 : cycles.Cycle50 + 1;
    SumsWanted wanted;
    wanted.Totals = w.P.AdaptiveTax == 1;
    wanted.Hormones = cycle50 == 25;
    wanted.Events = cycles.Cycle5 + 1 == 5;
    CellSums sums;
    if (wanted.Any()) sum(w, wanted, sums, context);
    // the same tasks in the same order as EndTimeStep
    w.Clock = WrapAdd(w.Clock, 1);
    if (wanted.Totals) RebuildTaxTableAdaptive(w, sums.Totals);
    if (++cycles.Cycle50 == 50) {
        cycles.Cycle50 = 0;
        NurseryUpdate(w);
    }
    if (cycles.Cycle50 == 25) HormoneStatistics(w, sums.Hormones);
    if (++cycles.Cycle5 == 5) {
        cycles.Cycle5 = 0;
        EventStatistics(w, sums.Events);
    }
}

StepCycles CyclesAfter(uint64_t steps, StepCycles from) {
    return {int32_t((uint64_t(from.Cycle50) + steps) % 50), int32_t((uint64_t(from.Cycle5) + steps) % 5)};
}

namespace {

// Picks are made in batches of at most this many; the run flags are looked
// at between two batches, so a pause or a stop waits for at most one batch.
constexpr uint32_t BatchPicks = 256;

// The processor is offered to others once every so many batches (every
// 4096 picks), not after each: an offer is a system call, and its way into
// and out of the kernel also empties the branch predictors the step relies
// on. The worker runs at nice 10, so the kernel hands the processor to the
// window whenever it wants it in any case; the offer only keeps the worker
// polite among other work of its priority.
constexpr uint32_t BatchesBetweenYields = 16;

}  // namespace

RunResult RunSteps(World& w, RunControl& control, const RunLimits& limits, StepHook hook, void* hookContext) {
    RunResult result;
    StepCycles cycles = limits.Cycles;
    // CellCount + 1 picks make a time step
    const uint64_t stepPicks = uint64_t(std::max(w.CellCount, 0)) + 1;
    uint64_t pickedInStep = 0;
    uint32_t batchesSinceYield = 0;
    while (control.Running.load(std::memory_order_relaxed)) {
        if (control.Attention.load(std::memory_order_relaxed)) {
            control.RestWhilePaused();
            continue;  // Running may have been cleared meanwhile
        }
        uint64_t batch = std::min<uint64_t>(BatchPicks, stepPicks - pickedInStep);
        if (limits.MaxPicks) batch = std::min(batch, limits.MaxPicks - result.Picks);
        MakePicks(w, uint32_t(batch));
        result.Picks += batch;
        pickedInStep += batch;
        if (pickedInStep == stepPicks) {
            pickedInStep = 0;
            EndTimeStep(w, cycles);
            ++result.Steps;
            if (hook) hook(w, hookContext);
            if (limits.MaxSteps && result.Steps >= limits.MaxSteps) break;
        }
        // A limit reached on the pick that ends a step stops after that
        // step's clock advance and periodic tasks.
        if (limits.MaxPicks && result.Picks >= limits.MaxPicks) break;
        if (++batchesSinceYield == BatchesBetweenYields) {
            batchesSinceYield = 0;
            // A sleep a pause cut short is taken up at the next call, a few
            // thousand picks on: the debt stays with the pacer.
            control.Pace();
            sched_yield();
        }
    }
    return result;
}

}  // namespace qv
