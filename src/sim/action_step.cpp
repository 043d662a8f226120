// The first half of an action: death by age, the senses and the choice.
// Every sense switches a genome word into an input word by exclusive or;
// every possible action is scored by how many bits agree with its weights.
#include "sim/action_step.h"

#include "sim/action_context.h"
#include "sim/colour.h"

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

uint32_t Sense(StepContext& s, bool bcomActive, int32_t n) {
    const World& w = s.w;
    const uint32_t* G = s.G;
    if (w.Alive[size_t(n)] == 0) return G[7];
    uint32_t word = LevelInput(w.Energy[size_t(n)], G[8], G[9]);
    if (w.Pregnancy[size_t(n)] != 0) word ^= G[31];
    const uint32_t* other = w.GenomeOf(n);
    const uint32_t d = ColourWordDistance(G[1], other[1]);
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
    if (NotAlienAt(w, d)) {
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

// Scores the 17 choices and returns the best; ties are broken by a draw.
int32_t Choose(StepContext& s) {
    const uint32_t* G = s.G;
    uint32_t score[17];
    score[0] = PopCount(s.OwnInput ^ G[16]);
    for (int d = 0; d < 4; ++d) {
        const uint32_t y = s.OwnInput ^ s.NeighbourInput[d];
        score[1 + 4 * d] = PopCount(y ^ G[17]);
        score[2 + 4 * d] = PopCount(y ^ G[18]);
        score[3 + 4 * d] = PopCount(y ^ G[19]);
        score[4 + 4 * d] = PopCount(y ^ G[20]);
    }
    uint32_t best = score[0];
    int32_t ties = 1;
    int32_t choice = 0;
    for (int32_t k = 1; k < 17; ++k) {
        if (score[k] > best) {
            best = score[k];
            ties = 1;
            choice = k;
        } else if (score[k] == best) {
            ++ties;
        }
    }
    if (ties > 1) {
        // the n-th index, counting from 0, among those reaching the best score
        uint32_t pick = Draw(s.rnd, uint32_t(ties));
        for (int32_t k = 0; k < 17; ++k) {
            if (score[k] != best) continue;
            if (pick == 0) return k;
            --pick;
        }
    }
    return choice;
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
    for (int32_t d = 0; d < 4; ++d) s.NeighbourInput[d] = Sense(s, bcomActive, s.Neighbours[d]);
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
    s.TargetDistance = ColourWordDistance(s.G[1], w.Genome[size_t(s.TargetCell) * GenomeWords + 1]);
    s.MoveCell = s.Action == ActAvoid ? s.Neighbours[Opposite(s.Direction)] : s.TargetCell;
    w.EventCode[size_t(a)] = uint32_t(s.Action);
    CarryOutAction(s);
}

}  // namespace qv
