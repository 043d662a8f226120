#pragma once
// The engine's own random source: a 64-bit linear congruential generator.
// Each drawing thread owns one state, so no lock is needed and a run is
// reproducible draw for draw from its seed.
#include <cstdint>

namespace qv {

struct RandomState {
    uint32_t Low = 1;   // a fresh state is 1, as if seeded with nothing
    uint32_t High = 0;
};

// Low = s, High = 0, then one step of the 32-bit generator on Low alone.
void Seed(RandomState& state, uint32_t s);

// Advances the state by state * 0x15A00004E35 + 1 (mod 2^64) and returns
// the new high word with bit 31 cleared: 0 .. 2^31 - 1.
inline uint32_t Next(RandomState& state) {
    uint64_t s = (uint64_t(state.High) << 32) | state.Low;
    s = s * 0x15A00004E35ULL + 1;
    state.Low = uint32_t(s);
    state.High = uint32_t(s >> 32);
    return state.High & 0x7FFFFFFFu;
}

// A draw below n (n >= 1).
inline uint32_t Draw(RandomState& state, uint32_t n) { return Next(state) % n; }

// A draw below 2^k: the low k bits of Next; for k of 31 or more, Next itself.
inline uint32_t DrawPow2(RandomState& state, uint32_t k) {
    uint32_t v = Next(state);
    return k >= 31 ? v : (v & ((1u << k) - 1u));
}

// A coin: true when the draw below 2 is 1.
inline bool Coin(RandomState& state) { return (Next(state) & 1u) != 0; }

// A 32-bit word from two draws, the first giving the low half.
inline uint32_t RandomWord(RandomState& state) {
    uint32_t lo = Next(state) % 65536u;
    uint32_t hi = Next(state) % 65536u;
    return lo + hi * 65536u;
}

}  // namespace qv
