// The tiled scheduler: its tiling rule and colouring, results that do not
// depend on the thread count, run control at phase boundaries, and the
// worker running it. (These tests are the ones the ThreadSanitizer build
// of test.sh runs: every name starts with Tiled.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "sim/action_step.h"
#include "sim/engine.h"
#include "sim/initialise.h"
#include "sim/phase_pool.h"
#include "sim/scheduler.h"
#include "sim/tiled_scheduler.h"
#include "sim/tiling.h"
#include "sim/worker.h"
#include "tiled_fixture.h"
#include "world_fixture.h"

namespace qv {

namespace {

using test::Always;
using test::Seeded;

// The first field in which two surfaces differ, or "" when none does.
std::string FirstDifference(const World& a, const World& b) {
    if (a.Clock != b.Clock) return "Clock";
    if (const char* array = FirstDifferentCellArray(a, b)) return array;
    if (a.WorkerRandom.Low != b.WorkerRandom.Low || a.WorkerRandom.High != b.WorkerRandom.High) return "WorkerRandom";
    if (a.D.SpvrNow != b.D.SpvrNow) return "SpvrNow";
    if (a.D.ViscosityMoveCost != b.D.ViscosityMoveCost || a.D.EnergyTaxNow != b.D.EnergyTaxNow) return "Derived";
    return "";
}

RunResult RunTiledFor(World& w, const Tiling& tiling, int threads, uint64_t steps) {
    Always control;
    PhasePool pool(threads);
    RunLimits limits;
    limits.MaxSteps = steps;
    return RunTiled(w, control, tiling, pool, limits);
}

}  // namespace

TEST(TiledTiling, RuleDependsOnTheSizeOnly) {
    struct Case {
        int32_t columns, rows;
        int32_t across, down;  // 0, 0: too small, the exact scheduler runs
        int32_t rounds;        // 32 / the shortest edge, 1 to 4
    };
    const Case cases[] = {
        {1268, 842, 38, 26, 1},  // 32 x 32 tiles, 247 a colour
        {960, 540, 30, 16, 1},   // 32 x 33-34
        {512, 384, 32, 24, 1},   // 32 x 32 would give 48 a colour: 16 x 16
        {177, 113, 22, 14, 2},   // the default surface: 8 x 8, 77 a colour
        {256, 192, 32, 24, 2},   // 16 x 16 would give 48 a colour: 8 x 8
        {124, 124, 0, 0, 0},     // 8 x 8 tiles would be 49 a colour: too few
        {136, 128, 16, 16, 2},   // 64 a colour: enough
        {1000, 12, 124, 1, 2},   // too few rows for two tiles down: full-height strips, 62 a colour
        {2000, 10, 124, 1, 1},   // strips 16 wide: biots meet across the width only
        {40, 30, 0, 0, 0},
        {4, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const std::optional<Tiling> t = ChooseTiling(c.columns, c.rows);
        if (c.across == 0) {
            EXPECT_FALSE(t.has_value());
            continue;
        }
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->TileColumns, c.across);
        EXPECT_EQ(t->TileRows, c.down);
        EXPECT_EQ(t->Rounds, c.rounds);
        for (const auto& colour : t->ByColour) EXPECT_GE(int32_t(colour.size()), FewestTilesPerColour);
    }
}

// The rounds of a time step by the shortest tile edge: 16 / edge, rounded
// down, at least 1 and at most 4.
TEST(TiledTiling, RoundsByTheShortestEdge) {
    const std::pair<int32_t, int32_t> cases[] = {{2, 4}, {4, 4}, {5, 3}, {6, 2}, {8, 2},
                                                 {9, 1}, {16, 1}, {32, 1}, {1000, 1}};
    for (const auto& [edge, rounds] : cases) EXPECT_EQ(TimeStepRounds(edge), rounds) << edge;
    EXPECT_EQ(MakeTiling(24, 20, 12, 10)->Rounds, 4);  // 2 x 2 tiles
    EXPECT_EQ(MakeTiling(200, 24, 4, 2)->Rounds, 1);   // 50 x 12: the rows are shorter
}

// The rule as the user guide states it: with a and d the columns and the
// rows divided by 8, each rounded down to an even number, tiles when d is
// 2 or more and a x d is 240 or more; strips when d is less than 2, a is
// 120 or more and there are 2 rows or more; otherwise the exact engine.
TEST(TiledTiling, FallbackFollowsTheGuidesRule) {
    struct Case {
        int32_t columns, rows;
        bool tiled;
    };
    const Case cases[] = {
        {128, 128, true},    // 16 x 16 = 256
        {127, 127, false},   // 14 x 14 = 196
        {61, 200, false},    // 6 x 24 = 144
        {1001, 17, true},    // 124 x 2 = 248
        {120, 16, false},    // 14 x 2 = 28
        {160, 96, true},     // 20 x 12 = 240, the boundary
        {159, 96, false},    // 18 x 12 = 216
        {15, 10000, false},  // fewer than 16 columns: a = 0
        {960, 15, true},     // strips: 120
        {959, 15, false},    // strips: 118
        {960, 2, true},
        {960, 1, false},     // too few rows even for strips
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseTiling(c.columns, c.rows).has_value(), c.tiled) << c.columns << " x " << c.rows;
}

TEST(TiledTiling, TilesCoverEveryCellOnceAndSameColourFootprintsNeverMeet) {
    struct Case {
        int32_t columns, rows, across, down;
    };
    const Case cases[] = {{24, 20, 12, 10}, {25, 21, 12, 10}, {24, 20, 12, 1}, {177, 113, 22, 14}, {30, 9, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + " in " + std::to_string(c.across) +
                     " x " + std::to_string(c.down));
        const std::optional<Tiling> t = MakeTiling(c.columns, c.rows, c.across, c.down);
        ASSERT_TRUE(t.has_value());
        std::vector<int> owner(size_t(c.columns * c.rows), -1);
        for (size_t k = 0; k < t->Tiles.size(); ++k) {
            const Tile& tile = t->Tiles[k];
            EXPECT_GE(tile.Columns, SmallestTileEdge);
            EXPECT_GE(tile.Rows, SmallestTileEdge);
            for (int32_t x = tile.Column; x < tile.Column + tile.Columns; ++x)
                for (int32_t y = tile.Row; y < tile.Row + tile.Rows; ++y) {
                    EXPECT_EQ(owner[size_t(x * c.rows + y)], -1);
                    owner[size_t(x * c.rows + y)] = int(k);
                    EXPECT_EQ(t->TileOf(x, y), int32_t(k));
                }
        }
        for (int o : owner) EXPECT_NE(o, -1);
        // Each tile grown by one cell on the torus: no cell in two of one colour.
        for (const auto& colour : t->ByColour) {
            std::vector<int> reach(owner.size(), -1);
            for (int32_t k : colour) {
                const Tile& tile = t->Tiles[size_t(k)];
                std::set<int32_t> cells;
                for (int32_t x = tile.Column - 1; x <= tile.Column + tile.Columns; ++x)
                    for (int32_t y = tile.Row - 1; y <= tile.Row + tile.Rows; ++y)
                        cells.insert(((x + c.columns) % c.columns) * c.rows + (y + c.rows) % c.rows);
                for (int32_t cell : cells) {
                    EXPECT_EQ(reach[size_t(cell)], -1) << "tiles " << reach[size_t(cell)] << " and " << k;
                    reach[size_t(cell)] = k;
                }
            }
        }
    }
}

TEST(TiledTiling, CountsThatBreakTheColouringAreRefused) {
    struct Case {
        int32_t columns, rows, across, down;
    };
    const Case refused[] = {{24, 20, 11, 10}, {24, 20, 12, 9}, {24, 20, 0, 2}, {24, 20, 13, 1},
                            {24, 20, 14, 10}, {24, 20, 12, 12}, {3, 20, 2, 2}};
    for (const Case& c : refused)
        EXPECT_FALSE(MakeTiling(c.columns, c.rows, c.across, c.down).has_value())
            << c.columns << " x " << c.rows << " in " << c.across << " x " << c.down;
}

// Every cell keeps the same chance: the one pick beyond the tiles' cell
// counts goes to a tile as often as the tile has cells, and the phases
// come in every order alike.
TEST(TiledScheduler, ExtraPickFollowsTheCellCountsAndEveryColourOrderComes) {
    auto w = test::MakeWorld(25, 21);  // tiles of 3 x 3, 3 x 2, 2 x 3 and 2 x 2
    Seed(w->WorkerRandom, 5);
    const Tiling tiling = *MakeTiling(25, 21, 12, 10);
    std::vector<int> extra(tiling.Tiles.size(), 0);
    std::map<std::vector<int32_t>, int> orders;
    constexpr int Plans = 60000;
    for (int i = 0; i < Plans; ++i) {
        const TimeStepPlan plan = PlanTimeStep(*w, tiling);
        ++extra[size_t(plan.ExtraTile)];
        ++orders[std::vector<int32_t>(plan.ColourOrder, plan.ColourOrder + 4)];
    }
    std::map<int32_t, std::pair<int, int>> bySize;  // cells: plans, tiles
    for (size_t t = 0; t < tiling.Tiles.size(); ++t) {
        bySize[tiling.Tiles[t].Cells()].first += extra[t];
        ++bySize[tiling.Tiles[t].Cells()].second;
    }
    for (const auto& [cells, count] : bySize) {
        const double expected = double(Plans) * cells * count.second / (25.0 * 21.0);
        EXPECT_NEAR(count.first, expected, 5 * std::sqrt(expected)) << cells << "-cell tiles";
    }
    EXPECT_EQ(orders.size(), 24u);
    for (const auto& [order, n] : orders) EXPECT_NEAR(n, Plans / 24.0, 5 * std::sqrt(Plans / 24.0));
}

// The whole claim of the tiled mode: the result is a function of the
// surface, the seed and the tiling, whatever the threads do, and it is
// not the exact scheduler's.
TEST(TiledScheduler, SameSurfaceForEveryThreadCountAndNotTheExactOne) {
    struct Setting {
        const char* name;
        std::function<void(World&)> apply;
    };
    const Setting settings[] = {
        {"defaults", {}},
        {"drift exponent inherited, mutating often",
         [](World& w) {
             w.P.SpvrMode = 1;
             w.P.MutationMode = 2;
         }},
        {"hormones and genders",
         [](World& w) {
             w.P.HormoneOn = 1;
             w.P.GenderOn = 1;
         }},
    };
    struct Shape {
        int32_t columns, rows, across, down;
        int32_t rounds;  // 0: the rule's (4 for all three)
    };
    const Shape shapes[] = {{24, 20, 12, 10, 0}, {26, 18, 12, 1, 0}, {64, 48, 8, 6, 0},
                            {64, 48, 8, 6, 1},   {64, 48, 8, 6, 2},  {26, 18, 12, 1, 3}};
    for (const Setting& setting : settings) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(setting.name) + ", " + std::to_string(shape.columns) + " x " +
                         std::to_string(shape.rows) + " in " + std::to_string(shape.across) + " x " +
                         std::to_string(shape.down) + ", rounds " + std::to_string(shape.rounds));
            Tiling tiling = *MakeTiling(shape.columns, shape.rows, shape.across, shape.down);
            if (shape.rounds) tiling.Rounds = shape.rounds;
            auto reference = Seeded(shape.columns, shape.rows, setting.apply);
            const RunResult r = RunTiledFor(*reference, tiling, 1, 30);
            EXPECT_EQ(r.Steps, 30u);
            EXPECT_EQ(r.Picks, 30u * uint64_t(reference->CellCount + 1));
            for (int threads : {2, 3, 7}) {
                auto w = Seeded(shape.columns, shape.rows, setting.apply);
                RunTiledFor(*w, tiling, threads, 30);
                EXPECT_EQ(FirstDifference(*reference, *w), "") << threads << " threads";
            }
            auto exact = Seeded(shape.columns, shape.rows, setting.apply);
            Always control;
            RunLimits limits;
            limits.MaxSteps = 30;
            RunSteps(*exact, control, limits);
            EXPECT_NE(FirstDifference(*reference, *exact), "");
        }
    }
}

TEST(TiledScheduler, RunEngineTilesByTheRuleOrFallsBackToTheExactScheduler) {
    auto tiled = Seeded(136, 128);
    auto byRule = Seeded(136, 128);
    Always control;
    RunLimits limits;
    limits.MaxSteps = 5;
    RunEngine(*tiled, control, {Engine::Tiled, 3}, limits);
    RunTiledFor(*byRule, *ChooseTiling(136, 128), 1, 5);
    EXPECT_EQ(FirstDifference(*tiled, *byRule), "");

    auto small = Seeded(40, 30);
    auto exact = Seeded(40, 30);
    EXPECT_NE(EngineNotice({Engine::Tiled, 3}, 40, 30), "");
    EXPECT_EQ(EngineNotice({Engine::Exact, 3}, 40, 30), "");
    RunEngine(*small, control, {Engine::Tiled, 3}, limits);
    RunSteps(*exact, control, limits);
    EXPECT_EQ(FirstDifference(*small, *exact), "");
}

// Every variant of the step gives the same tile picks.
TEST(TiledScheduler, EveryStepVariantMakesTheSameTilePicks) {
    auto reference = Seeded(24, 20);
    const Tiling tiling = *MakeTiling(24, 20, 4, 4);
    const Tile& tile = tiling.Tiles[5];
    RandomState rnd = TileStream(7, 1, 5);
    uint32_t carry = 3;
    MakeTilePicksWith(StepVariant::Scalar, *reference, StepStream{rnd, carry}, tile, 4000);
    for (StepVariant v : {StepVariant::Sse4, StepVariant::Avx2}) {
        if (!StepVariantAvailable(v)) continue;
        auto w = Seeded(24, 20);
        RandomState own = TileStream(7, 1, 5);
        uint32_t ownCarry = 3;
        MakeTilePicksWith(v, *w, StepStream{own, ownCarry}, tile, 4000);
        EXPECT_EQ(FirstDifference(*reference, *w), "") << StepVariantName(v);
        EXPECT_EQ(own.Low, rnd.Low);
        EXPECT_EQ(ownCarry, carry);
    }
    // Only the tile and its one-cell halo changed.
    auto untouched = Seeded(24, 20);
    for (int32_t x = 0; x < 24; ++x)
        for (int32_t y = 0; y < 20; ++y) {
            const bool nearTile = x >= tile.Column - 1 && x <= tile.Column + tile.Columns && y >= tile.Row - 1 &&
                                  y <= tile.Row + tile.Rows;
            const size_t slot = size_t(reference->SlotAt(x, y));
            if (!nearTile) {
                EXPECT_EQ(reference->Energy[slot], untouched->Energy[slot]) << x << "," << y;
            }
        }
}

// A control that asks for attention all the time and stops at the
// boundary it is told: the run rests once between every two phases.
struct StopAtBoundary : RunControl {
    int StopAt = 0;
    int Rests = 0;
    StopAtBoundary() {
        Running.store(true);
        Attention.store(true);
    }
    void RestWhilePaused() override {
        if (++Rests == StopAt) Running.store(false);
    }
};

TEST(TiledScheduler, RunControlIsLookedAtBetweenPhasesAndAStopDropsTheRestOfTheStep) {
    // 30 tiles of 2 x 2 cells each a colour; a step of 481 picks. Stopped
    // after two phases of the second step: the first step whole, then the
    // picks of two colours in the first round, and perhaps the extra pick.
    struct Case {
        int32_t rounds;
        int stopAt;  // 1 before step 1, then one between each two phases
        uint64_t fewest, most;
    };
    const Case cases[] = {
        {1, 7, 481 + 240, 481 + 241},   // 2-4 within step 1, 5 before step 2, 6-7 within
        {4, 19, 481 + 60, 481 + 60},    // 16 phases: 2-16 within step 1, 17 before step 2; one pick a tile a round
        {3, 15, 481 + 60, 481 + 60},    // 12 phases: 4 picks in rounds of 1, 1 and 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rounds);
        Tiling tiling = *MakeTiling(24, 20, 12, 10);
        tiling.Rounds = c.rounds;
        auto w = Seeded(24, 20);
        PhasePool pool(2);
        StopAtBoundary control;
        control.StopAt = c.stopAt;
        const RunResult r = RunTiled(*w, control, tiling, pool);
        EXPECT_EQ(r.Steps, 1u);
        EXPECT_EQ(w->Clock, 1);
        EXPECT_EQ(control.Rests, c.stopAt);
        EXPECT_GE(r.Picks, c.fewest);
        EXPECT_LE(r.Picks, c.most);
    }
}

// A surface given another size while the run rests (a resize or a load
// while paused) ends the tiled run at once; the engine tiles the new
// surface and runs on.
struct ResizeDuringRest : RunControl {
    World& W;
    int Rests = 0;
    explicit ResizeDuringRest(World& w) : W(w) {
        Running.store(true);
        Attention.store(true);
    }
    void RestWhilePaused() override {
        if (++Rests < 3) return;
        Attention.store(false);
        FreeSurface(W);
        W.Columns = 144;
        W.Rows = 136;
        ComputeGeometry(W);
        ASSERT_FALSE(AllocateSurfaceArrays(W).Failed);
        InitialiseSurface(W, InitRandom50);
    }
};

TEST(TiledScheduler, SurfaceResizedDuringAPauseIsTiledAfresh) {
    auto w = Seeded(136, 128);
    ResizeDuringRest control(*w);
    RunLimits limits;
    limits.MaxSteps = 4;
    const RunResult r = RunEngine(*w, control, {Engine::Tiled, 3}, limits);
    EXPECT_EQ(control.Rests, 3);  // before the first step, before its second and third phase
    EXPECT_EQ(r.Steps, 4u);
    EXPECT_EQ(w->Clock, 4);  // the step under way when the surface changed was dropped
    EXPECT_EQ(w->CellCount, 144 * 136);
}

TEST(TiledWorker, RunsTheTiledEngineAndPausesBetweenPhases) {
    auto w = Seeded(136, 128);
    Worker worker(*w);
    worker.SetEngine(Engine::Tiled, 4);
    worker.Start(Reseed::FixedSeed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int32_t seen = 0;
    double longestPause = 0;
    while (std::chrono::steady_clock::now() < deadline && seen < 5) {
        const auto asked = std::chrono::steady_clock::now();
        worker.Pause();
        longestPause = std::max(longestPause, std::chrono::duration<double, std::milli>(
                                                  std::chrono::steady_clock::now() - asked).count());
        seen = w->Clock;
        worker.Resume();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(seen, 5);
    std::printf("longest pause on 136 x 128, 4 threads: %.2f ms\n", longestPause);

    worker.Pause();
    const int32_t frozen = w->Clock;
    const World paused = *w;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(w->Clock, frozen);
    EXPECT_EQ(FirstDifferentCellArray(*w, paused), nullptr);
    worker.Resume();
    worker.Stop();
    worker.Terminate();
}

TEST(TiledWorker, TerminateWhilePausedBetweenPhases) {
    auto w = Seeded(136, 128);
    auto worker = std::make_unique<Worker>(*w);
    worker->SetEngine(Engine::Tiled, 5);
    worker->Start(Reseed::KeepSeed);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker->Pause();
    const int32_t clock = w->Clock;
    const World paused = *w;
    worker.reset();  // must not hang: the helpers end with the run
    EXPECT_EQ(w->Clock, clock);
    EXPECT_EQ(FirstDifferentCellArray(*w, paused), nullptr);
}

TEST(TiledPool, EveryThreadRunsEveryPhase) {
    PhasePool pool(5);
    std::vector<int> runs(5, 0);
    auto job = [&](int thread) { ++runs[size_t(thread)]; };
    for (int phase = 0; phase < 200; ++phase) pool.Run(job);
    for (int n : runs) EXPECT_EQ(n, 200);
}

}  // namespace qv
