/*
 * Settles one fight, with FightPath as the way in: it works out a stake, asks DecideFight whether
 * the acting biot prevails, and then runs one of PayTarget, GiveBirth, Bud or Drain. Both energies
 * and the target's hormone change only in the StepContext, from which the closing takes them back.
 * Genomes, pregnancies, birth stamps and events are written straight into the World, and Alive is
 * changed there together with OtherAlive.
 */
#pragma once
// Fight: the acting biot gains energy from a neighbour, gives birth or buds
// into the target cell when it prevails, and pays the target when it loses.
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

// JitterChild matters only when a pregnant biot prevails, as GiveBirth alone receives it.
struct FightOutcome {
    bool Prevails = true;
    bool JitterChild = false;
};

// Inside the species radius the gene or the default decides alone; the fight limit is not
// consulted, so even a target of the same species can be treated as an alien.
inline bool IsKin(const StepContext& s) {
    const Parameters& p = s.w.P;
    if (s.TargetDistance < p.SpeciesRadiusSq)
        return p.SsfGenetic ? ((s.W0() >> ControlField::Ssf.Shift) & ControlField::Ssf.Low) : p.SsfDefault;
    return s.TargetDistance < p.FightLimitSq;
}

// An alien is attacked only by a pregnant biot surrounded by three aliens
// and no related biot, and then only under the Straight, hormone-gap and
// Central rules.
inline FightOutcome AgainstAlien(const StepContext& s) {
    // The rules below can only clear Prevails, so each one switched on must be passed.
    const World& w = s.w;
    const Parameters& p = w.P;
    FightOutcome out;
    const bool mayAttack = p.AlienRules && s.AlienCount() == 3 &&
                           (!p.KillBeyondRadiusOnly || int64_t(s.TargetDistance) > int64_t(w.D.KillRadiusSq)) &&
                           s.RelatedCount() == 0 && s.Pregnant();
    if (!mayAttack) {
        out.Prevails = false;
        return out;
    }
    // A StraightFixed of 8 or more switches this rule off, even when the genome would supply the
    // value.
    if (p.StraightFixed < 8) {
        if (ColourDistance(w, s.a, s.BehindCell) > p.SpeciesRadiusSq) {  // no own kind behind
            const uint32_t straight = p.StraightGenetic
                                          ? ((s.W0() >> ControlField::Straight.Shift) & ControlField::Straight.Low)
                                          : p.StraightFixed;
            if (Draw(s.rnd, 8) >= straight) out.Prevails = false;
        }
    }
    // The gap must exceed HDiff: with HDiff 100, hormones of 600 against 500 fail and 601 against
    // 500 pass. The signed casts let a lower own hormone give a negative gap.
    if (p.HDiffOn &&
        int32_t(w.Hormone[size_t(s.a)]) - int32_t(w.Hormone[size_t(s.TargetCell)]) <= w.D.HDiff)
        out.Prevails = false;
    if (p.CentralOuter) {
        if (RadiusDiff(w, s.a, s.TargetCell) > 0) out.Prevails = false;
    } else if (p.CentralInner) {
        if (RadiusDiff(w, s.a, s.TargetCell) < 0) out.Prevails = false;
    }
    if (out.Prevails)
        out.JitterChild = p.GtColGenetic
                              ? ((s.W0() >> ControlField::JitterAfterKill.Shift) & ControlField::JitterAfterKill.Low)
                              : p.GtColDefault;
    return out;
}

// An empty target is always beaten. Against kin both comparisons are strict, so a biot exactly at
// the threshold, or equal to its target, still prevails.
inline FightOutcome DecideFight(const StepContext& s) {
    const Parameters& p = s.w.P;
    if (!s.OtherAlive) return {};
    if (IsKin(s)) {
        FightOutcome out;
        if (p.FightYieldWhenWeak && s.OwnEnergy < p.EnergyThreshold)
            out.Prevails = false;
        else if (p.FightYieldToStronger && s.OwnEnergy < s.OtherEnergy)
            out.Prevails = false;
        return out;
    }
    return AgainstAlien(s);
}

// sameMark is the event for a target within the species radius, which differs between a birth and
// a bud; the two wider bands share their marks.
inline uint32_t KillMark(const StepContext& s, uint32_t sameMark) {
    if (s.TargetDistance < s.w.P.SpeciesRadiusSq) return sameMark;
    return s.TargetDistance < s.w.P.FightLimitSq ? EvXKill : EvAKill;
}

inline void GiveBirth(StepContext& s, int32_t stake, bool jitterChild) {
    World& w = s.w;
    const size_t a = size_t(s.a), t = size_t(s.TargetCell);
    const int32_t e = int32_t(EnergyStep((s.W0() >> ControlField::Emate.Shift) & ControlField::Emate.Low));
    // Pregnancy holds the embryo's rate plus one, as 0 means not pregnant: 1 gives rate 0 and 16
    // gives 15. It must be read before it is cleared below.
    w.MutationRate[t] = (w.Pregnancy[a] - 1u) & 15u;
    w.BirthStamp[t] = uint32_t(w.Clock) + BirthOffset;
    // Has to come before OtherAlive is set, since it tells a kill from a birth into an empty cell.
    WriteEvent(w, s.a, s.OtherAlive ? KillMark(s, EvKill) : EvFight);
    WriteEvent(w, s.TargetCell, EvBirth);
    w.Alive[t] = 1;
    s.OtherAlive = true;
    w.Pregnancy[a] = 0;
    w.Pregnancy[t] = 0;
    uint32_t* child = w.GenomeOf(s.TargetCell);
    CopyUsedWords(child, w.EmbryoOf(s.a));
    if (!w.P.BuddingOn) s.G[GenomeWord::Colour] = child[GenomeWord::Colour];  // the mother takes her child's colour
    // The child gets what the mother can give: with e at 300 and 200 left, she drops to 0 and it
    // starts with 200. The target's former energy is overwritten, not gained.
    stake = std::min(e, s.OwnEnergy);
    s.OwnEnergy -= stake;
    s.OtherEnergy = stake;
    w.OutputFlag[t] = s.NewOutputFlag;
    s.OtherHormone = 2048;
    if (jitterChild) ColourJitter(w, s.rnd, child, int32_t(w.D.ColourDrift / 2));
}

// A bud can only replace a weaker biot, and only with energy to spare.
inline void Bud(StepContext& s, int32_t stake) {
    World& w = s.w;
    const size_t a = size_t(s.a), t = size_t(s.TargetCell);
    const int32_t e = int32_t(EnergyStep((s.W0() >> ControlField::Ebud.Shift) & ControlField::Ebud.Low));
    // Nothing has changed yet when this returns. With a stake of 200, a living target holding 200
    // stays and one holding 199 can be replaced.
    if ((s.OtherAlive && s.OtherEnergy >= stake) || s.OwnEnergy < e) return;
    s.OwnEnergy -= e;
    s.OtherHormone = 2048;
    uint32_t* bud = w.GenomeOf(s.TargetCell);
    CopyUsedWords(bud, s.G);
    uint32_t m = w.MutationRate[a];
    // The bud's rate may move one step from its parent's but stays within 0 to 15; the parent
    // keeps its own.
    if (Draw(s.rnd, 8) == 0) {
        if (Coin(s.rnd)) {
            if (m > 0) --m;
        } else if (m < 15) {
            ++m;
        }
    }
    w.MutationRate[t] = m;
    w.BirthStamp[t] = uint32_t(w.Clock) + BirthOffset;
    Mutate(w, s.rnd, s.spvr, bud, s.TargetCell, m, s.W0());
    w.OutputFlag[t] = s.NewOutputFlag;
    s.OtherEnergy = e;
    w.Alive[t] = 1;
    s.OtherAlive = true;
    w.Pregnancy[t] = 0;
    // the distance is that of the colour the cell held before the bud
    WriteEvent(w, s.a, KillMark(s, EvOneKill));
    WriteEvent(w, s.TargetCell, EvBirth);
}

inline void Drain(StepContext& s, int32_t stake) {
    World& w = s.w;
    stake = std::min(stake, s.OtherEnergy);
    // The stake is cut to the room left below 4095, so no energy is lost: at 4000 a stake of 200
    // becomes 95, and the target pays just 95.
    if (WrapAdd(s.OwnEnergy, stake) > 4095) stake = 4095 - s.OwnEnergy;
    s.OwnEnergy = WrapAdd(s.OwnEnergy, stake);
    s.OtherEnergy = WrapSub(s.OtherEnergy, stake);
    // Without FightDeath a drained target lives on with energy 0.
    if (s.OtherEnergy == 0 && w.P.FightDeath) {
        const size_t t = size_t(s.TargetCell);
        w.Alive[t] = 0;
        w.Pregnancy[t] = 0;
        s.OtherAlive = false;
        WriteEvent(w, s.TargetCell, EvDeath);
    }
}

// The mirror of Drain, with the same ceiling for the target. The payer gives at most what it has
// and is not marked dead here, even at 0.
inline void PayTarget(StepContext& s, int32_t stake) {
    stake = std::min(stake, s.OwnEnergy);
    if (WrapAdd(s.OtherEnergy, stake) > 4095) stake = 4095 - s.OtherEnergy;
    s.OwnEnergy = WrapSub(s.OwnEnergy, stake);
    s.OtherEnergy = WrapAdd(s.OtherEnergy, stake);
}

inline void FightPath(StepContext& s) {
    const Parameters& p = s.w.P;
    int32_t stake = p.FightAmount;
    // The shift divides by 2048: a FightAmount of 512 and an own energy of 1024 give a stake of
    // 256.
    if (p.FightProportional)
        stake = s.OtherEnergy == 0 ? 0 : (WrapMul(p.FightAmount, s.OwnEnergy) >> 11);
    const FightOutcome outcome = DecideFight(s);
    // The order matters: a pregnant winner gives birth even when budding is on.
    if (!outcome.Prevails)
        PayTarget(s, stake);
    else if (s.Pregnant())
        GiveBirth(s, stake, outcome.JitterChild);
    else if (p.BuddingOn)
        Bud(s, stake);
    else
        Drain(s, stake);
}

}  // namespace
}  // namespace qv
