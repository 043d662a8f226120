#pragma once
// The primitives of the action step for AVX2 (with BMI1, BMI2 and POPCNT):
// the neighbours' output flags gathered, the level inputs looked up by the
// quarter, the kinds of the neighbours as pairs of bits from one movemask,
// the sixteen scores counted eight at a time, and the drawn tie found by a
// deposit. Built only into
// action_step_avx2.cpp, with its flags. (Internal linkage: see
// step_common.h.)
#include <immintrin.h>

#include <bit>
#include <cstdint>

#include "sim/step_lanes.h"
#include "sim/world.h"

namespace qv {
namespace {

struct Avx2Lanes {
    static __m128i Broadcast(uint32_t v) { return _mm_set1_epi32(int(v)); }

    // A slot's record starts SlotRecordWords words after that of the slot
    // before: a shift while that is a power of two, else a multiply.
    static __m128i RecordStart(__m128i slots) {
        if constexpr (std::has_single_bit(unsigned(SlotRecordWords)))
            return _mm_slli_epi32(slots, std::countr_zero(unsigned(SlotRecordWords)));
        else
            return _mm_mullo_epi32(slots, _mm_set1_epi32(SlotRecordWords));
    }

    template <class Field>
    static __m128i Of(const Field& field, const LaneSlots& nb) {
        return _mm_i32gather_epi32(reinterpret_cast<const int*>(field.Base()), RecordStart(nb.Lanes), 4);
    }

    // The four possible words 0, low, low ^ high, high are looked up by the
    // quarter, clamped to 3.
    static __m128i LevelInputs(__m128i levels, const uint32_t* words) {
        const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(words));  // low, high, 0, 0
        const __m128i table = _mm_xor_si128(_mm_shuffle_epi32(pair, _MM_SHUFFLE(1, 0, 0, 2)),   // 0, low, low, high
                                            _mm_shuffle_epi32(pair, _MM_SHUFFLE(2, 1, 2, 2)));  // 0, 0, high, 0
        const __m128i quarter = _mm_min_epu32(_mm_srli_epi32(levels, 10), Broadcast(3));
        return _mm_castps_si128(_mm_permutevar_ps(_mm_castsi128_ps(table), quarter));
    }

    static uint32_t OwnLevelInput(uint32_t level, const uint32_t* words) {
        return uint32_t(_mm_cvtsi128_si32(LevelInputs(_mm_cvtsi32_si128(int(level)), words)));
    }

    // The kinds are kept as pairs of bits, same species in bit 2d and alien
    // in bit 2d + 1, as one movemask gives them; the context number is
    // looked up by the pairs, and the masks are taken apart only when an
    // action needs them.
    struct Sensed {
        alignas(16) uint32_t Words[4];
        alignas(16) uint32_t Distance[4];
        uint32_t Pairs, LivingMask;
        uint32_t ContextNumber() const { return ContextByPairs[Pairs]; }
        uint32_t SameMask() const { return _pext_u32(Pairs, 0x55); }
        uint32_t AlienMask() const { return _pext_u32(Pairs, 0xAA); }
        uint32_t RelatedMask() const { return LivingMask & ~(SameMask() | AlienMask()); }
    };

    static void Classify(Sensed& s, __m128i dead, __m128i notSame, __m128i, __m128i alien) {
        // words 0 of each lane tell the same species, words 1 the aliens
        const __m128i same = _mm_andnot_si128(_mm_or_si128(dead, notSame), _mm_cmpeq_epi32(dead, dead));
        const __m128i kinds = _mm_blend_epi16(same, _mm_andnot_si128(dead, alien), 0xAA);
        s.Pairs = _pext_u32(uint32_t(_mm_movemask_epi8(kinds)), 0x5555);
        s.LivingMask = ~LaneMask(dead) & 15u;
    }

    // The bit n places up among the set bits of x, deposited by the mask x:
    // no loop whose length the tie draw decides.
    static uint32_t NthSetBit(uint32_t x, uint32_t n) { return uint32_t(__builtin_ctz(_pdep_u32(1u << n, x))); }

    // The bit counts of the eight dwords of x, as bytes, four to a dword.
    static __m256i ByteCounts(__m256i x) {
        const __m256i nibbleCounts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                                      0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
        const __m256i lowNibbles = _mm256_set1_epi8(0x0F);
        return _mm256_add_epi8(_mm256_shuffle_epi8(nibbleCounts, _mm256_and_si256(x, lowNibbles)),
                               _mm256_shuffle_epi8(nibbleCounts, _mm256_and_si256(_mm256_srli_epi16(x, 4), lowNibbles)));
    }

    // The sixteen directed misses pop(flipped ^ words[d] ^ G[WeightSwap + j]) as
    // bytes 4d + j, counted eight at a time.
    static __m128i DirectedMisses(const uint32_t* G, uint32_t flipped, const uint32_t* words) {
        const __m128i y = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(words)), _mm_set1_epi32(int(flipped)));
        const __m256i spread = _mm256_cvtepu32_epi64(y);  // y0, 0, y1, 0 | y2, 0, y3, 0
        const __m256i weights = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(G + GenomeWord::WeightSwap)));
        // neighbours 0 and 2 in one register, 1 and 3 in the other, so that
        // the lane-wise packing below puts them back in order
        const __m256i even = _mm256_xor_si256(_mm256_shuffle_epi32(spread, _MM_SHUFFLE(0, 0, 0, 0)), weights);
        const __m256i odd = _mm256_xor_si256(_mm256_shuffle_epi32(spread, _MM_SHUFFLE(2, 2, 2, 2)), weights);
        const __m256i ones = _mm256_set1_epi8(1);
        // byte pairs to words, then word pairs to one word per dword, in
        // the order 0, 1 | 2, 3
        const __m256i sums = _mm256_hadd_epi16(_mm256_maddubs_epi16(ByteCounts(even), ones),
                                               _mm256_maddubs_epi16(ByteCounts(odd), ones));
        return _mm_packus_epi16(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    }
};

using Avx2Step = LaneStep<Avx2Lanes>;

}  // namespace
}  // namespace qv
