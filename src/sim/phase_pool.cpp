#include "sim/phase_pool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>

#include "sim/load_gauge.h"
#include "sim/spin_wait.h"
#include "sim/thread_priority.h"

namespace qv {

PhasePool::PhasePool(int threads, bool followLoad)
    : threads_(std::clamp(threads, 1, MaxThreads)),
      gauge_(followLoad && threads_ > 1 ? std::make_unique<LoadGauge>() : nullptr),
      inUse_(threads_) {
    const int nice = ThisThreadNice();
    helpers_.reserve(size_t(threads_ - 1));
    for (int t = 1; t < threads_; ++t) helpers_.emplace_back([this, t, nice] { HelperLoop(t, nice); });
}

PhasePool::~PhasePool() {
    ending_.store(true);
    phase_.fetch_add(PhaseStep);
    if (sleepers_.load() > 0) phase_.notify_all();
    parked_.fetch_add(1);
    parked_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

void PhasePool::RunRaw(RawJob job, void* context) {
    job_ = job;
    context_ = context;
    const int before = inUse_;
    if (forced_ > 0)
        inUse_ = std::min(forced_, threads_);
    else if (gauge_)
        inUse_ = gauge_->FreeThreads(threads_);
    else
        inUse_ = threads_;
    mayYield_.store(inUse_ == threads_, std::memory_order_relaxed);
    unfinished_.store(inUse_ - 1);
    // Seen by a helper either here (the phase moved) or through the
    // sleepers count it raised before sleeping: both are sequentially
    // consistent, so no wake-up is lost. A parked helper now wanted is
    // woken after the phase moved, so it finds the phase when it looks.
    const uint32_t word = phase_.load(std::memory_order_relaxed);
    phase_.store(((word & ~ThreadsMask) + PhaseStep) | uint32_t(inUse_));
    if (sleepers_.load() > 0) phase_.notify_all();
    if (inUse_ > before) {
        parked_.fetch_add(1);
        parked_.notify_all();
    }
    job_(context_, 0);
    WaitUntilFinished();
}

void PhasePool::HelperLoop(int thread, int nice) {
    SetThisThreadNice(nice);
    uint32_t seen = 0;  // the word before the first phase
    for (;;) {
        WaitForPhase(seen);
        seen = phase_.load();
        if (ending_.load()) return;
        if (uint32_t(thread) < (seen & ThreadsMask)) {
            job_(context_, thread);
            if (unfinished_.fetch_sub(1) == 1) unfinished_.notify_one();
            continue;
        }
        // Not wanted in this phase: parked until more threads are (or the
        // pool ends), so that the phases do not wake it one by one.
        for (uint32_t generation = parked_.load(); phase_.load() == seen && !ending_.load();
             generation = parked_.load())
            parked_.wait(generation);
    }
}

void PhasePool::WaitForPhase(uint32_t seen) {
    const bool mayYield = mayYield_.load(std::memory_order_relaxed);
    if (SpinFor([&] { return phase_.load(std::memory_order_acquire) != seen; }, mayYield)) return;
    sleepers_.fetch_add(1);
    while (phase_.load() == seen) phase_.wait(seen);
    sleepers_.fetch_sub(1);
}

void PhasePool::WaitUntilFinished() {
    const bool mayYield = mayYield_.load(std::memory_order_relaxed);
    if (SpinFor([&] { return unfinished_.load(std::memory_order_acquire) == 0; }, mayYield)) return;
    for (int32_t left = unfinished_.load(); left != 0; left = unfinished_.load()) unfinished_.wait(left);
}

}  // namespace qv
