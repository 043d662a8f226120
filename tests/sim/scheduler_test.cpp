#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sim/engine.h"
#include "sim/initialise.h"
#include "sim/scheduler.h"
#include "sim/worker.h"
#include "world_fixture.h"

namespace qv {

namespace {

struct Always : RunControl {
    Always() { Running.store(true); }
};

std::unique_ptr<World> Seeded(int32_t columns, int32_t rows) {
    auto w = test::MakeWorld(columns, rows);
    Seed(w->MainRandom, 3);
    InitialiseSurface(*w, InitGroupsOf64);
    Seed(w->WorkerRandom, 4);
    return w;
}

}  // namespace

TEST(Scheduler, OneTimeStepIsCellCountPlusOnePicks) {
    auto w = Seeded(20, 13);
    Always control;
    RunLimits limits;
    limits.MaxPicks = 20 * 13;  // one pick short of a step
    RunResult r = RunSteps(*w, control, limits);
    EXPECT_EQ(w->Clock, 0);
    EXPECT_EQ(r.Steps, 0u);
    limits.MaxPicks = 20 * 13 + 1;
    r = RunSteps(*w, control, limits);  // the unfinished step was not carried over
    EXPECT_EQ(w->Clock, 1);
    EXPECT_EQ(r.Picks, 261u);
    limits = {};
    limits.MaxSteps = 7;
    r = RunSteps(*w, control, limits);
    EXPECT_EQ(w->Clock, 8);
    EXPECT_EQ(r.Picks, 7u * 261u);
}

TEST(Scheduler, SpareSlotsAreRedrawnAndNeverCounted) {
    // 13 rows in a stride of 16: three spare slots per column are drawn
    // again. Every cell is empty, so the picks draw nothing else.
    auto w = test::MakeWorld(4, 13);
    Seed(w->WorkerRandom, 8);
    RandomState expected = w->WorkerRandom;
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    limits.MaxPicks = 52 * 2000;
    uint64_t redrawn = 0;
    for (uint64_t pick = 0; pick < limits.MaxPicks; ++pick) {
        for (;;) {
            const uint32_t a = Draw(expected, uint32_t(w->SlotCount));
            if ((a & uint32_t(w->RowMask)) < uint32_t(w->Rows)) break;
            ++redrawn;
        }
    }
    const RunResult r = RunSteps(*w, control, limits);
    EXPECT_EQ(r.Picks, limits.MaxPicks);
    EXPECT_EQ(w->Clock, int32_t(52 * 2000 / 53));
    EXPECT_EQ(w->WorkerRandom.Low, expected.Low);
    EXPECT_EQ(w->WorkerRandom.High, expected.High);
    EXPECT_NEAR(double(redrawn) / double(limits.MaxPicks), 3.0 / 13.0, 0.01);  // 3 spare of 16, per real pick
}

TEST(Scheduler, DeadSurfaceKeepsRunningItsRegulation) {
    auto w = test::MakeWorld(8, 8);
    Always control;
    RunLimits limits;
    limits.MaxSteps = 4;  // the event statistics run at the end of the 4th step
    w->D.ViscosityMoveCost = 33;
    RunSteps(*w, control, limits);
    EXPECT_EQ(w->Clock, 4);
    EXPECT_EQ(w->D.ViscosityMoveCost, 0);
    EXPECT_EQ(w->D.Congestion, 100000u);
}

TEST(Scheduler, SameSeedSameRun) {
    auto a = Seeded(30, 20), b = Seeded(30, 20);
    Always control;
    RunLimits limits;
    limits.MaxSteps = 60;
    RunSteps(*a, control, limits);
    RunSteps(*b, control, limits);
    EXPECT_EQ(FirstDifferentCellArray(*a, *b), nullptr);
    EXPECT_EQ(a->WorkerRandom.Low, b->WorkerRandom.Low);
}

namespace {

// The clock as the worker leaves it at a pause: the surface is read only
// while the worker rests.
int32_t ClockAtRest(Worker& worker, const World& w) {
    worker.Pause();
    const int32_t clock = w.Clock;
    worker.Resume();
    return clock;
}

// Whether the running worker gets the clock past `after` within a generous
// deadline (the machine is shared; the worker runs at a lowered priority).
bool ClockPasses(Worker& worker, const World& w, int32_t after) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ClockAtRest(worker, w) > after) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Whether the worker, left running, gets past the clock it rests at now.
bool GoesOn(Worker& worker, const World& w) { return ClockPasses(worker, w, ClockAtRest(worker, w)); }

// The caller holds the worker: nothing on the surface changes meanwhile.
void ExpectFrozen(Worker& worker, const World& w) {
    EXPECT_TRUE(worker.IsResting());
    const int32_t clock = w.Clock;
    const World frozen = w;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(w.Clock, clock);
    EXPECT_EQ(FirstDifferentCellArray(w, frozen), nullptr);
}

}  // namespace

TEST(Worker, StartPauseResumeStop) {
    auto w = Seeded(40, 30);
    Worker worker(*w);
    worker.Pause();  // created stopped: this returns once it rests
    EXPECT_TRUE(worker.IsResting());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(w->Clock, 0);
    worker.Resume();  // resumed but not started: still at rest
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ClockAtRest(worker, *w), 0);

    worker.Start(Reseed::FixedSeed);
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_TRUE(ClockPasses(worker, *w, 2));

    // Paused: nothing changes
    worker.Pause();
    ExpectFrozen(worker, *w);
    worker.Resume();
    EXPECT_TRUE(GoesOn(worker, *w));

    // Stopped: at rest, and a pause and resume do not set it going
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.IsResting());
    const int32_t stopped = w->Clock;
    worker.Pause();
    worker.Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ClockAtRest(worker, *w), stopped);

    // Started again, without a new seed
    worker.Start(Reseed::KeepSeed);
    EXPECT_TRUE(ClockPasses(worker, *w, stopped));
    worker.Terminate();
    EXPECT_FALSE(worker.IsRunning());
}

TEST(Worker, TerminateWhilePausedInsideARun) {
    auto w = Seeded(16, 16);
    auto worker = std::make_unique<Worker>(*w);
    worker->Start(Reseed::FromTime);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker->Pause();
    const int32_t clock = w->Clock;
    const World paused = *w;
    worker.reset();  // must not hang, and the world stays as the pause left it
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(w->Clock, clock);
    EXPECT_EQ(FirstDifferentCellArray(*w, paused), nullptr);
}

// A running worker rests inside the hold and goes on after it, whichever
// way the scope is left.
TEST(WorkerHold, RunningWorkerRestsInsideAndGoesOnAfter) {
    auto w = Seeded(24, 16);
    Worker worker(*w);
    worker.Start(Reseed::FixedSeed);
    ASSERT_TRUE(ClockPasses(worker, *w, 0));

    const auto leaveEarly = [&](bool early) {
        WorkerHold hold(&worker);
        if (early) return;
        ExpectFrozen(worker, *w);
    };
    const auto leaveByThrowing = [&] {
        WorkerHold hold(&worker);
        ExpectFrozen(worker, *w);
        throw std::runtime_error("save failed");
    };
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"end of scope", [&] { leaveEarly(false); }},
        {"early return", [&] { leaveEarly(true); }},
        {"exception", [&] { EXPECT_THROW(leaveByThrowing(), std::runtime_error); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave();
        EXPECT_TRUE(worker.IsRunning());
        EXPECT_TRUE(GoesOn(worker, *w));
    }
}

TEST(WorkerHold, StoppedWorkerStaysStopped) {
    auto w = Seeded(24, 16);
    Worker worker(*w);
    { WorkerHold hold(&worker); }
    EXPECT_FALSE(worker.IsRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ClockAtRest(worker, *w), 0);

    // Stopped inside the hold: still stopped after it.
    worker.Start(Reseed::FixedSeed);
    ASSERT_TRUE(ClockPasses(worker, *w, 0));
    {
        WorkerHold hold(&worker);
        worker.Stop();
    }
    EXPECT_FALSE(worker.IsRunning());
    ExpectFrozen(worker, *w);

    // The holds left no pause behind: a start runs at once.
    worker.Start(Reseed::KeepSeed);
    EXPECT_TRUE(GoesOn(worker, *w));
}

TEST(WorkerHold, NestedHoldsRestUntilTheOutermostEnds) {
    auto w = Seeded(24, 16);
    Worker worker(*w);
    worker.Start(Reseed::FixedSeed);
    ASSERT_TRUE(ClockPasses(worker, *w, 0));
    {
        WorkerHold outer(&worker);
        { WorkerHold inner(&worker); }
        ExpectFrozen(worker, *w);
        // Started inside a hold: the run waits for the hold to end.
        worker.Stop();
        worker.Start(Reseed::KeepSeed);
        ExpectFrozen(worker, *w);
    }
    EXPECT_TRUE(GoesOn(worker, *w));

    WorkerHold none(nullptr);  // no worker: the hold does nothing
}
namespace {

// The clocks a step hook was called at; written on the worker's thread and
// read only while it rests.
struct ClockLog {
    std::vector<int32_t> Clocks;
    static void AtStepEnd(World& w, void* log) { static_cast<ClockLog*>(log)->Clocks.push_back(w.Clock); }
};

void ExpectEveryClockFrom(const std::vector<int32_t>& clocks, int32_t first) {
    for (size_t i = 0; i < clocks.size(); ++i) EXPECT_EQ(clocks[i], first + int32_t(i)) << i;
}

}  // namespace

// The two hook slots are called at every step end, each with its own
// context, and emptying one leaves the other as it was.
TEST(Worker, BothStepHookSlotsSeeEveryStep) {
    for (const Engine engine : {Engine::Exact, Engine::Tiled}) {
        SCOPED_TRACE(engine == Engine::Exact ? "exact" : "tiled");
        auto w = Seeded(64, 48);
        Worker worker(*w);
        worker.SetEngine(engine, 2);
        ClockLog first, second;
        worker.SetStepHook(&ClockLog::AtStepEnd, &first, 0);
        worker.SetStepHook(&ClockLog::AtStepEnd, &second, 1);
        const int32_t start = w->Clock;
        worker.Start(Reseed::FixedSeed);
        ASSERT_TRUE(ClockPasses(worker, *w, start + 5));
        {
            WorkerHold hold(&worker);
            worker.SetStepHook(nullptr, nullptr, 1);
            EXPECT_EQ(second.Clocks, first.Clocks);
        }
        const size_t secondHad = second.Clocks.size();
        ASSERT_TRUE(ClockPasses(worker, *w, ClockAtRest(worker, *w) + 3));
        worker.Stop();
        ExpectEveryClockFrom(first.Clocks, start + 1);
        EXPECT_EQ(first.Clocks.back(), w->Clock);
        EXPECT_EQ(second.Clocks.size(), secondHad);
        EXPECT_GT(first.Clocks.size(), secondHad);
    }
}

}  // namespace qv
