#pragma once
// The second half of every action: energy and hormone accounting, Swap and
// Avoid, and the closing (tax, write-back, death by exhaustion). Inline:
// this is the hot path of every step, and its working values should stay
// in registers. (Internal linkage, compiled into each variant of the step:
// see step_common.h.)
#include <algorithm>
#include <utility>

#include "sim/action_context.h"
#include "sim/arith.h"
#include "sim/colour.h"
#include "sim/step_common.h"
#include "sim/tile_events.h"

namespace qv {
namespace {

struct Working {
    int32_t OwnEnergy = 0, OwnHormone = 0;
    int32_t OtherEnergy = 0, OtherHormone = 0;
    bool OtherAlive = false;
    bool Moved = false;
};

inline int32_t ClampLevel(int32_t v) { return std::clamp(v, 0, 4095); }

// The hormone follows the genome's adjustment weight, then relaxes by 1/32
// toward its set point, 1536 or 2560 with the set-point bit of W0 set.
inline int32_t HormoneDynamics(int32_t hormone, uint32_t W0, uint32_t decisionWord, uint32_t weight) {
    const uint32_t u = BitCount(decisionWord ^ weight);
    const uint32_t speed = BitCount(W0 & ControlField::HormoneSpeedBits);
    int32_t h = hormone + HormoneSpeedTable[speed] * (int32_t(u) - 16);
    const int32_t setPoint =
        1536 + 1024 * int32_t((W0 >> ControlField::HormoneSetPoint.Shift) & ControlField::HormoneSetPoint.Low);
    h -= (h - setPoint) >> 5;
    return ClampLevel(h);
}

inline bool AlienSwapAllowed(const World& w, int32_t alienCount, bool pregnant) {
    if (w.Clock <= 1000) return true;
    bool rule;
    switch (w.P.AlienSwapRule) {
        case 0: rule = false; break;
        case 1: rule = alienCount == 4; break;
        case 2: rule = alienCount > 2; break;
        case 3: rule = alienCount != 2; break;
        case 4: rule = alienCount > 1; break;
        default: rule = true; break;
    }
    return rule && (!w.P.AlienSwapNeedsPregnancy || pregnant);
}

// The mover and the occupant of m change places; embryos follow their
// mothers. Energy and hormone are exchanged by the closing.
inline void ExchangeCells(World& w, int32_t a, int32_t m, uint32_t newOutputFlag) {
    uint32_t* ga = w.GenomeOf(a);
    uint32_t* gm = w.GenomeOf(m);
    for (int i = 0; i < GenomeWords; ++i) std::swap(ga[i], gm[i]);
    const bool pregnantA = w.Pregnancy[size_t(a)] != 0, pregnantM = w.Pregnancy[size_t(m)] != 0;
    if (pregnantA && pregnantM) {
        uint32_t* ea = w.EmbryoOf(a);
        uint32_t* em = w.EmbryoOf(m);
        for (int i = 0; i < GenomeWords; ++i) std::swap(ea[i], em[i]);
    } else if (pregnantA) {
        CopyUsedWords(w.EmbryoOf(m), w.EmbryoOf(a));
    } else if (pregnantM) {
        CopyUsedWords(w.EmbryoOf(a), w.EmbryoOf(m));
    }
    std::swap(w.Alive[size_t(a)], w.Alive[size_t(m)]);
    std::swap(w.Pregnancy[size_t(a)], w.Pregnancy[size_t(m)]);
    std::swap(w.MutationRate[size_t(a)], w.MutationRate[size_t(m)]);
    std::swap(w.BirthStamp[size_t(a)], w.BirthStamp[size_t(m)]);
    w.OutputFlag[size_t(a)] = w.OutputFlag[size_t(m)];
    w.OutputFlag[size_t(m)] = newOutputFlag;
}

// Swap and Avoid: the biot moves into m unless moves are off, the occupant
// is an alien it may not pass, or it lacks the energy.
inline void SwapOrAvoid(World& w, int32_t a, int32_t m, int32_t alienCount, bool pregnant,
                        uint32_t newOutputFlag, Working& x) {
    if (w.P.NoMoves) return;
    // moving into an empty cell costs half
    const int32_t cost = x.OtherAlive ? w.D.ViscosityMoveCost : (w.D.ViscosityMoveCost >> 1);
    const bool alienOccupant =
        x.OtherAlive &&
        ColourWordDistance(w.GenomeOf(a)[GenomeWord::Colour], w.GenomeOf(m)[GenomeWord::Colour]) > w.P.FightLimitSq;
    if (alienOccupant && !AlienSwapAllowed(w, alienCount, pregnant)) {
        WriteEvent(w, a, EvStuck);
        return;
    }
    if (x.OwnEnergy < cost) {
        WriteEvent(w, a, EvStuck);
        return;
    }
    x.Moved = true;
    x.OwnEnergy = WrapSub(x.OwnEnergy, cost);  // a move cost from a file may be any int32
    ExchangeCells(w, a, m, newOutputFlag);
}

inline int32_t Taxed(const World& w, int32_t e) {
    const int32_t index = ClampLevel(e);  // energies stay in range; the clamp guards the table
    return std::max(WrapSub(e, w.TaxTable[size_t(index)]), 0);
}

// Death by exhaustion: a biot left with no energy dies with its embryo.
inline void StarveIfExhausted(World& w, int32_t cell, int32_t energy) {
    if (energy != 0 || !w.P.StarveDeath) return;
    w.Alive[size_t(cell)] = 0;
    w.Pregnancy[size_t(cell)] = 0;
    WriteEvent(w, cell, EvDeath);
}

// The closing of a rest, once its tax is paid: write-back and exhaustion.
// (hormones: HormoneOn)
inline void CloseRest(World& w, int32_t a, const Working& x, bool hormones) {
    w.Energy[size_t(a)] = uint32_t(x.OwnEnergy);
    if (hormones) w.Hormone[size_t(a)] = uint32_t(x.OwnHormone);
    StarveIfExhausted(w, a, x.OwnEnergy);
}

// Tax, write-back of both cells and death by exhaustion, after every action
// but a rest.
inline void Closing(World& w, int32_t action, int32_t a, int32_t m, Working& x, bool hormones) {
    // the displaced occupant pays the tax, the mover does not
    if (x.Moved)
        x.OtherEnergy = Taxed(w, x.OtherEnergy);
    else
        x.OwnEnergy = Taxed(w, x.OwnEnergy);
    // after a move the mover lives in m and the occupant in a
    const size_t mover = size_t(x.Moved ? m : a), other = size_t(x.Moved ? a : m);
    if (hormones) w.Hormone[mover] = uint32_t(x.OwnHormone);
    w.Energy[mover] = uint32_t(x.OwnEnergy);
    if (x.OtherAlive) {
        if (hormones) w.Hormone[other] = uint32_t(x.OtherHormone);
        w.Energy[other] = uint32_t(x.OtherEnergy);
    }
    const bool isMove = action == ActSwap || action == ActAvoid;
    if (isMove)
        StarveIfExhausted(w, m, x.OtherEnergy);
    else
        StarveIfExhausted(w, a, x.OwnEnergy);
}

}  // namespace
}  // namespace qv
