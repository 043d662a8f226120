#pragma once
// Share: the acting biot hands energy to a living neighbour; a suitable
// partner of its own species is first made pregnant with a crossover of
// both genomes.
// (A header of the step, compiled into each of its variants with internal
// linkage: see step_common.h.)
#include <algorithm>

#include "sim/action_context.h"
#include "sim/arith.h"
#include "sim/colour.h"
#include "sim/genome_ops.h"
#include "sim/tile_events.h"

namespace qv {
namespace {

inline bool WillMate(const StepContext& s) {
    const World& w = s.w;
    const Parameters& p = w.P;
    const size_t t = size_t(s.TargetCell);
    if (p.GenderOn) {
        if (s.OwnGender() == 0) return false;  // a female does not initiate
        const uint32_t partner = w.GenomeOf(s.TargetCell)[GenomeWord::Control];
        if ((partner >> ControlField::Gender.Shift) & ControlField::Gender.Low) return false;  // nor mates with a male
    }
    if (w.Pregnancy[t] != 0) return false;
    if (!s.OtherAlive) return false;
    if (!p.MatingOn) return false;
    if (s.TargetDistance > p.SpeciesRadiusSq) return false;
    if (p.MateNeedsOwnEnergy && s.OwnEnergy < p.EnergyThreshold) return false;
    if (p.MateNeedsPartnerEnergy && s.OtherEnergy < p.EnergyThreshold) return false;
    return true;
}

inline uint32_t EmbryoRate(StepContext& s, uint32_t m1, uint32_t m2) {
    uint32_t m = (m1 + m2) / 2;
    if ((m1 + m2) & 1u) m += Draw(s.rnd, 2);  // round up or down with equal chance
    if (s.w.P.MutationMode != 0 && Draw(s.rnd, 8) == 0) {
        if (Coin(s.rnd)) {
            if (m > 0) --m;
        } else if (m < 15) {
            ++m;
        }
    }
    return m;
}

inline void OnePointCrossover(StepContext& s, uint32_t* e, const uint32_t* own, const uint32_t* partner) {
    const uint32_t cut = 1 + Draw(s.rnd, 34);
    const bool ownFirst = Coin(s.rnd);
    const uint32_t* first = ownFirst ? own : partner;
    const uint32_t* second = ownFirst ? partner : own;
    for (uint32_t i = 0; i < cut; ++i) e[i] = first[i];
    for (uint32_t i = cut; i < uint32_t(GenomeWords); ++i) e[i] = second[i];
}

inline void UniformCrossover(StepContext& s, uint32_t* e, const uint32_t* own, const uint32_t* partner) {
    const uint32_t k = 1 + Draw(s.rnd, 31);
    uint32_t maskOwn, maskPartner;
    if (Coin(s.rnd)) {
        maskOwn = LowMaskTable[k];
        maskPartner = ~maskOwn;
    } else {
        maskPartner = LowMaskTable[k];
        maskOwn = ~maskPartner;
    }
    // every word but the control word, which is taken whole from one parent
    for (int i = GenomeWord::Control + 1; i < GenomeWords; ++i) e[i] = (own[i] & maskOwn) + (partner[i] & maskPartner);
    e[GenomeWord::Control] = Coin(s.rnd) ? own[GenomeWord::Control] : partner[GenomeWord::Control];
}

inline void MakePregnant(StepContext& s) {
    World& w = s.w;
    const size_t t = size_t(s.TargetCell);
    const uint32_t m1 = w.MutationRate[size_t(s.a)];
    const uint32_t m2 = w.MutationRate[t];
    uint32_t* e = w.EmbryoOf(s.TargetCell);
    const uint32_t* own = s.G;
    const uint32_t* partner = w.GenomeOf(s.TargetCell);
    WriteEvent(w, s.a, EvMate);
    w.Pregnancy[t] = EmbryoRate(s, m1, m2) + 1;
    // the actor's own rate chooses the crossover: rate 0 always cuts at one point
    if (DrawPow2(s.rnd, m1) == 0)
        OnePointCrossover(s, e, own, partner);
    else
        UniformCrossover(s, e, own, partner);
    if (Coin(s.rnd)) e[GenomeWord::Control] ^= ControlField::Gender.Mask;
    e[GenomeWord::Colour] = Coin(s.rnd) ? own[GenomeWord::Colour] : partner[GenomeWord::Colour];
    ColourJitter(w, s.rnd, e, 1);
    Mutate(w, s.rnd, s.spvr, e, s.TargetCell, m1, s.W0());
}

inline void SharePath(StepContext& s) {
    World& w = s.w;
    const bool mates = WillMate(s);
    if (mates) MakePregnant(s);
    if (!s.OtherAlive) return;
    int32_t x = (mates || w.P.ShareGenetic)
                    ? int32_t(EnergyStep((s.W0() >> ControlField::Emate.Shift) & ControlField::Emate.Low))
                    : w.P.ShareAmount;
    if (int64_t(s.OtherEnergy) + x > 4095) x = 4095 - s.OtherEnergy;
    if (s.OwnEnergy < x) x = s.OwnEnergy;
    // A share amount from a file may be any int32 (INT_MIN too): wrap.
    s.OwnEnergy = WrapSub(s.OwnEnergy, x);
    s.OtherEnergy = WrapAdd(s.OtherEnergy, x);
    w.OutputFlag[size_t(s.TargetCell)] = s.NewOutputFlag;
}

}  // namespace
}  // namespace qv
