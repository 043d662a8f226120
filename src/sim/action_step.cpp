// The first half of an action: death by age, the senses and the choice.
// Every sense switches a genome word into an input word by exclusive or;
// every possible action is scored by how many bits agree with its weights.
#include "sim/action_step.h"

#include <algorithm>

#include "sim/action_context.h"
#include "sim/action_moves.h"
#include "sim/colour.h"

#if defined(__SSE4_1__) && defined(__SSSE3__) && !defined(QV_NO_VECTOR_STEP)
#include "sim/vector_senses.h"
#define QV_VECTOR_STEP 1
#endif

namespace qv {

namespace {

// Numbers the 15 possible (same, alien) pairs of a neighbourhood.
constexpr uint8_t ContextTable[25] = {
    0, 1, 2, 3, 4,      //
    5, 6, 7, 8, 8,      //
    9, 10, 11, 11, 11,  //
    12, 13, 13, 13, 13, //
    14, 0, 1, 2, 3};

constexpr int32_t ScoreAction[17] = {0, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
constexpr int32_t ScoreDirection[17] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};

// Energy and hormone levels enter as two words: level / 1024 is 1 or 2,
// and level / 1024 is 2 or more.
inline uint32_t LevelInput(uint32_t level, uint32_t lowWord, uint32_t highWord) {
    const uint32_t q = level >> 10;
    uint32_t s = 0;
    if (q == 1 || q == 2) s ^= lowWord;
    if (q >= 2) s ^= highWord;
    return s;
}

inline bool IsTooOld(const World& w, int32_t a) {
    const uint32_t age = uint32_t(w.Clock) + BirthOffset - w.BirthStamp[size_t(a)];
    return int64_t(age) > int64_t(w.P.Lifespan);
}

// The neighbourhood counts that Sense accumulates over the four neighbours.
struct Counts {
    int32_t Same = 0, Related = 0, Alien = 0;
};

#ifndef QV_VECTOR_STEP
// The word a neighbour n at colour distance d switches into the decision.
inline uint32_t Sense(const World& w, const uint32_t* G, int32_t a, uint32_t ownGender, bool bcomActive,
                      int32_t n, uint32_t d, Counts& counts) {
    if (w.Alive[size_t(n)] == 0) return G[7];
    uint32_t word = LevelInput(w.Energy[size_t(n)], G[8], G[9]);
    if (w.Pregnancy[size_t(n)] != 0) word ^= G[31];
    const uint32_t* other = w.GenomeOf(n);
    if (d < w.P.SpeciesRadiusSq) {
        if (w.P.HormoneOn) word ^= LevelInput(w.Hormone[size_t(n)], G[10], G[11]);
        if (w.P.GenderOn) {
            const uint32_t partnerGender = (other[0] >> 5) & 1u;
            if (partnerGender != ownGender) word ^= ownGender == 1 ? G[14] : G[15];
        }
        if (bcomActive && (w.OutputFlag[size_t(n)] & 1u)) word ^= G[22];
        ++counts.Same;
        return word;
    }
    word ^= G[12];
    if (NotAlienAt(w.P.FightLimitSq, w.P.FarAliensRelated, w.P.FarAlienSq, d)) {
        word ^= G[13];
        ++counts.Related;
        return word;
    }
    ++counts.Alien;
    if (w.P.AlienRules) {
        if (w.P.HormoneOn && w.P.HDiffOn) {
            const int32_t gap = int32_t(w.Hormone[size_t(n)]) - int32_t(w.Hormone[size_t(a)]);
            if ((gap < 0 ? -int64_t(gap) : int64_t(gap)) > int64_t(w.D.HDiff)) word ^= G[33];
        }
        if (w.P.CentralOuter) {
            if (GreyDistanceSq(other[1]) - GreyDistanceSq(G[1]) > 0) word ^= G[34];
        } else if (w.P.CentralInner) {
            if (GreyDistanceSq(other[1]) - GreyDistanceSq(G[1]) < 0) word ^= G[34];
        }
    }
    return word;
}
#endif

inline uint32_t OwnInputWord(const World& w, const uint32_t* G, int32_t a, uint32_t ownGender, bool pregnant) {
    uint32_t in = LevelInput(w.Energy[size_t(a)], G[3], G[4]);
    if (w.P.HormoneOn) in ^= LevelInput(w.Hormone[size_t(a)], G[5], G[6]);
    if (w.P.GenderOn && ownGender == 0) in ^= G[32];
    if (pregnant) in ^= G[2];
    return in;
}

// The neighbourhood context: selectors pick context inputs by the counts,
// then bits all four neighbours agree on override the own bit.
inline uint32_t MixContext(const uint32_t* G, uint32_t in, const Counts& counts, const uint32_t* n) {
    const uint32_t c = ContextTable[counts.Same * 5 + counts.Alien];
    if ((G[25] >> c) & 1u) in ^= G[27];
    if ((G[25] >> (c + 16)) & 1u) in ^= G[28];
    if ((G[26] >> c) & 1u) in ^= G[29];
    if ((G[26] >> (c + 16)) & 1u) in ^= G[30];
    const uint32_t all = n[0] & n[1] & n[2] & n[3];
    const uint32_t any = n[0] | n[1] | n[2] | n[3];
    in = (in & any) | all;
    return in ^ G[24];
}

// Scores the 17 choices and returns the best; ties are broken by a draw of
// the position among the indices that reach the best score, in index order.
inline int32_t Choose(const uint32_t* G, uint32_t ownInput, const uint32_t* neighbourInput, RandomState& rnd) {
    const uint32_t rest = PopCount(ownInput ^ G[16]);
    uint32_t best;
#ifdef QV_VECTOR_STEP
    const __m128i v = vec::DirectedScores(G, ownInput, neighbourInput);  // choices 1 to 16
    __m128i m = _mm_max_epu8(v, _mm_srli_si128(v, 8));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
    best = std::max(uint32_t(_mm_cvtsi128_si32(m) & 0xFF), rest);
    const uint32_t others = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(best)))));
#else
    uint8_t score[16];  // choices 1 to 16
    for (int d = 0; d < 4; ++d) {
        const uint32_t y = ownInput ^ neighbourInput[d];
        for (int j = 0; j < 4; ++j) score[4 * d + j] = uint8_t(PopCount(y ^ G[17 + j]));
    }
    best = rest;
    for (uint8_t v : score) best = std::max<uint32_t>(best, v);
    uint32_t others = 0;
    for (int k = 0; k < 16; ++k) others |= uint32_t(score[k] == best) << k;
#endif
    // bit k of the mask: choice k reaches the best score
    uint32_t reaching = (others << 1) | uint32_t(rest == best);
    const uint32_t ties = PopCount(reaching);
    if (ties > 1) {
        for (uint32_t pick = Draw(rnd, ties); pick > 0; --pick) reaching &= reaching - 1;
    }
    return int32_t(__builtin_ctz(reaching));
}

// Fight and Share run on a record of the step's values; the closing takes
// their energies and the target's state back.
void RunLongerPath(int32_t action, StepContext& s, Working& x) {
    s.OwnEnergy = x.OwnEnergy;
    s.OtherEnergy = x.OtherEnergy;
    s.OtherHormone = x.OtherHormone;
    s.OtherAlive = x.OtherAlive;
    if (action == ActFight)
        FightPath(s);
    else
        SharePath(s);
    x.OwnEnergy = s.OwnEnergy;
    x.OtherEnergy = s.OtherEnergy;
    x.OtherHormone = s.OtherHormone;
    x.OtherAlive = s.OtherAlive;
}

}  // namespace

void ActBiot(World& w, int32_t a) {
    if (w.P.LifespanOn && IsTooOld(w, a)) {
        w.Alive[size_t(a)] = 0;  // the event code stays; no tax is paid
        return;
    }
    RandomState& rnd = w.WorkerRandom;
    uint32_t* const G = w.GenomeOf(a);
    const uint32_t W0 = G[0];
    const uint32_t ownGender = (W0 >> 5) & 1u;
    const bool pregnant = w.Pregnancy[size_t(a)] != 0;
    int32_t nb[4];
    for (int32_t d = 0; d < 4; ++d) nb[d] = Neighbour(w, a, d);
    const bool contextActive = w.P.ContextGenetic ? ((W0 >> 9) & 1u) : w.P.ContextDefault;
    uint32_t ownInput = OwnInputWord(w, G, a, ownGender, pregnant);
    const bool bcomActive = w.P.BcomGenetic ? ((W0 >> 7) & 1u) : w.P.BcomDefault;
    Counts counts;
    uint32_t neighbourInput[4];
#ifdef QV_VECTOR_STEP
    const vec::SenseResult sensed = vec::SenseNeighbours(w, G, a, ownGender, bcomActive, nb, neighbourInput);
    const uint32_t* distance = sensed.Distance;
    counts.Same = sensed.Same;
    counts.Related = sensed.Related;
    counts.Alien = sensed.Alien;
#else
    uint32_t distance[4];
    for (int32_t d = 0; d < 4; ++d) {
        distance[d] = ColourWordDistance(G[1], w.GenomeOf(nb[d])[1]);
        neighbourInput[d] = Sense(w, G, a, ownGender, bcomActive, nb[d], distance[d], counts);
    }
#endif
    if (contextActive) ownInput = MixContext(G, ownInput, counts, neighbourInput);

    int32_t k = Choose(G, ownInput, neighbourInput, rnd);
    const uint32_t rate = w.MutationRate[size_t(a)];
    // Low mutation rates force frequent rests: rate 0 rests one action in two.
    if (rate < 5 && Draw(rnd, rate + 2) == 0) k = 0;
    const int32_t action = ScoreAction[k];
    const int32_t direction = ScoreDirection[k];
    const uint32_t decisionWord = action == ActRest ? ownInput : ownInput ^ neighbourInput[direction];

    uint32_t newOutputFlag = 0;
    if (bcomActive) {
        const uint32_t p = PopCount(decisionWord ^ G[23]);
        newOutputFlag = p > 16 ? 1u : p < 16 ? 0u : (Coin(rnd) ? 1u : 0u);
    }
    const int32_t target = nb[direction];  // the north neighbour for Rest
    const int32_t moveCell = action == ActAvoid ? nb[Opposite(direction)] : target;
    w.EventCode[size_t(a)] = uint32_t(action);

    // Accounting: the working energy and hormone, income and hormone dynamics.
    Working x;
    x.OwnEnergy = int32_t(w.Energy[size_t(a)]);
    x.OwnHormone = int32_t(w.Hormone[size_t(a)]);
    if (w.P.HormoneOn) x.OwnHormone = HormoneDynamics(x.OwnHormone, W0, decisionWord, G[21]);
    if (action == ActRest) {
        x.OwnEnergy = WrapAdd(x.OwnEnergy, w.P.RestGain);
    } else {
        x.OtherEnergy = int32_t(w.Energy[size_t(moveCell)]);
        x.OtherHormone = int32_t(w.Hormone[size_t(moveCell)]);
    }
    // the clamp comes after the rest gain and the income together
    x.OwnEnergy = ClampLevel(WrapAdd(x.OwnEnergy, WrapAdd(w.BoostMap[size_t(a)], w.D.NurseryBoostNow)));
    x.OtherAlive = w.Alive[size_t(moveCell)] != 0;

    if (action == ActSwap || action == ActAvoid) {
        SwapOrAvoid(w, a, moveCell, counts.Alien, pregnant, newOutputFlag, x);
    } else if (action != ActRest) {
        StepContext s{w,         rnd,          a,      G,
                      W0,        ownGender,    pregnant, counts.Related,
                      counts.Alien, direction, nb[Opposite(direction)], target,
                      distance[direction], newOutputFlag, 0, 0, 0, false};
        RunLongerPath(action, s, x);
    }
    Closing(w, action, a, moveCell, x);
}

}  // namespace qv
