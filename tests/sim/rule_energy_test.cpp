// The accounting and the closing of an action at the edges of their rules:
// income and its clamp, hormone dynamics, the move cost and the alien swap
// rule, the energy tax and death by exhaustion, on every variant of the
// step.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "step_fixture.h"

namespace qv {

namespace {

using namespace test;

// Kin on three sides and the east cell empty, keeping energy 1 (a mover
// into a cell keeping 0 would starve there).
void KinExceptEast(Pocket& p) {
    for (Direction d : {North, South, West}) p.Place(d, Red2, 1000);
    p.w.Energy[size_t(p.At(East))] = 1;
}

}  // namespace

// Rest gain, boost and nursery boost are added together and only their sum
// is clamped to 0..4095; the other actions get the income without the gain.
TEST(RuleIncome, ClampedOnceAfterGainAndBoosts) {
    struct Case {
        const char* name;
        int action;  // Rest, or Share toward the empty east cell
        uint32_t energy;
        int32_t restGain, boost, nurseryBoost;
        uint32_t after;
        bool alive;
    };
    const Case cases[] = {
        {"gain and boost over the top", ActRest, 4000, 200, 5, 0, 4095, true},
        {"gain over the top, boost below it", ActRest, 4000, 200, -150, 0, 4050, true},
        {"every income", ActRest, 100, 200, 5, 10, 315, true},
        {"income below nothing", ActRest, 10, 200, -250, 0, 0, false},
        {"one unit of boost", ActRest, 0, 0, 1, 0, 1, true},
        {"nothing at all", ActRest, 0, 0, 0, 0, 0, false},
        {"share: no rest gain", ActShare, 4000, 200, 5, 10, 4015, true},
        {"share: boosts over the top", ActShare, 4090, 200, 5, 10, 4095, true},
        {"share: income below nothing", ActShare, 30, 200, -50, 0, 0, false},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.RestGain = c.restGain;
            p.w.D.NurseryBoostNow = c.nurseryBoost;
            if (c.action == ActShare) KinExceptEast(p);
            p.PlaceActor(Red, c.energy);
            p.w.BoostMap[size_t(p.a)] = c.boost;
            if (c.action == ActRest)
                ChooseRest(p);
            else
                ChooseTowardOnlyEmpty(p, ActShare);
            Act(v, p, RandomState{});
            EXPECT_EQ(p.w.Energy[size_t(p.a)], c.after);
            EXPECT_EQ(p.w.Alive[size_t(p.a)], c.alive ? 1u : 0u);
            EXPECT_EQ(p.w.EventCode[size_t(p.a)], c.alive ? uint32_t(c.action) : uint32_t(EvDeath));
        }
    }
}

// The hormone moves by HormoneSpeedTable[speed] x (u - 16), u the bits of
// the decision word that agree with word 21 and speed the set bits among
// bits 0-3 and 28-31 of word 0; then it relaxes by (h - set point) >> 5,
// the sign kept, toward 1536 (or 2560 with bit 20); then it is clamped.
TEST(RuleHormone, SpeedRelaxationAndClamp) {
    struct Case {
        const char* name;
        uint8_t hormoneOn;
        int action;  // Rest: the decision word is the own input, 0; Share toward the empty east cell: all bits
        uint32_t hormone, control;
        int agreeing;  // the bits of word 21 set, for a decision word of 0
        uint32_t after;
    };
    const Case cases[] = {
        {"relaxes down by a 32nd", 1, ActRest, 2048, 0, 16, 2032},
        {"relaxes up toward 2560", 1, ActRest, 2048, ControlField::HormoneSetPoint.Mask, 16, 2064},
        {"one below the set point: the shift rounds down", 1, ActRest, 1535, 0, 16, 1536},
        {"one above the set point", 1, ActRest, 1537, 0, 16, 1537},
        {"far below: -1526 >> 5 is -48", 1, ActRest, 10, 0, 16, 58},
        {"full speed, every bit agrees", 1, ActRest, 1536, ControlField::HormoneSpeedBits, 32, 1784},
        {"full speed, none agrees", 1, ActRest, 1536, ControlField::HormoneSpeedBits, 0, 1288},
        {"speed 1 from bit 28", 1, ActRest, 1536, 1u << 28, 20, 1544},
        {"speed 1 from bit 0, down", 1, ActRest, 1536, 1u, 12, 1529},
        {"clamped after the relaxation, top", 1, ActRest, 4095, ControlField::HormoneSpeedBits, 32, 4095},
        {"relaxes from the top", 1, ActRest, 4095, ControlField::HormoneSpeedBits, 16, 4016},
        {"clamped at 0", 1, ActRest, 0, ControlField::HormoneSpeedBits, 0, 0},
        {"no speed from the other bits", 1, ActRest, 2048, ~ControlField::HormoneSpeedBits & ~ControlField::HormoneSetPoint.Mask, 32, 2032},
        {"hormones off", 0, ActRest, 1000, ControlField::HormoneSpeedBits, 32, 1000},
        // the share's decision word, all bits, against word 21 of no bits
        {"share: the decision word toward the neighbour", 1, ActShare, 1536, 1u, 32, 1567},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.HormoneOn = c.hormoneOn;
            if (c.action == ActShare) KinExceptEast(p);
            p.PlaceActor(Red, 2000);
            p.w.Hormone[size_t(p.a)] = c.hormone;
            if (c.action == ActRest)
                ChooseRest(p);
            else
                ChooseTowardOnlyEmpty(p, ActShare);
            uint32_t* g = p.Genome();
            g[GenomeWord::Control] = c.control;
            const int weightBits = c.action == ActRest ? c.agreeing : 32 - c.agreeing;
            g[GenomeWord::HormoneWeight] = weightBits == 32 ? AllBits : (1u << weightBits) - 1u;
            Act(v, p, RandomState{});
            EXPECT_EQ(p.w.Hormone[size_t(p.a)], c.after);
        }
    }
}

// Swap and Avoid cost the move cost into a living cell and half of it
// (shifted) into an empty one; a biot with less energy than that is stuck.
// Avoid moves away from the neighbour it avoids.
TEST(RuleMoveCost, HalfIntoEmptyCellsAndStuckBelowTheCost) {
    struct Case {
        const char* name;
        int action;
        bool intoLiving;  // the east neighbour lives (and the others are empty), else only it is empty
        int32_t cost;     // ViscosityMoveCost
        uint32_t energy;
        uint8_t noMoves;
        int lands;  // where the actor is afterwards: a direction, or -1 where it was
        uint32_t event, after;
    };
    const Case cases[] = {
        {"into a living cell with exactly the cost", ActSwap, true, 70, 70, 0, East, EvSwap, 0},
        {"into a living cell one short", ActSwap, true, 70, 69, 0, -1, EvStuck, 69},
        {"into an empty cell with half the cost", ActSwap, false, 70, 35, 0, East, EvSwap, 0},
        {"into an empty cell one short of half", ActSwap, false, 70, 34, 0, -1, EvStuck, 34},
        {"half of an odd cost rounds down", ActSwap, false, 71, 35, 0, East, EvSwap, 0},
        {"a free move with nothing", ActSwap, true, 0, 0, 0, East, EvSwap, 0},
        {"moves off", ActSwap, true, 70, 2000, 1, -1, EvSwap, 2000},
        {"avoid: away into the empty west cell", ActAvoid, true, 70, 2000, 0, West, EvAvoid, 1965},
        {"avoid, moves off", ActAvoid, true, 70, 2000, 1, -1, EvAvoid, 2000},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.D.ViscosityMoveCost = c.cost;
            p.w.P.NoMoves = c.noMoves;
            if (c.intoLiving) {
                p.Place(East, Red2, 1000);
                p.w.Energy[size_t(p.At(West))] = 1;
            } else {
                KinExceptEast(p);
            }
            p.PlaceActor(Red, c.energy);
            if (c.intoLiving)
                ChooseTowardOnlyLiving(p, c.action);
            else
                ChooseTowardOnlyEmpty(p, c.action);
            Act(v, p, RandomState{});
            const int32_t at = c.lands < 0 ? p.a : p.At(Direction(c.lands));
            EXPECT_EQ(p.Holding(Red), at);
            EXPECT_EQ(p.w.Energy[size_t(at)], c.after);
            EXPECT_EQ(p.w.EventCode[size_t(p.a)], c.event);
        }
    }
}

// After time step 1000 a biot swaps with an alien occupant (one beyond
// FightLimitSq) only as AlienSwapRule allows for its count of alien
// neighbours, and then only pregnant if AlienSwapNeedsPregnancy.
TEST(RuleAlienSwap, RulesByAlienCountAfterStepThousand) {
    struct Case {
        const char* name;
        int32_t clock;
        uint32_t rule;
        int aliens;  // alien neighbours, the east occupant first
        uint8_t needsPregnancy, pregnant;
        uint32_t fightLimitSq;
        bool moves;
    };
    const uint32_t limit = 27225;
    const Case cases[] = {
        {"step 1000: any alien", 1000, 0, 1, 0, 0, limit, true},
        {"rule 0", 1001, 0, 4, 0, 0, limit, false},
        {"rule 1, three aliens", 1001, 1, 3, 0, 0, limit, false},
        {"rule 1, four aliens", 1001, 1, 4, 0, 0, limit, true},
        {"rule 2, two aliens", 1001, 2, 2, 0, 0, limit, false},
        {"rule 2, three aliens", 1001, 2, 3, 0, 0, limit, true},
        {"rule 3, two aliens", 1001, 3, 2, 0, 0, limit, false},
        {"rule 3, one alien", 1001, 3, 1, 0, 0, limit, true},
        {"rule 3, three aliens", 1001, 3, 3, 0, 0, limit, true},
        {"rule 4, one alien", 1001, 4, 1, 0, 0, limit, false},
        {"rule 4, two aliens", 1001, 4, 2, 0, 0, limit, true},
        {"rule 5, one alien", 1001, 5, 1, 0, 0, limit, true},
        {"rule 255", 1001, 255, 1, 0, 0, limit, true},
        {"pregnancy needed, not pregnant", 1001, 5, 1, 1, 0, limit, false},
        {"pregnancy needed and pregnant", 1001, 5, 1, 1, 1, limit, true},
        {"pregnancy needed, step 1000", 1000, 5, 1, 1, 0, limit, true},
        {"occupant exactly at the fight limit", 1001, 0, 1, 0, 0, RedToGreen, true},
        {"occupant one beyond the fight limit", 1001, 0, 1, 0, 0, RedToGreen - 1, false},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.Clock = c.clock;
            p.w.P.AlienSwapRule = c.rule;
            p.w.P.AlienSwapNeedsPregnancy = c.needsPregnancy;
            p.w.P.FightLimitSq = c.fightLimitSq;
            p.w.D.ViscosityMoveCost = 70;
            p.Place(East, Green, 1500);  // the only one of energy 1024 and more
            int aliens = 1;
            for (Direction d : {North, South, West}) p.Place(d, aliens++ < c.aliens ? Green : Red2, 500);
            p.PlaceActor(Red, 2000);
            p.w.Pregnancy[size_t(p.a)] = c.pregnant;
            ChooseTowardMidEnergy(p, ActSwap);
            Act(v, p, RandomState{});
            EXPECT_EQ(p.Holding(Red), c.moves ? p.At(East) : p.a);
            EXPECT_EQ(p.w.EventCode[size_t(p.a)], c.moves ? uint32_t(EvSwap) : uint32_t(EvStuck));
        }
    }
}

// The closing taxes the mover's working energy, or after a move only the
// displaced occupant's, at the level it has then; a tax above the energy
// leaves 0. The tax table here takes a tenth of every level.
TEST(RuleTax, PaidOnTheFinalLevelByTheBiotThatStays) {
    struct Case {
        const char* name;
        std::function<void(Pocket&)> setUp;
        std::vector<std::pair<int, uint32_t>> energies;  // by direction, -1 for the actor's cell
    };
    const Case cases[] = {
        {"rest, taxed after the gain",
         [](Pocket& p) {
             p.PlaceActor(Red, 2000);
             ChooseRest(p);
         },
         {{-1, 2200 - 220}}},
        {"swap: the displaced occupant pays, the mover not",
         [](Pocket& p) {
             p.Place(East, Red2, 1000);
             p.PlaceActor(Red, 2000);
             ChooseTowardOnlyLiving(p, ActSwap);
         },
         {{East, 1930}, {-1, 900}}},
        {"swap into an empty cell: nobody pays, the stored energy stays",
         [](Pocket& p) {
             KinExceptEast(p);
             p.w.Energy[size_t(p.At(East))] = 500;
             p.PlaceActor(Red, 2000);
             ChooseTowardOnlyEmpty(p, ActSwap);
         },
         {{East, 1965}, {-1, 2000}}},
        {"stuck: the actor pays",
         [](Pocket& p) {
             KinExceptEast(p);
             p.PlaceActor(Red, 30);
             ChooseTowardOnlyEmpty(p, ActSwap);
         },
         {{-1, 27}}},
        {"share: the giver pays, the receiver not",
         [](Pocket& p) {
             p.w.P.MatingOn = 0;
             p.Place(East, Red2, 1000);
             p.PlaceActor(Red, 3000);
             ChooseTowardOnlyLiving(p, ActShare);
         },
         {{-1, 2988 - 298}, {East, 1012}}},
        {"fight: the winner pays after the drain, the drained not",
         [](Pocket& p) {
             p.Place(East, Red2, 1000);
             p.PlaceActor(Red, 3000);
             ChooseTowardOnlyLiving(p, ActFight);
         },
         {{-1, 3292 - 329}, {East, 708}}},  // a stake of 200 x 3000 >> 11
        {"a tax above the energy leaves nothing",
         [](Pocket& p) {
             p.w.TaxTable[2100] = 3000;
             p.PlaceActor(Red, 1900);
             ChooseRest(p);
         },
         {{-1, 0}}},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.D.ViscosityMoveCost = 70;
            for (int e = 0; e < 4096; ++e) p.w.TaxTable[size_t(e)] = e / 10;
            c.setUp(p);
            Act(v, p, RandomState{});
            for (const auto& [where, energy] : c.energies)
                EXPECT_EQ(p.w.Energy[size_t(where < 0 ? p.a : p.At(Direction(where)))], energy) << "at " << where;
        }
    }
}

// With StarveDeath, a biot left with 0 after a rest, fight or share dies
// with its embryo and the mark "Death"; after a swap or avoid, moved or
// not, it is the biot in the cell moved into (or toward) that is tested.
TEST(RuleExhaustion, WhoDiesOfZeroEnergy) {
    struct Case {
        const char* name;
        uint8_t starveDeath;
        std::function<void(Pocket&)> setUp;
        int dead;  // the cell that dies: a direction, -1 the actor's, -2 none
        int32_t pregnantAt;  // the pregnant cell before the step
    };
    const auto restFromNothing = [](int32_t restGain) {
        return [=](Pocket& p) {
            p.w.P.RestGain = restGain;
            p.PlaceActor(Red, 0);
            ChooseRest(p);
        };
    };
    const Case cases[] = {
        {"rest to nothing", 1, restFromNothing(0), -1, -1},
        {"rest to nothing, starving off", 0, restFromNothing(0), -2, -1},
        {"rest to one unit", 1, restFromNothing(1), -2, -1},
        {"share of everything", 1,
         [](Pocket& p) {
             p.w.P.MatingOn = 0;
             p.Place(East, Red2, 1000);
             p.PlaceActor(Red, 12);  // the share of EMATE 0
             ChooseTowardOnlyLiving(p, ActShare);
         },
         -1, -1},
        {"stuck with nothing: the actor lives", 1,
         [](Pocket& p) {
             p.Place(East, Red2, 1000);
             p.PlaceActor(Red, 0);
             ChooseTowardOnlyLiving(p, ActSwap);
         },
         -2, -1},
        {"stuck toward a neighbour with nothing: the neighbour dies", 1,
         [](Pocket& p) {
             p.Place(East, Red2, 0);
             p.PlaceActor(Red, 10);
             ChooseTowardOnlyLiving(p, ActSwap);
         },
         East, East},
        {"a move into a cell keeping nothing: the mover dies there", 1,
         [](Pocket& p) {
             for (Direction d : {North, South, West}) p.Place(d, Red2, 1000);
             p.PlaceActor(Red, 2000);
             ChooseTowardOnlyEmpty(p, ActSwap);
         },
         East, -1},
    };
    for (const Case& c : cases) {
        for (StepVariant v : RunnableStepVariants()) {
            SCOPED_TRACE(Trace(c.name, v));
            Pocket p;
            p.w.P.StarveDeath = c.starveDeath;
            p.w.D.ViscosityMoveCost = 70;
            c.setUp(p);
            if (c.pregnantAt == -1) p.w.Pregnancy[size_t(p.a)] = 4;
            if (c.pregnantAt >= 0) p.w.Pregnancy[size_t(p.At(Direction(c.pregnantAt)))] = 4;
            const uint32_t eventBefore = EvShare;
            for (int32_t s : {p.a, p.At(East)}) p.w.EventCode[size_t(s)] = eventBefore;
            Act(v, p, RandomState{});
            for (int where : {-1, int(East)}) {
                const size_t cell = size_t(where < 0 ? p.a : p.At(Direction(where)));
                if (where == c.dead) {
                    EXPECT_EQ(p.w.Alive[cell], 0u) << "at " << where;
                    EXPECT_EQ(p.w.Pregnancy[cell], 0u) << "at " << where;
                    EXPECT_EQ(p.w.EventCode[cell], uint32_t(EvDeath)) << "at " << where;
                } else {
                    EXPECT_NE(p.w.EventCode[cell], uint32_t(EvDeath)) << "at " << where;
                }
            }
            if (c.dead == -2) {
                EXPECT_NE(p.Holding(Red), -1);
            }
        }
    }
}

}  // namespace qv
