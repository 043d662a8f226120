// The scheduler: uniform random picks over the real cells; CellCount + 1
// picks make one time step, after which the clock advances and the
// periodic regulation runs on its own cycles.
#include "sim/scheduler.h"

#include <sched.h>

#include "sim/action_step.h"
#include "sim/random.h"
#include "sim/regulation.h"
#include "sim/world.h"

namespace qv {

namespace {

// Spare slots (row part Rows or more) are redrawn, so every real cell has
// the same chance.
inline int32_t PickSlot(World& w) {
    if (w.SlotCount == 0) return 0;
    const uint32_t slots = uint32_t(w.SlotCount);
    int32_t a;
    do {
        a = int32_t(Draw(w.WorkerRandom, slots));
    } while ((a & w.RowMask) >= w.Rows);
    return a;
}

struct Cycles {
    int32_t Cycle50 = 49;
    int32_t Cycle5 = 1;
};

void EndTimeStep(World& w, Cycles& cycles) {
    ++w.Clock;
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

}  // namespace

RunResult RunSteps(World& w, RunControl& control, const RunLimits& limits, StepHook hook, void* hookContext) {
    RunResult result;
    Cycles cycles;
    int32_t pickCount = 0;
    uint32_t yieldCount = 0;
    while (control.Running.load(std::memory_order_relaxed)) {
        if (control.Attention.load(std::memory_order_relaxed)) {
            control.RestWhilePaused();
            continue;  // Running may have been cleared meanwhile
        }
        const int32_t a = PickSlot(w);
        if (w.Alive[size_t(a)] != 0) ActBiot(w, a);
        if (++yieldCount > 255) {
            yieldCount = 0;
            sched_yield();
        }
        ++result.Picks;
        bool stepEnded = false;
        if (++pickCount > w.CellCount) {
            pickCount = 0;
            EndTimeStep(w, cycles);
            ++result.Steps;
            stepEnded = true;
            if (hook) hook(w, hookContext);
        }
        // A limit reached on the pick that ends a step stops after that
        // step's clock advance and periodic tasks.
        if (limits.MaxPicks && result.Picks >= limits.MaxPicks) break;
        if (stepEnded && limits.MaxSteps && result.Steps >= limits.MaxSteps) break;
    }
    return result;
}

}  // namespace qv
