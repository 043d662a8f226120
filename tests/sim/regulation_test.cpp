/*
 * Checks the periodic tasks that steer a running world: the nursery ramps, the two ways of
 * building the tax table, the hormone spread, and the fight limit and viscosity cost taken from
 * event counts. Each test writes the inputs straight into P, D, Clock or the cell arrays, calls
 * one update and reads the results back from the same world. Some results feed later updates, as
 * the nursery's move cost does for viscosity, so a test sets those by hand.
 */
#include <gtest/gtest.h>

#include "sim/regulation.h"
#include "world_fixture.h"

namespace qv {

struct NurseryCase {
    int32_t clock;
    int32_t tax, moveCost, boost;
};

// Tax climbs from 10 to 100 while the boost falls from 10 to 0 over the nursery length. Halfway,
// at 50000, that gives 10 + 45 = 55 and 5. One world passes through all the rows in order, so a
// value that an update leaves alone carries over from the row before.
TEST(Nursery, RampsWithTheClock) {
    const NurseryCase cases[] = {
        {0, 10, 7, 10},
        {50000, 55, 70, 5},   // the move cost is capped at 100%
        {100050, 100, 70, 0},
        {250000, 100, 70, 0},
    };
    auto w = test::MakeWorld(8, 8);
    for (const NurseryCase& c : cases) {
        w->Clock = c.clock;
        NurseryUpdate(*w);
        EXPECT_EQ(w->D.EnergyTaxNow, c.tax) << "clock " << c.clock;
        EXPECT_EQ(w->D.NurseryMoveCost, c.moveCost) << "clock " << c.clock;
        EXPECT_EQ(w->D.NurseryBoostNow, c.boost) << "clock " << c.clock;
    }
}

// Halfway through the ramp HDiff is 300 * 7500 / 15000 = 150; past its end it stays at the full
// spread.
TEST(Nursery, HormoneGapRisesOverFifteenThousandSteps) {
    auto w = test::MakeWorld(8, 8);
    w->D.HormoneSpread = 300;
    w->Clock = 7500;
    NurseryUpdate(*w);
    EXPECT_EQ(w->D.HDiff, 150);
    w->Clock = 20000;
    NurseryUpdate(*w);
    EXPECT_EQ(w->D.HDiff, 300);
}

// The ramp cannot be worked out as clock over length here, so the final values must apply at once.
TEST(Nursery, ZeroLengthCountsAsFinishedRamp) {
    auto w = test::MakeWorld(8, 8);
    w->P.NurseryLength = 0;
    w->Clock = 10;  // still inside the 51-step window
    NurseryUpdate(*w);
    EXPECT_EQ(w->D.EnergyTaxNow, 100);
    EXPECT_EQ(w->D.NurseryBoostNow, 0);
}

TEST(TaxTable, GrowsWithTheSquareOfEnergy) {
    auto w = test::MakeWorld(8, 8);
    w->D.EnergyTaxNow = 100;
    RebuildTaxTable(*w);
    // The entries match tax * e * e / 4096 squared with the fraction cut off: 4095 gives 99.95,
    // hence 99, 2048 gives exactly 25, and 409 gives 0.997, hence 0.
    EXPECT_EQ(w->TaxTable[4095], 99);
    EXPECT_EQ(w->TaxTable[2048], 25);
    EXPECT_EQ(w->TaxTable[409], 0);
    EXPECT_EQ(w->TaxTable[0], 0);
}

TEST(TaxTable, AdaptiveScalesByMeanEnergyAndRounds) {
    auto w = test::MakeWorld(8, 8);
    w->D.EnergyTaxNow = 100;
    for (int32_t c = 0; c < 8; ++c)
        for (int32_t r = 0; r < 8; ++r) w->Energy[size_t(w->SlotAt(c, r))] = 3277;  // about 80% of the maximum
    RebuildTaxTableAdaptive(*w);
    EXPECT_EQ(w->D.TotalEnergy, 64 * 3277);
    // Mean energy over 5 * 2^40, times 100. At a mean of 3277 this is almost exactly 1 / 4096
    // squared, so the adaptive table nearly equals the plain one; but it rounds, so entry 4095
    // becomes 100 where the plain table has 99.
    const double f = 64.0 * 3277 * 100 / (8 * 5497558138880.0 * 8);
    EXPECT_EQ(w->TaxTable[4095], int32_t(100.0 * 4095 * 4095 * f + 0.5));
    EXPECT_EQ(w->TaxTable[2048], 25);
}

TEST(HormoneStatistics, SpreadIsScaledStandardDeviation) {
    auto w = test::MakeWorld(4, 4);
    for (int32_t s = 0; s < w->SlotCount; ++s) w->Hormone[size_t(s)] = 2048;
    HormoneStatistics(*w);
    EXPECT_EQ(w->D.HormoneSpread, 0u);
    // half the cells at 1000, half at 3000: deviation 1000
    for (int32_t c = 0; c < 4; ++c)
        for (int32_t r = 0; r < 4; ++r) w->Hormone[size_t(w->SlotAt(c, r))] = c < 2 ? 1000 : 3000;
    HormoneStatistics(*w);
    // The spread is 1.3 times the standard deviation of 1000.
    EXPECT_EQ(w->D.HormoneSpread, 1300u);
    // levels from outside the simulation stay inside the histogram
    w->Hormone[0] = 100000;
    HormoneStatistics(*w);
    EXPECT_GT(w->D.HormoneSpread, 0u);
}

// Both limits are given as plain distances; the test squares them, since the world stores
// FightLimitSq.
struct FightLimitCase {
    const char* name;
    uint8_t alienRules;
    int xKills, aKills;
    uint32_t startLimit, expectedLimit;
};

// The new limit is nine parts old and one part target, divided by 10 in whole numbers and then
// held between 160 and 245. The first case gives 1905 / 10 = 190; in the last, 1440 / 10 = 144 is
// raised to 160.
TEST(EventStatistics, FightLimitFollowsCongestion) {
    const FightLimitCase cases[] = {
        {"no kills, alien rules", 1, 0, 0, 165, 190},   // target 420: (1485 + 420) / 10
        {"no kills, plain rules", 0, 0, 0, 165, 245},   // target 50000, capped at the maximum
        {"most cells A Kill", 1, 0, 40, 200, 245},      // r = 0: the quotient counts as largest
        {"many X Kills", 1, 32, 0, 200, 180},           // Congestion 1, r 100000: target 0, (1800) / 10
        {"floor", 1, 63, 0, 160, 160},
    };
    for (const FightLimitCase& c : cases) {
        auto w = test::MakeWorld(8, 8);
        w->P.AlienRules = c.alienRules;
        w->P.FightLimitSq = c.startLimit * c.startLimit;
        int placed = 0;
        // Gives the first xKills slots an X Kill, the next aKills an A Kill and the rest EvRest.
        // The second comparison uses <= because placed has already been incremented by the first.
        for (int32_t s = 0; s < w->SlotCount; ++s)
            w->EventCode[size_t(s)] = placed++ < c.xKills ? EvXKill : (placed <= c.xKills + c.aKills ? EvAKill : EvRest);
        EventStatistics(*w);
        EXPECT_EQ(w->P.FightLimitSq, c.expectedLimit * c.expectedLimit) << c.name;
    }
}

TEST(EventStatistics, ViscosityFollowsTheShareOfMovers) {
    auto w = test::MakeWorld(10, 10);
    w->D.NurseryMoveCost = 70;
    EventStatistics(*w);
    EXPECT_EQ(w->D.Congestion, 100000u);
    EXPECT_EQ(w->D.ViscosityMoveCost, 0);  // nobody moved: moves are free
    for (int i = 0; i < 5; ++i) w->EventCode[size_t(i)] = EvSwap;
    EventStatistics(*w);
    EXPECT_EQ(w->D.ViscosityMoveCost, 35);  // 70 * 5 * 10 / 100
    // Overwrites the five swaps; avoiding counts as moving too. Eleven movers would already ask
    // for 70 * 11 * 10 / 100 = 77, so the cap applies.
    for (int i = 0; i < 30; ++i) w->EventCode[size_t(i)] = EvAvoid;
    EventStatistics(*w);
    EXPECT_EQ(w->D.ViscosityMoveCost, 70);  // capped by the nursery cost
    w->P.ViscosityScale = 5;                // divisor 100 * 5 / 1000 = 0: keep the old value
    // A value that neither the formula nor the cap would produce, so that keeping it can be seen.
    w->D.ViscosityMoveCost = 12;
    EventStatistics(*w);
    EXPECT_EQ(w->D.ViscosityMoveCost, 12);
    // With viscosity off, the cost is simply the nursery's move cost, whatever the cells did.
    w->P.ViscosityOn = 0;
    EventStatistics(*w);
    EXPECT_EQ(w->D.ViscosityMoveCost, 70);
}

}  // namespace qv
