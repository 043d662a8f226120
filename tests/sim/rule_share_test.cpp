// Share and mating at the edges of their rules: the amount handed over,
// who mates with whom, the embryo's mutation rate and the crossover that
// makes its genome, on every variant of the step.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "sim/colour.h"
#include "step_fixture.h"

namespace qv {

namespace {

using namespace test;

// The actor (Red) faces its only living neighbour, east.
void FacePartner(Pocket& p, uint32_t colour, uint32_t own, uint32_t other) {
    p.Place(East, colour, other);
    p.PlaceActor(Red, own);
    ChooseTowardOnlyLiving(p, ActShare);
}

}  // namespace

// Share hands over EMATE's energy step when the biot mates or ShareGenetic
// is set, else ShareAmount; at most what brings the receiver to 4095 and
// at most what the giver has. The receiver takes the decision's output
// flag (0 here) whatever the amount.
TEST(RuleShareAmount, GeneticFixedAndTheirLimits) {
    struct Case {
        const char* name;
        uint8_t matingOn, shareGenetic;
        int32_t shareAmount;
        uint32_t emate, own, other;
        uint32_t ownAfter, otherAfter;
    };
    const Case cases[] = {
        {"EMATE 5 from the genome", 0, 1, 200, 5, 3000, 1000, 2936, 1064},
        {"EMATE 15, the largest", 0, 1, 200, 15, 3000, 1000, 952, 3048},
        {"fixed amount", 0, 0, 200, 5, 3000, 1000, 2800, 1200},
        {"at most up to 4095", 0, 0, 200, 0, 3000, 4000, 2905, 4095},
        {"nothing to a full receiver", 0, 0, 200, 0, 3000, 4095, 3000, 4095},
        {"at most what the giver has", 0, 0, 200, 0, 50, 1000, 0, 1050},
        {"both limits", 0, 0, 200, 0, 100, 4050, 55, 4095},
        {"a fixed amount of nothing", 0, 0, 0, 5, 3000, 1000, 3000, 1000},
        {"a mate gets EMATE, fixed amounts or not", 1, 0, 200, 3, 3000, 2500, 2968, 2532},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.MatingOn = c.matingOn;
            p.w.P.ShareGenetic = c.shareGenetic;
            p.w.P.ShareAmount = c.shareAmount;
            FacePartner(p, Red2, c.own, c.other);
            p.Genome()[GenomeWord::Control] = c.emate << ControlField::Emate.Shift;
            p.w.OutputFlag[size_t(p.At(East))] = 1;
            Act(v, p, RandomState{});
            EXPECT_EQ(p.w.EventCode[size_t(p.a)], c.ownAfter == 0 ? uint32_t(EvDeath) : c.matingOn ? uint32_t(EvMate) : uint32_t(EvShare));
            EXPECT_EQ(p.w.Energy[size_t(p.a)], c.ownAfter);
            EXPECT_EQ(p.w.Energy[size_t(p.At(East))], c.otherAfter);
            EXPECT_EQ(p.w.OutputFlag[size_t(p.At(East))], 0u);
        }
    }
}

// A biot mates with the neighbour it shares with unless genders forbid it
// (only a male makes a female pregnant), the partner is pregnant, mating
// is off, the partner is farther than SpeciesRadiusSq, or either lacks
// EnergyThreshold where that is asked for.
TEST(RuleMating, WhoMatesWithWhom) {
    struct Case {
        const char* name;
        uint8_t genders;
        uint32_t ownGender, partnerGender;
        bool partnerPregnant;
        uint8_t matingOn, needsOwn, needsPartner;
        uint32_t own, other;
        uint32_t partner, speciesRadiusSq;
        bool mates;
    };
    const uint32_t radius = 3249;
    const Case cases[] = {
        {"both at the threshold", 0, 0, 0, false, 1, 1, 1, 2048, 2048, Red2, radius, true},
        {"own one short", 0, 0, 0, false, 1, 1, 1, 2047, 2048, Red2, radius, false},
        {"own one short, not asked for", 0, 0, 0, false, 1, 0, 1, 2047, 2048, Red2, radius, true},
        {"partner one short", 0, 0, 0, false, 1, 1, 1, 2048, 2047, Red2, radius, false},
        {"partner one short, not asked for", 0, 0, 0, false, 1, 1, 0, 2048, 2047, Red2, radius, true},
        {"both short, neither asked for", 0, 0, 0, false, 1, 0, 0, 100, 100, Red2, radius, true},
        {"mating off", 0, 0, 0, false, 0, 1, 1, 3000, 3000, Red2, radius, false},
        {"partner pregnant", 0, 0, 0, true, 1, 1, 1, 3000, 3000, Red2, radius, false},
        {"partner exactly at the species radius", 0, 0, 0, false, 1, 1, 1, 3000, 3000, Pink, RedToPink, true},
        {"partner just beyond it", 0, 0, 0, false, 1, 1, 1, 3000, 3000, Pink, RedToPink - 1, false},
        {"male with female", 1, 1, 0, false, 1, 1, 1, 3000, 3000, Red2, radius, true},
        {"male with male", 1, 1, 1, false, 1, 1, 1, 3000, 3000, Red2, radius, false},
        {"female with female", 1, 0, 0, false, 1, 1, 1, 3000, 3000, Red2, radius, false},
        {"female with male", 1, 0, 1, false, 1, 1, 1, 3000, 3000, Red2, radius, false},
        {"genders off: male with male", 0, 1, 1, false, 1, 1, 1, 3000, 3000, Red2, radius, true},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            Parameters& q = p.w.P;
            q.GenderOn = c.genders;
            q.MatingOn = c.matingOn;
            q.MateNeedsOwnEnergy = c.needsOwn;
            q.MateNeedsPartnerEnergy = c.needsPartner;
            q.SpeciesRadiusSq = c.speciesRadiusSq;
            FacePartner(p, c.partner, c.own, c.other);
            const size_t e = size_t(p.At(East));
            p.Genome()[GenomeWord::Control] = c.ownGender << ControlField::Gender.Shift;
            p.w.GenomeOf(p.At(East))[GenomeWord::Control] = c.partnerGender << ControlField::Gender.Shift;
            p.w.Pregnancy[e] = c.partnerPregnant ? 9 : 0;
            p.w.EmbryoOf(p.At(East))[GenomeWord::Colour] = 0x123456u;
            Act(v, p, RandomState{});
            EXPECT_EQ(p.w.EventCode[size_t(p.a)], c.mates ? uint32_t(EvMate) : uint32_t(EvShare));
            if (c.mates) {
                EXPECT_NE(p.w.Pregnancy[e], 0u);
            } else {
                EXPECT_EQ(p.w.Pregnancy[e], c.partnerPregnant ? 9u : 0u);
                EXPECT_EQ(p.w.EmbryoOf(p.At(East))[GenomeWord::Colour], 0x123456u);  // no embryo written
            }
        }
    }
}

// The embryo's rate is the parents' mean, an odd sum rounded by a coin;
// unless MutationMode is 0, a draw of 0 below 8 then moves it by one, on a
// coin of 1 down and of 0 up, within 0..15. It is stored as Pregnancy - 1.
TEST(RuleMating, EmbryoRate) {
    struct Case {
        const char* name;
        uint32_t own, partner;  // the parents' rates
        int32_t mutationMode;
        std::vector<Wanted> draws;  // from the forced rest (below rate 5) on
        uint32_t pregnancy;
    };
    const Case cases[] = {
        {"odd sum rounded down", 3, 4, 1, {{5, 1}, {2, 0}, {8, 1}}, 4},
        {"odd sum rounded up", 3, 4, 1, {{5, 1}, {2, 1}, {8, 1}}, 5},
        {"odd sum of unlike rates", 9, 2, 1, {{2, 1}, {8, 1}}, 7},
        {"a step down", 6, 6, 1, {{8, 0}, {2, 1}}, 6},
        {"a step up", 6, 6, 1, {{8, 0}, {2, 0}}, 8},
        {"no step", 6, 6, 1, {{8, 3}}, 7},
        {"no step below 0", 0, 0, 1, {{2, 1}, {8, 0}, {2, 1}}, 1},
        {"no step above 15", 15, 15, 1, {{8, 0}, {2, 0}}, 16},
        {"rounded up to 15, no step above", 15, 14, 1, {{2, 1}, {8, 0}, {2, 0}}, 16},
        {"no mutation: no step drawn", 6, 6, 0, {{8, 0}, {2, 0}}, 7},
    };
    for (const Case& c : cases) {
        const RandomState start = StateDrawing(c.draws);
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.MutationMode = c.mutationMode;
            FacePartner(p, Red2, 3000, 3000);
            p.w.MutationRate[size_t(p.a)] = c.own;
            p.w.MutationRate[size_t(p.At(East))] = c.partner;
            Act(v, p, start);
            EXPECT_EQ(p.w.EventCode[size_t(p.a)], uint32_t(EvMate));
            EXPECT_EQ(p.w.Pregnancy[size_t(p.At(East))], c.pregnancy);
        }
    }
}

// The embryo's mutation takes the actor's rate, not the embryo's, and marks
// the partner's cell: at rate 0 it always happens, at the embryo's rate 7
// (rates 0 and 15 rounded down) it would not with the draw chosen here.
TEST(RuleMating, TheEmbryoMutatesAtTheActorsRate) {
    const RandomState start = StateDrawing({{2, 1},  // no forced rest
                                            {2, 0},  // 15 / 2 rounded down: 7
                                            {8, 1},  // no step
                                            {1, 0},  // one-point crossover
                                            {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},  // cut, coins, jitter
                                            {128, NonZero}});  // the mutation's draw below 2^7 would not be 0
    for (StepVariant v : RunnableStepVariants()) {
        SCOPED_TRACE(StepVariantName(v));
        Pocket p;
        FacePartner(p, Red2, 3000, 3000);
        p.w.MutationRate[size_t(p.a)] = 0;
        p.w.MutationRate[size_t(p.At(East))] = 15;
        Act(v, p, start);
        EXPECT_EQ(p.w.EventCode[size_t(p.a)], uint32_t(EvMate));
        EXPECT_EQ(p.w.Pregnancy[size_t(p.At(East))], 8u);
        EXPECT_EQ(p.w.EventCode[size_t(p.At(East))], uint32_t(EvMutation));
    }
}

namespace {

// A partner genome whose words all differ from the actor's.
void FillPartner(uint32_t* g) {
    for (int i = 0; i < GenomeWords; ++i)
        if (i != GenomeWord::Colour) g[i] = 0x9E3779B9u * uint32_t(i + 1);
}

// The embryo a mating writes, from the actor's genome own and the
// partner's, by the crossover's drawn values: words 1 to 34 by a cut or by
// bit masks, word 0 with them or alone, then the gender bit, then the
// colour of one parent moved by the three jitter steps (blue, green, red).
struct Crossover {
    bool onePoint;
    uint32_t cutOrLowBits;  // one-point: the cut, 1..34; uniform: k, 1..31
    bool ownFirst;          // one-point: words below the cut from the actor; uniform: its mask is the low bits
    bool ownControl;        // uniform: word 0 from the actor
    bool toggleGender, ownColour;
    std::array<int, 3> jitter;  // blue, green, red: -1, 0 or +1
};

std::array<uint32_t, GenomeWords> ExpectedEmbryo(const uint32_t* own, const uint32_t* partner, const Crossover& x) {
    std::array<uint32_t, GenomeWords> e{};
    if (x.onePoint) {
        for (uint32_t i = 0; i < uint32_t(GenomeWords); ++i)
            e[i] = (i < x.cutOrLowBits) == x.ownFirst ? own[i] : partner[i];
    } else {
        const uint32_t low = (1u << x.cutOrLowBits) - 1u;
        const uint32_t ownMask = x.ownFirst ? low : ~low;
        for (int i = 1; i < GenomeWords; ++i) e[size_t(i)] = (own[i] & ownMask) | (partner[i] & ~ownMask);
        e[0] = x.ownControl ? own[0] : partner[0];
    }
    if (x.toggleGender) e[0] ^= ControlField::Gender.Mask;
    const uint32_t c = x.ownColour ? own[GenomeWord::Colour] : partner[GenomeWord::Colour];
    e[GenomeWord::Colour] = (BlueOf(c) + uint32_t(x.jitter[0])) << 16 | (GreenOf(c) + uint32_t(x.jitter[1])) << 8 |
                            (RedOf(c) + uint32_t(x.jitter[2]));
    return e;
}

}  // namespace

// The crossover is one-point on a draw of 0 below 2^(the actor's rate),
// else uniform over bit positions: with the cut or the mask, which parent
// comes first, the gender bit and the colour each decided by its own draw,
// in this order, and the colour moved by at most 1 a component. With
// MutationMode 0 nothing else changes the embryo.
TEST(RuleMating, CrossoverMakesTheEmbryo) {
    struct Case {
        const char* name;
        uint32_t own, partner;      // the parents' rates
        std::vector<Wanted> draws;  // after the choice
        Crossover expected;
    };
    const Case cases[] = {
        // rate 0: a forced-rest draw (1: no rest), then the crossover's draw
        // below 1 (whatever it gives; here 1 below 4, so that a draw below 2^2,
        // the partner's rate, would choose the other crossover)
        {"one-point, the actor's words first", 0, 2,
         {{2, 1}, {4, 1}, {34, 9}, {2, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 2}, {3, 1}},
         {true, 10, true, false, false, true, {-1, 1, 0}}},
        {"one-point, the partner's words first, the shortest cut", 0, 2,
         {{2, 1}, {4, 1}, {34, 0}, {2, 0}, {2, 1}, {2, 0}, {3, 2}, {3, 1}, {3, 0}},
         {true, 1, false, false, true, false, {1, 0, -1}}},
        {"one-point, the longest cut", 0, 2,
         {{2, 1}, {4, 1}, {34, 33}, {2, 1}, {2, 0}, {2, 1}, {3, 1}, {3, 1}, {3, 1}},
         {true, 34, true, false, false, true, {0, 0, 0}}},
        // rate 7: a draw below 128 (32 gives 0 below 2^5, the partner's rate)
        {"uniform, the actor's low bits", 7, 5,
         {{128, 32}, {31, 11}, {2, 1}, {2, 1}, {2, 0}, {2, 1}, {3, 1}, {3, 1}, {3, 2}},
         {false, 12, true, true, false, true, {0, 0, 1}}},
        {"uniform, the partner's low bits, one bit", 7, 5,
         {{128, 32}, {31, 0}, {2, 0}, {2, 0}, {2, 1}, {2, 0}, {3, 0}, {3, 0}, {3, 0}},
         {false, 1, false, false, true, false, {-1, -1, -1}}},
        {"uniform, 31 low bits", 7, 5,
         {{128, 32}, {31, 30}, {2, 1}, {2, 0}, {2, 0}, {2, 1}, {3, 2}, {3, 2}, {3, 2}},
         {false, 31, true, false, false, true, {1, 1, 1}}},
    };
    for (const Case& c : cases) {
        const RandomState start = StateDrawing(c.draws);
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.MutationMode = 0;
            FacePartner(p, Red2, 3000, 3000);
            FillPartner(p.w.GenomeOf(p.At(East)));
            p.w.MutationRate[size_t(p.a)] = c.own;
            p.w.MutationRate[size_t(p.At(East))] = c.partner;
            const auto expected = ExpectedEmbryo(p.Genome(), p.w.GenomeOf(p.At(East)), c.expected);
            EXPECT_EQ(Act(v, p, start), int(c.draws.size()));
            ASSERT_EQ(p.w.EventCode[size_t(p.a)], uint32_t(EvMate));
            const uint32_t* embryo = p.w.EmbryoOf(p.At(East));
            for (int i = 0; i < GenomeWords; ++i) EXPECT_EQ(embryo[i], expected[size_t(i)]) << "word " << i;
        }
    }
}

}  // namespace qv
