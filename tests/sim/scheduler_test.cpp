#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sim/initialise.h"
#include "sim/scheduler.h"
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

TEST(Worker, StartPauseResumeStop) {
    auto w = Seeded(40, 30);
    TEThread worker(*w);
    worker.Pause();  // created paused: this returns once it rests
    EXPECT_TRUE(worker.IsResting());
    EXPECT_EQ(w->Clock, 0);

    // Start: seed flags, run flag, resume
    worker.ReseedFromTime.store(false);
    worker.ReseedRequest.store(true);
    worker.Running.store(true);
    worker.Resume();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int32_t seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        worker.Pause();
        seen = w->Clock;  // read only while the worker rests
        worker.Resume();
        if (seen >= 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(seen, 3);
    EXPECT_FALSE(worker.ReseedRequest.load());

    // Paused: nothing changes
    worker.Pause();
    const int32_t frozen = w->Clock;
    const World paused = *w;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(w->Clock, frozen);
    EXPECT_EQ(FirstDifferentCellArray(*w, paused), nullptr);
    worker.Resume();

    // Stop: clear the run flag, then pause
    worker.Running.store(false);
    worker.Pause();
    const int32_t stopped = w->Clock;
    worker.Resume();  // resumed but not running: still at rest
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    worker.Pause();
    EXPECT_EQ(w->Clock, stopped);
    worker.Terminate();
}

TEST(Worker, TerminateWhilePausedInsideARun) {
    auto w = Seeded(16, 16);
    auto worker = std::make_unique<TEThread>(*w);
    worker->Running.store(true);
    worker->Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker->Pause();
    const int32_t clock = w->Clock;
    const World paused = *w;
    worker.reset();  // must not hang, and the world stays as the pause left it
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(w->Clock, clock);
    EXPECT_EQ(FirstDifferentCellArray(*w, paused), nullptr);
}

}  // namespace qv
