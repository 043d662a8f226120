// The senses at the edges of their rules: which genome words the biot's
// own state and a neighbour's add to the decision, on every variant of the
// step.
//
// The words are read back through the hormone: the actor shares with its
// east neighbour, the only one whose energy / 1024 is 1 or 2 (word 8 of all
// high bits marks it), and its hormone then moves by (u - 16) x 16 before
// relaxing, u being the agreement of the decision word (own input XOR the
// neighbour's word) with word 21, whose high bits cancel the mark. Every
// other sensed word has low bits of its own, so u counts the bits of the
// words sensed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "step_fixture.h"

namespace qv {

namespace {

using namespace test;
namespace G = GenomeWord;

struct Probe {
    int word;
    uint32_t bits;
};
// Each sensed word its own low bits; the other-gender word two of them, so
// that it cannot pass for the own-male one.
constexpr Probe Probes[] = {
    {G::NeighbourEnergyHigh, 0x0001}, {G::KinHormoneMid, 0x0002},       {G::KinHormoneHigh, 0x0004},
    {G::OtherSpecies, 0x0008},               {G::Related, 0x0010},               {G::OtherGenderOwnMale, 0x0020},
    {G::OtherGenderOwnFemale, 0x00C0}, {G::KinOutputFlag, 0x0100},      {G::NeighbourPregnant, 0x0200},
    {G::AlienHormoneGap, 0x0400},     {G::AlienCentral, 0x0800},        {G::OwnEnergyMid, 0x1000},
    {G::OwnEnergyHigh, 0x2000},       {G::OwnPregnant, 0x4000},         {G::OwnFemale, 0x8000},
};
constexpr uint32_t Mark = 0xFFFF0000u;

int AgreeingBits(const std::vector<int>& sensed) {
    uint32_t bits = 0;
    for (int word : sensed)
        for (const Probe& p : Probes)
            if (p.word == word) bits ^= p.bits;
    return __builtin_popcount(bits);
}

// The hormone after the action, from 1536 at full speed (8), set point 1536.
uint32_t HormoneAfter(int agreeing) {
    int32_t h = 1536 + 16 * (agreeing - 16);
    h -= (h - 1536) >> 5;
    return uint32_t(std::clamp(h, 0, 4095));
}

void SetUpProbe(Pocket& p) {
    p.w.P.HormoneOn = 1;
    p.w.P.ContextDefault = 0;  // the neighbourhood context would mix the words
    p.w.P.MatingOn = 0;
    p.Place(East, Red2, 1500);
    p.w.Hormone[size_t(p.At(East))] = 500;
    p.PlaceActor(Red, 500);
    p.w.Hormone[size_t(p.a)] = 1536;
    uint32_t* g = p.Genome();
    g[G::Control] = ControlField::HormoneSpeedBits;
    g[G::NeighbourEnergyMid] = Mark;
    for (const Probe& probe : Probes) g[probe.word] = probe.bits;
    WeighEveryChoiceHalf(g);
    Weight(g, ActRest) = 0;
    Weight(g, ActShare) = ~Mark;
    g[G::HormoneWeight] = Mark;
}

}  // namespace

TEST(RuleSenses, WordsAddedByLevelsKindsAndStates) {
    struct Case {
        const char* name;
        std::function<void(Pocket&)> tune;
        std::vector<int> sensed;
    };
    const auto east = [](Pocket& p) { return size_t(p.At(East)); };
    const auto energy = [&](uint32_t e) { return [=](Pocket& p) { p.w.Energy[east(p)] = e; }; };
    const auto ownEnergy = [](uint32_t e) { return [=](Pocket& p) { p.w.Energy[size_t(p.a)] = e; }; };
    const auto hormone = [&](uint32_t h) { return [=](Pocket& p) { p.w.Hormone[east(p)] = h; }; };
    const auto colour = [&](uint32_t c, std::function<void(Parameters&)> set) {
        return [=](Pocket& p) {
            p.w.GenomeOf(p.At(East))[G::Colour] = c;
            set(p.w.P);
        };
    };
    const auto none = [](Parameters&) {};
    // an alien whose hormone is h, against the actor's 1536 and an HDiff of 100
    const auto alienHormone = [&](uint8_t hDiffOn, uint32_t h) {
        return [=](Pocket& p) {
            colour(Green, [=](Parameters& q) { q.HDiffOn = hDiffOn; })(p);
            p.w.D.HDiff = 100;
            hormone(h)(p);
        };
    };
    const Case cases[] = {
        {"kin, nothing more", [](Pocket&) {}, {}},
        // the neighbour's energy: 1024 to 2047 only the mark, 2048 to 3071 word 9 too
        {"energy 1024", energy(1024), {}},
        {"energy 2047", energy(2047), {}},
        {"energy 2048", energy(2048), {G::NeighbourEnergyHigh}},
        {"energy 3071", energy(3071), {G::NeighbourEnergyHigh}},
        {"own energy 1023", ownEnergy(1023), {}},
        {"own energy 1024", ownEnergy(1024), {G::OwnEnergyMid}},
        {"own energy 2047", ownEnergy(2047), {G::OwnEnergyMid}},
        {"own energy 2048", ownEnergy(2048), {G::OwnEnergyMid, G::OwnEnergyHigh}},
        {"own energy 3071", ownEnergy(3071), {G::OwnEnergyMid, G::OwnEnergyHigh}},
        {"own energy 3072", ownEnergy(3072), {G::OwnEnergyHigh}},
        {"own energy 4095", ownEnergy(4095), {G::OwnEnergyHigh}},
        {"kin hormone 1023", hormone(1023), {}},
        {"kin hormone 1024", hormone(1024), {G::KinHormoneMid}},
        {"kin hormone 2047", hormone(2047), {G::KinHormoneMid}},
        {"kin hormone 2048", hormone(2048), {G::KinHormoneMid, G::KinHormoneHigh}},
        {"kin hormone 3071", hormone(3071), {G::KinHormoneMid, G::KinHormoneHigh}},
        {"kin hormone 3072", hormone(3072), {G::KinHormoneHigh}},
        {"pregnant neighbour", [&](Pocket& p) { p.w.Pregnancy[east(p)] = 3; }, {G::NeighbourPregnant}},
        {"pregnant self", [](Pocket& p) { p.w.Pregnancy[size_t(p.a)] = 3; }, {G::OwnPregnant}},
        // kinds: own species, related, alien
        {"just inside the species radius: kin hormone counts",
         [&](Pocket& p) {
             colour(Pink, [](Parameters& q) { q.SpeciesRadiusSq = RedToPink + 1; })(p);
             hormone(2048)(p);
         },
         {G::KinHormoneMid, G::KinHormoneHigh}},
        {"exactly at the species radius: related, hormone not sensed",
         [&](Pocket& p) {
             colour(Pink, [](Parameters& q) { q.SpeciesRadiusSq = RedToPink; })(p);
             hormone(2048)(p);
         },
         {G::OtherSpecies, G::Related}},
        {"just inside the fight limit: related", colour(Green, [](Parameters& q) { q.FightLimitSq = RedToGreen + 1; }),
         {G::OtherSpecies, G::Related}},
        {"exactly at the fight limit: alien", colour(Green, [](Parameters& q) { q.FightLimitSq = RedToGreen; }), {G::OtherSpecies}},
        {"far alien at FarAlienSq: related",
         colour(Green,
                [](Parameters& q) {
                    q.FarAliensRelated = 1;
                    q.FarAlienSq = RedToGreen;
                }),
         {G::OtherSpecies, G::Related}},
        {"far alien short of FarAlienSq: alien",
         colour(Green,
                [](Parameters& q) {
                    q.FarAliensRelated = 1;
                    q.FarAlienSq = RedToGreen + 1;
                }),
         {G::OtherSpecies}},
        {"Central outer: a more saturated alien", colour(DeepGreen, none), {G::OtherSpecies, G::AlienCentral}},
        {"Central outer: as saturated", colour(Green, none), {G::OtherSpecies}},
        {"Central outer: less saturated", colour(PaleBlue, none), {G::OtherSpecies}},
        {"Central inner: a less saturated alien",
         colour(PaleBlue,
                [](Parameters& q) {
                    q.CentralOuter = 0;
                    q.CentralInner = 1;
                }),
         {G::OtherSpecies, G::AlienCentral}},
        {"Central inner: more saturated",
         colour(DeepGreen,
                [](Parameters& q) {
                    q.CentralOuter = 0;
                    q.CentralInner = 1;
                }),
         {G::OtherSpecies}},
        {"alien rules off: no Central", colour(DeepGreen, [](Parameters& q) { q.AlienRules = 0; }), {G::OtherSpecies}},
        {"hormone gap beyond HDiff", alienHormone(1, 1536 + 101), {G::OtherSpecies, G::AlienHormoneGap}},
        {"hormone gap exactly HDiff", alienHormone(1, 1536 + 100), {G::OtherSpecies}},
        {"hormone gap beyond HDiff, below", alienHormone(1, 1536 - 101), {G::OtherSpecies, G::AlienHormoneGap}},
        {"hormone gap off", alienHormone(0, 1536 + 101), {G::OtherSpecies}},
        // genders, own bit 5 against the neighbour's
        {"genders: male senses a female",
         [](Pocket& p) {
             p.w.P.GenderOn = 1;
             p.Genome()[G::Control] |= ControlField::Gender.Mask;
         },
         {G::OtherGenderOwnMale}},
        {"genders: female senses a male",
         [&](Pocket& p) {
             p.w.P.GenderOn = 1;
             p.w.GenomeOf(p.At(East))[G::Control] = ControlField::Gender.Mask;
         },
         {G::OtherGenderOwnFemale, G::OwnFemale}},
        {"genders: two females", [](Pocket& p) { p.w.P.GenderOn = 1; }, {G::OwnFemale}},
        {"genders: two males",
         [&](Pocket& p) {
             p.w.P.GenderOn = 1;
             p.Genome()[G::Control] |= ControlField::Gender.Mask;
             p.w.GenomeOf(p.At(East))[G::Control] = ControlField::Gender.Mask;
         },
         {}},
        {"genders off", [&](Pocket& p) { p.w.GenomeOf(p.At(East))[G::Control] = ControlField::Gender.Mask; }, {}},
        // output flags, sensed from kin only
        {"kin output flag", [&](Pocket& p) { p.w.OutputFlag[east(p)] = 1; }, {G::KinOutputFlag}},
        {"kin output flag, E_BCOM off",
         [&](Pocket& p) {
             p.w.P.BcomDefault = 0;
             p.w.OutputFlag[east(p)] = 1;
         },
         {}},
        {"alien output flag",
         [&](Pocket& p) {
             colour(Green, none)(p);
             p.w.OutputFlag[east(p)] = 1;
         },
         {G::OtherSpecies}},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(std::string(c.name) + ", " + StepVariantName(v));
            Pocket p;
            SetUpProbe(p);
            c.tune(p);
            Act(v, p, RandomState{});
            ASSERT_EQ(p.w.EventCode[size_t(p.a)], uint32_t(EvShare));
            EXPECT_EQ(p.w.Hormone[size_t(p.a)], HormoneAfter(AgreeingBits(c.sensed)))
                << "the hormone of " << AgreeingBits(c.sensed) << " agreeing bits";
        }
    }
}

namespace {

// The context's four inputs, each with its own number of bits (1, 2, 4
// and 8), all among the mark's: the east neighbour's word has them, the
// empty cells' and the other biots' words none, so the agreement of the
// four words lets them through and clears every other bit.
constexpr uint32_t ContextInputs[4] = {0x00010000u, 0x00060000u, 0x00780000u, 0x7F800000u};

// The context read back through the hormone of a forced rest: the decision
// word is then the own input itself, and with word 21 zero the hormone
// moves by the number of its bits.
void SetUpContextProbe(Pocket& p) {
    p.w.P.HormoneOn = 1;
    p.w.P.MatingOn = 0;
    p.w.P.ContextGenetic = 0;
    p.w.P.ContextDefault = 1;
    p.Place(East, Red2, 1500);  // energy / 1024 of 1: its word is the mark
    p.PlaceActor(Red, 500);
    p.w.Hormone[size_t(p.a)] = 1536;
    p.w.MutationRate[size_t(p.a)] = 0;  // a forced rest on a draw of 0 below 2
    uint32_t* g = p.Genome();
    g[G::Control] = ControlField::HormoneSpeedBits;
    g[G::NeighbourEnergyMid] = Mark;
    for (int i = 0; i < 4; ++i) g[G::ContextInput1 + i] = ContextInputs[i];
    WeighEveryChoiceHalf(g);
    g[G::HormoneWeight] = 0;
}

}  // namespace

// With the context on, c = ContextTable[same x 5 + alien] (empty cells
// count as neither) selects context input 1 by bit c of Sel12, input 2 by
// its bit c + 16, inputs 3 and 4 by the same bits of Sel34; then the bits
// that none of the four neighbours' words has are cleared, those that all
// of them have are set, and the modifier is added.
TEST(RuleSenses, NeighbourhoodContext) {
    struct Case {
        const char* name;
        Around north, south, west;  // the east neighbour is kin
        uint32_t sel12, sel34;
        std::function<void(Pocket&)> tune;
        int bits;  // of the own input after the context
    };
    const auto none = [](Pocket&) {};
    const auto ownEnergyWord = [](Pocket& p) {
        p.w.Energy[size_t(p.a)] = 1500;
        p.Genome()[G::OwnEnergyMid] = 0x7;
    };
    const auto everyNeighbourPregnant = [](Pocket& p) {
        p.Genome()[G::NeighbourPregnant] = 0x100;
        for (int32_t n : p.around) p.w.Pregnancy[size_t(n)] = 1;
    };
    const auto contextOff = [](Pocket& p) { p.w.P.ContextDefault = 0; };
    const Case cases[] = {
        // 1 same, 0 aliens: ContextTable[5] = 5
        {"one kin: context 5, input 1", Empty, Empty, Empty, 1u << 5, 0, none, 1},
        {"one kin: bit 4 selects nothing", Empty, Empty, Empty, 1u << 4, 0, none, 0},
        {"one kin: bit 6 selects nothing", Empty, Empty, Empty, 1u << 6, 1u << 6, none, 0},
        // ContextTable[7] = 7, [8] = 8, [20] = 14, [11] = 10, [16] = 13
        {"one kin, two aliens: context 7, input 2", Alien, Alien, Empty, 1u << (7 + 16), 0, none, 2},
        {"one kin, three aliens: context 8, input 3", Alien, Alien, Alien, 0, 1u << 8, none, 4},
        {"four kin: context 14, input 4", Kin, Kin, Kin, 0, 1u << (14 + 16), none, 8},
        {"two kin, one alien: context 10, inputs 1 and 4", Kin, Alien, Empty, 1u << 10, 1u << (10 + 16),
         none, 9},
        {"three kin, one alien: context 13, all four", Kin, Kin, Alien, (1u << 13) | (1u << 29),
         (1u << 13) | (1u << 29), none, 15},
        {"context off", Empty, Empty, Empty, 1u << 5, 0, contextOff, 0},
        {"genetic context, bit 9 clear", Empty, Empty, Empty, 1u << 5, 0,
         [](Pocket& p) { p.w.P.ContextGenetic = 1; }, 0},
        {"genetic context, bit 9 set", Empty, Empty, Empty, 1u << 5, 0,
         [](Pocket& p) {
             p.w.P.ContextGenetic = 1;
             p.w.P.ContextDefault = 0;
             p.Genome()[G::Control] |= ControlField::Context.Mask;
         },
         1},
        // the own energy's word: no neighbour's word has its bits
        {"a bit no neighbour has", Empty, Empty, Empty, 0, 0, ownEnergyWord, 0},
        {"a bit no neighbour has, context off", Empty, Empty, Empty, 0, 0,
         [&](Pocket& p) {
             ownEnergyWord(p);
             contextOff(p);
         },
         3},
        // every neighbour is pregnant: the pregnancy word's bit is in all four words
        {"a bit every neighbour has", Kin, Kin, Kin, 0, 0, everyNeighbourPregnant, 1},
        {"a bit every neighbour has, context off", Kin, Kin, Kin, 0, 0,
         [&](Pocket& p) {
             everyNeighbourPregnant(p);
             contextOff(p);
         },
         0},
        {"the modifier", Empty, Empty, Empty, 0, 0, [](Pocket& p) { p.Genome()[G::ContextModifier] = 0x30; }, 2},
        {"the modifier after the agreement", Empty, Empty, Empty, 1u << 5, 0,
         [](Pocket& p) { p.Genome()[G::ContextModifier] = ContextInputs[0] | 0x1; }, 1},
    };
    // The forced rest's draw is 0 whether or not a tie among the choices
    // takes the draw before it.
    const RandomState start = StateDrawing({{2, 0}, {2, 0}});
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            SetUpContextProbe(p);
            PlaceAround(p, North, c.north);
            PlaceAround(p, South, c.south);
            PlaceAround(p, West, c.west);
            p.Genome()[G::ContextSelect12] = c.sel12;
            p.Genome()[G::ContextSelect34] = c.sel34;
            c.tune(p);
            Act(v, p, start);
            ASSERT_EQ(p.w.EventCode[size_t(p.a)], uint32_t(EvRest));
            EXPECT_EQ(p.w.Hormone[size_t(p.a)], HormoneAfter(c.bits)) << "the hormone of " << c.bits << " bits";
        }
    }
}

}  // namespace qv
