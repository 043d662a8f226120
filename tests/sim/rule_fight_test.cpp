// Fight at the edges of its rules: the stake and its limits, who counts as
// kin, when an alien may be attacked, birth and budding, on every variant
// of the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "step_fixture.h"

namespace qv {

namespace {

using namespace test;

constexpr uint32_t EmbryoColour = 0x3040B0u;  // (176, 64, 48)

// The actor carries an embryo: its own genome with another colour.
void MakePregnant(Pocket& p, uint32_t pregnancy) {
    p.w.Pregnancy[size_t(p.a)] = pregnancy;
    uint32_t* embryo = p.w.EmbryoOf(p.a);
    std::copy(p.Genome(), p.Genome() + GenomeWords, embryo);
    embryo[GenomeWord::Colour] = EmbryoColour;
}

}  // namespace

// The stake is FightAmount x own energy >> 11 (0 against an opponent with
// nothing), or FightAmount; a winner takes at most what the other has and
// what brings it to 4095, a loser pays at most what it has and what brings
// the other to 4095. Against kin a biot loses below EnergyThreshold, or
// below the other's energy, as the two yield rules say.
TEST(RuleFightStake, AmountsAndTheirLimits) {
    struct Case {
        const char* name;
        uint8_t proportional;
        int32_t amount;
        uint8_t yieldWhenWeak, yieldToStronger, fightDeath;
        uint32_t own, other;
        uint32_t ownAfter, otherAfter;
        bool otherAlive, ownAlive;
    };
    const Case cases[] = {
        {"at the threshold: wins 200", 1, 200, 1, 0, 1, 2048, 1000, 2248, 800, true, true},
        {"one below the threshold: pays 199", 1, 200, 1, 0, 1, 2047, 1000, 1848, 1199, true, true},
        {"nothing to take: stake 0, the other dies", 1, 200, 1, 0, 1, 3000, 0, 3000, 0, false, true},
        {"nothing to take, no fight deaths", 1, 200, 1, 0, 0, 3000, 0, 3000, 0, true, true},
        {"against nothing a loser pays nothing", 1, 200, 1, 0, 1, 2047, 0, 2047, 0, true, true},
        {"takes at most what the other has", 1, 200, 1, 0, 1, 4000, 50, 4050, 50, false, true},  // stored, not written
        {"takes at most up to 4095", 1, 200, 1, 0, 1, 4000, 1000, 4095, 905, true, true},
        {"full already: takes nothing", 1, 200, 1, 0, 1, 4095, 1000, 4095, 1000, true, true},
        {"both limits, the other's energy first", 1, 4095, 1, 0, 1, 2048, 3000, 4095, 953, true, true},
        {"fixed amount", 0, 200, 1, 0, 1, 3000, 1000, 3200, 800, true, true},
        {"fixed amount from nothing", 0, 200, 1, 0, 1, 3000, 0, 3000, 0, false, true},
        {"a loser pays at most what it has", 0, 200, 1, 0, 1, 100, 1000, 0, 1100, true, false},
        {"a loser pays at most up to 4095", 0, 200, 1, 0, 1, 1000, 4000, 905, 4095, true, true},
        {"equal energies: the stronger rule lets it win", 1, 200, 0, 1, 1, 2500, 2500, 2744, 2256, true, true},
        {"one weaker: yields to the stronger", 1, 200, 0, 1, 1, 2499, 2500, 2255, 2744, true, true},
        {"no yield rules: the weak win", 0, 200, 0, 0, 1, 10, 4000, 210, 3800, true, true},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            Parameters& q = p.w.P;
            q.FightProportional = c.proportional;
            q.FightAmount = c.amount;
            q.FightYieldWhenWeak = c.yieldWhenWeak;
            q.FightYieldToStronger = c.yieldToStronger;
            q.FightDeath = c.fightDeath;
            p.Place(East, Red2, c.other);
            p.PlaceActor(Red, c.own);
            ChooseTowardOnlyLiving(p, ActFight);
            Act(v, p, RandomState{});
            const size_t a = size_t(p.a), e = size_t(p.At(East));
            EXPECT_EQ(p.w.Energy[a], c.ownAfter);
            EXPECT_EQ(p.w.Energy[e], c.otherAfter);
            EXPECT_EQ(p.w.Alive[e], c.otherAlive ? 1u : 0u);
            EXPECT_EQ(p.w.EventCode[e], c.otherAlive ? 0u : uint32_t(EvDeath));
            EXPECT_EQ(p.w.Alive[a], c.ownAlive ? 1u : 0u);
            EXPECT_EQ(p.w.EventCode[a], c.ownAlive ? uint32_t(EvFight) : uint32_t(EvDeath));
        }
    }
}

// A target of the own species (closer than SpeciesRadiusSq) is kin only
// under SSF; a related one (closer than FightLimitSq) always is; an alien
// never. Here kin is beaten (3000 against 1000) and anything else, with no
// alien rule met, wins against the actor: a stake of 292 either way.
TEST(RuleFightKinship, SpeciesRadiusAndFightLimitDecide) {
    struct Case {
        const char* name;
        uint8_t ssfGenetic, ssfDefault;
        uint32_t control;
        uint32_t speciesRadiusSq, fightLimitSq;
        bool kin;
    };
    const uint32_t radius = 3249, limit = 27225;  // the defaults; the target is 3600 away
    const Case cases[] = {
        {"own species under SSF", 0, 1, 0, RedToPink + 1, limit, true},
        {"own species without SSF", 0, 0, 0, RedToPink + 1, limit, false},
        {"exactly at the species radius: related", 0, 0, 0, RedToPink, limit, true},
        {"genetic SSF set", 1, 0, ControlField::Ssf.Mask, RedToPink + 1, limit, true},
        {"genetic SSF clear", 1, 1, 0, RedToPink + 1, limit, false},
        {"related, just inside the fight limit", 0, 1, 0, radius, RedToPink + 1, true},
        {"exactly at the fight limit: an alien", 0, 1, 0, radius, RedToPink, false},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.SsfGenetic = c.ssfGenetic;
            p.w.P.SsfDefault = c.ssfDefault;
            p.w.P.SpeciesRadiusSq = c.speciesRadiusSq;
            p.w.P.FightLimitSq = c.fightLimitSq;
            p.Place(East, Pink, 1000);
            p.PlaceActor(Red, 3000);
            ChooseTowardOnlyLiving(p, ActFight);
            p.Genome()[GenomeWord::Control] = c.control;
            Act(v, p, RandomState{});
            EXPECT_EQ(p.w.Energy[size_t(p.a)], c.kin ? 3292u : 2708u);
            EXPECT_EQ(p.w.Energy[size_t(p.At(East))], c.kin ? 708u : 1292u);
        }
    }
}

// A pregnant biot with exactly three alien neighbours and no related one
// may beat the alien east of it, and then gives birth there ("A Kill");
// the kill radius, the Straight draw (taken only with no own kind behind
// it, west), the hormone gap and the Central rule may still stop it. The
// child of such a birth gets a colour jitter (three draws) under E_GTCol.
TEST(RuleAlienAttack, WhenAPregnantBiotBeatsAnAlien) {
    struct Case {
        const char* name;
        uint32_t target;  // the east alien's colour
        Around north, south, west;
        std::function<void(Pocket&)> tune;
        int straightDraw;  // the value of the Straight draw below 8; -1: none is drawn
        bool prevails;
        int draws;
    };
    const auto none = [](Pocket&) {};
    const auto straight = [](uint8_t genetic, uint32_t fixed, uint32_t field) {
        return [=](Pocket& p) {
            p.w.P.StraightGenetic = genetic;
            p.w.P.StraightFixed = fixed;
            p.Genome()[GenomeWord::Control] |= field << ControlField::Straight.Shift;
        };
    };
    // the actor's hormone is 2048
    const auto hormoneGap = [](int32_t hDiff, uint32_t targetHormone) {
        return [=](Pocket& p) {
            p.w.P.HDiffOn = 1;
            p.w.D.HDiff = hDiff;
            p.w.Hormone[size_t(p.At(East))] = targetHormone;
        };
    };
    const Case cases[] = {
        {"three aliens, kin behind", Green, Alien, Alien, Kin, none, -1, true, 3},
        {"two aliens", Green, Kin, Alien, Kin, none, -1, false, 0},
        {"four aliens", Green, Alien, Alien, Alien, none, -1, false, 0},
        {"a related neighbour", Green, Related, Alien, Alien, none, -1, false, 0},
        {"aliens exactly at the fight limit", Green, Alien, Alien, Kin,
         [](Pocket& p) { p.w.P.FightLimitSq = RedToGreen; }, -1, true, 3},
        {"a neighbour exactly at the species radius is related", Green, Related, Alien, Alien,
         [](Pocket& p) {
             p.w.P.SpeciesRadiusSq = RedToPink;
             p.w.P.StraightFixed = 8;
         },
         -1, false, 0},
        {"a neighbour just inside the species radius is of the species", Green, Related, Alien, Alien,
         [](Pocket& p) {
             p.w.P.SpeciesRadiusSq = RedToPink + 1;
             p.w.P.StraightFixed = 8;
         },
         -1, true, 3},
        {"not pregnant", Green, Alien, Alien, Kin, [](Pocket& p) { p.w.Pregnancy[size_t(p.a)] = 0; }, -1, false, 0},
        {"alien rules off", Green, Alien, Alien, Kin, [](Pocket& p) { p.w.P.AlienRules = 0; }, -1, false, 0},
        {"exactly at the kill radius", Green, Alien, Alien, Kin,
         [](Pocket& p) {
             p.w.P.KillBeyondRadiusOnly = 1;
             p.w.D.KillRadiusSq = int32_t(RedToGreen);
         },
         -1, false, 0},
        {"just beyond the kill radius", Green, Alien, Alien, Kin,
         [](Pocket& p) {
             p.w.P.KillBeyondRadiusOnly = 1;
             p.w.D.KillRadiusSq = int32_t(RedToGreen - 1);
         },
         -1, true, 3},
        {"Straight 3 from the genome, draw 2", Green, Alien, Kin, Alien, straight(1, 2, 3), 2, true, 4},
        {"Straight 3 from the genome, draw 3", Green, Alien, Kin, Alien, straight(1, 2, 3), 3, false, 1},
        {"Straight 2 fixed, draw 1", Green, Alien, Kin, Alien, straight(0, 2, 5), 1, true, 4},
        {"Straight 2 fixed, draw 2", Green, Alien, Kin, Alien, straight(0, 2, 5), 2, false, 1},
        {"Straight 0 never presses", Green, Alien, Kin, Alien, straight(1, 2, 0), 0, false, 1},
        {"Straight 7, draw 6", Green, Alien, Kin, Alien, straight(1, 7, 7), 6, true, 4},
        {"Straight 7, draw 7", Green, Alien, Kin, Alien, straight(1, 7, 7), 7, false, 1},
        {"Straight fixed at 8 turns the rule off", Green, Alien, Kin, Alien, straight(1, 8, 0), -1, true, 3},
        {"empty cell of the own kind's colour behind", Green, Alien, Alien, EmptyKinColour, straight(1, 2, 0), -1, true, 3},
        {"empty cell of an alien colour behind", Green, Alien, Alien, EmptyAlienColour, straight(0, 2, 0), 1, true, 4},
        {"behind exactly at the species radius: own kind", Green, Alien, Alien, EmptyPinkColour,
         [](Pocket& p) { p.w.P.SpeciesRadiusSq = RedToPink; }, -1, true, 3},
        {"behind just beyond the species radius", Green, Alien, Alien, EmptyPinkColour,
         [](Pocket& p) { p.w.P.SpeciesRadiusSq = RedToPink - 1; }, 0, false, 1},
        {"hormone gap exactly HDiff", Green, Alien, Alien, Kin, hormoneGap(100, 1948), -1, false, 0},
        {"hormone gap beyond HDiff", Green, Alien, Alien, Kin, hormoneGap(99, 1948), -1, true, 3},
        {"hormone gap the wrong way", Green, Alien, Alien, Kin, hormoneGap(0, 2148), -1, false, 0},
        {"Central outer: a more saturated alien", DeepGreen, Alien, Alien, Kin, none, -1, false, 0},
        {"Central outer: a less saturated alien", PaleBlue, Alien, Alien, Kin, none, -1, true, 3},
        {"Central inner: a less saturated alien", PaleBlue, Alien, Alien, Kin,
         [](Pocket& p) {
             p.w.P.CentralOuter = 0;
             p.w.P.CentralInner = 1;
         },
         -1, false, 0},
        {"Central inner: as saturated", Green, Alien, Alien, Kin,
         [](Pocket& p) {
             p.w.P.CentralOuter = 0;
             p.w.P.CentralInner = 1;
         },
         -1, true, 3},
        {"Central off", DeepGreen, Alien, Alien, Kin, [](Pocket& p) { p.w.P.CentralOuter = 0; }, -1, true, 3},
        {"no E_GTCol: no jitter", Green, Alien, Alien, Kin, [](Pocket& p) { p.w.P.GtColDefault = 0; }, -1, true, 0},
        {"genetic E_GTCol set", Green, Alien, Alien, Kin,
         [](Pocket& p) {
             p.w.P.GtColGenetic = 1;
             p.w.P.GtColDefault = 0;
             p.Genome()[GenomeWord::Control] |= ControlField::JitterAfterKill.Mask;
         },
         -1, true, 3},
        {"genetic E_GTCol clear", Green, Alien, Alien, Kin, [](Pocket& p) { p.w.P.GtColGenetic = 1; }, -1, true, 0},
    };
    for (const Case& c : cases) {
        const RandomState start = c.straightDraw < 0 ? RandomState{} : StateDrawing({{8, uint32_t(c.straightDraw)}});
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.Place(East, c.target, 1500);  // the only one of energy 1024 and more
            PlaceAround(p, North, c.north);
            PlaceAround(p, South, c.south);
            PlaceAround(p, West, c.west);
            p.PlaceActor(Red, 2048);
            p.w.Hormone[size_t(p.a)] = 2048;
            ChooseTowardMidEnergy(p, ActFight);
            MakePregnant(p, 1);
            c.tune(p);
            EXPECT_EQ(Act(v, p, start), c.draws);
            const size_t a = size_t(p.a), e = size_t(p.At(East));
            if (c.prevails) {
                EXPECT_EQ(p.w.EventCode[a], uint32_t(EvAKill));
                EXPECT_EQ(p.w.EventCode[e], uint32_t(EvBirth));
                if (c.draws == 0) {
                    EXPECT_EQ(p.w.GenomeOf(p.At(East))[GenomeWord::Colour], EmbryoColour);  // no jitter
                }
            } else {
                EXPECT_EQ(p.w.EventCode[a], uint32_t(EvFight));
                EXPECT_EQ(p.w.Energy[a], 1848u);  // paid the stake of 200
                EXPECT_EQ(p.w.Energy[e], 1700u);
            }
        }
    }
}

// The child of an alien kill is jittered by half the colour drift: with a
// drift of 4, by draws below 5 (blue, green, red) less 2.
TEST(RuleAlienAttack, TheChildIsJitteredByHalfTheDrift) {
    const RandomState start = StateDrawing({{5, 0}, {5, 4}, {5, 2}});
    for (StepVariant v : RunnableStepVariants()) {
        SCOPED_TRACE(StepVariantName(v));
        Pocket p;
        p.w.D.ColourDrift = 4;
        p.Place(East, Green, 1500);
        PlaceAround(p, North, Alien);
        PlaceAround(p, South, Alien);
        PlaceAround(p, West, Kin);
        p.PlaceActor(Red, 2048);
        ChooseTowardMidEnergy(p, ActFight);
        MakePregnant(p, 1);
        EXPECT_EQ(Act(v, p, start), 3);
        ASSERT_EQ(p.w.EventCode[size_t(p.a)], uint32_t(EvAKill));
        EXPECT_EQ(p.w.GenomeOf(p.At(East))[GenomeWord::Colour], EmbryoColour - (2u << 16) + (2u << 8));
    }
}

// A pregnant winner gives birth into the target cell: the child is the
// embryo, with the embryo's rate, born now, with energy EMATE (at most
// the mother's) and the decision's output flag; the mother is marked by
// what the cell held and takes the child's colour unless budding is on.
TEST(RuleBirth, TheChildAndTheMarks) {
    struct Case {
        const char* name;
        bool emptyTarget;  // else a living biot of Pink colour, pregnant itself
        uint32_t speciesRadiusSq;
        uint32_t pregnancy, emate, own;
        uint8_t hormoneOn, buddingOn;
        uint32_t markA, childRate, childEnergy, motherEnergy, flag;
    };
    const Case cases[] = {
        {"into an empty cell", true, 3249, 1, 0, 2000, 0, 0, EvFight, 0, 12, 1988, 1},
        {"replacing its own species", false, RedToPink + 1, 16, 15, 3000, 0, 0, EvKill, 15, 2048, 952, 0},
        {"replacing a related biot at the radius", false, RedToPink, 5, 3, 2048, 0, 0, EvXKill, 4, 32, 2016, 0},
        {"a child gets at most the mother's energy", true, 3249, 1, 15, 100, 0, 0, EvDeath, 0, 100, 0, 1},
        {"hormones on", true, 3249, 2, 0, 2000, 1, 0, EvFight, 1, 12, 1988, 1},
        {"budding on", true, 3249, 1, 0, 2000, 0, 1, EvFight, 0, 12, 1988, 1},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.SpeciesRadiusSq = c.speciesRadiusSq;
            p.w.P.HormoneOn = c.hormoneOn;
            p.w.P.BuddingOn = c.buddingOn;
            p.w.Clock = 777;
            const size_t a = size_t(p.a), e = size_t(p.At(East));
            if (c.emptyTarget) {
                for (Direction d : {North, South, West}) p.Place(d, Red2, 1000);
            } else {
                p.Place(East, Pink, 1000);
                p.w.Pregnancy[e] = 7;
            }
            p.w.Hormone[e] = 500;
            p.PlaceActor(Red, c.own);
            if (c.emptyTarget)
                ChooseTowardOnlyEmpty(p, ActFight);
            else
                ChooseTowardOnlyLiving(p, ActFight);
            p.Genome()[GenomeWord::Control] = c.emate << ControlField::Emate.Shift;
            MakePregnant(p, c.pregnancy);
            p.w.OutputFlag[e] = 1 - c.flag;
            EXPECT_EQ(Act(v, p, RandomState{}), 0);
            EXPECT_EQ(p.w.EventCode[a], c.markA);
            EXPECT_EQ(p.w.EventCode[e], uint32_t(EvBirth));
            EXPECT_EQ(p.w.Alive[e], 1u);
            EXPECT_EQ(p.w.Pregnancy[a], 0u);
            EXPECT_EQ(p.w.Pregnancy[e], 0u);
            EXPECT_EQ(p.w.MutationRate[e], c.childRate);
            EXPECT_EQ(p.w.BirthStamp[e], BirthOffset + 777);
            EXPECT_EQ(p.w.Energy[e], c.childEnergy);
            EXPECT_EQ(p.w.Energy[a], c.motherEnergy);
            EXPECT_EQ(p.w.OutputFlag[e], c.flag);
            EXPECT_EQ(p.w.Hormone[e], c.hormoneOn ? 2048u : 500u);
            EXPECT_EQ(p.w.GenomeOf(p.At(East))[GenomeWord::Colour], EmbryoColour);
            EXPECT_EQ(p.Genome()[GenomeWord::Colour], c.buddingOn ? Red : EmbryoColour);
        }
    }
}

// With budding on, a winner that is not pregnant buds into the target: a
// copy of itself with energy EBUD, only into an empty cell or over a biot
// with less energy than the stake, and only with EBUD to spare. The bud's
// rate moves by one on a draw of 0 below 8 and a coin (1 down, 0 up, within
// 0..15); the mark says what colour the cell held before.
TEST(RuleBudding, WhereAndWithWhat) {
    struct Case {
        const char* name;
        bool livingTarget;        // else an empty cell keeping the colour below
        uint32_t targetColour, targetEnergy;
        uint8_t proportional;
        uint32_t own, ebud, rate;
        std::vector<Wanted> draws;
        bool buds;
        uint32_t markA, budRate, budEnergy, ownAfter;
    };
    const Case cases[] = {
        {"into an empty cell of an alien colour", false, 0, 0, 1, 2000, 5, 9, {{8, 1}}, true, EvAKill, 9, 64, 1936},
        {"into an empty cell of the own kind's colour", false, Red2, 0, 1, 2000, 5, 9, {{8, 1}}, true, EvOneKill, 9, 64, 1936},
        {"into an empty cell of a related colour", false, Pink, 0, 1, 2000, 5, 9, {{8, 1}}, true, EvXKill, 9, 64, 1936},
        {"with exactly the bud's energy", false, 0, 0, 1, 64, 5, 9, {{8, 1}}, true, EvDeath, 9, 64, 0},
        {"one short of the bud's energy", false, 0, 0, 1, 63, 5, 9, {}, false, EvFight, 0, 0, 63},
        {"over a kin one weaker than the stake", true, Red2, 199, 1, 2048, 0, 9, {{8, 1}}, true, EvOneKill, 9, 12, 2036},
        {"not over one as strong as the stake", true, Red2, 200, 1, 2048, 0, 9, {}, false, EvFight, 0, 200, 2048},
        {"not over one with nothing: the stake is 0", true, Red2, 0, 1, 2048, 0, 9, {}, false, EvFight, 0, 0, 2048},
        {"fixed stake, over one weaker", true, Red2, 199, 0, 2048, 0, 9, {{8, 1}}, true, EvOneKill, 9, 12, 2036},
        {"fixed stake, not over one as strong", true, Red2, 200, 0, 2048, 0, 9, {}, false, EvFight, 0, 200, 2048},
        {"rate down", false, 0, 0, 1, 2000, 0, 9, {{8, 0}, {2, 1}}, true, EvAKill, 8, 12, 1988},
        {"rate up", false, 0, 0, 1, 2000, 0, 9, {{8, 0}, {2, 0}}, true, EvAKill, 10, 12, 1988},
        {"rate 0 stays", false, 0, 0, 1, 2000, 0, 0, {{2, 1}, {8, 0}, {2, 1}}, true, EvAKill, 0, 12, 1988},
        {"rate 15 stays", false, 0, 0, 1, 2000, 0, 15, {{8, 0}, {2, 0}}, true, EvAKill, 15, 12, 1988},
        {"largest bud", false, 0, 0, 1, 4095, 15, 9, {{8, 1}}, true, EvAKill, 9, 2048, 2047},
    };
    for (const Case& c : cases) {
        const RandomState start = StateDrawing(c.draws);
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.BuddingOn = 1;
            p.w.P.MutationMode = 0;  // the bud's Mutate draws nothing
            p.w.P.FightProportional = c.proportional;
            p.w.Clock = 55;
            const size_t a = size_t(p.a), e = size_t(p.At(East));
            if (c.livingTarget) {
                p.Place(East, c.targetColour, c.targetEnergy);
                p.w.Pregnancy[e] = 6;
            } else {
                for (Direction d : {North, South, West}) p.Place(d, Red2, 1000);
                p.w.GenomeOf(p.At(East))[GenomeWord::Colour] = c.targetColour;
            }
            p.PlaceActor(Red, c.own);
            if (c.livingTarget)
                ChooseTowardOnlyLiving(p, ActFight);
            else
                ChooseTowardOnlyEmpty(p, ActFight);
            p.Genome()[GenomeWord::Control] = c.ebud << ControlField::Ebud.Shift;
            p.w.MutationRate[a] = c.rate;
            EXPECT_EQ(Act(v, p, start), int(c.draws.size()));
            EXPECT_EQ(p.w.EventCode[a], c.markA);
            EXPECT_EQ(p.w.Energy[a], c.ownAfter);
            if (c.buds) {
                EXPECT_EQ(p.w.EventCode[e], uint32_t(EvBirth));
                EXPECT_EQ(p.w.Alive[e], 1u);
                EXPECT_EQ(p.w.Pregnancy[e], 0u);
                EXPECT_EQ(p.w.MutationRate[e], c.budRate);
                EXPECT_EQ(p.w.BirthStamp[e], BirthOffset + 55);
                EXPECT_EQ(p.w.Energy[e], c.budEnergy);
                EXPECT_TRUE(std::equal(p.Genome(), p.Genome() + GenomeWords, p.w.GenomeOf(p.At(East))));
            } else {
                EXPECT_EQ(p.w.Alive[e], c.livingTarget ? 1u : 0u);
                EXPECT_EQ(p.w.Energy[e], c.budEnergy);
                EXPECT_EQ(p.w.GenomeOf(p.At(East))[GenomeWord::Colour], c.targetColour);
            }
        }
    }
}

}  // namespace qv
