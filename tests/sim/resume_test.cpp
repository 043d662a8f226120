// A run taken up again where its periodic tasks stood goes on exactly as
// the uninterrupted run; started afresh instead, it does not.
#include <gtest/gtest.h>

#include "sim/initialise.h"
#include "sim/scheduler.h"
#include "store/allocation.h"

namespace qv {
namespace {

std::unique_ptr<World> Seeded() {
    auto w = MakeWorld(40, 30, 4).World;
    Seed(w->MainRandom, 3);
    InitialiseSurface(*w, InitGroupsOf64);
    Seed(w->WorkerRandom, 4);
    w->P.NurseryOn = 1;  // the 50-step task then changes the surface's energies
    return w;
}

RunResult RunFor(World& w, uint64_t steps, StepCycles cycles = {}) {
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    limits.MaxSteps = steps;
    limits.Cycles = cycles;
    return RunSteps(w, control, limits);
}

TEST(Resume, CyclesAfterFollowTheRule) {
    struct Case {
        uint64_t Steps;
        StepCycles From;
        int32_t Cycle50, Cycle5;
    };
    // A fresh run starts at 49 and 1; EndTimeStep counts each up and wraps
    // at 50 and 5.
    const Case cases[] = {{0, {}, 49, 1}, {1, {}, 0, 2}, {4, {}, 3, 0}, {50, {}, 49, 1}, {51, {}, 0, 2},
                          {7, {10, 3}, 17, 0}, {100000000007ull, {}, 6, 3}};
    for (const Case& c : cases) {
        const StepCycles s = CyclesAfter(c.Steps, c.From);
        EXPECT_EQ(s.Cycle50, c.Cycle50) << c.Steps;
        EXPECT_EQ(s.Cycle5, c.Cycle5) << c.Steps;
    }
}

TEST(Resume, WhereTheCyclesStoodGoesOnAsTheWholeRun) {
    auto whole = Seeded(), resumed = Seeded(), afresh = Seeded();
    RunFor(*whole, 130);
    for (World* w : {resumed.get(), afresh.get()}) RunFor(*w, 37);
    RunFor(*resumed, 93, CyclesAfter(37));
    RunFor(*afresh, 93);
    EXPECT_EQ(FirstDifferentCellArray(*whole, *resumed), nullptr);
    EXPECT_EQ(whole->WorkerRandom.Low, resumed->WorkerRandom.Low);
    EXPECT_EQ(whole->D.Congestion, resumed->D.Congestion);
    EXPECT_NE(FirstDifferentCellArray(*whole, *afresh), nullptr);
}

}  // namespace
}  // namespace qv
