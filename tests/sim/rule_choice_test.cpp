// The first half of an action at the edges of its rules: death by age, the
// choice among equal best scores, the forced rest of low mutation rates
// and the output flag's coin, on every variant of the step.
#include <gtest/gtest.h>

#include <string>

#include "step_fixture.h"

namespace qv {

namespace {

using namespace test;

// A state whose next draw below bound is 0 (rests) or bound - 1, and whose
// draws below bound - 1 and bound + 1 would do the opposite: a bound off by
// one shows.
RandomState StateRestingBelow(uint32_t bound, bool rests) {
    return StateWhere([&](RandomState r) {
        const uint32_t n = Next(r);
        const auto restsBelow = [n](uint32_t b) { return n % b == 0; };
        return n % bound == (rests ? 0 : bound - 1) && (bound <= 2 || restsBelow(bound - 1) != rests) &&
               restsBelow(bound + 1) != rests;
    });
}

}  // namespace

// A biot older than its lifespan dies when picked, before it senses or
// draws anything; nothing else about its cell changes.
TEST(RuleAgeing, DiesOnlyWhenOlderThanTheLifespan) {
    struct Case {
        const char* name;
        uint8_t lifespanOn;
        int32_t lifespan;
        int64_t age;  // Clock + 100000 - BirthStamp
        bool dies;
    };
    const Case cases[] = {
        {"as old as the lifespan", 1, 2000, 2000, false},
        {"one step older", 1, 2000, 2001, true},
        {"shortest lifespan, reached", 1, 10, 10, false},
        {"shortest lifespan, passed", 1, 10, 11, true},
        {"longest lifespan, passed", 1, 100000, 100001, true},
        {"newborn", 1, 2000, 0, false},
        {"born after the clock: the age wraps round", 1, 2000, -1, true},
        {"lifespans off", 0, 2000, 1000000, false},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.LifespanOn = c.lifespanOn;
            p.w.P.Lifespan = c.lifespan;
            p.w.Clock = 5000;
            p.PlaceActor(Red, 3000);
            ChooseRest(p);
            p.w.MutationRate[size_t(p.a)] = 0;  // a living biot draws for a forced rest
            p.w.Pregnancy[size_t(p.a)] = 3;
            p.w.EventCode[size_t(p.a)] = EvShare;
            p.w.BirthStamp[size_t(p.a)] = uint32_t(int64_t(BirthOffset) + p.w.Clock - c.age);
            const int draws = Act(v, p, StateDrawing({{2, 1}}));
            const size_t a = size_t(p.a);
            if (c.dies) {
                EXPECT_EQ(p.w.Alive[a], 0u);
                EXPECT_EQ(draws, 0);
                EXPECT_EQ(p.w.EventCode[a], uint32_t(EvShare));  // the last event stays
                EXPECT_EQ(p.w.Energy[a], 3000u);                 // no income, no tax
                EXPECT_EQ(p.w.Pregnancy[a], 3u);
            } else {
                EXPECT_EQ(p.w.Alive[a], 1u);
                EXPECT_EQ(draws, 1);
                EXPECT_EQ(p.w.EventCode[a], uint32_t(EvRest));
                EXPECT_EQ(p.w.Energy[a], 3200u);
            }
        }
    }
}

// Below rate 5 a draw below rate + 2 is taken after the choice, and a 0
// turns the choice into Rest; from rate 5 up nothing is drawn. The actor
// would swap into its empty east cell.
TEST(RuleForcedRest, DrawnBelowRatePlusTwoUpToRateFour) {
    struct Case {
        uint32_t rate;
        uint32_t bound;  // of the forced-rest draw; 0: none is drawn
    };
    const Case cases[] = {{0, 2},  {1, 3},  {2, 4},  {3, 5},  {4, 6},  {5, 0},  {6, 0},  {7, 0},
                          {8, 0},  {9, 0},  {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}};
    for (const Case& c : cases) {
        // Where a draw is taken: one that rests (0) and the largest, which
        // does not. Where none is: a state whose draw below 2 would rest.
        struct Outcome {
            uint32_t bound;
            bool rests;
        };
        const std::vector<Outcome> outcomes =
            c.bound == 0 ? std::vector<Outcome>{{2, true}} : std::vector<Outcome>{{c.bound, true}, {c.bound, false}};
        for (const Outcome& o : outcomes) {
            const RandomState start = StateRestingBelow(o.bound, o.rests);
            for (StepVariant v : RunnableStepVariants()) {
                SCOPED_TRACE("rate " + std::to_string(c.rate) + (o.rests ? ", resting draw, " : ", other draw, ") +
                             StepVariantName(v));
                Pocket p;
                p.w.D.ViscosityMoveCost = 70;
                for (Direction d : {North, South, West}) p.Place(d, Red2, 1000);
                p.w.Energy[size_t(p.At(East))] = 1;  // a mover into a cell keeping 0 would starve there
                p.PlaceActor(Red, 2000);
                ChooseTowardOnlyEmpty(p, ActSwap);
                p.w.MutationRate[size_t(p.a)] = c.rate;
                EXPECT_EQ(Act(v, p, start), c.bound == 0 ? 0 : 1);
                if (o.rests && c.bound != 0) {
                    EXPECT_EQ(p.w.EventCode[size_t(p.a)], uint32_t(EvRest));
                    EXPECT_EQ(p.Holding(Red), p.a);
                    EXPECT_EQ(p.w.Energy[size_t(p.a)], 2200u);
                } else {
                    EXPECT_EQ(p.w.EventCode[size_t(p.a)], uint32_t(EvSwap));
                    EXPECT_EQ(p.Holding(Red), p.At(East));
                    EXPECT_EQ(p.w.Energy[size_t(p.At(East))], 1965u);  // half the move cost into an empty cell
                }
            }
        }
    }
}

// The output flag is 1 when more than 16 bits of the decision word agree
// with word 23, 0 when fewer, and a coin at exactly 16; without E_BCOM it
// is 0 and nothing is drawn. The actor swaps into its empty east cell,
// which takes the flag with it; its decision word there is all bits.
TEST(RuleOutputFlag, CoinOnlyAtSixteen) {
    struct Case {
        const char* name;
        int agreeing;  // pop(decision word ^ word 23)
        uint8_t bcomGenetic, bcomDefault;
        uint32_t control;  // word 0
        int coin;          // the coin's value; -1: no coin is drawn
        uint32_t flag;
    };
    const Case cases[] = {
        {"15", 15, 0, 1, 0, -1, 0},
        {"16, coin 0", 16, 0, 1, 0, 0, 0},
        {"16, coin 1", 16, 0, 1, 0, 1, 1},
        {"17", 17, 0, 1, 0, -1, 1},
        {"none", 0, 0, 1, 0, -1, 0},
        {"all", 32, 0, 1, 0, -1, 1},
        {"E_BCOM off", 16, 0, 0, 0, -1, 0},
        {"E_BCOM off, 17", 17, 0, 0, 0, -1, 0},
        {"genetic E_BCOM set", 16, 1, 0, ControlField::Bcom.Mask, 1, 1},
        {"genetic E_BCOM clear", 16, 1, 1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        const RandomState start = StateDrawing({{2, c.coin < 0 ? 1u : uint32_t(c.coin)}});
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.BcomGenetic = c.bcomGenetic;
            p.w.P.BcomDefault = c.bcomDefault;
            for (Direction d : {North, South, West}) p.Place(d, Red2, 1000);
            p.w.Energy[size_t(p.At(East))] = 1;
            p.PlaceActor(Red, 2000);
            ChooseTowardOnlyEmpty(p, ActSwap);
            uint32_t* g = p.Genome();
            g[GenomeWord::Control] = c.control;
            // the decision word is all bits: word 23 with 32 - agreeing bits
            const int setBits = 32 - c.agreeing;
            g[GenomeWord::OutputFlagWeight] = setBits == 32 ? AllBits : (1u << setBits) - 1u;
            p.w.OutputFlag[size_t(p.At(East))] = 1 - c.flag;  // so that the written flag shows
            EXPECT_EQ(Act(v, p, start), c.coin < 0 ? 0 : 1);
            ASSERT_EQ(p.Holding(Red), p.At(East));
            EXPECT_EQ(p.w.OutputFlag[size_t(p.At(East))], c.flag);
        }
    }
}

namespace {

// What an action left: the event of the actor's first cell, where the
// actor is now and its energy there.
struct Seen {
    uint32_t event;
    int where;  // a direction, or Here
    uint32_t energy;
};
constexpr int Here = -1;

bool operator==(const Seen& x, const Seen& y) { return x.event == y.event && x.where == y.where && x.energy == y.energy; }
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "event " << s.event << " at " << s.where << " with energy " << s.energy;
}

Seen SeenIn(const Pocket& p) {
    const int32_t at = p.Holding(Red);
    int where = Here;
    for (int d = 0; d < 4; ++d)
        if (p.around[size_t(d)] == at) where = d;
    return {p.w.EventCode[size_t(p.a)], where, at < 0 ? 0u : p.w.Energy[size_t(at)]};
}

// Four neighbours that present four different words: the empty north cell
// word 7, the east one (kin, energy 500) nothing, the south one (kin, 1500)
// word 8, the west one (kin, 500, pregnant) word 31. Each action's weight
// can then aim at one of them: its complement scores 32 there, and every
// other choice 28 or less.
constexpr uint32_t NorthWord = 0x000000FFu, SouthWord = 0x0000FF00u, WestWord = 0x00FF0000u;
constexpr uint32_t Unused = 0xFF000000u;  // a weight that scores 16 or less everywhere

void PlaceFourWords(Pocket& p) {
    p.w.D.ViscosityMoveCost = 70;
    p.Place(East, Red2, 500);
    p.Place(South, Red2, 1500);
    p.Place(West, Red2, 500);
    p.w.Pregnancy[size_t(p.At(West))] = 1;
    p.w.Energy[size_t(p.At(North))] = 50;  // the stored energy of the empty cell
    p.PlaceActor(Red, 2000);
    uint32_t* g = p.Genome();
    g[GenomeWord::NeighbourEmpty] = NorthWord;
    g[GenomeWord::NeighbourEnergyMid] = SouthWord;
    g[GenomeWord::NeighbourPregnant] = WestWord;
    for (int action = ActRest; action <= ActShare; ++action) Weight(g, action) = Unused;
}

}  // namespace

// The best scores are listed in index order (Rest, then for each direction
// N, E, S, W: Swap, Avoid, Fight, Share), and the draw below their number
// picks its position in that list; a single best takes no draw.
TEST(RuleTies, DrawPicksByPositionInIndexOrder) {
    struct Case {
        const char* name;
        std::array<uint32_t, 5> weights;  // Rest, Swap, Avoid, Fight, Share
        std::vector<Seen> byPosition;     // what each position of the list does
    };
    // What each choice does here (energies from the rules: rest gain 200,
    // move cost 70 or 35 into an empty cell, a stake of 200 x 2000 >> 11 =
    // 195 lost to kin below the threshold, a share of 12).
    const Seen rest{EvRest, Here, 2200}, swapEast{EvSwap, East, 1930}, swapSouth{EvSwap, South, 1930},
        swapWest{EvSwap, West, 1930}, avoidEast{EvAvoid, West, 1930}, avoidSouth{EvAvoid, North, 1965},
        avoidWest{EvAvoid, East, 1930}, fightNorth{EvFight, Here, 2050}, fightEast{EvFight, Here, 1805},
        shareNorth{EvShare, Here, 2000}, shareWest{EvShare, Here, 1988};
    const Case cases[] = {
        {"rest and share west", {AllBits, Unused, Unused, Unused, ~WestWord}, {rest, shareWest}},
        {"fight north and swap south", {Unused, ~SouthWord, Unused, ~NorthWord, Unused}, {fightNorth, swapSouth}},
        // 4 of the 8 west bits and all but the north ones: 28 east and west
        {"swap east and swap west", {Unused, 0xFF0FFFFFu, Unused, Unused, Unused}, {swapEast, swapWest}},
        {"rest, share north, avoid east", {AllBits, Unused, AllBits, Unused, ~NorthWord}, {rest, shareNorth, avoidEast}},
        // 24 toward east, south and west, 16 toward north
        {"swap east, south and west", {Unused, 0xFFF0F0FFu, Unused, Unused, Unused}, {swapEast, swapSouth, swapWest}},
        {"five actions", {AllBits, ~WestWord, ~SouthWord, AllBits, ~NorthWord},
         {rest, shareNorth, fightEast, avoidSouth, swapWest}},
        {"single best", {Unused, Unused, ~WestWord, Unused, Unused}, {avoidWest}},
    };
    for (const Case& c : cases) {
        const uint32_t ties = uint32_t(c.byPosition.size());
        for (uint32_t position = 0; position < ties; ++position) {
            // a state whose draw a tie count off by one would place elsewhere
            const RandomState start = StateWhere([&](RandomState r) {
                const uint32_t n = Next(r);
                return n % ties == position && n % (ties + 1) != position && (ties < 3 || n % (ties - 1) != position);
            });
            for (StepVariant v : RunnableStepVariants()) {
                SCOPED_TRACE(Trace(c.name, v) + ", position " + std::to_string(position));
                Pocket p;
                PlaceFourWords(p);
                for (int action = ActRest; action <= ActShare; ++action) Weight(p.Genome(), action) = c.weights[size_t(action)];
                EXPECT_EQ(Act(v, p, start), ties > 1 ? 1 : 0);
                EXPECT_EQ(SeenIn(p), c.byPosition[position]);
            }
        }
    }
}

// All 17 scores equal (all 0): every index can be drawn, and index k is
// action ((k - 1) mod 4) + 1 toward direction (k - 1) div 4. The empty
// cells around keep 1, 2, 4 and 8 energy, so a fight shows where it went.
TEST(RuleTies, SeventeenEqualScoresAreSeventeenChoices) {
    const Seen byIndex[17] = {
        {EvRest, Here, 2200},
        {EvSwap, North, 1965}, {EvAvoid, South, 1965}, {EvFight, Here, 2001}, {EvShare, Here, 2000},
        {EvSwap, East, 1965},  {EvAvoid, West, 1965},  {EvFight, Here, 2002}, {EvShare, Here, 2000},
        {EvSwap, South, 1965}, {EvAvoid, North, 1965}, {EvFight, Here, 2004}, {EvShare, Here, 2000},
        {EvSwap, West, 1965},  {EvAvoid, East, 1965},  {EvFight, Here, 2008}, {EvShare, Here, 2000},
    };
    for (uint32_t k = 0; k < 17; ++k) {
        const RandomState start = StateWhere([&](RandomState r) {
            const uint32_t n = Next(r);
            return n % 17 == k && n % 16 != k && n % 18 != k;
        });
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE("index " + std::to_string(k) + ", " + StepVariantName(v));
            Pocket p;
            p.w.D.ViscosityMoveCost = 70;
            p.PlaceActor(Red, 2000);  // every weight and word 0
            for (int d = 0; d < 4; ++d) p.w.Energy[size_t(p.around[size_t(d)])] = 1u << d;
            EXPECT_EQ(Act(v, p, start), 1);
            EXPECT_EQ(SeenIn(p), byIndex[k]);
        }
    }
}

}  // namespace qv
