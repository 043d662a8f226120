// The action step's own draws (step_common.h) against the engine's Draw:
// the same values, and the random source advanced exactly as often.
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/random.h"
#include "sim/step_common.h"

namespace qv {

TEST(StepDraws, FixedDrawGivesTheRemainder) {
    // small bounds of the ties and rests, the default surface's and the
    // largest preset's slot counts, and the edges of 32 bits
    for (const uint32_t n : {1u, 2u, 3u, 7u, 17u, 32u, 22656u, 1298432u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        const FixedDraw draw(n);
        for (const uint32_t v : {0u, 1u, n - 1, n, n + 1, 0x7FFFFFFEu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
            EXPECT_EQ(draw.Below(v), v % n) << "value " << v << " below " << n;
        RandomState mine, engine;
        Seed(mine, n);
        Seed(engine, n);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(draw(mine), Draw(engine, n)) << "draw " << i << " below " << n;
    }
}

TEST(StepDraws, TopWordByHalvesIsTheProductsTopWord) {
    // (The WebAssembly build's FixedDraw takes this form.) Fractions whose
    // halves carry into the top word at their largest, and the edges.
    for (const uint64_t f : {uint64_t(0), uint64_t(1), uint64_t(0xFFFFFFFFu), uint64_t(1) << 32, ~uint64_t(0),
                             uint64_t(0xFFFFFFFF00000000u), uint64_t(0x8000000080000000u), uint64_t(0x00000001FFFFFFFFu)})
        for (const uint32_t n : {1u, 2u, 17u, 22656u, 0x80000000u, 0xFFFFFFFFu}) {
            const auto expected = uint32_t((static_cast<unsigned __int128>(f) * n) >> 64);
            EXPECT_EQ(TopWordByHalves(f, n), expected) << f << " times " << n;
        }
}

TEST(StepDraws, DrawIfDrawsAndAdvancesOnlyWhenWanted) {
    RandomState mine, engine, decider;
    Seed(mine, 99);
    Seed(engine, 99);
    Seed(decider, 7);
    for (uint32_t i = 0; i < 5000; ++i) {
        const bool wanted = (Next(decider) & 1u) != 0;
        const uint32_t n = 1 + i % 32;
        const uint32_t value = DrawIf(mine, wanted, n);
        ASSERT_EQ(value, wanted ? Draw(engine, n) : 0u) << "draw " << i;
        ASSERT_EQ(mine.Low, engine.Low) << "draw " << i;
        ASSERT_EQ(mine.High, engine.High) << "draw " << i;
    }
}

TEST(StepDraws, JumpsLandWhereRepeatedStepsDo) {
    RandomState start;
    Seed(start, 4242);
    RandomState stepped = start;
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(RandomJump::Steps(k).NextOf(start), Next(stepped)) << k << " steps";
}

TEST(StepDraws, NthSetBitCountsFromTheLowest) {
    struct Case {
        uint32_t x, n, position;
    };
    // the 17 choices of a pick: rest in bit 0, the sixteen directed ones above
    const Case cases[] = {{0b1, 0, 0}, {0b10110, 0, 1}, {0b10110, 1, 2}, {0b10110, 2, 4},
                          {0x1FFFFu, 16, 16}, {0x10001u, 1, 16}, {0x18000u, 0, 15}};
    for (const Case& c : cases) EXPECT_EQ(NthSetBitByClearing(c.x, c.n), c.position) << c.x << " #" << c.n;
}

}  // namespace qv
