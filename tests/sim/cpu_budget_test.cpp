// The processor budget: the pacer's arithmetic with made-up times, the
// threads a tiled run takes for a budget, a budget's sleep ending at once
// on a pause, a stop and the end, and a budgeted run that rests again and
// again making the very picks of a run that never stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "sim/cpu_budget.h"
#include "sim/engine.h"
#include "sim/initialise.h"
#include "sim/worker.h"
#include "world_fixture.h"

namespace qv {

namespace {

constexpr int64_t Ms = 1'000'000;

// One look of the pacer: wall and processor time since the start, and the
// sleep the budget then asks for.
struct Look {
    int64_t WallMs;
    int64_t CpuMs;
    int64_t SleepNs;
};

struct PacerCase {
    const char* Name;
    int Percent;
    std::vector<Look> Looks;  // the first starts the measurement
};

}  // namespace

TEST(CpuPacer, SleepsOffWhatIsUsedBeyondTheBudget) {
    const PacerCase cases[] = {
        {"unlimited never sleeps", UnlimitedBudget, {{0, 0, 0}, {10, 1000, 0}}},
        // 10 ms of wall allow 5 ms at 50 %: 5 ms too many, slept off at
        // half a core: 10 ms.
        {"half a core, flat out", 50, {{0, 0, 0}, {10, 10, 10 * Ms}}},
        // The sleep's wall time pays the debt: nothing is owed after it.
        {"the sleep pays", 50, {{0, 0, 0}, {10, 10, 10 * Ms}, {20, 10, 0}}},
        // 1 ms owed would be a 2 ms sleep, under the shortest: put off, and
        // slept once the debt makes 4 ms.
        {"short sleeps put off", 50, {{0, 0, 0}, {10, 6, 0}, {20, 12, 4 * Ms}}},
        {"exactly the budget", 100, {{0, 0, 0}, {10, 10, 0}, {30, 30, 0}}},
        // Three cores' worth: 45 ms used in 10 ms is 15 ms owed, 5 ms at 300 %.
        {"three cores", 300, {{0, 0, 0}, {10, 45, 5 * Ms}}},
        // Ten idle seconds give credit for 100 ms of wall only: 50 ms at
        // 50 %; 60 ms used at once then owe 10 ms, a 20 ms sleep.
        {"credit is capped", 50, {{0, 0, 0}, {10'000, 0, 0}, {10'000, 60, 20 * Ms}}},
        {"credit below the cap is kept", 50, {{0, 0, 0}, {80, 0, 0}, {80, 40, 0}}},
        // A clock read out of order counts as no time, never as credit.
        {"clocks going back", 50, {{0, 50, 0}, {10, 40, 0}, {10, 40, 0}}},
    };
    for (const PacerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CpuPacer pacer;
        pacer.SetBudget(c.Percent);
        for (const Look& look : c.Looks) EXPECT_EQ(pacer.SleepFor(look.WallMs * Ms, look.CpuMs * Ms), look.SleepNs);
    }
}

TEST(CpuPacer, ANewBudgetOrARestartForgetsTheDebt) {
    CpuPacer pacer;
    pacer.SetBudget(50);
    pacer.SleepFor(0, 0);
    EXPECT_GT(pacer.SleepFor(10 * Ms, 10 * Ms), 0);
    pacer.Restart(10 * Ms, 10 * Ms);
    EXPECT_EQ(pacer.SleepFor(10 * Ms, 10 * Ms), 0);
    EXPECT_GT(pacer.SleepFor(20 * Ms, 20 * Ms), 0);
    pacer.SetBudget(10);
    EXPECT_EQ(pacer.Budget(), 10);
    EXPECT_EQ(pacer.SleepFor(20 * Ms, 20 * Ms), 0);  // starts afresh
    pacer.SetBudget(-5);
    EXPECT_EQ(pacer.Budget(), UnlimitedBudget);
    pacer.SetBudget(MaxBudgetPercent + 1);
    EXPECT_EQ(pacer.Budget(), MaxBudgetPercent);
}

TEST(CpuBudget, TiledRunsTakeTheThreadsTheBudgetNeeds) {
    struct Case {
        int Threads, Percent, Expected;
    };
    const Case cases[] = {
        {7, UnlimitedBudget, 7}, {7, 1, 1}, {7, 100, 1}, {7, 101, 2}, {7, 300, 3},
        {7, 301, 4},             {2, 300, 2}, {0, 50, 1}, {7, MaxBudgetPercent, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThreadsForBudget(c.Threads, c.Percent), c.Expected) << c.Threads << " threads at " << c.Percent;
}

TEST(CpuBudget, RedrawsTakeAtMostHalfTheBudget) {
    struct Case {
        int64_t AskedMs, RedrawMs;
        int Percent;
        int64_t ExpectedMs;
    };
    const Case cases[] = {
        {30, 30, UnlimitedBudget, 30},  // no budget: as asked
        {30, 1, 50, 30},                // 1 ms a frame in 30: 3 %, well within 25 %
        {30, 30, 10, 600},              // 30 ms at 5 % of a core: one frame in 600 ms
        {40, 10, 50, 40},               // exactly 25 %: as asked
        {10, 5, 50, 20},                // 5 ms at 25 %: 20 ms
        {30, 30, 400, 30},              // 30 ms at 200 %: 15 ms, less than asked
        {30, 0, 10, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RedrawIntervalNs(c.AskedMs * Ms, c.RedrawMs * Ms, c.Percent), c.ExpectedMs * Ms)
            << c.RedrawMs << " ms a redraw at " << c.Percent << " %";
}

namespace {

std::unique_ptr<World> Seeded(int32_t columns, int32_t rows) {
    auto w = test::MakeWorld(columns, rows);
    Seed(w->MainRandom, 21);
    InitialiseSurface(*w, InitGroupsOf64);
    Seed(w->WorkerRandom, 22);
    return w;
}

// Keeps this thread busy for a while: the process's processor time, which
// the budget counts, then owes a long sleep.
void Burn(std::chrono::milliseconds length) {
    const auto until = std::chrono::steady_clock::now() + length;
    volatile uint64_t sum = 0;
    while (std::chrono::steady_clock::now() < until) sum = sum + 1;
}

double SecondsOf(const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The worker owes tens of seconds of sleep at 1 % (0.3 s of processor
// time burnt beside it), and is given time to begin the sleep.
void MakeItOweALongSleep() {
    Burn(std::chrono::milliseconds(300));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace

// Each would wait out a sleep of some 30 s if the sleep did not end at once.
TEST(CpuBudget, ASleepEndsAtOnceOnAPauseAStopANewBudgetAndTheEnd) {
    constexpr double Quick = 5.0;  // seconds: far below the sleep owed
    for (const Engine engine : {Engine::Exact, Engine::Tiled}) {
        SCOPED_TRACE(EngineName(engine));
        auto w = Seeded(64, 48);
        auto worker = std::make_unique<Worker>(*w);
        worker->SetEngine(engine, 2);
        worker->SetBudget(1);
        EXPECT_EQ(worker->Budget(), 1);
        worker->Start(Reseed::FixedSeed);
        MakeItOweALongSleep();
        EXPECT_LT(SecondsOf([&] { worker->Pause(); }), Quick);
        worker->Resume();
        MakeItOweALongSleep();
        EXPECT_LT(SecondsOf([&] { worker->Stop(); }), Quick);

        worker->Start(Reseed::KeepSeed);
        MakeItOweALongSleep();
        int32_t before = 0;
        {
            WorkerHold hold(worker.get());
            before = w->Clock;
        }
        worker->SetBudget(UnlimitedBudget);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int32_t now = before;
        while (now == before && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            WorkerHold hold(worker.get());
            now = w->Clock;
        }
        EXPECT_GT(now, before) << "a new budget did not end the sleep";

        worker->SetBudget(1);
        MakeItOweALongSleep();
        EXPECT_LT(SecondsOf([&] { worker.reset(); }), Quick);
    }
}

namespace {

// Copies the surface at the end of the time step that brings the clock to
// Clock, on the worker's thread.
struct SnapshotAt {
    int32_t Clock = 0;
    std::mutex Mutex;
    std::optional<World> Taken;

    static void AtStepEnd(World& w, void* self) {
        auto* s = static_cast<SnapshotAt*>(self);
        if (w.Clock != s->Clock) return;
        const std::lock_guard lock(s->Mutex);
        s->Taken = w;
    }
    bool Done() {
        const std::lock_guard lock(Mutex);
        return Taken.has_value();
    }
};

// The surface at the clock, run by a worker from a fixed seed under the
// budget; rested, the run is held for 20 ms after every 7 ms it runs, as a
// covered background rests and comes back, at whatever pick it stands.
World RunTo(Engine engine, int threads, int32_t clock, int budget, bool rested) {
    auto w = Seeded(136, 128);  // large enough for tiles
    SnapshotAt snapshot;
    snapshot.Clock = clock;
    Worker worker(*w);
    worker.SetEngine(engine, threads);
    worker.SetBudget(budget);
    worker.SetStepHook(&SnapshotAt::AtStepEnd, &snapshot);
    worker.Start(Reseed::FixedSeed);
    int rests = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!snapshot.Done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(7));
        if (!rested) continue;
        WorkerHold rest(&worker);
        ++rests;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    worker.Terminate();
    EXPECT_TRUE(snapshot.Done()) << "the clock never reached " << clock;
    if (rested) {
        EXPECT_GT(rests, 2);
    }
    return snapshot.Taken ? *snapshot.Taken : World();
}

}  // namespace

// The budget and the rests change when picks are made, never which: the
// surface at the same clock is the same to the byte. The tiled run under
// 50 % takes one thread where the unlimited one had three.
TEST(CpuBudget, RestedAndBudgetedRunsMakeTheSamePicksAsAnUnstoppedOne) {
    constexpr int32_t Clock = 40;
    for (const Engine engine : {Engine::Exact, Engine::Tiled}) {
        SCOPED_TRACE(EngineName(engine));
        const World unstopped = RunTo(engine, 3, Clock, UnlimitedBudget, false);
        for (const int budget : {UnlimitedBudget, 50}) {
            SCOPED_TRACE(budget);
            const World rested = RunTo(engine, 3, Clock, budget, true);
            EXPECT_EQ(rested.Clock, Clock);
            EXPECT_EQ(FirstDifferentCellArray(rested, unstopped), nullptr);
            EXPECT_EQ(rested.WorkerRandom.Low, unstopped.WorkerRandom.Low);
            EXPECT_EQ(rested.WorkerRandom.High, unstopped.WorkerRandom.High);
            EXPECT_EQ(rested.D.SpvrNow, unstopped.D.SpvrNow);
        }
    }
}

}  // namespace qv
