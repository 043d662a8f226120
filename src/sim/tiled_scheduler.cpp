#include "sim/tiled_scheduler.h"

#include <algorithm>

#include "sim/action_step.h"
#include "sim/phase_pool.h"
#include "sim/pool_summer.h"
#include "sim/step_record.h"
#include "sim/tile_flow.h"
#include "sim/tile_footprint.h"
#include "sim/world.h"

namespace qv {

namespace {

uint64_t SplitMix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace

void WarmTile(const World& w, const Tile& t) {
    // A slot's record holds every value a pick reads, in three cache lines;
    // the embryos, read only by births, are left to come when wanted.
    constexpr int32_t WordsPerLine = 64 / int32_t(sizeof(uint32_t));
    uint32_t sum = 0;
    for (int32_t c = t.Column - 1; c <= t.Column + t.Columns; ++c) {
        const int32_t column = (c + w.Columns) % w.Columns;
        const int32_t first = std::max(t.Row - 1, 0), last = std::min(t.Row + t.Rows, w.Rows - 1);
        for (int32_t slot = w.SlotAt(column, first); slot <= w.SlotAt(column, last); ++slot) {
            const uint32_t* record = w.GenomeOf(slot) - GenomeAt;
            for (int32_t k = 0; k < SlotRecordWords; k += WordsPerLine) sum += record[k];
        }
    }
    asm volatile("" : : "r"(sum));  // the reads are wanted, their sum is not
}

namespace {

// The picks of tile t in a time step: one a cell, and the extra one.
uint32_t PicksOfTile(const Tiling& tiling, const TimeStepPlan& plan, int32_t t) {
    return uint32_t(tiling.Tiles[size_t(t)].Cells()) + (t == plan.ExtraTile ? 1u : 0u);
}

// Where round r of rounds starts among n picks: the rounds take equal
// shares, as near as whole picks allow.
uint32_t RoundStart(uint32_t n, int32_t r, int32_t rounds) {
    return uint32_t(uint64_t(n) * uint32_t(r) / uint32_t(rounds));
}

// Whether the run is to look at its control: a pause or a stop is asked for.
bool Asked(const RunControl& control) {
    return control.Attention.load(std::memory_order_relaxed) || !control.Running.load(std::memory_order_relaxed);
}

// The work of a time step, on every thread of the pool: the tiles, each
// taken as soon as the flow lets it start (tile_flow.h). Thread 0 also
// watches the run control and closes the flow at a phase boundary when a
// pause or a stop is asked for.
struct StepJob {
    World& W;
    const Tiling& T;
    const TimeStepPlan& Plan;
    StepRecord& Record;
    TileFlow& Flow;
    const RunControl& Control;
    bool MayYield;

    // One tile's share of its picks in one round (tile_flow.h), warmed
    // first unless its lines were asked for while the task before it ran;
    // the lines of the next task's tile, when there is one, are asked for
    // over this task's picks.
    void RunTile(int32_t task, bool asked, int32_t next) {
        const int32_t t = Flow.TileOf(task), round = Flow.RoundOf(task);
        const Tile& tile = T.Tiles[size_t(t)];
        if (!asked) WarmTile(W, tile);
        RandomState rnd = TileStream(Plan.Key, Flow.PhaseOf(task), t);
        const uint32_t picks = PicksOfTile(T, Plan, t);
        const uint32_t first = RoundStart(picks, round, T.Rounds);
        const uint32_t count = RoundStart(picks, round + 1, T.Rounds) - first;
        TileEvents& events = Record.Events[size_t(t)];
        events.Tick = ~uint32_t(0) / picks;
        events.FirstPick = first;
        const TileFootprint ahead =
            next >= 0 ? TileFootprint(W, T.Tiles[size_t(Flow.TileOf(next))], count) : TileFootprint();
        MakeTilePicks(W, StepStream{rnd, Record.Carry[size_t(t)], &events, &ahead}, tile, count);
    }

    // Each thread takes the tile it runs next before it runs one, when the
    // flow has one ready, and asks for its lines meanwhile. A
    // tile taken is ready: every earlier neighbour of it has finished, and
    // the thread that holds it runs it next, so the flow's order holds
    // whoever runs what.
    void operator()(int thread) {
        int32_t held = -1;
        for (;;) {
            if (thread == 0 && !Flow.Closing() && Asked(Control)) Flow.Close();
            const bool asked = held >= 0;
            int32_t t = held;
            if (t < 0) {
                const uint64_t seen = Flow.Changes();
                t = Flow.Take();
                if (t < 0) {
                    if (Flow.DoneToBoundary()) return;
                    Flow.WaitForChange(seen, MayYield);
                    continue;
                }
            }
            held = Flow.Take();
            RunTile(t, asked, held);
            Flow.Finish(t);
        }
    }
};

// The first phases of a time step: the picks made in them.
uint64_t PicksOfPhases(const Tiling& tiling, const TimeStepPlan& plan, int32_t phases) {
    uint64_t picks = 0;
    for (int32_t p = 0; p < phases; ++p) {
        const int32_t round = p / tiling.Colours;
        for (int32_t t : tiling.ByColour[size_t(plan.ColourOrder[p % tiling.Colours])]) {
            const uint32_t n = PicksOfTile(tiling, plan, t);
            picks += RoundStart(n, round + 1, tiling.Rounds) - RoundStart(n, round, tiling.Rounds);
        }
    }
    return picks;
}

// The surface size a tiling was made for.
struct Geometry {
    int32_t Columns, Rows, SlotCount;
    explicit Geometry(const World& w) : Columns(w.Columns), Rows(w.Rows), SlotCount(w.SlotCount) {}
    bool operator==(const Geometry&) const = default;
};

// Between two phases: false when the run is to end. A budget sleeps here,
// with every helper at rest, and a pause is waited out here, with every
// tile at rest; a pause ends a budget's sleep early, and once it is over
// the sleep goes on for what is still owed (a phase is long, and a
// redraw's pause comes often). A pause asked for again at once is seen at
// the next boundary. A surface resized or replaced by another size during
// a pause ends the run too: the tiling no longer fits it.
bool MayGoOn(RunControl& control, const World& w, const Geometry& tiled) {
    bool cutShort = control.Pace();
    for (;;) {
        if (control.Running.load(std::memory_order_relaxed) && control.Attention.load(std::memory_order_relaxed)) {
            control.RestWhilePaused();
            if (!(Geometry(w) == tiled)) return false;
        }
        if (!cutShort || !control.Running.load(std::memory_order_relaxed)) break;
        cutShort = control.Pace();
    }
    return control.Running.load(std::memory_order_relaxed);
}

}  // namespace

RandomState TileStream(uint64_t key, int32_t phase, int32_t tile) {
    const uint64_t s = SplitMix64(key ^ SplitMix64((uint64_t(uint32_t(phase)) << 32) | uint32_t(tile)));
    RandomState r;
    r.Low = uint32_t(s);
    r.High = uint32_t(s >> 32);
    return r;
}

TimeStepPlan PlanTimeStep(World& w, const Tiling& tiling) {
    RandomState& rnd = w.WorkerRandom;
    TimeStepPlan plan;
    // two statements: the order of two draws in one expression is the
    // compiler's to choose
    const uint64_t high = RandomWord(rnd);
    plan.Key = (high << 32) | RandomWord(rnd);
    const uint32_t cell = Draw(rnd, uint32_t(std::max(w.CellCount, 1)));
    plan.ExtraTile = tiling.TileOf(int32_t(cell) / w.Rows, int32_t(cell) % w.Rows);
    for (int32_t c = 0; c < tiling.Colours; ++c) plan.ColourOrder[c] = c;
    for (int32_t c = tiling.Colours - 1; c > 0; --c)
        std::swap(plan.ColourOrder[c], plan.ColourOrder[Draw(rnd, uint32_t(c + 1))]);
    plan.FirstTile = int32_t(Draw(rnd, uint32_t(tiling.Tiles.size())));
    return plan;
}

RunResult RunTiled(World& w, RunControl& control, const Tiling& tiling, PhasePool& pool, const RunLimits& limits,
                   StepHook hook, void* hookContext) {
    RunResult result;
    StepCycles cycles = limits.Cycles;
    const Geometry tiled(w);
    StepRecord record(w, tiling);
    TileFlow flow(tiling);
    PoolSummer summer(pool);
    for (;;) {
        if (!MayGoOn(control, w, tiled)) break;
        const TimeStepPlan plan = PlanTimeStep(w, tiling);
        record.BeginStep(w.D.SpvrNow);
        flow.Begin(plan.ColourOrder);
        bool stopped = false;
        for (int32_t phasesDone = 0;;) {
            // asked before the step's first tile: not one phase more than it must
            if (Asked(control)) flow.Close();
            StepJob job{w, tiling, plan, record, flow, control, pool.ThreadsInUse() == pool.Threads()};
            pool.Run(job);
            const int32_t done = flow.Done() ? flow.Phases() : flow.PhasesDone();
            result.Picks += PicksOfPhases(tiling, plan, done) - PicksOfPhases(tiling, plan, phasesDone);
            phasesDone = done;
            if (done == flow.Phases()) break;
            // at a phase boundary: every tile rests
            if (!MayGoOn(control, w, tiled)) {
                stopped = true;
                break;
            }
            flow.Reopen();
        }
        // A stop comes after a rest, in which the surface may have been
        // read or saved: it stays as it was then, and the codes still held
        // back go with the rest of the step.
        if (stopped) break;
        record.SettleEvents(w);
        w.D.SpvrNow = record.SettledSpvrNow(plan.FirstTile);
        EndTimeStepFrom(w, cycles, PoolSummer::Sum, &summer);
        ++result.Steps;
        if (hook) hook(w, hookContext);
        if (limits.MaxSteps && result.Steps >= limits.MaxSteps) break;
    }
    return result;
}

}  // namespace qv
