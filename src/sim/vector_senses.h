#pragma once
// The four senses and the sixteen directed scores of an action step, taken
// side by side in SSE4 registers: one lane per neighbour. Every lane does
// exactly what the scalar Sense does for its neighbour; the words and
// counts are the same, only fewer instructions compute them. Building with
// -DQV_NO_VECTOR_STEP takes the scalar path instead (both reproduce the
// reference surfaces).
#include <immintrin.h>

#include <cstdint>

#include "sim/colour.h"
#include "sim/world.h"

namespace qv::vec {

inline __m128i Broadcast(uint32_t v) { return _mm_set1_epi32(int(v)); }

inline __m128i Gather(const uint32_t* array, const int32_t* nb) {
    return _mm_set_epi32(int(array[nb[3]]), int(array[nb[2]]), int(array[nb[1]]), int(array[nb[0]]));
}

// Lanes where v >= limit, both unsigned.
inline __m128i AtLeast(__m128i v, uint32_t limit) { return _mm_cmpeq_epi32(_mm_max_epu32(v, Broadcast(limit)), v); }

// Lanes with a word in every lane of mask, zero elsewhere.
inline __m128i Where(__m128i mask, uint32_t word) { return _mm_and_si128(mask, Broadcast(word)); }

// The level inputs: level / 1024 is 1 or 2 gives low, 2 or more gives high.
inline __m128i LevelInput(__m128i levels, uint32_t low, uint32_t high) {
    const __m128i q = _mm_srli_epi32(levels, 10);
    const __m128i isLow = _mm_or_si128(_mm_cmpeq_epi32(q, _mm_set1_epi32(1)), _mm_cmpeq_epi32(q, _mm_set1_epi32(2)));
    const __m128i isHigh = _mm_cmpgt_epi32(q, _mm_set1_epi32(1));
    return _mm_xor_si128(Where(isLow, low), Where(isHigh, high));
}

inline uint32_t LaneCount(__m128i mask) { return uint32_t(__builtin_popcount(_mm_movemask_ps(_mm_castsi128_ps(mask)))); }

// Squared distances of four colours from one colour, and from grey.
struct ColourLanes {
    __m128i ToOwn;
    __m128i FromGrey;
};

inline ColourLanes CompareColours(__m128i colours, uint32_t ownColour) {
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    colours = _mm_and_si128(colours, keep);
    const __m128i own = _mm_unpacklo_epi8(_mm_and_si128(Broadcast(ownColour), keep), zero);
    const __m128i low = _mm_unpacklo_epi8(colours, zero), high = _mm_unpackhi_epi8(colours, zero);
    const __m128i dLow = _mm_sub_epi16(low, own), dHigh = _mm_sub_epi16(high, own);
    // grey is 128 in the three colour bytes and 0 in the top byte, which is 0
    const __m128i grey = _mm_setr_epi16(128, 128, 128, 0, 128, 128, 128, 0);
    const __m128i gLow = _mm_sub_epi16(low, grey), gHigh = _mm_sub_epi16(high, grey);
    ColourLanes out;
    out.ToOwn = _mm_hadd_epi32(_mm_madd_epi16(dLow, dLow), _mm_madd_epi16(dHigh, dHigh));
    out.FromGrey = _mm_hadd_epi32(_mm_madd_epi16(gLow, gLow), _mm_madd_epi16(gHigh, gHigh));
    return out;
}

inline __m128i GatherGenomeWord(const uint32_t* genome, const int32_t* nb, int word) {
    return _mm_set_epi32(int(genome[size_t(nb[3]) * GenomeWords + word]), int(genome[size_t(nb[2]) * GenomeWords + word]),
                         int(genome[size_t(nb[1]) * GenomeWords + word]), int(genome[size_t(nb[0]) * GenomeWords + word]));
}

struct SenseResult {
    alignas(16) uint32_t Distance[4];
    int32_t Same, Related, Alien;
};

// The words only a same-species neighbour adds: hormone levels, the other
// gender, and its output flag.
inline __m128i SameSpeciesWord(const World& w, const uint32_t* G, uint32_t ownGender, bool bcomActive,
                               const int32_t* nb) {
    const __m128i zero = _mm_setzero_si128();
    __m128i word = zero;
    if (w.P.HormoneOn) word = LevelInput(Gather(w.Hormone.data(), nb), G[10], G[11]);
    if (w.P.GenderOn) {
        const __m128i partner = _mm_and_si128(_mm_srli_epi32(GatherGenomeWord(w.Genome.data(), nb, 0), 5), _mm_set1_epi32(1));
        const __m128i sameGender = _mm_cmpeq_epi32(partner, Broadcast(ownGender));
        word = _mm_xor_si128(word, _mm_andnot_si128(sameGender, Broadcast(ownGender == 1 ? G[14] : G[15])));
    }
    if (bcomActive) {
        const __m128i flagClear = _mm_cmpeq_epi32(_mm_and_si128(Gather(w.OutputFlag.data(), nb), _mm_set1_epi32(1)), zero);
        word = _mm_xor_si128(word, _mm_andnot_si128(flagClear, Broadcast(G[22])));
    }
    return word;
}

// The words only an alien adds: the hormone gap and "Central".
inline __m128i AlienWord(const World& w, const uint32_t* G, int32_t a, const int32_t* nb, __m128i fromGrey) {
    const Parameters& p = w.P;
    const __m128i zero = _mm_setzero_si128();
    __m128i word = zero;
    if (!p.AlienRules) return word;
    if (p.HormoneOn && p.HDiffOn) {
        const __m128i gap = _mm_abs_epi32(_mm_sub_epi32(Gather(w.Hormone.data(), nb), Broadcast(w.Hormone[size_t(a)])));
        word = Where(_mm_cmpgt_epi32(gap, Broadcast(uint32_t(w.D.HDiff))), G[33]);
    }
    const __m128i radiusDiff = _mm_sub_epi32(fromGrey, Broadcast(uint32_t(GreyDistanceSq(G[1]))));
    if (p.CentralOuter)
        word = _mm_xor_si128(word, Where(_mm_cmpgt_epi32(radiusDiff, zero), G[34]));
    else if (p.CentralInner)
        word = _mm_xor_si128(word, Where(_mm_cmpgt_epi32(zero, radiusDiff), G[34]));
    return word;
}

// Senses the four neighbours nb of the biot in slot a (genome G) into
// words[0..3]; returns the colour distances and the neighbourhood counts.
inline SenseResult SenseNeighbours(const World& w, const uint32_t* G, int32_t a, uint32_t ownGender,
                                   bool bcomActive, const int32_t* nb, uint32_t* words) {
    const Parameters& p = w.P;
    const __m128i zero = _mm_setzero_si128();
    const ColourLanes c = CompareColours(GatherGenomeWord(w.Genome.data(), nb, 1), G[1]);
    const __m128i dead = _mm_cmpeq_epi32(Gather(w.Alive.data(), nb), zero);

    __m128i word = LevelInput(Gather(w.Energy.data(), nb), G[8], G[9]);
    word = _mm_xor_si128(word, _mm_andnot_si128(_mm_cmpeq_epi32(Gather(w.Pregnancy.data(), nb), zero), Broadcast(G[31])));

    const __m128i notSame = AtLeast(c.ToOwn, p.SpeciesRadiusSq);
    __m128i alien = AtLeast(c.ToOwn, p.FightLimitSq);
    if (p.FarAliensRelated) alien = _mm_andnot_si128(AtLeast(c.ToOwn, p.FarAlienSq), alien);
    alien = _mm_and_si128(alien, notSame);
    const __m128i related = _mm_andnot_si128(alien, notSame);

    __m128i other = Broadcast(G[12]);
    other = _mm_xor_si128(other, Where(related, G[13]));
    other = _mm_xor_si128(other, _mm_and_si128(alien, AlienWord(w, G, a, nb, c.FromGrey)));
    word = _mm_xor_si128(word, _mm_and_si128(notSame, other));
    word = _mm_xor_si128(word, _mm_andnot_si128(notSame, SameSpeciesWord(w, G, ownGender, bcomActive, nb)));
    // an empty neighbour is sensed as word 7 and nothing else
    word = _mm_or_si128(_mm_andnot_si128(dead, word), Where(dead, G[7]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(words), word);

    SenseResult r;
    _mm_store_si128(reinterpret_cast<__m128i*>(r.Distance), c.ToOwn);
    r.Same = int32_t(LaneCount(_mm_andnot_si128(_mm_or_si128(dead, notSame), _mm_set1_epi32(-1))));
    r.Related = int32_t(LaneCount(_mm_andnot_si128(dead, related)));
    r.Alien = int32_t(LaneCount(_mm_andnot_si128(dead, alien)));
    return r;
}

// The sixteen directed scores pop(ownInput ^ neighbourInput[d] ^ G[17 + j])
// as bytes 4d + j.
inline __m128i DirectedScores(const uint32_t* G, uint32_t ownInput, const uint32_t* neighbourInput) {
    const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(G + 17));
    const __m128i nibbleCounts = _mm_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m128i lowNibbles = _mm_set1_epi8(0x0F);
    const __m128i oneByte = _mm_set1_epi8(1);
    const __m128i oneWord = _mm_set1_epi16(1);
    __m128i sums[4];
    for (int d = 0; d < 4; ++d) {
        const __m128i x = _mm_xor_si128(Broadcast(ownInput ^ neighbourInput[d]), weights);
        const __m128i bytes = _mm_add_epi8(_mm_shuffle_epi8(nibbleCounts, _mm_and_si128(x, lowNibbles)),
                                           _mm_shuffle_epi8(nibbleCounts, _mm_and_si128(_mm_srli_epi16(x, 4), lowNibbles)));
        sums[d] = _mm_madd_epi16(_mm_maddubs_epi16(bytes, oneByte), oneWord);
    }
    return _mm_packus_epi16(_mm_packus_epi32(sums[0], sums[1]), _mm_packus_epi32(sums[2], sums[3]));
}

}  // namespace qv::vec
