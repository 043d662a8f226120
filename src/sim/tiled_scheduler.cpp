#include "sim/tiled_scheduler.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "sim/action_step.h"
#include "sim/phase_pool.h"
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

// The work of one phase: the tiles of one colour, claimed one at a time
// through a shared counter by whichever thread is free.
struct Phase {
    World& W;
    const Tiling& T;
    const TimeStepPlan& Plan;
    std::vector<uint32_t>& Carry;  // SpvrNow by tile
    int32_t Number = 0;
    const std::vector<int32_t>* Tiles = nullptr;
    std::atomic<size_t> Next{0};

    void operator()(int /*thread*/) {
        for (size_t k = Next.fetch_add(1, std::memory_order_relaxed); k < Tiles->size();
             k = Next.fetch_add(1, std::memory_order_relaxed)) {
            const int32_t t = (*Tiles)[k];
            const Tile& tile = T.Tiles[size_t(t)];
            WarmTile(W, tile);
            RandomState rnd = TileStream(Plan.Key, Number, t);
            const uint32_t picks = uint32_t(tile.Cells()) + (t == Plan.ExtraTile ? 1u : 0u);
            MakeTilePicks(W, StepStream{rnd, Carry[size_t(t)]}, tile, picks);
        }
    }
};

// SpvrNow after a time step: the carry of the highest-numbered tile whose
// carry changed, else the value it started with.
uint32_t MergedSpvrNow(const std::vector<uint32_t>& carry, uint32_t start) {
    for (size_t t = carry.size(); t-- > 0;)
        if (carry[t] != start) return carry[t];
    return start;
}

// The surface size a tiling was made for.
struct Geometry {
    int32_t Columns, Rows, SlotCount;
    explicit Geometry(const World& w) : Columns(w.Columns), Rows(w.Rows), SlotCount(w.SlotCount) {}
    bool operator==(const Geometry&) const = default;
};

// Between two phases: false when the run is to end. A pause is waited out
// here, with every tile at rest; a pause asked for again at once is seen
// at the next boundary. A surface resized or replaced by another size
// during the pause ends the run too: the tiling no longer fits it.
bool MayGoOn(RunControl& control, const World& w, const Geometry& tiled) {
    if (control.Running.load(std::memory_order_relaxed) && control.Attention.load(std::memory_order_relaxed)) {
        control.RestWhilePaused();
        if (!(Geometry(w) == tiled)) return false;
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
    plan.Key = (uint64_t(RandomWord(rnd)) << 32) | RandomWord(rnd);
    const uint32_t cell = Draw(rnd, uint32_t(std::max(w.CellCount, 1)));
    plan.ExtraTile = tiling.TileOf(int32_t(cell) / w.Rows, int32_t(cell) % w.Rows);
    for (int32_t c = 0; c < tiling.Colours; ++c) plan.ColourOrder[c] = c;
    for (int32_t c = tiling.Colours - 1; c > 0; --c)
        std::swap(plan.ColourOrder[c], plan.ColourOrder[Draw(rnd, uint32_t(c + 1))]);
    return plan;
}

RunResult RunTiled(World& w, RunControl& control, const Tiling& tiling, PhasePool& pool, const RunLimits& limits,
                   StepHook hook, void* hookContext) {
    RunResult result;
    StepCycles cycles = limits.Cycles;
    const Geometry tiled(w);
    std::vector<uint32_t> carry(tiling.Tiles.size());
    for (;;) {
        if (!MayGoOn(control, w, tiled)) break;
        const TimeStepPlan plan = PlanTimeStep(w, tiling);
        const uint32_t spvrAtStart = w.D.SpvrNow;
        std::fill(carry.begin(), carry.end(), spvrAtStart);
        bool stopped = false;
        for (int32_t p = 0; p < tiling.Colours; ++p) {
            if (p > 0 && !MayGoOn(control, w, tiled)) {
                stopped = true;
                break;
            }
            const std::vector<int32_t>& tiles = tiling.ByColour[size_t(plan.ColourOrder[p])];
            Phase phase{w, tiling, plan, carry, p, &tiles};
            pool.Run(phase);
            for (int32_t t : tiles) result.Picks += uint64_t(tiling.Tiles[size_t(t)].Cells()) + (t == plan.ExtraTile);
        }
        w.D.SpvrNow = MergedSpvrNow(carry, spvrAtStart);
        if (stopped) break;
        EndTimeStep(w, cycles);
        ++result.Steps;
        if (hook) hook(w, hookContext);
        if (limits.MaxSteps && result.Steps >= limits.MaxSteps) break;
    }
    return result;
}

}  // namespace qv
