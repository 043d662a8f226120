#pragma once
// The primitives of the action step over 128-bit WebAssembly SIMD
// (wasm_simd128.h): the four neighbours side by side in the four lanes, as
// the SSE4 variant has them (step_lanes.h, step_sse4.h), each operation
// written with its WebAssembly counterpart; the sixteen scores are counted
// with the byte population count. Every result equals the scalar
// primitives' (step_scalar.h) bit for bit. Built only into
// action_step_wasm.cpp, with -msimd128. (Internal linkage: see
// step_common.h.)
#include <wasm_simd128.h>

#include <cstdint>

#include "sim/step_common.h"
#include "sim/world.h"

namespace qv {
namespace {

inline v128_t Splat(uint32_t v) { return wasm_i32x4_splat(int32_t(v)); }

// Bit d set where lane d of mask is all ones.
inline uint32_t LaneMaskOf(v128_t mask) { return uint32_t(wasm_i32x4_bitmask(mask)); }

// a AND NOT b, the operands in the order of the SSE form (_mm_andnot_si128(b, a)).
inline v128_t AndNot(v128_t a, v128_t b) { return wasm_v128_andnot(a, b); }

// Sums of word pairs, then of those pairs: one dword per lane, lanes 0-1
// from lo and 2-3 from hi (SSSE3's horizontal add of dwords).
inline v128_t PairSums(v128_t lo, v128_t hi) {
    return wasm_i32x4_add(wasm_i32x4_shuffle(lo, hi, 0, 2, 4, 6), wasm_i32x4_shuffle(lo, hi, 1, 3, 5, 7));
}

// The colour bytes of lanes 0-1 (or 2-3) spread into 16-bit words: blue,
// green, red, 0 for each lane (the bytes widened, the top one of each
// lane cleared: two instructions where a byte shuffle with zeros takes
// three).
inline v128_t ColourWordsOnly(v128_t words) { return wasm_v128_and(words, wasm_i16x8_make(-1, -1, -1, 0, -1, -1, -1, 0)); }
inline v128_t LowColourWords(v128_t c) { return ColourWordsOnly(wasm_u16x8_extend_low_u8x16(c)); }
inline v128_t HighColourWords(v128_t c) { return ColourWordsOnly(wasm_u16x8_extend_high_u8x16(c)); }

struct WasmStep {
    // The batch's constants (LaneConstants) in lanes.
    struct Ops {
        using Vector = v128_t;
        static v128_t Load(const int32_t* v) { return wasm_v128_load(v); }
        static v128_t Splat(int32_t v) { return wasm_i32x4_splat(v); }
    };
    using Batch = LaneBatchOf<Ops>;

    struct Slots {
        alignas(16) int32_t Cell[4];
    };

    using Sensed = MaskSensed;

    // The four neighbours' first record words and genome words 0 and 1 as
    // lanes, by a transpose of four 16-byte and four 8-byte loads.
    struct Values {
        v128_t Alive, Energy, Pregnancy, Hormone, ControlWord, Colour;
    };

    static Values ValuesOf(const World& w, const Slots& nb) {
        const uint32_t* records = w.Alive.Base();
        const auto record = [&](int d) { return records + size_t(nb.Cell[d]) * SlotRecordWords; };
        const auto first = [&](int d) { return wasm_v128_load(record(d)); };
        const auto genome = [&](int d) { return wasm_v128_load64_zero(record(d) + GenomeAt); };
        const v128_t v0 = first(0), v1 = first(1), v2 = first(2), v3 = first(3);
        const v128_t ae01 = wasm_i32x4_shuffle(v0, v1, 0, 4, 1, 5), ae23 = wasm_i32x4_shuffle(v2, v3, 0, 4, 1, 5);
        const v128_t ph01 = wasm_i32x4_shuffle(v0, v1, 2, 6, 3, 7), ph23 = wasm_i32x4_shuffle(v2, v3, 2, 6, 3, 7);
        const v128_t g01 = wasm_i32x4_shuffle(genome(0), genome(1), 0, 4, 1, 5);
        const v128_t g23 = wasm_i32x4_shuffle(genome(2), genome(3), 0, 4, 1, 5);
        return {wasm_i32x4_shuffle(ae01, ae23, 0, 1, 4, 5), wasm_i32x4_shuffle(ae01, ae23, 2, 3, 6, 7),
                wasm_i32x4_shuffle(ph01, ph23, 0, 1, 4, 5), wasm_i32x4_shuffle(ph01, ph23, 2, 3, 6, 7),
                wasm_i32x4_shuffle(g01, g23, 0, 1, 4, 5),   wasm_i32x4_shuffle(g01, g23, 2, 3, 6, 7)};
    }

    // Lanes with word in every lane of mask, zero elsewhere.
    static v128_t Where(v128_t mask, uint32_t word) { return wasm_v128_and(mask, Splat(word)); }

    static Slots NeighboursOf(const World&, const Batch& batch, int32_t a) {
        const v128_t slot = wasm_i32x4_splat(a);
        // the row part for north and south, the slot for east and west;
        // the north and west tests (row < 1, slot < Stride) are taken negated
        const v128_t x = wasm_i32x4_shuffle(wasm_v128_and(slot, batch.RowMask), slot, 0, 5, 2, 7);
        // x times the sign, as x negated where the sign is -1
        const v128_t negate = wasm_i32x4_shr(batch.Sign, 31);
        const v128_t signedX = wasm_i32x4_sub(wasm_v128_xor(x, negate), negate);
        const v128_t wraps = wasm_i32x4_gt(signedX, batch.Threshold);
        Slots nb;
        wasm_v128_store(nb.Cell, wasm_i32x4_add(wasm_i32x4_add(slot, batch.Step), wasm_v128_and(wraps, batch.Wrap)));
        return nb;
    }

    // The level inputs of four levels: of the two genome words at words,
    // level / 1024 of 1 or 2 gives the first (low), 2 or more the second.
    static v128_t LevelInputs(v128_t levels, const uint32_t* words) {
        const v128_t one = wasm_i32x4_splat(1);
        const v128_t q = wasm_u32x4_shr(levels, 10);
        const v128_t qLess1 = wasm_i32x4_sub(q, one);
        const v128_t isLow = wasm_i32x4_eq(wasm_u32x4_min(qLess1, one), qLess1);  // q - 1 is 0 or 1
        const v128_t isHigh = wasm_i32x4_gt(q, one);
        return wasm_v128_xor(Where(isLow, words[0]), Where(isHigh, words[1]));
    }

    template <class Field>
    static v128_t Of(const Field& field, const Slots& nb) {
        const auto at = [&](int d) { return int32_t(field[size_t(nb.Cell[d])]); };
        return wasm_i32x4_make(at(0), at(1), at(2), at(3));
    }

    // The words only a same-species neighbour adds: hormone levels, the
    // other gender, and its output flag.
    template <bool Hormones, bool Genders>
    static v128_t SameSpeciesWords(const World& w, const uint32_t* G, uint32_t ownGender, bool bcomActive,
                                   const Slots& nb, const Values& values) {
        v128_t word = wasm_i32x4_splat(0);
        if (Hormones) word = LevelInputs(values.Hormone, G + GenomeWord::KinHormoneMid);
        if (Genders) {
            const v128_t partner =
                wasm_v128_and(wasm_u32x4_shr(values.ControlWord, ControlField::Gender.Shift), Splat(ControlField::Gender.Low));
            const v128_t sameGender = wasm_i32x4_eq(partner, Splat(ownGender));
            const uint32_t otherGender =
                ownGender == 1 ? G[GenomeWord::OtherGenderOwnMale] : G[GenomeWord::OtherGenderOwnFemale];
            word = wasm_v128_xor(word, AndNot(Splat(otherGender), sameGender));
        }
        if (bcomActive) {
            // bit 0 of the flag spread over its lane
            const v128_t flagSet = wasm_i32x4_shr(wasm_i32x4_shl(Of(w.OutputFlag, nb), 31), 31);
            word = wasm_v128_xor(word, Where(flagSet, G[GenomeWord::KinOutputFlag]));
        }
        return word;
    }

    template <bool Hormones, bool Genders>
    static Sensed SenseNeighbours(const World& w, const Batch& batch, const uint32_t* G, int32_t a,
                                  uint32_t ownGender, bool bcomActive, const Slots& nb) {
        static constexpr uint32_t TwoWordsOf256 = 0x01000100;
        const Parameters& p = w.P;
        const v128_t zero = wasm_i32x4_splat(0);

        // Squared colour distances, one lane per neighbour.
        const Values values = ValuesOf(w, nb);
        const v128_t own = LowColourWords(Splat(G[GenomeWord::Colour]));
        const v128_t lo = LowColourWords(values.Colour), hi = HighColourWords(values.Colour);
        const v128_t dLo = wasm_i16x8_sub(lo, own), dHi = wasm_i16x8_sub(hi, own);
        const v128_t distance = PairSums(wasm_i32x4_dot_i16x8(dLo, dLo), wasm_i32x4_dot_i16x8(dHi, dHi));

        const v128_t dead = wasm_i32x4_eq(values.Alive, zero);
        v128_t word = LevelInputs(values.Energy, G + GenomeWord::NeighbourEnergyMid);
        word = wasm_v128_xor(word, AndNot(Splat(G[GenomeWord::NeighbourPregnant]), wasm_i32x4_eq(values.Pregnancy, zero)));

        const v128_t notSame = wasm_i32x4_gt(distance, batch.NotSameAbove);
        v128_t alien = wasm_i32x4_gt(distance, batch.AlienAbove);
        if (p.FarAliensRelated) alien = AndNot(alien, wasm_i32x4_gt(distance, batch.FarAbove));
        alien = wasm_v128_and(alien, notSame);
        const v128_t related = AndNot(notSame, alien);

        v128_t other = wasm_v128_xor(Splat(G[GenomeWord::OtherSpecies]), Where(related, G[GenomeWord::Related]));
        if (p.AlienRules) {
            v128_t alienWord = zero;
            if (Hormones && p.HDiffOn) {
                const v128_t gap = wasm_i32x4_abs(wasm_i32x4_sub(values.Hormone, Splat(w.Hormone[size_t(a)])));
                alienWord = Where(wasm_i32x4_gt(gap, Splat(uint32_t(w.D.HDiff))), G[GenomeWord::AlienHormoneGap]);
            }
            // (c - 128)^2 - (o - 128)^2 = (c - o)(c + o - 256), summed over
            // the three components: the neighbour's grey distance less the own
            const auto radiusDiff = [&] {
                const v128_t ownLess256 = wasm_i16x8_sub(own, Splat(TwoWordsOf256));  // the top words multiply 0
                return PairSums(wasm_i32x4_dot_i16x8(dLo, wasm_i16x8_add(lo, ownLess256)),
                                wasm_i32x4_dot_i16x8(dHi, wasm_i16x8_add(hi, ownLess256)));
            };
            if (p.CentralOuter)
                alienWord = wasm_v128_xor(alienWord, Where(wasm_i32x4_gt(radiusDiff(), zero), G[GenomeWord::AlienCentral]));
            else if (p.CentralInner)
                alienWord = wasm_v128_xor(alienWord, Where(wasm_i32x4_gt(zero, radiusDiff()), G[GenomeWord::AlienCentral]));
            other = wasm_v128_xor(other, wasm_v128_and(alien, alienWord));
        }
        word = wasm_v128_xor(word, wasm_v128_and(notSame, other));
        word = wasm_v128_xor(word, AndNot(SameSpeciesWords<Hormones, Genders>(w, G, ownGender, bcomActive, nb, values), notSame));
        // an empty neighbour is sensed as its one word and nothing else
        word = wasm_v128_bitselect(Splat(G[GenomeWord::NeighbourEmpty]), word, dead);

        Sensed s;
        wasm_v128_store(s.Words, word);
        wasm_v128_store(s.Distance, distance);
        s.SetKinds(LaneMaskOf(dead), LaneMaskOf(notSame), LaneMaskOf(related), LaneMaskOf(alien));
        return s;
    }

    static uint32_t OwnLevelInput(uint32_t level, const uint32_t* words) { return LevelInput(level, words[0], words[1]); }

    // The sixteen directed misses pop(flipped ^ words[d] ^ G[WeightSwap + j])
    // as bytes 4d + j: the bytes' population counts summed into dwords,
    // then narrowed back to bytes. (The sums of pairs are at most 16, so the
    // signed pairwise add of words, one instruction, gives the same.)
    using Misses = v128_t;
    static Misses DirectedMisses(const uint32_t* G, uint32_t flipped, const uint32_t* words) {
        const v128_t y = wasm_v128_xor(wasm_v128_load(words), Splat(flipped));
        const v128_t weights = wasm_v128_load(G + GenomeWord::WeightSwap);
        const auto counts = [&](v128_t yd) {
            const v128_t bytes = wasm_i8x16_popcnt(wasm_v128_xor(yd, weights));
            return wasm_i32x4_extadd_pairwise_i16x8(wasm_u16x8_extadd_pairwise_u8x16(bytes));
        };
        const v128_t first = wasm_i16x8_narrow_i32x4(counts(wasm_i32x4_shuffle(y, y, 0, 0, 0, 0)),
                                                     counts(wasm_i32x4_shuffle(y, y, 1, 1, 1, 1)));
        const v128_t second = wasm_i16x8_narrow_i32x4(counts(wasm_i32x4_shuffle(y, y, 2, 2, 2, 2)),
                                                      counts(wasm_i32x4_shuffle(y, y, 3, 3, 3, 3)));
        return wasm_u8x16_narrow_i16x8(first, second);
    }

    // The fewest misses among the sixteen bytes, halving the field four times.
    static uint32_t FewestMisses(Misses v) {
        v = wasm_u8x16_min(v, wasm_i8x16_shuffle(v, v, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7));
        v = wasm_u8x16_min(v, wasm_i8x16_shuffle(v, v, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3));
        v = wasm_u8x16_min(v, wasm_i8x16_shuffle(v, v, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1));
        v = wasm_u8x16_min(v, wasm_i8x16_shuffle(v, v, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0));
        return wasm_u8x16_extract_lane(v, 0);
    }

    // Bit k set where byte k of v equals n.
    static uint32_t ChoicesWith(Misses v, uint32_t n) {
        return uint32_t(wasm_i8x16_bitmask(wasm_i8x16_eq(v, wasm_i8x16_splat(int8_t(n)))));
    }

    static uint32_t NthSetBit(uint32_t reaching, uint32_t n) { return NthSetBitByClearing(reaching, n); }

    // Across the four lanes: swap halves, then neighbours.
    static Agreement AgreementOf(const uint32_t* words) {
        const v128_t n = wasm_v128_load(words);
        const v128_t swapped = wasm_i32x4_shuffle(n, n, 2, 3, 0, 1);
        v128_t both = wasm_v128_and(n, swapped), either = wasm_v128_or(n, swapped);
        both = wasm_v128_and(both, wasm_i32x4_shuffle(both, both, 1, 0, 3, 2));
        either = wasm_v128_or(either, wasm_i32x4_shuffle(either, either, 1, 0, 3, 2));
        return {uint32_t(wasm_i32x4_extract_lane(both, 0)), uint32_t(wasm_i32x4_extract_lane(either, 0))};
    }
};

}  // namespace
}  // namespace qv
