#pragma once
// The primitives of the action step for SSE4 (SSE4.1, SSSE3 and POPCNT):
// the neighbours' output flags loaded one by one into lanes, the sixteen
// scores counted by nibbles, four at a time. Built only into
// action_step_sse4.cpp, with its flags. (Internal linkage: see
// step_common.h.)
#include <immintrin.h>

#include <cstdint>

#include "sim/step_lanes.h"
#include "sim/world.h"

namespace qv {
namespace {

struct Sse4Lanes {
    static __m128i Broadcast(uint32_t v) { return _mm_set1_epi32(int(v)); }

    template <class Field>
    static __m128i Of(const Field& field, const LaneSlots& nb) {
        const auto at = [&](int d) { return int(field[size_t(nb.Cell[d])]); };
        return _mm_set_epi32(at(3), at(2), at(1), at(0));
    }

    static __m128i LevelInputs(__m128i levels, const uint32_t* words) {
        return ComparedLevelInputs<Sse4Lanes>(levels, words);
    }

    static uint32_t OwnLevelInput(uint32_t level, const uint32_t* words) { return LevelInput(level, words[0], words[1]); }

    // The kinds of the neighbours as three masks, bit d for neighbour d.
    using Sensed = MaskSensed;

    static void Classify(Sensed& s, __m128i dead, __m128i notSame, __m128i related, __m128i alien) {
        s.SetKinds(LaneMask(dead), LaneMask(notSame), LaneMask(related), LaneMask(alien));
    }

    static uint32_t NthSetBit(uint32_t x, uint32_t n) { return NthSetBitByClearing(x, n); }

    // The bit counts of the four dwords of x, as bytes, four to a dword.
    static __m128i ByteCounts(__m128i x) {
        const __m128i nibbleCounts = _mm_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
        const __m128i lowNibbles = _mm_set1_epi8(0x0F);
        return _mm_add_epi8(_mm_shuffle_epi8(nibbleCounts, _mm_and_si128(x, lowNibbles)),
                            _mm_shuffle_epi8(nibbleCounts, _mm_and_si128(_mm_srli_epi16(x, 4), lowNibbles)));
    }

    // The sixteen directed misses pop(flipped ^ words[d] ^ G[WeightSwap + j]) as
    // bytes 4d + j, counted four at a time.
    static __m128i DirectedMisses(const uint32_t* G, uint32_t flipped, const uint32_t* words) {
        const __m128i y = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(words)), _mm_set1_epi32(int(flipped)));
        const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(G + GenomeWord::WeightSwap));
        const __m128i ones = _mm_set1_epi8(1);
        const auto counts = [&](__m128i yd) { return _mm_maddubs_epi16(ByteCounts(_mm_xor_si128(yd, weights)), ones); };
        // byte pairs to words, then word pairs to one word per dword
        const __m128i first = _mm_hadd_epi16(counts(_mm_shuffle_epi32(y, _MM_SHUFFLE(0, 0, 0, 0))),
                                             counts(_mm_shuffle_epi32(y, _MM_SHUFFLE(1, 1, 1, 1))));
        const __m128i second = _mm_hadd_epi16(counts(_mm_shuffle_epi32(y, _MM_SHUFFLE(2, 2, 2, 2))),
                                              counts(_mm_shuffle_epi32(y, _MM_SHUFFLE(3, 3, 3, 3))));
        return _mm_packus_epi16(first, second);
    }
};

using Sse4Step = LaneStep<Sse4Lanes>;

}  // namespace
}  // namespace qv
