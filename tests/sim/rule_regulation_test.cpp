// The periodic regulation at the edges of its rules: the nursery ramps at
// the ends of their windows, and the time steps at which each task runs.
#include <gtest/gtest.h>

#include <vector>

#include "sim/regulation.h"
#include "sim/scheduler.h"
#include "world_fixture.h"

namespace qv {

// The nursery: within Clock < NurseryLength + 51 the tax percentage
// NurseryStartPercent + (100 - it) x Clock / NurseryLength (uncapped), the
// move-cost percentage the same over NurseryMoveLength (capped at 100), and
// the boost falling from NurseryBoost by Clock / NurseryLength of it, below
// 0 past the length; beyond the window the targets themselves.
TEST(RuleNursery, RampsAtTheEndsOfTheirWindows) {
    struct Case {
        const char* name;
        uint8_t on;
        int32_t startPercent, length, moveLength, boost, energyTax;
        int32_t clock;
        int32_t taxNow, moveCostNow, boostNow, hDiff;
    };
    // MoveCost 70; HormoneSpread 300, reached by HDiff after 15000 steps.
    const Case cases[] = {
        {"last step of the window: tax above its target", 1, 0, 1000, 20000, 100, 1000, 1050, 1050, 3, -5, 21},
        {"first step past the window", 1, 0, 1000, 20000, 100, 1000, 1051, 1000, 70, 0, 300},
        {"move cost one step short of its length", 1, 10, 100000, 20000, 10, 100, 19999, 27, 69, 9, 300},
        {"move cost at its length", 1, 10, 100000, 20000, 10, 100, 20000, 28, 70, 8, 300},
        {"move cost capped past its length", 1, 10, 100000, 20000, 10, 100, 40000, 46, 70, 6, 300},
        {"boost before its first step down", 1, 10, 100000, 20000, 10, 100, 9999, 18, 37, 10, 199},
        {"boost after its first step down", 1, 10, 100000, 20000, 10, 100, 10000, 19, 38, 9, 200},
        {"hormone gap one step short", 1, 10, 100000, 20000, 10, 100, 14999, 23, 53, 9, 299},
        {"start at 0%", 1, 0, 100000, 20000, 10, 100, 0, 0, 0, 10, 0},
        {"start at 100%", 1, 100, 100000, 20000, 10, 100, 0, 100, 70, 10, 0},
        {"nursery off", 0, 10, 100000, 20000, 10, 100, 0, 100, 70, 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = test::MakeWorld(8, 8);
        Parameters& p = w->P;
        p.NurseryOn = c.on;
        p.NurseryStartPercent = c.startPercent;
        p.NurseryLength = c.length;
        p.NurseryMoveLength = c.moveLength;
        p.NurseryBoost = c.boost;
        p.EnergyTax = c.energyTax;
        p.MoveCost = 70;
        w->D.HormoneSpread = 300;
        w->Clock = c.clock;
        NurseryUpdate(*w);
        EXPECT_EQ(w->D.EnergyTaxNow, c.taxNow);
        EXPECT_EQ(w->D.NurseryMoveCost, c.moveCostNow);
        EXPECT_EQ(w->D.NurseryBoostNow, c.boostNow);
        EXPECT_EQ(w->D.HDiff, c.hDiff);
        // the tax table follows the tax now in force
        EXPECT_EQ(w->TaxTable[4095], int32_t(double(c.taxNow) * 4095.0 * 4095.0 / 16777216.0));
    }
}

// From a fresh start of the cycles, the nursery update runs at the end of
// the first time step and every 50 after it, the hormone statistics 25
// steps after each nursery update, the event statistics at the end of the
// 4th step and every 5 after it, and the adaptive tax table at the end of
// every step while AdaptiveTax is 1.
TEST(RuleRegulationCycles, EachTaskAtItsSteps) {
    for (uint8_t adaptive : {0, 1}) {
        SCOPED_TRACE(adaptive ? "adaptive tax" : "plain tax");
        auto w = test::MakeWorld(8, 8);
        w->P.AdaptiveTax = adaptive;
        for (int32_t s = 0; s < w->SlotCount; ++s) w->Energy[size_t(s)] = 2000;
        StepCycles cycles;
        std::vector<int32_t> nursery, hormone, events, tax;
        for (int32_t step = 1; step <= 110; ++step) {
            // marks that only the task of each kind overwrites
            w->D.NurseryBoostNow = -1;
            w->D.HormoneSpread = 77777;
            w->D.Congestion = 7;
            w->TaxTable[4095] = -1;
            EndTimeStep(*w, cycles);
            ASSERT_EQ(w->Clock, step);
            if (w->D.NurseryBoostNow != -1) nursery.push_back(step);
            if (w->D.HormoneSpread != 77777) hormone.push_back(step);
            if (w->D.Congestion != 7) events.push_back(step);
            if (w->TaxTable[4095] != -1) tax.push_back(step);
        }
        EXPECT_EQ(nursery, (std::vector<int32_t>{1, 51, 101}));
        EXPECT_EQ(hormone, (std::vector<int32_t>{26, 76}));
        std::vector<int32_t> everyFifth;
        for (int32_t step = 4; step <= 110; step += 5) everyFifth.push_back(step);
        EXPECT_EQ(events, everyFifth);
        std::vector<int32_t> everyStep;
        for (int32_t step = 1; step <= 110; ++step) everyStep.push_back(step);
        EXPECT_EQ(tax, adaptive ? everyStep : nursery);  // the nursery update rebuilds the plain table
    }
}

}  // namespace qv
