#pragma once
// Working values of one action step, shared by its stages: sensing and
// decision, accounting and moves, fight, share, and the closing. They live
// only for the step, on the worker's stack.
#include <cstdint>

#include "sim/parameters.h"
#include "sim/random.h"
#include "sim/world.h"

namespace qv {

enum Actions : int32_t { ActRest = 0, ActSwap = 1, ActAvoid = 2, ActFight = 3, ActShare = 4 };

// (Internal linkage, compiled into each variant of the step: see
// step_common.h.)
namespace {

// What Fight and Share read and change. The common path of the step keeps
// its working values in locals; this record is filled only for those two
// actions, whose paths are longer and rarer, and holds only what cannot be
// read again cheaply. rnd is the random source the step draws from, spvr
// the drift exponent its mutations carry (StepStream in action_step.h).
struct StepContext {
    World& w;
    RandomState& rnd;
    uint32_t& spvr;
    int32_t a;             // the acting biot's slot
    uint32_t* G;           // its genome
    int32_t BehindCell;    // the neighbour opposite the target
    int32_t TargetCell;
    uint32_t TargetDistance;
    uint32_t NewOutputFlag;
    uint32_t NeighbourMasks;  // related neighbours in bits 0-3, aliens in bits 4-7
    // Working values the closing takes back.
    int32_t OwnEnergy, OtherEnergy, OtherHormone;
    bool OtherAlive;

    uint32_t W0() const { return G[GenomeWord::Control]; }
    uint32_t OwnGender() const { return (W0() >> ControlField::Gender.Shift) & ControlField::Gender.Low; }
    bool Pregnant() const { return w.Pregnancy[size_t(a)] != 0; }
    int32_t RelatedCount() const { return __builtin_popcount(NeighbourMasks & 15u); }
    int32_t AlienCount() const { return __builtin_popcount(NeighbourMasks >> 4); }
};

inline uint32_t EnergyStep(uint32_t field) { return uint32_t(EnergyStepTable[field & 15u]); }

}  // namespace
}  // namespace qv
