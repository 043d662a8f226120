/*
 * Checks the parameter defaults, the values derived from them and the boost map. MakeWorld
 * supplies a world with defaults already applied; a test then changes fields of P and calls
 * ApplySettings or BuildBoostMap, because derived values do not follow a changed field by
 * themselves. Boost tests read the map through BoostAt, and expect values around a base of 5 that
 * the amplitude raises or lowers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "sim/parameter_list.h"
#include "sim/parameters.h"
#include "world_fixture.h"

namespace qv {

// The expected values mix two stages. The nursery update ran first and left 7, a tenth of the move
// cost of 70, and a tax table built at 10%; ApplySettings then set the current tax to 100 without
// rebuilding that table.
TEST(Parameters, DefaultsAndDerivedValues) {
    auto w = test::MakeWorld(8, 8);
    EXPECT_EQ(w->D.ColourDrift, 57u);
    EXPECT_EQ(w->D.KillRadiusSq, 18769);
    EXPECT_EQ(w->P.Lifespan, 2000);
    EXPECT_EQ(w->D.EnergyTaxNow, 100);       // ApplySettings overrides the nursery value
    EXPECT_EQ(w->D.ViscosityMoveCost, 70);
    EXPECT_EQ(w->D.NurseryMoveCost, 7);      // left by the nursery update of the defaults
    EXPECT_EQ(w->TaxTable[4095], 9);         // built at the nursery's 10%
}

// Every field but the two reserved bytes that no default names returns to
// its default; those two keep what a file gave them.
TEST(Parameters, DefaultsReplaceAllButTheKeptReservedBytes) {
    auto w = test::MakeWorld(8, 8);
    // Moves every listed field to its maximum first, so that a field SetDefaultParameters forgets
    // would stand out instead of already holding its default.
    for (const ParameterField& f : ParameterFieldList) f.Set(w->P, f.Block.Range.Max);
    w->P.Reserved1 = 7;
    w->P.Reserved6 = 9;
    SetDefaultParameters(*w);
    EXPECT_EQ(w->P.Reserved1, 7);
    EXPECT_EQ(w->P.Reserved6, 9);
    EXPECT_EQ(w->P.RestGain, 200);
    EXPECT_EQ(w->P.NurseryLength, 100000);
    EXPECT_EQ(w->P.FightLimitSq, 165u * 165u);
    EXPECT_EQ(w->P.InitialFightLimit, 165);
    EXPECT_EQ(w->P.SpeciesRadiusSq, 57u * 57u);
    EXPECT_EQ(w->P.FarAlienSq, 400u * 400u);
    EXPECT_EQ(w->P.HormoneOn, 0);
    EXPECT_EQ(w->P.NoMoves, 0);
    EXPECT_EQ(w->P.LifespanIndex, 7);
}

TEST(Parameters, LifespanComesFromTheTable) {
    auto w = test::MakeWorld(8, 8);
    w->P.LifespanIndex = 12;
    ApplySettings(*w);
    EXPECT_EQ(w->P.Lifespan, 100000);
    w->P.LifespanIndex = 99;  // from a hostile file: clamped for the lookup only
    ApplySettings(*w);
    EXPECT_EQ(w->P.Lifespan, 100000);
    EXPECT_EQ(w->P.LifespanIndex, 99);
    // Switching lifespans off does not stop the table lookup: index 0 still yields 10.
    w->P.LifespanOn = 0;
    w->P.LifespanIndex = 0;
    ApplySettings(*w);
    EXPECT_EQ(w->P.Lifespan, 10);
}

int32_t BoostAt(const World& w, int32_t c, int32_t r) { return w.BoostMap[size_t(w.SlotAt(c, r))]; }

TEST(BoostMap, Patterns) {
    auto w = test::MakeWorld(177, 113);
    BuildBoostMap(*w);
    EXPECT_EQ(BoostAt(*w, 0, 0), 5);
    EXPECT_EQ(BoostAt(*w, 176, 112), 5);

    // With amplitude 10 the two levels are 5 - 10 and 5 + 10, and the neighbouring rows 56 and 57
    // lie on opposite sides of the step.
    w->P.BoostPattern = 3;
    w->P.BoostAmplitude = 10;
    BuildBoostMap(*w);
    EXPECT_EQ(BoostAt(*w, 10, 56), -5);
    EXPECT_EQ(BoostAt(*w, 10, 57), 15);

    // A product of two sine waves, one period across each dimension. It vanishes along column 0
    // and row 0, leaving the base.
    w->P.BoostPattern = 7;
    w->P.BoostAmplitude = 20;
    BuildBoostMap(*w);
    EXPECT_EQ(BoostAt(*w, 0, 40), 5);
    EXPECT_EQ(BoostAt(*w, 40, 0), 5);
    // Close to the quarter wave in both directions, so the product is about 19.997. The cast cuts
    // it to 19 before the base is added, giving 24, not 25.
    EXPECT_EQ(BoostAt(*w, 44, 28), 5 + int32_t(20 * std::sin(44 * 6.2831853 / 177) * std::sin(28 * 6.2831853 / 113)));

    // The amplitude of 20 set above stays in force for the remaining patterns, so their two levels
    // are 25 and -15.
    w->P.BoostPattern = 4;  // a central disc
    BuildBoostMap(*w);
    EXPECT_EQ(BoostAt(*w, 88, 56), 25);
    EXPECT_EQ(BoostAt(*w, 0, 0), -15);

    w->P.BoostPattern = 5;  // quadrants
    BuildBoostMap(*w);
    EXPECT_EQ(BoostAt(*w, 100, 10), 25);
    EXPECT_EQ(BoostAt(*w, 100, 100), -15);

    w->P.BoostPattern = 42;
    BuildBoostMap(*w);
    EXPECT_EQ(BoostAt(*w, 3, 3), -15);
}

TEST(BoostMap, RidgePatternsStayInRangeAndVary) {
    for (int pattern : {1, 2}) {
        auto w = test::MakeWorld(177, 113);
        w->P.BoostPattern = pattern;
        w->P.BoostAmplitude = 10;
        BuildBoostMap(*w);
        std::set<int32_t> values;
        for (int32_t c = 0; c < 177; ++c)
            for (int32_t r = 0; r < 113; ++r) {
                const int32_t v = BoostAt(*w, c, r);
                // The ridges are lopsided: they may fall three amplitudes below the base but rise
                // only one above it.
                EXPECT_GE(v, 5 - 30);
                EXPECT_LE(v, 5 + 10);
                values.insert(v);
            }
        // More than ten levels rules out a flat map or a plain two-level one.
        EXPECT_GT(values.size(), 10u) << "pattern " << pattern;
    }
}

TEST(BoostMap, TinySurfacesDoNotFault) {
    // Patterns other than 1 and 2 only have to finish here; their values are not checked.
    for (int pattern = 0; pattern <= 9; ++pattern) {
        auto w = test::MakeWorld(3, 1);
        w->P.BoostPattern = pattern;
        w->P.BoostAmplitude = 7;
        BuildBoostMap(*w);
        if (pattern == 1 || pattern == 2) {
            EXPECT_EQ(BoostAt(*w, 1, 0), 5) << pattern;  // no period: flat
        }
    }
}

}  // namespace qv
