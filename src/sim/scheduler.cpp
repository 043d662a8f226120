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
// the same chance. The geometry cannot change during a run.
struct Picker {
    explicit Picker(const World& w)
        : Slots(uint32_t(w.SlotCount)), RowMask(uint32_t(w.RowMask)), Rows(uint32_t(w.Rows)) {}
    uint32_t Slots, RowMask, Rows;

    int32_t Pick(RandomState& rnd) const {
        if (Slots == 0) return 0;
        uint32_t a;
        do {
            a = Draw(rnd, Slots);
        } while ((a & RowMask) >= Rows);
        return int32_t(a);
    }
};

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
    const Picker picker(w);
    const int32_t cellCount = w.CellCount;
    // the pick count at which the run stops; no limit is the largest count
    const uint64_t lastPick = limits.MaxPicks ? limits.MaxPicks : ~uint64_t(0);
    int32_t pickCount = 0;
    uint32_t yieldCount = 0;
    while (control.Running.load(std::memory_order_relaxed)) {
        if (control.Attention.load(std::memory_order_relaxed)) {
            control.RestWhilePaused();
            continue;  // Running may have been cleared meanwhile
        }
        const int32_t a = picker.Pick(w.WorkerRandom);
        if (w.Alive[size_t(a)] != 0) ActBiot(w, a);
        if (++yieldCount > 255) {
            yieldCount = 0;
            sched_yield();
        }
        ++result.Picks;
        if (++pickCount > cellCount) {
            pickCount = 0;
            EndTimeStep(w, cycles);
            ++result.Steps;
            if (hook) hook(w, hookContext);
            if (limits.MaxSteps && result.Steps >= limits.MaxSteps) break;
        }
        // A limit reached on the pick that ends a step stops after that
        // step's clock advance and periodic tasks.
        if (result.Picks >= lastPick) break;
    }
    return result;
}

}  // namespace qv
