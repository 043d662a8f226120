// One action step: death by age, the senses and the choice, then rest,
// move, fight or share and the closing. Every sense switches a genome word
// into an input word by exclusive or; every possible action is scored by
// how many bits agree with its weights.
//
// The step and the pick loop are compiled three times on x86-64: plain
// scalar code, vector code for the instruction set the build targets
// (SSE4), and vector code with AVX2 for the machines that have it (gathers
// and wider bit counts take far fewer instructions). The fastest available
// is chosen once, at the first pick; all make the same draws and write the
// same values.
#include "sim/action_step.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "sim/action_context.h"
#include "sim/action_moves.h"
#include "sim/colour.h"

// The vector variants need SSE4.1 and SSSE3 from the build's target.
#if defined(__x86_64__) && defined(__SSE4_1__) && defined(__SSSE3__) && !defined(QV_NO_VECTOR_STEP)
#include <immintrin.h>
#define QV_HAVE_VECTOR_STEP 1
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

// Energy and hormone levels enter as two words: level / 1024 is 1 or 2,
// and level / 1024 is 2 or more.
inline uint32_t LevelInput(uint32_t level, uint32_t lowWord, uint32_t highWord) {
    const uint32_t q = level >> 10;
    uint32_t s = 0;
    if (q == 1 || q == 2) s ^= lowWord;
    if (q >= 2) s ^= highWord;
    return s;
}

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

}  // namespace
}  // namespace qv

// The scalar variant, for builds without SSE4 and as the reference the
// tests compare the others with.
#define QV_STEP_NS plain
#define QV_STEP_VECTOR 0
#define QV_STEP_WIDE 0
#include "sim/action_step_body.h"
#undef QV_STEP_NS
#undef QV_STEP_VECTOR
#undef QV_STEP_WIDE

#ifdef QV_HAVE_VECTOR_STEP
#define QV_STEP_NS narrow
#define QV_STEP_VECTOR 1
#define QV_STEP_WIDE 0
#include "sim/action_step_body.h"
#undef QV_STEP_NS
#undef QV_STEP_WIDE

#if defined(__GNUC__) || defined(__clang__)
#define QV_HAVE_WIDE_STEP 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2")
#endif
#define QV_STEP_NS wide
#define QV_STEP_WIDE 1
#include "sim/action_step_body.h"
#undef QV_STEP_NS
#undef QV_STEP_WIDE
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
#undef QV_STEP_VECTOR
#endif

namespace qv {

namespace {

bool WideStepSupported() {
#ifdef QV_HAVE_WIDE_STEP
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

// The fastest variant here. QUILVANE_NARROW_STEP in the environment keeps
// the AVX2 variant out (to compare the two).
StepVariant ChooseVariant() {
    if (WideStepSupported() && std::getenv("QUILVANE_NARROW_STEP") == nullptr) return StepVariant::Avx2;
    return StepVariantAvailable(StepVariant::Sse4) ? StepVariant::Sse4 : StepVariant::Scalar;
}

StepVariant ChosenVariant() {
    static const StepVariant chosen = ChooseVariant();
    return chosen;
}

}  // namespace

bool StepVariantAvailable(StepVariant v) {
    switch (v) {
        case StepVariant::Scalar: return true;
#ifdef QV_HAVE_VECTOR_STEP
        case StepVariant::Sse4: return true;
        case StepVariant::Avx2: return WideStepSupported();
#endif
        default: return false;
    }
}

void ActBiotWith(StepVariant v, World& w, int32_t a) {
    switch (v) {
#ifdef QV_HAVE_VECTOR_STEP
        case StepVariant::Avx2: return wide::ActOnce(w, a);
        case StepVariant::Sse4: return narrow::ActOnce(w, a);
#endif
        default: return plain::ActOnce(w, a);
    }
}

void MakePicksWith(StepVariant v, World& w, uint32_t count) {
    switch (v) {
#ifdef QV_HAVE_VECTOR_STEP
        case StepVariant::Avx2: return wide::MakePicks(w, count);
        case StepVariant::Sse4: return narrow::MakePicks(w, count);
#endif
        default: return plain::MakePicks(w, count);
    }
}

void ActBiot(World& w, int32_t a) { ActBiotWith(ChosenVariant(), w, a); }

void MakePicks(World& w, uint32_t count) { MakePicksWith(ChosenVariant(), w, count); }

}  // namespace qv
