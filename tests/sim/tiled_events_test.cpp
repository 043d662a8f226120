// The tiled scheduler's events and SpvrNow settled by the times of the
// picks (step_record.h, tile_events.h), its result pinned by a hash, the
// flow of its tiles (tile_flow.h), its pool with fewer threads in use and
// the measure of the processors other work leaves (load_gauge.h).
// (Names start with Tiled: the ThreadSanitizer build of test.sh runs them.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim/action_step.h"
#include "sim/engine.h"
#include "sim/initialise.h"
#include "sim/load_gauge.h"
#include "sim/phase_pool.h"
#include "sim/step_record.h"
#include "sim/tile_flow.h"
#include "sim/tiled_scheduler.h"
#include "sim/tiling.h"
#include "tiled_fixture.h"
#include "world_fixture.h"

namespace qv {

namespace {

using test::Always;
using test::Seeded;

bool InsideTile(const World& w, const Tile& t, int32_t slot) {
    const int32_t column = slot >> w.RowShift, row = slot & w.RowMask;
    return column >= t.Column && column < t.Column + t.Columns && row >= t.Row && row < t.Row + t.Rows;
}

// FNV-1a over the words of every real cell's arrays, the clock, the
// worker's random state and SpvrNow.
uint64_t SurfaceHash(const World& w) {
    uint64_t h = 0xCBF29CE484222325ULL;
    auto mix = [&h](uint32_t word) {
        for (int b = 0; b < 4; ++b) {
            h ^= (word >> (8 * b)) & 0xFFu;
            h *= 0x100000001B3ULL;
        }
    };
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r)
            for (const CellArrayInfo& array : CellArrayList) {
                const uint32_t* words = w.WordsOf(array, size_t(w.SlotAt(c, r)));
                for (int k = 0; k < array.Words; ++k) mix(words[k]);
            }
    mix(uint32_t(w.Clock));
    mix(w.WorkerRandom.Low);
    mix(w.WorkerRandom.High);
    mix(w.D.SpvrNow);
    return h;
}

}  // namespace

// A held-back code is written where it is later than the cell's last
// write; on equal times the write already there stays; a cell its own
// tile did not write in this step takes it; of two held-back codes for
// one cell the later wins, in whichever order their tiles come.
TEST(TiledEvents, HeldBackCodesAreSettledByTheirTimes) {
    auto w = test::MakeWorld(24, 20);
    const Tiling tiling = *MakeTiling(24, 20, 4, 4);
    StepRecord record(*w, tiling);
    record.BeginStep(0);
    const EventTime step = EventTime(1) << 32;  // the first step's base
    struct Case {
        const char* what;
        EventTime own;  // the time of the cell's last write by its own tile; 0: none yet
        int tile1;      // the tile holding back the first code, at time1
        EventTime time1;
        int tile2;  // -1: no second code
        EventTime time2;
        uint32_t shown;  // what the cell must show: 1 before, 2 or 3 for the codes
    };
    const Case cases[] = {
        {"later than the own write", step | 100, 0, step | 101, -1, 0, 2},
        {"earlier than the own write", step | 100, 0, step | 99, -1, 0, 1},
        {"at the same time as the own write", step | 100, 0, step | 100, -1, 0, 1},
        {"no own write in this step", (EventTime(0) << 32) | 0xFFFFFFFF, 0, step, -1, 0, 2},
        {"two codes, the later first", step | 5, 3, step | 900, 7, step | 800, 2},
        {"two codes, the later second", step | 5, 3, step | 800, 7, step | 900, 3},
        {"two codes, both before the own write", step | 950, 3, step | 800, 7, step | 900, 1},
    };
    int32_t slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slot += 3;
        w->EventCode[size_t(slot)] = 1;
        record.Events[0].OwnTimes[slot] = c.own;
        for (TileEvents& e : record.Events) e.ForeignCount = 0;
        record.Events[size_t(c.tile1)].Foreign[0] = ForeignEvent{slot, 2, c.time1};
        record.Events[size_t(c.tile1)].ForeignCount = 1;
        if (c.tile2 >= 0) {
            record.Events[size_t(c.tile2)].Foreign[0] = ForeignEvent{slot, 3, c.time2};
            record.Events[size_t(c.tile2)].ForeignCount = 1;
        }
        record.SettleEvents(*w);
        EXPECT_EQ(w->EventCode[size_t(slot)], c.shown);
    }
}

// SpvrNow comes from the tile whose mutation came latest, wherever it lies;
// equal times go to the first tile from the drawn one on, wrapping round.
TEST(TiledEvents, SpvrNowComesFromTheLatestChange) {
    auto w = test::MakeWorld(24, 20);
    const Tiling tiling = *MakeTiling(24, 20, 4, 4);  // 16 tiles
    StepRecord record(*w, tiling);
    struct Case {
        const char* what;
        std::map<int, EventTime> changes;  // tile: time of its latest mutation
        int32_t firstTile;
        uint32_t expected;  // the carry of tile t is 100 + t; 7 at the start
    };
    const Case cases[] = {
        {"no change", {}, 0, 7},
        {"one change, a low tile", {{2, 50}}, 9, 102},
        {"the latest of three, not the highest tile", {{2, 50}, {9, 400}, {15, 300}}, 0, 109},
        {"a tie, from tile 0 on", {{4, 400}, {12, 400}, {1, 10}}, 0, 104},
        {"a tie, from tile 5 on", {{4, 400}, {12, 400}, {1, 10}}, 5, 112},
        {"a tie, from tile 13 on, wrapping", {{4, 400}, {12, 400}}, 13, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.BeginStep(7);
        for (const auto& [tile, time] : c.changes) {
            record.Carry[size_t(tile)] = uint32_t(100 + tile);
            record.Events[size_t(tile)].SpvrTime = record.Events[size_t(tile)].StepBase | time;
        }
        EXPECT_EQ(record.SettledSpvrNow(c.firstTile), c.expected);
    }
}

// With a record, a tile's picks do what they do without one, except that
// the codes they write outside the tile are held back: the cells outside
// keep their codes, and the last code held back for each is the one the
// picks without a record wrote there. Inside cells written have their
// time kept.
TEST(TiledEvents, TilePicksHoldBackTheCodesWrittenOutsideTheTile) {
    const auto setting = [](World& w) {
        w.P.BuddingOn = 1;
        w.P.MutationMode = 2;
    };
    auto plain = Seeded(24, 20, setting);
    auto recorded = Seeded(24, 20, setting);
    const Tiling tiling = *MakeTiling(24, 20, 4, 4);
    const Tile& tile = tiling.Tiles[5];
    StepRecord record(*recorded, tiling);
    record.BeginStep(3);
    for (int round = 0; round < 40; ++round) {
        RandomState a = TileStream(uint64_t(round), 1, 5), b = a;
        uint32_t carryA = 3;
        record.Events[5].ForeignCount = 0;
        const World before = *recorded;
        MakeTilePicks(*plain, StepStream{a, carryA}, tile, uint32_t(tile.Cells()));
        MakeTilePicks(*recorded, StepStream{b, record.Carry[5], &record.Events[5]}, tile, uint32_t(tile.Cells()));
        ASSERT_EQ(a.Low, b.Low);
        std::map<int32_t, uint32_t> held;
        for (uint32_t k = 0; k < record.Events[5].ForeignCount; ++k) {
            const ForeignEvent& f = record.Events[5].Foreign[k];
            EXPECT_FALSE(InsideTile(*recorded, tile, f.Slot));
            held[f.Slot] = f.Code;
            if (k > 0) {
                EXPECT_GE(f.Time, record.Events[5].Foreign[k - 1].Time);
            }
        }
        for (int32_t s = 0; s < recorded->SlotCount; ++s) {
            if ((s & recorded->RowMask) >= recorded->Rows) continue;
            if (InsideTile(*recorded, tile, s)) {
                ASSERT_EQ(recorded->EventCode[size_t(s)], plain->EventCode[size_t(s)]) << s;
                ASSERT_EQ(recorded->Energy[size_t(s)], plain->Energy[size_t(s)]) << s;
            } else {
                ASSERT_EQ(recorded->EventCode[size_t(s)], before.EventCode[size_t(s)]) << s;
                const auto h = held.find(s);
                const uint32_t expected = h != held.end() ? h->second : before.EventCode[size_t(s)];
                ASSERT_EQ(plain->EventCode[size_t(s)], expected) << s;
            }
        }
        // the other way round: what the picks without a record wrote
        // outside is all held back (copy the plain codes back for the next round)
        for (const auto& [s, code] : held) recorded->EventCode[size_t(s)] = code;
        ASSERT_EQ(FirstDifferentCellArray(*recorded, *plain), nullptr) << "round " << round;
    }
    // the border cells of the tile were written, so their times are kept
    int kept = 0;
    for (int32_t r = tile.Row; r < tile.Row + tile.Rows; ++r)
        kept += record.Events[5].OwnTimes[recorded->SlotAt(tile.Column, r)] != 0;
    EXPECT_GT(kept, 0);
}

// The tiled result for one small case, pinned: a change of the compiler,
// the library or the code that moves it shows here. (Every thread count
// gives it: tiled_test.cpp.)
TEST(TiledEvents, PinnedSurfaceHash) {
    struct Case {
        const char* what;
        int32_t columns, rows, across, down;
        std::function<void(World&)> setting;
        uint64_t hash;
    };
    const Case cases[] = {
        {"tiles, defaults", 64, 48, 8, 6, {}, 0x0efa277949fb63ceULL},
        {"strips, budding and the inherited drift exponent", 52, 18, 12, 1,
         [](World& w) {
             w.P.BuddingOn = 1;
             w.P.SpvrMode = 1;
             w.P.MutationMode = 2;
         },
         0x2933c54990a1b800ULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = Seeded(c.columns, c.rows, c.setting);
        Always control;
        PhasePool pool(3);
        RunLimits limits;
        limits.MaxSteps = 40;
        RunTiled(*w, control, *MakeTiling(c.columns, c.rows, c.across, c.down), pool, limits);
        std::printf("%s: 0x%016llx\n", c.what, static_cast<unsigned long long>(SurfaceHash(*w)));
        EXPECT_EQ(SurfaceHash(*w), c.hash);
    }
}

}  // namespace qv

namespace qv {

// The flow lets a task (a tile in one round) start only when every task
// of an earlier phase whose footprint meets its own (the same tile's and
// its neighbours') has finished, and never while one of a later phase has
// started; taken in any order it still gives every tile once a round.
TEST(TiledFlow, TasksStartOnlyAfterTheEarlierTasksAroundThem) {
    auto around = [](int32_t t) {  // the tile and its eight neighbours on the 6 x 4 wrapped grid
        std::set<int32_t> n;
        const int32_t i = t % 6, j = t / 6;
        for (int32_t dj = -1; dj <= 1; ++dj)
            for (int32_t di = -1; di <= 1; ++di) n.insert((i + di + 6) % 6 + 6 * ((j + dj + 4) % 4));
        return n;
    };
    for (int32_t rounds : {1, 2, 3}) {
        SCOPED_TRACE(rounds);
        Tiling tiling = *MakeTiling(24, 20, 6, 4);
        tiling.Rounds = rounds;
        TileFlow flow(tiling);
        ASSERT_EQ(flow.Phases(), 4 * rounds);
        const int32_t order[4] = {2, 0, 3, 1};
        flow.Begin(order);
        const int32_t tasks = 24 * rounds;
        std::vector<int> state(size_t(tasks), 0);  // 0 waiting, 1 running, 2 finished
        std::vector<int32_t> running;
        RandomState rnd;
        Seed(rnd, 3);
        int taken = 0;
        while (!flow.Done()) {
            // take up to three at once, finish one of those running at random
            for (int k = 0; k < 3; ++k) {
                const int32_t task = flow.Take();
                if (task < 0) break;
                ASSERT_EQ(state[size_t(task)], 0);
                const int32_t t = flow.TileOf(task);
                EXPECT_EQ(flow.PhaseOf(task), flow.RoundOf(task) * 4 + flow.PhaseOf(t));
                for (int32_t n : around(t))
                    for (int32_t r = 0; r < rounds; ++r) {
                        const int32_t other = r * 24 + n;
                        if (other == task) continue;
                        const int expected = flow.PhaseOf(other) < flow.PhaseOf(task) ? 2 : 0;
                        EXPECT_EQ(state[size_t(other)], expected) << task << " beside " << other;
                    }
                state[size_t(task)] = 1;
                running.push_back(task);
                ++taken;
            }
            ASSERT_FALSE(running.empty()) << "nothing ready, nothing running";
            const size_t pick = Draw(rnd, uint32_t(running.size()));
            state[size_t(running[pick])] = 2;
            flow.Finish(running[pick]);
            running.erase(running.begin() + std::ptrdiff_t(pick));
        }
        EXPECT_EQ(taken, tasks);
        for (int32_t task = 0; task < tasks; ++task) EXPECT_EQ(flow.TileOf(task) + 24 * flow.RoundOf(task), task);
    }
}

// Closed, the flow finishes the phases below a boundary and starts nothing
// above it: one phase at least beyond those finished, and every phase a
// started tile lies in.
TEST(TiledFlow, CloseStopsAtTheLowestBoundaryAboveEveryStartedTile) {
    Tiling tiling = *MakeTiling(24, 20, 6, 4);
    tiling.Rounds = 2;  // 8 phases of 6 tiles
    const int32_t order[4] = {0, 1, 2, 3};
    {
        TileFlow flow(tiling);
        flow.Begin(order);
        flow.Close();  // nothing started: phase 0 only
        std::set<int32_t> phases;
        for (int32_t t = flow.Take(); t >= 0 || !flow.DoneToBoundary(); t = flow.Take()) {
            ASSERT_GE(t, 0);
            phases.insert(flow.PhaseOf(t));
            flow.Finish(t);
        }
        EXPECT_EQ(phases, std::set<int32_t>{0});
        EXPECT_EQ(flow.PhasesDone(), 1);
        flow.Reopen();
        int rest = 0;
        for (int32_t t = flow.Take(); t >= 0; t = flow.Take(), ++rest) flow.Finish(t);
        EXPECT_EQ(rest, 48 - 6);
        EXPECT_TRUE(flow.Done());
    }
    {
        // run the flow until a tile of phase 2 has started, then close
        TileFlow flow(tiling);
        flow.Begin(order);
        int32_t held = -1;
        while (held < 0) {
            const int32_t t = flow.Take();
            ASSERT_GE(t, 0);
            if (flow.PhaseOf(t) == 2) held = t;
            else flow.Finish(t);
        }
        flow.Close();
        flow.Finish(held);
        for (int32_t t = flow.Take(); t >= 0; t = flow.Take()) {
            EXPECT_LE(flow.PhaseOf(t), 2);
            flow.Finish(t);
        }
        EXPECT_TRUE(flow.DoneToBoundary());
        EXPECT_EQ(flow.PhasesDone(), 3);
    }
}

// Pauses asked for at any moment from another thread, each closing the
// flow wherever it stands, leave the result as it is without them.
TEST(TiledFlow, PausesAtAnyMomentLeaveTheResult) {
    struct Pausing : RunControl {
        std::atomic<int> Rests{0};
        Pausing() { Running.store(true); }
        void RestWhilePaused() override {
            ++Rests;
            Attention.store(false);
        }
    };
    const Tiling tiling = *MakeTiling(64, 48, 8, 6);
    auto reference = Seeded(64, 48);
    {
        Always control;
        PhasePool pool(1);
        RunLimits limits;
        limits.MaxSteps = 30;
        RunTiled(*reference, control, tiling, pool, limits);
    }
    for (int threads : {2, 5, 8}) {
        auto w = Seeded(64, 48);
        Pausing control;
        std::atomic<bool> over{false};
        std::thread asker([&] {
            while (!over.load()) {
                control.Attention.store(true);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
        PhasePool pool(threads);
        RunLimits limits;
        limits.MaxSteps = 30;
        RunTiled(*w, control, tiling, pool, limits);
        over.store(true);
        asker.join();
        // How many pauses land depends on how often the asker gets a
        // processor (a few dozen on a quiet machine); at least one must.
        EXPECT_GT(control.Rests.load(), 0) << threads << " threads";
        EXPECT_EQ(FirstDifferentCellArray(*w, *reference), nullptr) << threads << " threads";
        EXPECT_EQ(SurfaceHash(*w), SurfaceHash(*reference)) << threads << " threads";
    }
}

// A pool that runs its phases on fewer threads than it has parks the
// others and wakes them when more are wanted; a job shared through a
// counter gets all its work done either way.
TEST(TiledPool, FewerThreadsInUseStillDoAllTheWork) {
    PhasePool pool(6);
    EXPECT_EQ(pool.ThreadsInUse(), 6);
    const int uses[] = {6, 2, 1, 4, 6, 1, 3};
    for (int phase = 0; phase < 350; ++phase) {
        const int use = uses[(phase / 50) % 7];
        pool.testOnly_UseThreads(use);
        std::atomic<int> next{0};
        std::vector<int> done(64, 0);
        std::vector<std::atomic<int>> ran(6);
        auto job = [&](int thread) {
            ++ran[size_t(thread)];
            for (int k = next++; k < 64; k = next++) ++done[size_t(k)];
        };
        pool.Run(job);
        EXPECT_EQ(pool.ThreadsInUse(), use);
        for (int d : done) ASSERT_EQ(d, 1);
        for (int t = 0; t < 6; ++t) ASSERT_EQ(ran[size_t(t)].load(), t < use ? 1 : 0) << "thread " << t;
    }
}

}  // namespace qv

namespace qv {

// The processors of the affinity mask are read from /proc/stat's lines of
// their own; the machine's sum line and other processors are left out.
TEST(TiledLoad, ProcessorTicksOfTheUsableProcessorsOnly) {
    const std::string stat =
        "cpu  900 90 900 900 9 0 9 0 0 0\n"
        "cpu0 10 1 2 100 3 0 1 0 0 0\n"
        "cpu1 20 2 4 200 6 0 2 1 0 0\n"
        "cpu10 40 4 8 400 12 0 4 2 0 0\n"
        "intr 12345\n";
    struct Case {
        std::vector<int> processors;
        bool found;
        uint64_t busy, nice, total;
    };
    const Case cases[] = {
        {{0}, true, 10 + 1 + 2 + 1, 1, 117},
        {{1, 10}, true, (20 + 2 + 4 + 2 + 1) + (40 + 4 + 8 + 4 + 2), 6, 235 + 470},
        {{2}, false, 0, 0, 0},  // no such line
        {{}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ProcessorTicks> ticks = ParseProcessorTicks(stat, c.processors);
        ASSERT_EQ(ticks.has_value(), c.found) << c.processors.size();
        if (!ticks) continue;
        EXPECT_EQ(ticks->Busy, c.busy);
        EXPECT_EQ(ticks->Nice, c.nice);
        EXPECT_EQ(ticks->Total, c.total);
    }
}

// Threads for the processors others leave: a processor counts as free
// when others used less than a quarter of it; at least 1, at most the
// pool's threads. Niced work of others counts half against niced
// threads and not at all against threads of the normal priority.
TEST(TiledLoad, ThreadsFollowTheProcessorsOthersLeave) {
    struct Case {
        double usable, busyOthers;
        int threads, expected;
    };
    const Case cases[] = {
        {15, 0, 14, 14}, {15, 15, 14, 1}, {15, 14.5, 14, 1}, {15, 7, 14, 8},
        {15, 7.74, 14, 7}, {15, 7.76, 14, 7}, {15, 7.8, 14, 7}, {15, 8.76, 14, 6},
        {4, 0, 8, 4}, {3, 2.9, 2, 1}, {15, -1, 14, 14},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThreadsForFreeProcessors(c.usable, c.busyOthers, c.threads), c.expected)
            << c.usable << " usable, " << c.busyOthers << " busy";
    // over one second: 10 busy seconds, 4 of them niced, 3 of them the process's own
    EXPECT_DOUBLE_EQ(BusyOthers(10, 4, 3, 1, 0), 10 - 4 - 3 + 0.0 * 4);   // own at nice 0
    EXPECT_DOUBLE_EQ(BusyOthers(10, 4, 3, 1, 10), 10 - 4 + 0.5 * (4 - 3));  // own among the niced
    EXPECT_DOUBLE_EQ(BusyOthers(10, 4, 3, 2, 10), (10 - 4 + 0.5 * (4 - 3)) / 2);
    EXPECT_DOUBLE_EQ(BusyOthers(1, 0, 3, 1, 0), 0);  // own time counted late: never below none
}

// Threads that share their processors with others: no processor idle (a
// quarter of one or more counts as idle) and under 90 % of a processor a
// thread; then one thread.
TEST(TiledLoad, ContestedThreadsKeepOnlyTheProcessorsTheyGot) {
    struct Case {
        double own, idle;
        int inUse;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {1.76, 0, 2, 1},              // two threads beside 15 busy processes: their fair share
        {1.79, 0.24, 2, 1},           // just under both edges
        {1.80, 0, 2, std::nullopt},   // 90 % each: not contested
        {1.76, 0.25, 2, std::nullopt},  // a quarter of a processor idle: not contested
        {9.5, 0, 14, 1},              // 14 threads beside 8 busy processes
        {0.1, 0, 1, 1},               // niced under busy work: never below one
        {0.94, 0, 1, std::nullopt},   // one thread with its fair share
        {12.6, 3, 14, std::nullopt},  // a quiet machine, threads waiting for tiles
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThreadsWhenContested(c.own, c.idle, c.inUse), c.expected)
            << c.own << " own, " << c.idle << " idle, " << c.inUse << " in use";
}

}  // namespace qv

namespace qv {

// The result of every thread count, the wide ones included, and of the
// engine as the program runs it (its pool following the load, so the
// threads in use may change from phase to phase), is the one-thread one.
TEST(TiledEvents, EveryThreadCountAndTheLoadFollowingPoolGiveOneResult) {
    const auto setting = [](World& w) {
        w.P.BuddingOn = 1;
        w.P.SpvrMode = 2;
        w.P.MutationMode = 2;
        w.P.AdaptiveTax = 1;
    };
    ASSERT_TRUE(ChooseTiling(136, 128).has_value());
    auto reference = Seeded(136, 128, setting);
    Always control;
    RunLimits limits;
    limits.MaxSteps = 12;
    {
        PhasePool pool(1);
        RunTiled(*reference, control, *ChooseTiling(136, 128), pool, limits);
    }
    for (int threads : {2, 3, 7, 8, 15, 40, 64}) {
        auto w = Seeded(136, 128, setting);
        PhasePool pool(threads);
        RunTiled(*w, control, *ChooseTiling(136, 128), pool, limits);
        EXPECT_EQ(FirstDifferentCellArray(*w, *reference), nullptr) << threads << " threads";
        EXPECT_EQ(SurfaceHash(*w), SurfaceHash(*reference)) << threads << " threads";
    }
    auto asRun = Seeded(136, 128, setting);
    RunEngine(*asRun, control, {Engine::Tiled, DefaultTiledThreads()}, limits);
    EXPECT_EQ(SurfaceHash(*asRun), SurfaceHash(*reference)) << "as the program runs it";
}

}  // namespace qv
