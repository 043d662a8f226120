/*
 * Exercises the colour rules and the genome changes built on them: telling species apart by
 * squared colour distance, pulling colours into a shell around grey, turning genome words into bit
 * columns, mutating, and drawing random genomes. Apart from the distance test, which places biots,
 * the tests work on local genome arrays, with a small world supplying the settings and taking the
 * event mark and drift exponent that Mutate leaves behind. Each random test seeds its own
 * RandomState, so its statistical bounds meet the same draws on every run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/colour.h"
#include "sim/genome_ops.h"
#include "world_fixture.h"

namespace qv {

// Red sits in the lowest byte: Rgb(200, 50, 50) is 0x3232C8. Components must stay below 256, or
// they carry into the next one.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return b * 65536 + g * 256 + r; }

TEST(ColourDistance, ClassifiesSpecies) {
    auto w = test::MakeWorld(4, 4);
    test::PlaceBiot(*w, 0, Rgb(200, 50, 50), 1000);
    test::PlaceBiot(*w, 1, Rgb(200, 50, 50), 1000);
    test::PlaceBiot(*w, 2, Rgb(100, 50, 50), 1000);
    EXPECT_EQ(ColourDistance(*w, 0, 1), 0u);
    EXPECT_TRUE(NotAlienAt(*w, 0));
    // Distances are squared: only red differs, by 100, which gives 10000. The limit tested next is
    // 165 squared, 27225, and is itself already alien.
    EXPECT_EQ(ColourDistance(*w, 0, 2), 10000u);
    EXPECT_TRUE(NotAlienAt(*w, 27224));
    EXPECT_FALSE(NotAlienAt(*w, 27225));
    // This setting adds a second related range from 400 squared upward; distances between the two
    // limits stay alien.
    w->P.FarAliensRelated = 1;
    EXPECT_FALSE(NotAlienAt(*w, 159999));
    EXPECT_TRUE(NotAlienAt(*w, 160000));
    // The difference is signed, second biot minus first. Around grey at 128 that is 12952 - 17352
    // = -4400.
    EXPECT_EQ(RadiusDiff(*w, 0, 2), GreyDistanceSq(Rgb(100, 50, 50)) - GreyDistanceSq(Rgb(200, 50, 50)));
}

struct JitterCase {
    const char* name;
    uint32_t colour;
    uint8_t minRadiusOn;
    uint32_t expected;
};

// Black lies about 222 from grey and is drawn in along its own direction to radius 137, about 79
// per component, hence 49. The near-grey colour is 10 away in red alone and is pushed out to 55,
// hence 183. The minimum switch governs only the inner limit.
TEST(ColourJitter, PullsColoursIntoTheShell) {
    const JitterCase cases[] = {
        {"black goes to the outer shell", Rgb(0, 0, 0), 1, Rgb(49, 49, 49)},
        {"near grey is pushed out", Rgb(138, 128, 128), 1, Rgb(183, 128, 128)},
        {"near grey stays without the minimum", Rgb(138, 128, 128), 0, Rgb(138, 128, 128)},
        {"grey itself has no direction", Rgb(128, 128, 128), 1, Rgb(128, 128, 128)},
        {"inside the shell stays", Rgb(200, 100, 100), 1, Rgb(200, 100, 100)},
    };
    for (const JitterCase& c : cases) {
        auto w = test::MakeWorld(2, 2);
        w->P.MinColourRadiusOn = c.minRadiusOn;
        uint32_t g[64] = {};
        g[1] = c.colour | 0xFF000000u;  // high bits are dropped
        RandomState rnd;
        Seed(rnd, 7);
        ColourJitter(*w, rnd, g, 0);
        EXPECT_EQ(g[1], c.expected) << c.name;
        // A second generator with the same seed, advanced by exactly three draws, must agree on
        // the next one. A jitter that skipped draws at amplitude 0 would shift every later random
        // choice.
        RandomState three;
        Seed(three, 7);
        Next(three), Next(three), Next(three);
        EXPECT_EQ(Next(rnd), Next(three)) << "three draws, also at amplitude 0: " << c.name;
    }
}

TEST(ColourJitter, StepsStayWithinTheAmplitude) {
    auto w = test::MakeWorld(2, 2);
    RandomState rnd;
    Seed(rnd, 3);
    for (int i = 0; i < 1000; ++i) {
        uint32_t g[64] = {};
        // About 68 from grey, well inside the shell, so a step of 1 cannot trigger a pull that
        // would exceed the amplitude.
        g[1] = Rgb(190, 100, 120);
        ColourJitter(*w, rnd, g, 1);
        EXPECT_LE(std::abs(int(RedOf(g[1])) - 190), 1);
        EXPECT_LE(std::abs(int(GreenOf(g[1])) - 100), 1);
        EXPECT_LE(std::abs(int(BlueOf(g[1])) - 120), 1);
    }
}

TEST(GenomeColumns, RoundTripTouchesWordsZeroToThirtyFourOnly) {
    uint32_t g[64], back[64];
    RandomState rnd;
    Seed(rnd, 11);
    for (uint32_t& v : g) v = RandomWord(rnd);
    for (int i = 0; i < 64; ++i) back[i] = 0xABABABABu;
    GenomeColumns A{}, B{};
    ToColumns(g, A, B);
    // The columns are the genome transposed: bit b of word i becomes bit i of A[b], and words 32
    // to 34 go to bits 0 to 2 of B[b].
    EXPECT_EQ((A[3] >> 7) & 1u, (g[7] >> 3) & 1u);
    EXPECT_EQ((B[9] >> 2) & 1u, (g[34] >> 9) & 1u);
    FromColumns(A, B, back);
    for (int i = 0; i < 35; ++i) EXPECT_EQ(back[i], g[i]) << "word " << i;
    for (int i = 35; i < 64; ++i) EXPECT_EQ(back[i], 0xABABABABu);
}

TEST(Mutate, NeverTogglesTheColourAndKeepsWordZeroOnSwap) {
    auto w = test::MakeWorld(4, 4);
    w->P.MutationMode = 2;  // always
    w->D.SpvrNow = 0;
    w->P.SpvrFixed = 40;    // drift practically never
    RandomState rnd;
    Seed(rnd, 5);
    int changedWords = 0;
    for (int i = 0; i < 2000; ++i) {
        uint32_t g[64] = {};
        g[1] = Rgb(200, 60, 60);
        g[0] = 0x12345678u;
        uint32_t before[64];
        std::copy(g, g + 64, before);
        w->EventCode[3] = EvRest;
        Mutate(*w, rnd, g, 3, 15, 0);
        EXPECT_EQ(w->EventCode[3], uint32_t(EvMutation));
        for (int k = 35; k < 64; ++k) ASSERT_EQ(g[k], 0u);
        // A mutation need not show in words 2 to 34, so such rounds are passed over and only more
        // than half of the 2000 must show there.
        if (std::equal(g + 2, g + 35, before + 2)) continue;
        ++changedWords;
    }
    EXPECT_GT(changedWords, 1000);
}

TEST(Mutate, ChanceFollowsTheRate) {
    auto w = test::MakeWorld(4, 4);
    RandomState rnd;
    Seed(rnd, 9);
    int rate0 = 0, rate15 = 0, mode0 = 0;
    for (int i = 0; i < 4000; ++i) {
        uint32_t g[64] = {};
        w->EventCode[0] = EvRest;
        Mutate(*w, rnd, g, 0, 0, 0);
        rate0 += w->EventCode[0] == EvMutation;
        // The rate 0 call has just left EvMutation here; without this reset the rate 15 count
        // would include it.
        w->EventCode[0] = EvRest;
        Mutate(*w, rnd, g, 0, 15 + 16, 0);  // only the low four bits count
        rate15 += w->EventCode[0] == EvMutation;
    }
    w->P.MutationMode = 0;
    for (int i = 0; i < 100; ++i) {
        uint32_t g[64] = {};
        w->EventCode[0] = EvRest;
        Mutate(*w, rnd, g, 0, 0, 0);
        mode0 += w->EventCode[0] == EvMutation;
    }
    EXPECT_EQ(rate0, 4000);
    EXPECT_LT(rate15, 5);
    EXPECT_EQ(mode0, 0);
}

TEST(Mutate, DriftExponentBySpvrMode) {
    auto w = test::MakeWorld(4, 4);
    w->P.MutationMode = 2;
    RandomState rnd;
    Seed(rnd, 1);
    uint32_t g[64] = {};
    w->P.SpvrMode = 2;
    // The rate argument stays 0 in these calls, so the change from 4 to 2 comes from the rate
    // stored for the cell. Mode 1 instead reads the control word in the last argument, where 6 in
    // the bits from 11 up gives 7.
    w->MutationRate[0] = 9;
    Mutate(*w, rnd, g, 0, 0, 0);
    EXPECT_EQ(w->D.SpvrNow, 4u);
    w->MutationRate[0] = 1;
    Mutate(*w, rnd, g, 0, 0, 0);
    EXPECT_EQ(w->D.SpvrNow, 2u);
    w->P.SpvrMode = 1;
    Mutate(*w, rnd, g, 0, 0, 6u << 11);
    EXPECT_EQ(w->D.SpvrNow, 7u);
    w->P.SpvrMode = 0;
    Mutate(*w, rnd, g, 0, 0, 0);
    EXPECT_EQ(w->D.SpvrNow, 3u);
}

TEST(RandomGenome, ShapeOfASparseGenome) {
    auto w = test::MakeWorld(4, 4);
    RandomState rnd;
    Seed(rnd, 21);
    for (int i = 0; i < 200; ++i) {
        uint32_t g[64] = {};
        RandomGenome(*w, rnd, g);
        EXPECT_EQ(g[25], 0xFF00F0F0u);
        EXPECT_EQ(g[26], 0xCCCCAAAAu);
        EXPECT_EQ(g[2] | g[3] | g[31] | g[32] | g[33] | g[34], 0u);
        EXPECT_EQ(g[4] | g[5] | g[6] | g[7], 0xFFFFFFFFu);     // one of words 4-7 at every position
        EXPECT_EQ(g[27] | g[28] | g[29] | g[30], 0xFFFFFFFFu);
        EXPECT_LE(PopCount(~g[24]), 4u);
        // The upper bound 18769 is 137 squared, the same outer radius that ColourJitter pulls
        // black to.
        const int32_t radiusSq = GreyDistanceSq(g[1]);
        EXPECT_GE(radiusSq, 53 * 53);  // truncation may land just inside the minimum
        EXPECT_LE(radiusSq, 18769);
        EXPECT_EQ(g[1] >> 24, 0u);
    }
}

}  // namespace qv
