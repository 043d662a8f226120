/*
 * Pins down the random generator that seeded runs depend on: exact sequences for given seeds, the
 * state before any seeding, the range of results and the power-of-two draws. Changing the
 * generator breaks the known sequences first.
 */
#include <gtest/gtest.h>

#include "sim/random.h"

namespace qv {

struct SeedCase {
    uint32_t seed;
    std::vector<uint32_t> first;
};

TEST(RandomSource, KnownSequencesAfterSeeding) {
    const SeedCase cases[] = {
        {5761, {139957395u, 1211889395u, 1608161962u, 701075675u, 1633483875u}},
        {1, {1410184549u, 672584604u, 1915668986u}},
        {0, {346u}},  // the state before the step is exactly 1
    };
    for (const SeedCase& c : cases) {
        RandomState s;
        Seed(s, c.seed);
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(Next(s), c.first[i]) << "seed " << c.seed << " #" << i;
    }
}

// A default-constructed state must already be usable, and equal to one seeded with 0.
TEST(RandomSource, UnseededStateMatchesSeedZero) {
    RandomState fresh, zero;
    Seed(zero, 0);
    EXPECT_EQ(Next(fresh), Next(zero));
}

TEST(RandomSource, ResultsUseBitsZeroToThirtyOnly) {
    RandomState s;
    Seed(s, 12345);
    uint32_t any = 0;
    for (int i = 0; i < 100000; ++i) {
        const uint32_t v = Next(s);
        ASSERT_EQ(v & 0x80000000u, 0u);
        any |= v;
    }
    // Collecting the bits of all draws shows that each of the 31 low bits does get set.
    EXPECT_EQ(any, 0x7FFFFFFFu);
}

TEST(RandomSource, PowerOfTwoDrawsAreLowBits) {
    for (uint32_t k : {0u, 1u, 5u, 24u, 30u, 31u, 40u}) {
        RandomState a, b;
        Seed(a, 99);
        Seed(b, 99);
        const uint32_t v = Next(b);
        // From 31 up the whole value is expected, as it has only 31 bits; this also avoids a shift
        // by 40, which is undefined for a 32-bit type.
        const uint32_t expected = k >= 31 ? v : v % (1u << k);
        EXPECT_EQ(DrawPow2(a, k), expected) << "k " << k;
    }
}

}  // namespace qv
