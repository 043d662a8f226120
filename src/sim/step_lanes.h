#pragma once
// The primitives of the action step with the four neighbours side by side
// in the four lanes of a vector register, shared by the SSE4 and the AVX2
// variant. What the two do differently is given by L (step_sse4.h,
// step_avx2.h):
//   L::Broadcast(word)               a word of memory in every lane
//   L::Of(field, slots)              the four neighbours' entries of a one-word array
//   L::LevelInputs(levels, words)    the level inputs of four levels
//   L::OwnLevelInput(level, words)   the level input of one level
//   L::Sensed, L::Classify(...)      how the kinds of the neighbours are kept
//   L::DirectedMisses(G, flipped, words)   the sixteen directed scores
//   L::NthSetBit(x, n)               the position of set bit number n of x
// Every result equals the scalar primitives' (step_scalar.h) bit for bit.
// (Internal linkage: see step_common.h.)
#include <immintrin.h>

#include <cstdint>

#include "sim/step_common.h"
#include "sim/world.h"

namespace qv {
namespace {

// The four neighbours of a slot, north, east, south and west, in memory
// and as lanes.
struct LaneSlots {
    alignas(16) int32_t Cell[4];
    __m128i Lanes;
};

inline uint32_t LaneMask(__m128i mask) { return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(mask))); }

// The batch's constants (LaneConstants) in lanes.
struct SseLaneOps {
    using Vector = __m128i;
    static __m128i Load(const int32_t* v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v)); }
    static __m128i Splat(int32_t v) { return _mm_set1_epi32(v); }
};
using LaneBatch = LaneBatchOf<SseLaneOps>;

// What every sense reads of the four neighbours' records, as lanes: the
// first four one-word values and genome words 0 and 1, all in the line each
// record starts with. Read as four loads of 16 bytes and four of 8 and put
// into lanes by a transpose, instead of one load (or one gather) for each
// value of each neighbour.
struct NeighbourValues {
    __m128i Alive, Energy, Pregnancy, Hormone, ControlWord, Colour;
};

inline NeighbourValues ValuesOf(const World& w, const LaneSlots& nb) {
    const uint32_t* records = w.Alive.Base();  // word 0 of record 0
    const auto record = [&](int d) { return records + size_t(nb.Cell[d]) * SlotRecordWords; };
    const auto firstWords = [&](int d) { return _mm_load_si128(reinterpret_cast<const __m128i*>(record(d))); };
    const auto genomePair = [&](int d) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(record(d) + GenomeAt)); };
    const __m128i v0 = firstWords(0), v1 = firstWords(1), v2 = firstWords(2), v3 = firstWords(3);
    const __m128i aliveEnergy01 = _mm_unpacklo_epi32(v0, v1), aliveEnergy23 = _mm_unpacklo_epi32(v2, v3);
    const __m128i pregnancyHormone01 = _mm_unpackhi_epi32(v0, v1), pregnancyHormone23 = _mm_unpackhi_epi32(v2, v3);
    const __m128i genome01 = _mm_unpacklo_epi32(genomePair(0), genomePair(1));
    const __m128i genome23 = _mm_unpacklo_epi32(genomePair(2), genomePair(3));
    return {_mm_unpacklo_epi64(aliveEnergy01, aliveEnergy23),           _mm_unpackhi_epi64(aliveEnergy01, aliveEnergy23),
            _mm_unpacklo_epi64(pregnancyHormone01, pregnancyHormone23), _mm_unpackhi_epi64(pregnancyHormone01, pregnancyHormone23),
            _mm_unpacklo_epi64(genome01, genome23),                     _mm_unpackhi_epi64(genome01, genome23)};
}

// The colour bytes of lanes 0-1 (or 2-3) spread into words: blue, green,
// red, 0 for each lane.
inline __m128i LowColourWords(__m128i c) {
    return _mm_shuffle_epi8(c, _mm_setr_epi8(0, -1, 1, -1, 2, -1, -1, -1, 4, -1, 5, -1, 6, -1, -1, -1));
}
inline __m128i HighColourWords(__m128i c) {
    return _mm_shuffle_epi8(c, _mm_setr_epi8(8, -1, 9, -1, 10, -1, -1, -1, 12, -1, 13, -1, 14, -1, -1, -1));
}

// Sums of word pairs, then of those pairs: one dword per lane, lanes 0-1
// from lo and 2-3 from hi.
inline __m128i LaneSums(__m128i lo, __m128i hi) { return _mm_hadd_epi32(lo, hi); }

// The level inputs of four levels, compared lane by lane: of the two
// genome words at words, level / 1024 of 1 or 2 gives the first (low), 2
// or more the second (high).
template <class L>
inline __m128i ComparedLevelInputs(__m128i levels, const uint32_t* words) {
    static constexpr uint32_t One = 1;
    const __m128i one = L::Broadcast(One);
    const __m128i q = _mm_srli_epi32(levels, 10);
    const __m128i qLess1 = _mm_sub_epi32(q, one);
    const __m128i isLow = _mm_cmpeq_epi32(_mm_min_epu32(qLess1, one), qLess1);  // q - 1 is 0 or 1
    const __m128i isHigh = _mm_cmpgt_epi32(q, one);
    return _mm_xor_si128(_mm_and_si128(isLow, L::Broadcast(words[0])), _mm_and_si128(isHigh, L::Broadcast(words[1])));
}

template <class L>
struct LaneStep {
    using Batch = LaneBatch;
    using Slots = LaneSlots;
    using Sensed = typename L::Sensed;

    // Lanes with a word in every lane of mask, zero elsewhere.
    static __m128i Where(__m128i mask, uint32_t word) { return _mm_and_si128(mask, L::Broadcast(word)); }

    static Slots NeighboursOf(const World&, const Batch& batch, int32_t a) {
        const __m128i slot = _mm_set1_epi32(a);
        // the row part for north and south, the slot for east and west;
        // the north and west tests (row < 1, slot < Stride) are taken negated
        const __m128i x = _mm_blend_epi16(slot, _mm_and_si128(slot, batch.RowMask), 0x33);
        const __m128i wraps = _mm_cmpgt_epi32(_mm_sign_epi32(x, batch.Sign), batch.Threshold);
        Slots nb;
        nb.Lanes = _mm_add_epi32(_mm_add_epi32(slot, batch.Step), _mm_and_si128(wraps, batch.Wrap));
        _mm_store_si128(reinterpret_cast<__m128i*>(nb.Cell), nb.Lanes);
        return nb;
    }

    // The words only a same-species neighbour adds: hormone levels, the
    // other gender, and its output flag.
    template <bool Hormones, bool Genders>
    static __m128i SameSpeciesWords(const World& w, const uint32_t* G, uint32_t ownGender, bool bcomActive,
                                    const Slots& nb, const NeighbourValues& values) {
        __m128i word = _mm_setzero_si128();
        if (Hormones) word = L::LevelInputs(values.Hormone, G + GenomeWord::KinHormoneMid);
        if (Genders) {
            const __m128i partner = _mm_and_si128(_mm_srli_epi32(values.ControlWord, ControlField::Gender.Shift),
                                                  L::Broadcast(ControlField::Gender.Low));
            const __m128i sameGender = _mm_cmpeq_epi32(partner, _mm_set1_epi32(int(ownGender)));
            const uint32_t otherGender =
                ownGender == 1 ? G[GenomeWord::OtherGenderOwnMale] : G[GenomeWord::OtherGenderOwnFemale];
            word = _mm_xor_si128(word, _mm_andnot_si128(sameGender, L::Broadcast(otherGender)));
        }
        if (bcomActive) {
            // bit 0 of the flag spread over its lane
            const __m128i flagSet = _mm_srai_epi32(_mm_slli_epi32(L::Of(w.OutputFlag, nb), 31), 31);
            word = _mm_xor_si128(word, Where(flagSet, G[GenomeWord::KinOutputFlag]));
        }
        return word;
    }

    // Senses the four neighbours nb of the biot in slot a (genome G).
    template <bool Hormones, bool Genders>
    static Sensed SenseNeighbours(const World& w, const Batch& batch, const uint32_t* G, int32_t a,
                                  uint32_t ownGender, bool bcomActive, const Slots& nb) {
        static constexpr uint32_t TwoWordsOf256 = 0x01000100;
        const Parameters& p = w.P;
        const __m128i zero = _mm_setzero_si128();

        // Squared colour distances, one lane per neighbour.
        const NeighbourValues values = ValuesOf(w, nb);
        const __m128i colours = values.Colour;
        const __m128i own = LowColourWords(L::Broadcast(G[GenomeWord::Colour]));
        const __m128i lo = LowColourWords(colours), hi = HighColourWords(colours);
        const __m128i dLo = _mm_sub_epi16(lo, own), dHi = _mm_sub_epi16(hi, own);
        const __m128i distance = LaneSums(_mm_madd_epi16(dLo, dLo), _mm_madd_epi16(dHi, dHi));

        const __m128i dead = _mm_cmpeq_epi32(values.Alive, zero);
        __m128i word = L::LevelInputs(values.Energy, G + GenomeWord::NeighbourEnergyMid);
        word = _mm_xor_si128(word, _mm_andnot_si128(_mm_cmpeq_epi32(values.Pregnancy, zero),
                                                   L::Broadcast(G[GenomeWord::NeighbourPregnant])));

        const __m128i notSame = _mm_cmpgt_epi32(distance, batch.NotSameAbove);
        __m128i alien = _mm_cmpgt_epi32(distance, batch.AlienAbove);
        if (p.FarAliensRelated) alien = _mm_andnot_si128(_mm_cmpgt_epi32(distance, batch.FarAbove), alien);
        alien = _mm_and_si128(alien, notSame);
        const __m128i related = _mm_andnot_si128(alien, notSame);

        __m128i other = _mm_xor_si128(L::Broadcast(G[GenomeWord::OtherSpecies]), Where(related, G[GenomeWord::Related]));
        if (p.AlienRules) {
            __m128i alienWord = zero;
            if (Hormones && p.HDiffOn) {
                const __m128i gap = _mm_abs_epi32(_mm_sub_epi32(values.Hormone, L::Broadcast(w.Hormone[size_t(a)])));
                alienWord = Where(_mm_cmpgt_epi32(gap, L::Broadcast(uint32_t(w.D.HDiff))), G[GenomeWord::AlienHormoneGap]);
            }
            // (c - 128)^2 - (o - 128)^2 = (c - o)(c + o - 256), summed over
            // the three components: the neighbour's grey distance less the
            // own
            const auto radiusDiff = [&] {
                const __m128i ownLess256 = _mm_sub_epi16(own, L::Broadcast(TwoWordsOf256));  // the top words multiply 0
                return LaneSums(_mm_madd_epi16(dLo, _mm_add_epi16(lo, ownLess256)),
                                _mm_madd_epi16(dHi, _mm_add_epi16(hi, ownLess256)));
            };
            if (p.CentralOuter)
                alienWord = _mm_xor_si128(alienWord, Where(_mm_cmpgt_epi32(radiusDiff(), zero), G[GenomeWord::AlienCentral]));
            else if (p.CentralInner)
                alienWord = _mm_xor_si128(alienWord, Where(_mm_cmpgt_epi32(zero, radiusDiff()), G[GenomeWord::AlienCentral]));
            other = _mm_xor_si128(other, _mm_and_si128(alien, alienWord));
        }
        word = _mm_xor_si128(word, _mm_and_si128(notSame, other));
        word = _mm_xor_si128(word, _mm_andnot_si128(notSame, SameSpeciesWords<Hormones, Genders>(w, G, ownGender, bcomActive, nb, values)));
        // an empty neighbour is sensed as its one word and nothing else
        word = _mm_blendv_epi8(word, L::Broadcast(G[GenomeWord::NeighbourEmpty]), dead);

        Sensed s;
        _mm_store_si128(reinterpret_cast<__m128i*>(s.Words), word);
        _mm_store_si128(reinterpret_cast<__m128i*>(s.Distance), distance);
        L::Classify(s, dead, notSame, related, alien);
        return s;
    }

    static uint32_t OwnLevelInput(uint32_t level, const uint32_t* words) { return L::OwnLevelInput(level, words); }

    // The sixteen directed misses as bytes 4d + j.
    using Misses = __m128i;
    static Misses DirectedMisses(const uint32_t* G, uint32_t flipped, const uint32_t* words) {
        return L::DirectedMisses(G, flipped, words);
    }

    // The fewest misses among the sixteen bytes, by the hardware's minimum
    // search over eight words.
    static uint32_t FewestMisses(Misses v) {
        const __m128i halves = _mm_min_epu8(v, _mm_srli_si128(v, 8));
        return uint32_t(_mm_extract_epi16(_mm_minpos_epu16(_mm_cvtepu8_epi16(halves)), 0));
    }

    // Bit k set where byte k of v equals n.
    static uint32_t ChoicesWith(Misses v, uint32_t n) {
        const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi32_si128(int(n)), _mm_setzero_si128());
        return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, spread)));
    }

    static uint32_t NthSetBit(uint32_t reaching, uint32_t n) { return L::NthSetBit(reaching, n); }

    // Across the four lanes: swap halves, then neighbours.
    static Agreement AgreementOf(const uint32_t* words) {
        const __m128i n = _mm_load_si128(reinterpret_cast<const __m128i*>(words));
        __m128i both = _mm_and_si128(n, _mm_shuffle_epi32(n, _MM_SHUFFLE(1, 0, 3, 2)));
        __m128i either = _mm_or_si128(n, _mm_shuffle_epi32(n, _MM_SHUFFLE(1, 0, 3, 2)));
        both = _mm_and_si128(both, _mm_shuffle_epi32(both, _MM_SHUFFLE(2, 3, 0, 1)));
        either = _mm_or_si128(either, _mm_shuffle_epi32(either, _MM_SHUFFLE(2, 3, 0, 1)));
        return {uint32_t(_mm_cvtsi128_si32(both)), uint32_t(_mm_cvtsi128_si32(either))};
    }
};

}  // namespace
}  // namespace qv
