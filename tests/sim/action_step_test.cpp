// Action step rules on small fixtures. A biot is made to choose one action
// toward one neighbour by its weights: empty neighbours sense word 7 (all
// ones), living ones sense nothing, so a weight of 0 scores 32 toward an
// empty cell and a weight of all ones scores 32 toward a living one, while
// every other choice scores 16.
#include <gtest/gtest.h>

#include "sim/action_context.h"
#include "sim/action_step.h"
#include "sim/colour.h"
#include "sim/regulation.h"
#include "world_fixture.h"

namespace qv {

namespace {

// Colours inside the shell around grey, so colour steps leave them alone.
constexpr uint32_t Red = 0x6464DCu;     // (220, 100, 100)
constexpr uint32_t Red2 = 0x6464D6u;    // (214, 100, 100): the same species
constexpr uint32_t Pink = 0x6464A0u;    // (160, 100, 100): related, 60 apart
constexpr uint32_t Green = 0x64DC64u;   // (100, 220, 100): an alien
constexpr int32_t C = 2, R = 2;         // the actor sits in the middle of a 5 x 5 surface

enum Toward { TowardEmpty, TowardLiving };

void Aim(World& w, int32_t a, int action, Toward toward) {
    uint32_t* g = w.GenomeOf(a);
    g[7] = 0xFFFFFFFFu;
    for (int k = 16; k <= 20; ++k) g[k] = 0xFFFF0000u;
    g[16 + action] = toward == TowardEmpty ? 0u : 0xFFFFFFFFu;
}

struct Fixture {
    std::unique_ptr<World> w = test::MakeWorld(5, 5);
    int32_t a = w->SlotAt(C, R);
    int32_t north = w->SlotAt(C, R - 1), east = w->SlotAt(C + 1, R), south = w->SlotAt(C, R + 1),
            west = w->SlotAt(C - 1, R);
    Fixture() {
        w->D.NurseryBoostNow = 0;
        w->D.EnergyTaxNow = 100;
        RebuildTaxTable(*w);
        Seed(w->WorkerRandom, 1);
    }
    // Living same-species biots on three sides, the east cell empty.
    void SurroundExceptEast(uint32_t colour = Red2, uint32_t energy = 1000) {
        for (int32_t n : {north, south, west}) test::PlaceBiot(*w, n, colour, energy);
    }
};

}  // namespace

TEST(ActionStep, DiesOfAgeBeforeAnySense) {
    Fixture f;
    test::PlaceBiot(*f.w, f.a, Red, 3000);
    f.w->EventCode[size_t(f.a)] = EvShare;
    f.w->Clock = 5000;
    f.w->BirthStamp[size_t(f.a)] = BirthOffset + 5000 - 2001;  // one step older than the lifespan
    const RandomState before = f.w->WorkerRandom;
    ActBiot(*f.w, f.a);
    EXPECT_EQ(f.w->Alive[size_t(f.a)], 0u);
    EXPECT_EQ(f.w->EventCode[size_t(f.a)], uint32_t(EvShare));
    EXPECT_EQ(f.w->Energy[size_t(f.a)], 3000u);
    EXPECT_EQ(f.w->WorkerRandom.Low, before.Low);  // no draw taken
}

TEST(ActionStep, RestAddsGainAndBoostThenPaysTax) {
    Fixture f;
    test::PlaceBiot(*f.w, f.a, Red, 4000);
    uint32_t* g = f.w->GenomeOf(f.a);
    g[16] = 0xFFFFFFFFu;  // alone, every sense is 0: only Rest scores 32
    for (int k = 17; k <= 20; ++k) g[k] = 0xFFFF0000u;
    ActBiot(*f.w, f.a);
    EXPECT_EQ(f.w->EventCode[size_t(f.a)], uint32_t(EvRest));
    EXPECT_EQ(f.w->Energy[size_t(f.a)], uint32_t(4095 - f.w->TaxTable[4095]));  // the clamp applies to the sum
}

TEST(ActionStep, SwapIntoEmptyCellCostsHalfAndIsNotTaxed) {
    Fixture f;
    f.SurroundExceptEast();
    test::PlaceBiot(*f.w, f.a, Red, 2000);
    Aim(*f.w, f.a, ActSwap, TowardEmpty);
    f.w->Energy[size_t(f.east)] = 700;  // the stored energy of the empty cell
    f.w->D.ViscosityMoveCost = 70;
    ActBiot(*f.w, f.a);
    EXPECT_EQ(f.w->Alive[size_t(f.east)], 1u);
    EXPECT_EQ(f.w->Alive[size_t(f.a)], 0u);
    EXPECT_EQ(f.w->GenomeOf(f.east)[1], Red);
    EXPECT_EQ(f.w->Energy[size_t(f.east)], 2000u + 5 - 35);
    EXPECT_EQ(f.w->Energy[size_t(f.a)], 2000u);  // an empty cell keeps its stored energy
    EXPECT_EQ(f.w->EventCode[size_t(f.a)], uint32_t(EvSwap));
}

TEST(ActionStep, SwapWithLivingNeighbourCarriesItBack) {
    Fixture f;
    test::PlaceBiot(*f.w, f.a, Red, 2000);
    test::PlaceBiot(*f.w, f.east, Red2, 3000);
    f.w->MutationRate[size_t(f.east)] = 7;
    Aim(*f.w, f.a, ActSwap, TowardLiving);
    f.w->D.ViscosityMoveCost = 70;
    ActBiot(*f.w, f.a);
    EXPECT_EQ(f.w->GenomeOf(f.a)[1], Red2);
    EXPECT_EQ(f.w->GenomeOf(f.east)[1], Red);
    EXPECT_EQ(f.w->MutationRate[size_t(f.a)], 7u);
    EXPECT_EQ(f.w->Energy[size_t(f.east)], 2000u + 5 - 70);
    EXPECT_EQ(f.w->Energy[size_t(f.a)], uint32_t(3000 - f.w->TaxTable[3000]));
}

TEST(ActionStep, MovingOntoAStarvedCellKillsTheMover) {
    Fixture f;
    f.SurroundExceptEast();
    test::PlaceBiot(*f.w, f.a, Red, 2000);
    Aim(*f.w, f.a, ActSwap, TowardEmpty);
    f.w->Energy[size_t(f.east)] = 0;
    ActBiot(*f.w, f.a);
    EXPECT_EQ(f.w->Alive[size_t(f.east)], 0u);
    EXPECT_EQ(f.w->EventCode[size_t(f.east)], uint32_t(EvDeath));
    EXPECT_EQ(f.w->GenomeOf(f.east)[1], Red);
}

TEST(ActionStep, NoMovesKeepsTheMarkAndGivesNoRestGain) {
    Fixture f;
    f.SurroundExceptEast();
    test::PlaceBiot(*f.w, f.a, Red, 2000);
    Aim(*f.w, f.a, ActAvoid, TowardEmpty);  // avoid moves to the opposite side: west is living
    f.w->P.NoMoves = 1;
    ActBiot(*f.w, f.a);
    EXPECT_EQ(f.w->EventCode[size_t(f.a)], uint32_t(EvAvoid));
    EXPECT_EQ(f.w->Energy[size_t(f.a)], uint32_t(2005 - f.w->TaxTable[2005]));
    EXPECT_EQ(f.w->Alive[size_t(f.a)], 1u);
}

TEST(ActionStep, LateSwapWithAnAlienIsStuckUnderRuleZero) {
    Fixture f;
    test::PlaceBiot(*f.w, f.a, Red, 2000);
    test::PlaceBiot(*f.w, f.east, Green, 2000);
    Aim(*f.w, f.a, ActSwap, TowardLiving);
    f.w->Clock = 1001;
    f.w->BirthStamp[size_t(f.a)] = BirthOffset + 1000;
    f.w->P.AlienSwapRule = 0;
    ActBiot(*f.w, f.a);
    EXPECT_EQ(f.w->EventCode[size_t(f.a)], uint32_t(EvStuck));
    EXPECT_EQ(f.w->GenomeOf(f.a)[1], Red);
}

TEST(ActionStep, FightAgainstEmptyCellDrainsItsStoredEnergy) {
    Fixture f;
    f.SurroundExceptEast();
    test::PlaceBiot(*f.w, f.a, Red, 1024);
    Aim(*f.w, f.a, ActFight, TowardEmpty);
    f.w->Energy[size_t(f.east)] = 500;
    ActBiot(*f.w, f.a);
    const int32_t own = 1029, stake = (200 * own) >> 11;
    EXPECT_EQ(f.w->EventCode[size_t(f.a)], uint32_t(EvFight));
    EXPECT_EQ(f.w->Energy[size_t(f.a)], uint32_t(own + stake - f.w->TaxTable[size_t(own + stake)]));
    EXPECT_EQ(f.w->Energy[size_t(f.east)], 500u);  // gained from nothing; not written back
    EXPECT_EQ(f.w->Alive[size_t(f.east)], 0u);
}

TEST(ActionStep, PregnantWinnerGivesBirth) {
    for (uint8_t budding : {0, 1}) {
        Fixture f;
        f.w->P.BuddingOn = budding;
        f.SurroundExceptEast();
        test::PlaceBiot(*f.w, f.a, Red, 2000);
        Aim(*f.w, f.a, ActFight, TowardEmpty);
        f.w->Pregnancy[size_t(f.a)] = 4;  // an embryo of rate 3
        uint32_t* embryo = f.w->EmbryoOf(f.a);
        std::copy(f.w->GenomeOf(f.a), f.w->GenomeOf(f.a) + 35, embryo);
        embryo[1] = 0x3040B0u;
        f.w->Clock = 321;
        f.w->BirthStamp[size_t(f.a)] = BirthOffset + 300;
        ActBiot(*f.w, f.a);
        const size_t e = size_t(f.east);
        EXPECT_EQ(f.w->EventCode[size_t(f.a)], uint32_t(EvFight)) << "budding " << int(budding);
        EXPECT_EQ(f.w->EventCode[e], uint32_t(EvBirth));
        EXPECT_EQ(f.w->Alive[e], 1u);
        EXPECT_EQ(f.w->GenomeOf(f.east)[1], 0x3040B0u);
        EXPECT_EQ(f.w->MutationRate[e], 3u);
        EXPECT_EQ(f.w->BirthStamp[e], BirthOffset + 321);
        EXPECT_EQ(f.w->Pregnancy[size_t(f.a)], 0u);
        EXPECT_EQ(f.w->Energy[e], 12u);  // EMATE 0: the first energy step
        EXPECT_EQ(f.w->Hormone[e], 0u);  // hormone levels are written only while hormones are on
        EXPECT_EQ(f.w->GenomeOf(f.a)[1], budding ? Red : 0x3040B0u);  // the mother takes the child's colour
    }
}

TEST(ActionStep, BirthWithTooLittleEnergyStarvesTheMother) {
    Fixture f;
    f.SurroundExceptEast();
    test::PlaceBiot(*f.w, f.a, Red, 5);  // 10 with the boost
    Aim(*f.w, f.a, ActFight, TowardEmpty);
    f.w->Pregnancy[size_t(f.a)] = 1;
    ActBiot(*f.w, f.a);
    EXPECT_EQ(f.w->Energy[size_t(f.east)], 10u);
    EXPECT_EQ(f.w->Alive[size_t(f.a)], 0u);
    EXPECT_EQ(f.w->EventCode[size_t(f.a)], uint32_t(EvDeath));
}

TEST(ActionStep, WeakBiotYieldsToKin) {
    Fixture f;
    test::PlaceBiot(*f.w, f.a, Red, 1000);
    test::PlaceBiot(*f.w, f.east, Pink, 1500);  // related counts as kin in a fight
    Aim(*f.w, f.a, ActFight, TowardLiving);
    ActBiot(*f.w, f.a);
    const int32_t own = 1005, stake = (200 * own) >> 11;
    EXPECT_EQ(f.w->Energy[size_t(f.a)], uint32_t(own - stake - f.w->TaxTable[size_t(own - stake)]));
    EXPECT_EQ(f.w->Energy[size_t(f.east)], uint32_t(1500 + stake));
}

TEST(ActionStep, DrainedVictimDiesButKeepsItsStoredEnergy) {
    Fixture f;
    test::PlaceBiot(*f.w, f.a, Red, 3000);
    test::PlaceBiot(*f.w, f.east, Pink, 20);
    Aim(*f.w, f.a, ActFight, TowardLiving);
    ActBiot(*f.w, f.a);
    EXPECT_EQ(f.w->Alive[size_t(f.east)], 0u);
    EXPECT_EQ(f.w->EventCode[size_t(f.east)], uint32_t(EvDeath));
    EXPECT_EQ(f.w->Energy[size_t(f.east)], 20u);
}

TEST(ActionStep, ShareWithEmptyCellOnlyMarksAndTaxes) {
    Fixture f;
    f.SurroundExceptEast();
    test::PlaceBiot(*f.w, f.a, Red, 3000);
    Aim(*f.w, f.a, ActShare, TowardEmpty);
    f.w->Energy[size_t(f.east)] = 77;
    ActBiot(*f.w, f.a);
    EXPECT_EQ(f.w->EventCode[size_t(f.a)], uint32_t(EvShare));
    EXPECT_EQ(f.w->Energy[size_t(f.a)], uint32_t(3005 - f.w->TaxTable[3005]));
    EXPECT_EQ(f.w->Energy[size_t(f.east)], 77u);
}

struct MatingCase {
    const char* name;
    uint8_t genders;
    uint32_t ownGender, partnerGender;
    bool partnerPregnant;
    bool mates;
};

TEST(ActionStep, MatingRules) {
    const MatingCase cases[] = {
        {"no genders", 0, 0, 0, false, true},
        {"male with female", 1, 1, 0, false, true},
        {"female does not initiate", 1, 0, 0, false, false},
        {"two males only share", 1, 1, 1, false, false},
        {"pregnant partner only receives", 0, 0, 0, true, false},
    };
    for (const MatingCase& c : cases) {
        Fixture f;
        f.w->P.GenderOn = c.genders;
        test::PlaceBiot(*f.w, f.a, Red, 3000);
        test::PlaceBiot(*f.w, f.east, Red2, 2500);
        Aim(*f.w, f.a, ActShare, TowardLiving);
        f.w->GenomeOf(f.a)[0] = c.ownGender << 5;
        f.w->GenomeOf(f.east)[0] = c.partnerGender << 5;
        f.w->MutationRate[size_t(f.a)] = 6;
        f.w->MutationRate[size_t(f.east)] = 6;
        if (c.partnerPregnant) {
            f.w->Pregnancy[size_t(f.east)] = 9;
            f.w->EmbryoOf(f.east)[1] = 0x123456u;
        }
        ActBiot(*f.w, f.a);
        const uint32_t mark = f.w->EventCode[size_t(f.a)];
        EXPECT_EQ(mark == EvMate, c.mates) << c.name;
        if (c.mates) {
            const uint32_t rate = f.w->Pregnancy[size_t(f.east)] - 1;
            EXPECT_GE(rate, 5u) << c.name;
            EXPECT_LE(rate, 7u) << c.name;
            const uint32_t colour = f.w->EmbryoOf(f.east)[1];
            // one parent's colour, moved by at most 1 per component
            EXPECT_LE(std::min(ColourWordDistance(colour, Red), ColourWordDistance(colour, Red2)), 3u) << c.name;
        }
        if (c.partnerPregnant) {
            EXPECT_EQ(f.w->Pregnancy[size_t(f.east)], 9u);
            EXPECT_EQ(f.w->EmbryoOf(f.east)[1], 0x123456u);
        }
        // the share itself: EMATE 0 hands over 12
        EXPECT_EQ(f.w->Energy[size_t(f.east)], 2512u) << c.name;
    }
}

}  // namespace qv
