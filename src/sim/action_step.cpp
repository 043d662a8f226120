// The first half of an action: death by age, the senses and the choice.
// Every sense switches a genome word into an input word by exclusive or;
// every possible action is scored by how many bits agree with its weights.
#include "sim/action_step.h"

#include <algorithm>

#include "sim/action_context.h"
#include "sim/colour.h"

#if defined(__SSE4_1__) && defined(__SSSE3__)
#include <immintrin.h>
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

// Squared colour distances from the acting biot to its four neighbours.
void NeighbourDistances(const World& w, const StepContext& s, uint32_t out[4]) {
#ifdef QV_VECTOR_STEP
    const uint32_t* genome = w.Genome.data();
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    const __m128i colours = _mm_and_si128(
        _mm_set_epi32(int(genome[size_t(s.Neighbours[3]) * GenomeWords + 1]),
                      int(genome[size_t(s.Neighbours[2]) * GenomeWords + 1]),
                      int(genome[size_t(s.Neighbours[1]) * GenomeWords + 1]),
                      int(genome[size_t(s.Neighbours[0]) * GenomeWords + 1])),
        keep);
    const __m128i own = _mm_and_si128(_mm_set1_epi32(int(s.G[1])), keep);
    const __m128i ownWide = _mm_unpacklo_epi8(own, zero);
    const __m128i dLow = _mm_sub_epi16(_mm_unpacklo_epi8(colours, zero), ownWide);
    const __m128i dHigh = _mm_sub_epi16(_mm_unpackhi_epi8(colours, zero), ownWide);
    const __m128i sums = _mm_hadd_epi32(_mm_madd_epi16(dLow, dLow), _mm_madd_epi16(dHigh, dHigh));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sums);
#else
    for (int d = 0; d < 4; ++d) out[d] = ColourWordDistance(s.G[1], w.GenomeOf(s.Neighbours[d])[1]);
#endif
}

uint32_t Sense(StepContext& s, bool bcomActive, int32_t n, uint32_t d) {
    const World& w = s.w;
    const uint32_t* G = s.G;
    if (w.Alive[size_t(n)] == 0) return G[7];
    uint32_t word = LevelInput(w.Energy[size_t(n)], G[8], G[9]);
    if (w.Pregnancy[size_t(n)] != 0) word ^= G[31];
    const uint32_t* other = w.GenomeOf(n);
    if (d < w.P.SpeciesRadiusSq) {
        if (w.P.HormoneOn) word ^= LevelInput(w.Hormone[size_t(n)], G[10], G[11]);
        if (w.P.GenderOn) {
            const uint32_t partnerGender = (other[0] >> 5) & 1u;
            if (partnerGender != s.OwnGender) word ^= s.OwnGender == 1 ? G[14] : G[15];
        }
        if (bcomActive && (w.OutputFlag[size_t(n)] & 1u)) word ^= G[22];
        ++s.SameCount;
        return word;
    }
    word ^= G[12];
    if (NotAlienAt(w.P.FightLimitSq, w.P.FarAliensRelated, w.P.FarAlienSq, d)) {
        word ^= G[13];
        ++s.RelatedCount;
        return word;
    }
    ++s.AlienCount;
    if (w.P.AlienRules) {
        if (w.P.HormoneOn && w.P.HDiffOn) {
            const int32_t gap = int32_t(w.Hormone[size_t(n)]) - int32_t(w.Hormone[size_t(s.a)]);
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

uint32_t OwnInputWord(const StepContext& s) {
    const World& w = s.w;
    const uint32_t* G = s.G;
    uint32_t in = LevelInput(w.Energy[size_t(s.a)], G[3], G[4]);
    if (w.P.HormoneOn) in ^= LevelInput(w.Hormone[size_t(s.a)], G[5], G[6]);
    if (w.P.GenderOn && s.OwnGender == 0) in ^= G[32];
    if (s.Pregnant) in ^= G[2];
    return in;
}

// The neighbourhood context: selectors pick context inputs by the counts,
// then bits all four neighbours agree on override the own bit.
void MixContext(StepContext& s) {
    const uint32_t* G = s.G;
    const uint32_t c = ContextTable[s.SameCount * 5 + s.AlienCount];
    uint32_t in = s.OwnInput;
    if ((G[25] >> c) & 1u) in ^= G[27];
    if ((G[25] >> (c + 16)) & 1u) in ^= G[28];
    if ((G[26] >> c) & 1u) in ^= G[29];
    if ((G[26] >> (c + 16)) & 1u) in ^= G[30];
    const uint32_t* n = s.NeighbourInput;
    const uint32_t all = n[0] & n[1] & n[2] & n[3];
    const uint32_t any = n[0] | n[1] | n[2] | n[3];
    in = (in & any) | all;
    s.OwnInput = in ^ G[24];
}

// Scores the 17 choices and returns the best; ties are broken by a draw of
// the position among the indices that reach the best score, in index order.
int32_t Choose(StepContext& s) {
    const uint32_t* G = s.G;
    const uint32_t rest = PopCount(s.OwnInput ^ G[16]);
    alignas(16) uint8_t score[16];  // choices 1 to 16
    for (int d = 0; d < 4; ++d) {
        const uint32_t y = s.OwnInput ^ s.NeighbourInput[d];
        score[4 * d + 0] = uint8_t(PopCount(y ^ G[17]));
        score[4 * d + 1] = uint8_t(PopCount(y ^ G[18]));
        score[4 * d + 2] = uint8_t(PopCount(y ^ G[19]));
        score[4 * d + 3] = uint8_t(PopCount(y ^ G[20]));
    }
    uint32_t best, ties;
#ifdef QV_VECTOR_STEP
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(score));
    __m128i m = _mm_max_epu8(v, _mm_srli_si128(v, 8));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
    best = std::max(uint32_t(_mm_cvtsi128_si32(m) & 0xFF), rest);
    const uint32_t others = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(best)))));
#else
    best = rest;
    for (uint8_t v : score) best = std::max<uint32_t>(best, v);
    uint32_t others = 0;
    for (int k = 0; k < 16; ++k) others |= uint32_t(score[k] == best) << k;
#endif
    // bit k of the mask: choice k reaches the best score
    uint32_t reaching = (others << 1) | uint32_t(rest == best);
    ties = PopCount(reaching);
    if (ties > 1) {
        for (uint32_t pick = Draw(s.rnd, ties); pick > 0; --pick) reaching &= reaching - 1;
    }
    return int32_t(__builtin_ctz(reaching));
}

}  // namespace

void ActBiot(World& w, int32_t a) {
    if (w.P.LifespanOn && IsTooOld(w, a)) {
        w.Alive[size_t(a)] = 0;  // the event code stays; no tax is paid
        return;
    }
    StepContext s(w, a);
    for (int32_t d = 0; d < 4; ++d) s.Neighbours[d] = Neighbour(w, a, d);
    const bool contextActive = w.P.ContextGenetic ? ((s.W0 >> 9) & 1u) : w.P.ContextDefault;
    s.OwnInput = OwnInputWord(s);
    const bool bcomActive = w.P.BcomGenetic ? ((s.W0 >> 7) & 1u) : w.P.BcomDefault;
    uint32_t distance[4];
    NeighbourDistances(w, s, distance);
    for (int32_t d = 0; d < 4; ++d) s.NeighbourInput[d] = Sense(s, bcomActive, s.Neighbours[d], distance[d]);
    if (contextActive) MixContext(s);

    int32_t k = Choose(s);
    const uint32_t rate = w.MutationRate[size_t(a)];
    // Low mutation rates force frequent rests: rate 0 rests one action in two.
    if (rate < 5 && Draw(s.rnd, rate + 2) == 0) k = 0;
    s.Action = ScoreAction[k];
    s.Direction = ScoreDirection[k];
    s.DecisionWord = s.Action == ActRest ? s.OwnInput : s.OwnInput ^ s.NeighbourInput[s.Direction];

    if (bcomActive) {
        const uint32_t p = PopCount(s.DecisionWord ^ s.G[23]);
        s.NewOutputFlag = p > 16 ? 1u : p < 16 ? 0u : (Coin(s.rnd) ? 1u : 0u);
    }
    s.TargetCell = s.Neighbours[s.Direction];
    s.TargetDistance = distance[s.Direction];
    s.MoveCell = s.Action == ActAvoid ? s.Neighbours[Opposite(s.Direction)] : s.TargetCell;
    w.EventCode[size_t(a)] = uint32_t(s.Action);
    CarryOutAction(s);
}

}  // namespace qv
