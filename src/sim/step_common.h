#pragma once
// What every variant of the action step shares and that does not depend on
// the instruction set: the step's draws, the neighbourhood context numbers,
// the level input of one level, and the age test of a batch.
//
// Like every header of the step (step_*.h, action_moves.h, action_fight.h,
// action_share.h, action_step_body.h), it is included only by the variant
// files action_step_scalar.cpp, action_step_sse4.cpp and
// action_step_avx2.cpp (and this one by its test), and everything in it has internal linkage: each
// variant compiles its own copy with its own instruction set, and the
// linker can never hand one variant's copy (with AVX2 or POPCNT in it) to
// another. What the step calls from the engine's other headers (the
// draws, WrapAdd, GenomeOf) is plain integer code.
#include <array>
#include <algorithm>
#include <bit>
#include <cstdint>

#include "sim/random.h"
#include "sim/world.h"

namespace qv {
namespace {

// Bits 64 to 95 of fraction times n, from two 32 x 32 products: the low
// half's product carries into bit 64 only through its own top word, added
// to the high half's product, and that sum cannot overflow 64 bits.
inline uint32_t TopWordByHalves(uint64_t fraction, uint32_t n) {
    const uint64_t high = (fraction >> 32) * n, low = (fraction & 0xFFFFFFFFu) * n;
    return uint32_t((high + (low >> 32)) >> 32);
}

// Draws below one fixed n (n >= 1), the same values as Draw's, made with
// two multiplies instead of a division (Lemire's remainder by a 64-bit
// reciprocal, exact for every 32-bit dividend and divisor): the
// conditional draws below take their bound from a table of them, and the
// pick loops draw below the slot count four times a pick.
class FixedDraw {
public:
    constexpr FixedDraw() = default;
    constexpr explicit FixedDraw(uint32_t n) : n_(n), reciprocal_(~uint64_t(0) / n + 1) {}
    uint32_t Below(uint32_t value) const {
        const uint64_t fraction = reciprocal_ * value;
#ifdef __wasm__
        // WebAssembly has no high half of a 64-bit multiply: a 128-bit
        // product there is a call into the runtime (__multi3).
        return TopWordByHalves(fraction, n_);
#else
        return uint32_t((static_cast<unsigned __int128>(fraction) * n_) >> 64);
#endif
    }
    uint32_t operator()(RandomState& state) const { return Below(Next(state)); }

private:
    uint32_t n_ = 1;
    uint64_t reciprocal_ = 0;  // the reciprocal of 1 wraps to 0: every draw below 1 is 0
};

// The state k steps after a state, in one multiply and one add: each step
// is the same affine map, so k of them are one affine map too.
struct RandomJump {
    uint64_t Multiplier = 1, Increment = 0;
    static constexpr RandomJump Steps(int k) {
        RandomJump j;
        for (int i = 0; i < k; ++i) {
            j.Multiplier *= 0x15A00004E35ULL;
            j.Increment = j.Increment * 0x15A00004E35ULL + 1;
        }
        return j;
    }
    // The value Next would return on the k-th step after state.
    uint32_t NextOf(RandomState state) const {
        const uint64_t s = ((uint64_t(state.High) << 32) | state.Low) * Multiplier + Increment;
        return uint32_t(s >> 32) & 0x7FFFFFFFu;
    }
};

// Draws below small bounds, 1 to 32: the ties of the choice (at most 17)
// and the forced rests (2 to 17).
constexpr std::array<FixedDraw, 33> SmallDrawTable() {
    std::array<FixedDraw, 33> t{};
    for (uint32_t n = 1; n < 33; ++n) t[n] = FixedDraw(n);
    return t;
}
constexpr std::array<FixedDraw, 33> SmallDraws = SmallDrawTable();

// All ones when bit 0 of x is set, else zero: a word added or not by a bit
// without a branch (the genome's selector bits are as good as random).
inline uint32_t MaskOfBit0(uint32_t x) { return 0u - (x & 1u); }

// A draw below n (1 <= n <= 32) made only when wanted is true, 0
// otherwise; the state advances only when the draw is made. Whether a pick
// draws here is as good as random, so the state and the value are chosen
// by masks instead of a branch that would be mispredicted half the time
// (the compiler turns a plain ?: here back into a branch).
inline uint32_t DrawIf(RandomState& state, bool wanted, uint32_t n) {
    static constexpr RandomJump OneStep = RandomJump::Steps(1);
    const uint64_t now = (uint64_t(state.High) << 32) | state.Low;
    const uint64_t next = now * OneStep.Multiplier + OneStep.Increment;
    const uint32_t value = SmallDraws[n].Below(uint32_t(next >> 32) & 0x7FFFFFFFu);
    const uint64_t keep = 0 - uint64_t(wanted);
    const uint64_t kept = now ^ ((now ^ next) & keep);
    state.Low = uint32_t(kept);
    state.High = uint32_t(kept >> 32);
    return value & uint32_t(keep);
}

// The number of set bits: one POPCNT in the vector variants, a library
// call in the scalar one. (The step's own copy of world.h's PopCount.)
inline uint32_t BitCount(uint32_t x) { return uint32_t(__builtin_popcount(x)); }

// The position of set bit number n (from 0, in order) of x, which has more
// than n set bits: the lowest set bit, after clearing the n below it.
inline uint32_t NthSetBitByClearing(uint32_t x, uint32_t n) {
    for (; n > 0; --n) x &= x - 1;
    return uint32_t(__builtin_ctz(x));
}

// Numbers the 15 possible (same, alien) pairs of a neighbourhood.
constexpr uint8_t ContextTable[25] = {
    0, 1, 2, 3, 4,      //
    5, 6, 7, 8, 8,      //
    9, 10, 11, 11, 11,  //
    12, 13, 13, 13, 13, //
    14, 0, 1, 2, 3};

// The 15 context numbers by the masks of same-species neighbours (bits 0-3)
// and aliens (bits 4-7): a neighbour is never both.
constexpr std::array<uint8_t, 256> ContextByMasksTable() {
    std::array<uint8_t, 256> t{};
    for (uint32_t same = 0; same < 16; ++same)
        for (uint32_t alien = 0; alien < 16; ++alien)
            t[same | (alien << 4)] = ContextTable[std::popcount(same) * 5 + std::popcount(alien)];
    return t;
}
constexpr std::array<uint8_t, 256> ContextByMasks = ContextByMasksTable();

// The same by pairs: bit 2d for a same-species neighbour d, bit 2d + 1 for
// an alien one.
constexpr std::array<uint8_t, 256> ContextByPairsTable() {
    std::array<uint8_t, 256> t{};
    for (uint32_t pairs = 0; pairs < 256; ++pairs)
        t[pairs] = ContextTable[std::popcount(pairs & 0x55u) * 5 + std::popcount(pairs & 0xAAu)];
    return t;
}
constexpr std::array<uint8_t, 256> ContextByPairs = ContextByPairsTable();

// Energy and hormone levels enter as two words: level / 1024 is 1 or 2,
// and level / 1024 is 2 or more.
inline uint32_t LevelInput(uint32_t level, uint32_t lowWord, uint32_t highWord) {
    const uint32_t q = level >> 10;
    uint32_t s = 0;
    if (q == 1 || q == 2) s ^= lowWord;
    if (q >= 2) s ^= highWord;
    return s;
}

// Death by age, for the picks of one batch (the clock does not move within
// it): the age Clock + 100000 - BirthStamp, as an unsigned word, beyond
// Lifespan. Without lifespans no age reaches the threshold.
struct AgeTest {
    uint32_t ClockStamp;
    uint64_t Threshold;  // the smallest age that dies
    explicit AgeTest(const World& w)
        : ClockStamp(uint32_t(w.Clock) + BirthOffset),
          Threshold(!w.P.LifespanOn ? uint64_t(1) << 32 : w.P.Lifespan < 0 ? 0 : uint64_t(w.P.Lifespan) + 1) {}
    bool TooOld(uint32_t birthStamp) const { return uint64_t(ClockStamp - birthStamp) >= Threshold; }
};

// The bits all four neighbours' words agree on, set (All) and clear (not
// in Any).
struct Agreement {
    uint32_t All, Any;
};

// What the forms with the four neighbours in four lanes (step_lanes.h,
// step_wasm.h) prepare once for a batch of picks (the geometry and the
// parameters do not change within it), lane d for neighbour d.
//
// The four neighbours of a slot on the torus: slot + Step, plus Wrap where
// the slot lies on the edge the step leaves by (row part 0 going north,
// the last column going east, the last row going south, the first column
// going west), found as Sign * x > Threshold with x the row part (north,
// south) or the slot (east, west).
//
// The squared-distance limits: colour distances are at most 3 x 255^2, so
// "distance >= limit" is the signed test "distance > limit - 1", with
// limit - 1 kept within the int range.
struct LaneConstants {
    int32_t Sign[4], Threshold[4], Step[4], Wrap[4];
    int32_t NotSameAbove, AlienAbove, FarAbove;
    explicit LaneConstants(const World& w)
        : Sign{-1, 1, 1, -1},
          Threshold{-1, w.LastColumnBase - 1, w.LastRow - 1, -w.Stride},
          Step{-1, w.Stride, 1, -w.Stride},
          Wrap{w.Rows, -w.SlotCount, -w.Rows, w.SlotCount},
          NotSameAbove(LimitLess1(w.P.SpeciesRadiusSq)),
          AlienAbove(LimitLess1(w.P.FightLimitSq)),
          FarAbove(LimitLess1(w.P.FarAlienSq)) {}

    static int32_t LimitLess1(uint32_t limit) {
        return limit == 0 ? -1 : int32_t(std::min<uint32_t>(limit - 1, 0x7FFFFFFF));
    }
};

// The batch's constants in the lanes of the instruction set's vector
// (Ops::Vector), made by Ops::Load(four words) and Ops::Splat(word).
template <class Ops>
struct LaneBatchOf {
    using V = typename Ops::Vector;
    V Sign, Threshold, Step, Wrap, RowMask;
    V NotSameAbove, AlienAbove, FarAbove;
    explicit LaneBatchOf(const World& w) : LaneBatchOf(w, LaneConstants(w)) {}
    LaneBatchOf(const World& w, const LaneConstants& c)
        : Sign(Ops::Load(c.Sign)),
          Threshold(Ops::Load(c.Threshold)),
          Step(Ops::Load(c.Step)),
          Wrap(Ops::Load(c.Wrap)),
          RowMask(Ops::Splat(w.RowMask)),
          NotSameAbove(Ops::Splat(c.NotSameAbove)),
          AlienAbove(Ops::Splat(c.AlienAbove)),
          FarAbove(Ops::Splat(c.FarAbove)) {}
};

// The lane forms read what every sense needs of a neighbour with one load
// of a record's first four words and one of its genome words 0 and 1,
// then transpose them into lanes.
static_assert(int(SlotWord::Alive) == 0 && int(SlotWord::Energy) == 1 && int(SlotWord::Pregnancy) == 2 &&
                  int(SlotWord::Hormone) == 3,
              "the transpose takes the first four words of a record in this order");
static_assert(GenomeWord::Control == 0 && GenomeWord::Colour == 1,
              "the pair of genome words loaded is the control word and the colour");

// What the four senses found, the kinds of the neighbours as three masks
// (bit d for neighbour d; empty cells are none), stored by the lane forms
// that keep them so (step_sse4.h, step_wasm.h).
struct MaskSensed {
    alignas(16) uint32_t Words[4];
    alignas(16) uint32_t Distance[4];
    uint32_t Same = 0, Related = 0, Alien = 0;
    uint32_t ContextNumber() const { return ContextByMasks[Same | (Alien << 4)]; }
    uint32_t AlienMask() const { return Alien; }
    uint32_t RelatedMask() const { return Related; }
    // From the lanes' masks of the empty, the not same-species, the
    // related and the alien neighbours.
    void SetKinds(uint32_t dead, uint32_t notSame, uint32_t related, uint32_t alien) {
        const uint32_t living = ~dead & 15u;
        Same = living & ~notSame;
        Related = living & related;
        Alien = living & alien;
    }
};

}  // namespace
}  // namespace qv
