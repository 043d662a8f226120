#pragma once
// The short wait of the tiled scheduler's threads before they sleep: a
// phase or a tile lasts about as long as a sleep and a wake-up take, so a
// waiting thread first looks again for a while.
#include <sched.h>

#include <chrono>
#include <cstdint>

namespace qv {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// How long a waiting thread yields between two looks before it sleeps.
inline constexpr int64_t SpinMicroseconds = 100;

// Waits until done() holds or the spin time is over; true when done. A
// few hundred pauses first, then, with mayYield, the processor is offered
// to others between two looks for SpinMicroseconds: on a machine busy
// with other work a spinning thread would otherwise take the core from
// the very thread it waits for. Without mayYield (other work takes the
// processors) it does not yield at all: a yielding thread hands its core
// to that work for a whole time slice.
template <class Done>
bool SpinFor(Done&& done, bool mayYield) {
    for (int i = 0; i < 256; ++i) {
        if (done()) return true;
        CpuRelax();
    }
    if (!mayYield) return done();
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(SpinMicroseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        sched_yield();
    }
    return done();
}

}  // namespace qv
