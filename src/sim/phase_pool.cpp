#include "sim/phase_pool.h"

#include <sched.h>

#include <chrono>

#include "sim/thread_priority.h"

namespace qv {

namespace {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits until done() holds or the spin time is over; true when done. A
// few hundred pauses first, then the processor is offered to others
// between two looks: on a machine busy with other work a spinning thread
// would otherwise take the core from the very thread it waits for.
template <class Done>
bool SpinFor(Done&& done) {
    for (int i = 0; i < 256; ++i) {
        if (done()) return true;
        CpuRelax();
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(PhasePool::SpinMicroseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        sched_yield();
    }
    return done();
}

}  // namespace

PhasePool::PhasePool(int threads) : threads_(threads < 1 ? 1 : threads) {
    const int nice = ThisThreadNice();
    helpers_.reserve(size_t(threads_ - 1));
    for (int t = 1; t < threads_; ++t) helpers_.emplace_back([this, t, nice] { HelperLoop(t, nice); });
}

PhasePool::~PhasePool() {
    ending_ = true;
    phase_.fetch_add(1);
    if (sleepers_.load() > 0) phase_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

void PhasePool::RunRaw(RawJob job, void* context) {
    job_ = job;
    context_ = context;
    unfinished_.store(threads_ - 1);
    // Seen by a helper either here (the phase moved) or through the
    // sleepers count it raised before sleeping: both are sequentially
    // consistent, so no wake-up is lost.
    phase_.fetch_add(1);
    if (sleepers_.load() > 0) phase_.notify_all();
    job_(context_, 0);
    WaitUntilFinished();
}

void PhasePool::HelperLoop(int thread, int nice) {
    SetThisThreadNice(nice);
    uint32_t seen = 0;
    for (;;) {
        WaitForPhase(seen);
        seen = phase_.load();
        if (ending_) return;
        job_(context_, thread);
        if (unfinished_.fetch_sub(1) == 1) unfinished_.notify_one();
    }
}

void PhasePool::WaitForPhase(uint32_t seen) {
    if (SpinFor([&] { return phase_.load(std::memory_order_acquire) != seen; })) return;
    sleepers_.fetch_add(1);
    while (phase_.load() == seen) phase_.wait(seen);
    sleepers_.fetch_sub(1);
}

void PhasePool::WaitUntilFinished() {
    if (SpinFor([&] { return unfinished_.load(std::memory_order_acquire) == 0; })) return;
    for (int32_t left = unfinished_.load(); left != 0; left = unfinished_.load()) unfinished_.wait(left);
}

}  // namespace qv
