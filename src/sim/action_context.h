#pragma once
// Working values of one action step, shared by its stages: sensing and
// decision, accounting and moves, fight, share, and the closing. They live
// only for the step, on the worker's stack.
#include <cstdint>

#include "sim/random.h"
#include "sim/world.h"

namespace qv {

enum Actions : int32_t { ActRest = 0, ActSwap = 1, ActAvoid = 2, ActFight = 3, ActShare = 4 };

struct StepContext {
    StepContext(World& world, int32_t slot)
        : w(world), rnd(world.WorkerRandom), a(slot), G(world.GenomeOf(slot)), W0(G[0]),
          OwnGender((W0 >> 5) & 1u), Pregnant(world.Pregnancy[size_t(slot)] != 0) {}

    World& w;
    RandomState& rnd;
    int32_t a;             // the acting biot's slot
    uint32_t* G;           // its genome
    uint32_t W0;           // its control word, read once
    uint32_t OwnGender;
    bool Pregnant;
    int32_t SameCount = 0, RelatedCount = 0, AlienCount = 0;
    int32_t Neighbours[4] = {};
    uint32_t OwnInput = 0;
    uint32_t NeighbourInput[4] = {};
    int32_t Action = ActRest;
    int32_t Direction = 0;
    uint32_t DecisionWord = 0;
    uint32_t NewOutputFlag = 0;
    int32_t TargetCell = 0;
    int32_t MoveCell = 0;
    uint32_t TargetDistance = 0;
    int32_t OwnEnergy = 0, OwnHormone = 0;
    int32_t OtherEnergy = 0, OtherHormone = 0;
    bool OtherAlive = false;
    bool Moved = false;
};

// Accounting, the action's own path and the closing.
void CarryOutAction(StepContext& s);
// The paths of Fight and Share; both return into the closing.
void FightPath(StepContext& s);
void SharePath(StepContext& s);

inline uint32_t EnergyStep(uint32_t field) { return uint32_t(EnergyStepTable[field & 15u]); }

}  // namespace qv
