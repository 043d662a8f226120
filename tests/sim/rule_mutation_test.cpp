// Mutation at the edges of its rules, draw by draw: whether it happens,
// the point changes and the extra ones, the SPVR step, colour drift and
// the column swap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "sim/genome_ops.h"
#include "sim/genome_words.h"
#include "step_fixture.h"

namespace qv {

namespace {

using namespace test;
using Genome = std::array<uint32_t, GenomeWords>;

// A genome whose bits differ from word to word and from one bit position to
// the next; its colour is Red.
Genome Patterned() {
    Genome g{};
    for (int i = 0; i < GenomeWords; ++i) g[size_t(i)] = 0x9E3779B9u * uint32_t(i + 3) ^ (0x55555555u << (i & 1));
    g[GenomeWord::Colour] = Red;
    return g;
}

uint32_t WithSpvrField(uint32_t control, uint32_t value) {
    return (control & ~ControlField::Spvr.Mask) | (value << ControlField::Spvr.Shift);
}

// Bit positions k and k + 1 exchanged in words 1 to 34.
void SwapPositions(Genome& g, int k) {
    for (int i = 1; i < GenomeWords; ++i) {
        const uint32_t low = (g[size_t(i)] >> k) & 1u, high = (g[size_t(i)] >> (k + 1)) & 1u;
        g[size_t(i)] = (g[size_t(i)] & ~(3u << k)) | (low << (k + 1)) | (high << k);
    }
}

}  // namespace

// With SpvrFixed 3 the drift takes a draw below 8 (not 0 here: no drift)
// unless a case says otherwise; at rate 15 the column swap's draw below
// 32768 is not 0 either (no swap).
TEST(RuleMutation, DrawByDraw) {
    struct Case {
        const char* name;
        int32_t mode;
        uint32_t extra, rate, spvrBefore;
        std::vector<Wanted> draws;
        std::function<void(Genome&)> change;  // what the mutation does to Patterned()
        uint32_t spvrAfter;
    };
    const std::vector<Wanted> noDriftNoSwap = {{8, NonZero}, {32768, NonZero}};
    const auto with = [](std::vector<Wanted> first, const std::vector<Wanted>& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    const auto toggle = [](std::vector<std::pair<int, int>> bits) {
        return [bits](Genome& g) {
            for (const auto& [word, bit] : bits) g[size_t(word)] ^= 1u << bit;
        };
    };
    const auto spvrField = [](int toggledBit, uint32_t value) {
        return [=](Genome& g) { g[0] = WithSpvrField(g[0] ^ (1u << toggledBit), value); };
    };
    const Case cases[] = {
        {"a point change", 2, 0, 15, 3, with({{35, 7}, {32, 3}}, noDriftNoSwap), toggle({{7, 3}}), 3},
        {"never the colour", 2, 0, 15, 3, with({{35, 1}, {32, 3}}, noDriftNoSwap), toggle({}), 3},
        {"one extra bit", 2, 1, 15, 3, with({{35, 7}, {32, 3}, {2, 1}, {32, 9}}, noDriftNoSwap), toggle({{7, 3}, {7, 9}}), 3},
        {"the same bit twice", 2, 1, 15, 3, with({{35, 7}, {32, 3}, {2, 1}, {32, 3}}, noDriftNoSwap), toggle({}), 3},
        {"no extra bit on a coin of 0", 2, 2, 15, 3, with({{35, 7}, {32, 3}, {2, 0}}, noDriftNoSwap), toggle({{7, 3}}), 3},
        {"two extra changes", 2, 2, 15, 3, with({{35, 7}, {32, 3}, {2, 1}, {32, 9}, {2, 1}, {35, 20}}, noDriftNoSwap),
         toggle({{7, 3}, {7, 9}, {20, 3}, {20, 9}}), 3},
        {"no second word on a coin of 0", 2, 2, 15, 3, with({{35, 7}, {32, 3}, {2, 1}, {32, 9}, {2, 0}}, noDriftNoSwap),
         toggle({{7, 3}, {7, 9}}), 3},
        {"the second word is the colour", 2, 2, 15, 3, with({{35, 7}, {32, 3}, {2, 1}, {32, 9}, {2, 1}, {35, 1}}, noDriftNoSwap),
         toggle({{7, 3}, {7, 9}}), 3},
        {"SPVR stepped up", 2, 0, 15, 5, with({{35, 0}, {32, 12}, {2, 1}}, noDriftNoSwap), spvrField(12, 5), 3},
        {"SPVR stepped down", 2, 0, 15, 5, with({{35, 0}, {32, 12}, {2, 0}}, noDriftNoSwap), spvrField(12, 3), 3},
        {"SPVR stepped up to the top", 2, 0, 15, 15, with({{35, 0}, {32, 13}, {2, 1}}, noDriftNoSwap), spvrField(13, 15), 3},
        {"SPVR at the top", 2, 0, 15, 16, with({{35, 0}, {32, 11}, {2, 1}}, noDriftNoSwap), spvrField(11, 15), 3},
        {"SPVR at the bottom", 2, 0, 15, 1, with({{35, 0}, {32, 14}, {2, 0}}, noDriftNoSwap), spvrField(14, 0), 3},
        {"bit 10 is no SPVR bit", 2, 0, 15, 5, with({{35, 0}, {32, 10}}, noDriftNoSwap), toggle({{0, 10}}), 3},
        {"bit 15 is no SPVR bit", 2, 0, 15, 5, with({{35, 0}, {32, 15}}, noDriftNoSwap), toggle({{0, 15}}), 3},
        // a drift of at most 2 a component: draws below 5
        {"colour drift", 2, 0, 15, 3, {{35, 7}, {32, 3}, {8, 0}, {5, 4}, {5, 1}, {5, 2}, {32768, NonZero}},
         [](Genome& g) {
             g[7] ^= 1u << 3;
             g[GenomeWord::Colour] = Red + (2u << 16) - (1u << 8);  // blue + 2, green - 1, red as it was
         },
         3},
        // rate 0: the draws below 1 that decide the mutation and the swap
        {"column swap", 1, 0, 0, 3, {{1, 0}, {35, 7}, {32, 3}, {8, 1}, {1, 0}, {32, 3}},
         [](Genome& g) {
             g[7] ^= 1u << 3;
             SwapPositions(g, 5);
         },
         3},
        {"column swap of the top two positions", 1, 0, 0, 3, {{1, 0}, {35, 7}, {32, 3}, {8, 1}, {1, 0}, {32, 28}},
         [](Genome& g) {
             g[7] ^= 1u << 3;
             SwapPositions(g, 30);
         },
         3},
        {"no column beyond the top", 1, 0, 0, 3, {{1, 0}, {35, 7}, {32, 3}, {8, 1}, {1, 0}, {32, 29}}, toggle({{7, 3}}), 3},
        {"rate 4: a draw of 0 below 16 mutates", 1, 0, 4, 3, {{16, 0}, {35, 7}, {32, 3}, {8, 1}, {16, 5}}, toggle({{7, 3}}), 3},
        {"rate 4: any other draw does not", 1, 0, 4, 3, {{16, 8}}, toggle({}), 3},
        {"only the rate's low four bits", 1, 0, 20, 3, {{16, 0}, {35, 7}, {32, 3}, {8, 1}, {16, 5}}, toggle({{7, 3}}), 3},
        {"rate 24 is rate 8", 1, 0, 24, 3, {{256, 128}}, toggle({}), 3},
        {"mutation off", 0, 0, 0, 3, {}, toggle({}), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = MakeWorld(5, 5);
        w->P.MutationMode = c.mode;
        w->P.ExtraMutations = c.extra;
        w->P.SpvrMode = 0;
        w->P.SpvrFixed = 3;
        w->D.ColourDrift = 2;  // (57 with the defaults: draws below 115, too many to choose three of)
        w->EventCode[3] = EvShare;
        Genome g = Patterned();
        Genome expected = g;
        c.change(expected);
        uint32_t spvr = c.spvrBefore;
        const RandomState start = StateDrawing(c.draws);
        RandomState rnd = start;
        Mutate(*w, rnd, spvr, g.data(), 3, c.rate, 0);
        EXPECT_EQ(DrawsTaken(start, rnd), int(c.draws.size()));
        for (int i = 0; i < GenomeWords; ++i) EXPECT_EQ(g[size_t(i)], expected[size_t(i)]) << "word " << i;
        EXPECT_EQ(spvr, c.spvrAfter);
        const bool happened = c.mode == 2 || (c.mode == 1 && c.draws.size() > 1);
        EXPECT_EQ(w->EventCode[3], happened ? uint32_t(EvMutation) : uint32_t(EvShare));
    }
}

}  // namespace qv
