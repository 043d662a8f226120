// The second half of every action: energy and hormone accounting, Rest,
// Swap and Avoid, and the closing (tax, write-back, death by exhaustion).
#include <algorithm>

#include "sim/action_context.h"
#include "sim/arith.h"
#include "sim/colour.h"

namespace qv {

namespace {

// Energy and hormone levels live in 0 to 4095. The bound keeps the later casts to uint32_t from
// wrapping a negative level and keeps the tax table index in range.
inline int32_t ClampLevel(int32_t v) { return std::clamp(v, 0, 4095); }

// The hormone is pushed by how far the decision word and G[21] differ. With u differing bits the
// push is the table's speed times u - 16, so 16 differing bits leave it alone, more move it one
// way and fewer the other. OwnHormone must already be loaded.
void HormoneDynamics(StepContext& s) {
    const uint32_t u = PopCount(s.DecisionWord ^ s.G[21]);
    const uint32_t speed = PopCount(s.W0 & 0xF000000Fu);  // bits 0-3 and 28-31
    int32_t h = s.OwnHormone + HormoneSpeedTable[speed] * (int32_t(u) - 16);
    // relax by 1/32 toward the set point 1536, or 2560 with bit 20 set
    const int32_t setPoint = 1536 + 1024 * int32_t((s.W0 >> 20) & 1u);
    // The shift rounds downward, so the pull is uneven near the set point. At 1000 with set point
    // 1536 the difference is -536, the shift gives -17 and the level becomes 1017. A level just
    // below still climbs by 1, while one up to 31 above no longer falls.
    h -= (h - setPoint) >> 5;
    s.OwnHormone = ClampLevel(h);
}

// Loads the working copies that the action changes and the closing stores. The cells' own energy
// and hormone stay untouched until WriteBack.
void Accounting(StepContext& s) {
    World& w = s.w;
    s.OwnEnergy = int32_t(w.Energy[size_t(s.a)]);
    s.OwnHormone = int32_t(w.Hormone[size_t(s.a)]);
    if (w.P.HormoneOn) HormoneDynamics(s);
    if (s.Action == ActRest) {
        s.OwnEnergy = WrapAdd(s.OwnEnergy, w.P.RestGain);
    } else {
        // These are read even when the cell is empty; WriteBack stores them only if OtherAlive is
        // set.
        s.OtherEnergy = int32_t(w.Energy[size_t(s.MoveCell)]);
        s.OtherHormone = int32_t(w.Hormone[size_t(s.MoveCell)]);
    }
    // the clamp comes after the rest gain and the income together
    s.OwnEnergy = ClampLevel(WrapAdd(s.OwnEnergy, WrapAdd(w.BoostMap[size_t(s.a)], w.D.NurseryBoostNow)));
    // Read for Rest as well, so MoveCell must be a valid slot for every action.
    s.OtherAlive = w.Alive[size_t(s.MoveCell)] != 0;
    s.Moved = false;
}

// Asked only about a living occupant whose colour is too distant. Up to clock 1000 every such swap
// passes, pregnant or not; after that the pregnancy condition applies on top of whichever rule is
// chosen, the default one included.
bool AlienSwapAllowed(const StepContext& s) {
    const World& w = s.w;
    if (w.Clock <= 1000) return true;
    bool rule;
    switch (w.P.AlienSwapRule) {
        case 0: rule = false; break;
        case 1: rule = s.AlienCount == 4; break;
        case 2: rule = s.AlienCount > 2; break;
        case 3: rule = s.AlienCount != 2; break;
        case 4: rule = s.AlienCount > 1; break;
        default: rule = true; break;
    }
    return rule && (!w.P.AlienSwapNeedsPregnancy || s.Pregnant);
}

template <typename T>
void SwapValues(std::vector<T>& v, int32_t x, int32_t y) {
    std::swap(v[size_t(x)], v[size_t(y)]);
}

// The mover and the occupant of MoveCell change places; embryos follow
// their mothers. Energy and hormone are exchanged by the closing.
void ExchangeCells(StepContext& s, int32_t cost) {
    World& w = s.w;
    const int32_t a = s.a, m = s.MoveCell;
    // Tells the closing to store the two sets of levels crosswise.
    s.Moved = true;
    uint32_t* ga = w.GenomeOf(a);
    uint32_t* gm = w.GenomeOf(m);
    for (int i = 0; i < UsedGenomeWords; ++i) std::swap(ga[i], gm[i]);
    s.OwnEnergy -= cost;
    // Both flags are read before Pregnancy is swapped below; read afterwards, they would name the
    // wrong mother.
    const bool pregnantA = w.Pregnancy[size_t(a)] != 0, pregnantM = w.Pregnancy[size_t(m)] != 0;
    if (pregnantA && pregnantM) {
        uint32_t* ea = w.EmbryoOf(a);
        uint32_t* em = w.EmbryoOf(m);
        for (int i = 0; i < UsedGenomeWords; ++i) std::swap(ea[i], em[i]);
    } else if (pregnantA) {
        // With a single mother one copy is enough: the embryo left behind belongs to a cell whose
        // Pregnancy becomes 0.
        CopyUsedWords(w.EmbryoOf(m), w.EmbryoOf(a));
    } else if (pregnantM) {
        CopyUsedWords(w.EmbryoOf(a), w.EmbryoOf(m));
    }
    SwapValues(w.Alive, a, m);
    SwapValues(w.Pregnancy, a, m);
    SwapValues(w.MutationRate, a, m);
    SwapValues(w.BirthStamp, a, m);
    // Not a plain swap: the occupant takes its flag along to a, while the mover shows its new one
    // in m. The occupant's flag must be copied before m is overwritten.
    w.OutputFlag[size_t(a)] = w.OutputFlag[size_t(m)];
    w.OutputFlag[size_t(m)] = s.NewOutputFlag;
}

// Every refusal returns with Moved still false, so the closing taxes the biot and stores it where
// it stands. With NoMoves set, no EvStuck is recorded either.
void SwapOrAvoid(StepContext& s) {
    World& w = s.w;
    if (w.P.NoMoves) return;
    // moving into an empty cell costs half
    const int32_t cost = s.OtherAlive ? w.D.ViscosityMoveCost : (w.D.ViscosityMoveCost >> 1);
    if (s.OtherAlive && ColourDistance(w, s.a, s.MoveCell) > w.P.FightLimitSq && !AlienSwapAllowed(s)) {
        w.EventCode[size_t(s.a)] = EvStuck;
        return;
    }
    // Energy equal to the cost is enough, which leaves the mover at 0 and never below.
    if (s.OwnEnergy < cost) {
        w.EventCode[size_t(s.a)] = EvStuck;
        return;
    }
    ExchangeCells(s, cost);
}

inline int32_t Taxed(const World& w, int32_t e) {
    const int32_t index = ClampLevel(e);  // energies stay in range; the clamp guards the table
    return std::max(WrapSub(e, w.TaxTable[size_t(index)]), 0);
}

void WriteBack(StepContext& s) {
    World& w = s.w;
    const bool hormones = w.P.HormoneOn;
    const size_t a = size_t(s.a), m = size_t(s.MoveCell);
    if (s.Action == ActRest) {
        w.Energy[a] = uint32_t(s.OwnEnergy);
        if (hormones) w.Hormone[a] = uint32_t(s.OwnHormone);
    } else if (s.Moved) {
        if (hormones) w.Hormone[m] = uint32_t(s.OwnHormone);
        w.Energy[m] = uint32_t(s.OwnEnergy);
        // OtherAlive was taken before the exchange, so it still tells whether m had an occupant.
        // If it had none, a is now empty and keeps its old figures.
        if (s.OtherAlive) {
            if (hormones) w.Hormone[a] = uint32_t(s.OtherHormone);
            w.Energy[a] = uint32_t(s.OtherEnergy);
        }
    } else {
        if (hormones) w.Hormone[a] = uint32_t(s.OwnHormone);
        w.Energy[a] = uint32_t(s.OwnEnergy);
        if (s.OtherAlive) {
            if (hormones) w.Hormone[m] = uint32_t(s.OtherHormone);
            w.Energy[m] = uint32_t(s.OtherEnergy);
        }
    }
}

void Exhaustion(StepContext& s) {
    World& w = s.w;
    const bool isMove = s.Action == ActSwap || s.Action == ActAvoid;
    const int32_t energy = isMove ? s.OtherEnergy : s.OwnEnergy;
    if (energy != 0) return;
    const size_t cell = size_t(isMove ? s.MoveCell : s.a);
    w.Alive[cell] = 0;
    w.Pregnancy[cell] = 0;
    w.EventCode[cell] = EvDeath;
}

// The tax comes first because WriteBack stores the taxed values, and death by exhaustion is judged
// last, on what is left.
void Closing(StepContext& s) {
    // the displaced occupant pays the tax, the mover does not
    if (s.Moved)
        s.OtherEnergy = Taxed(s.w, s.OtherEnergy);
    else
        s.OwnEnergy = Taxed(s.w, s.OwnEnergy);
    WriteBack(s);
    if (s.w.P.StarveDeath) Exhaustion(s);
}

}  // namespace

// Accounting has to run before the action, since moves, fights and shares work on the energies it
// loads. The closing follows in every case, a refused move included.
void CarryOutAction(StepContext& s) {
    Accounting(s);
    switch (s.Action) {
        case ActSwap:
        case ActAvoid: SwapOrAvoid(s); break;
        case ActFight: FightPath(s); break;
        case ActShare: SharePath(s); break;
        // Rest ends up here; its gain was already added in Accounting.
        default: break;
    }
    Closing(s);
}

}  // namespace qv
