#pragma once
// Working values of one action step, shared by its stages: sensing and
// decision, accounting and moves, fight, share, and the closing. They live
// only for the step, on the worker's stack.
#include <cstdint>

#include "sim/random.h"
#include "sim/world.h"

namespace qv {

enum Actions : int32_t { ActRest = 0, ActSwap = 1, ActAvoid = 2, ActFight = 3, ActShare = 4 };

// What Fight and Share read and change. The common path of the step keeps
// its working values in locals; this record is filled only for those two
// actions, whose paths are longer and rarer.
struct StepContext {
    World& w;
    RandomState& rnd;
    int32_t a;             // the acting biot's slot
    uint32_t* G;           // its genome
    uint32_t W0;           // its control word, read once
    uint32_t OwnGender;
    bool Pregnant;
    int32_t RelatedCount, AlienCount;
    int32_t Direction;
    int32_t BehindCell;    // the neighbour opposite Direction
    int32_t TargetCell;
    uint32_t TargetDistance;
    uint32_t NewOutputFlag;
    // Working values the closing takes back.
    int32_t OwnEnergy, OtherEnergy, OtherHormone;
    bool OtherAlive;
};

// The paths of Fight and Share; both return into the closing.
void FightPath(StepContext& s);
void SharePath(StepContext& s);

inline uint32_t EnergyStep(uint32_t field) { return uint32_t(EnergyStepTable[field & 15u]); }

}  // namespace qv
