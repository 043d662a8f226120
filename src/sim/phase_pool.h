#pragma once
// The threads of the tiled scheduler: the calling thread and Threads - 1
// helpers run one job together, one phase at a time; Run returns once all
// of them have finished it, which is the barrier between two phases.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace qv {

// A thread waiting for the next phase, or for the others to finish one,
// spins briefly, then yields for up to SpinMicroseconds, then sleeps on an
// atomic: a phase of the default surface lasts about 0.16 ms, not much more
// than a sleep and a wake-up take, while a paused run must not keep cores
// busy.
class PhasePool {
public:
    static constexpr int64_t SpinMicroseconds = 100;

    // threads is clamped to at least 1. The helpers run at the priority of
    // the thread that makes the pool (the worker's lowered one).
    explicit PhasePool(int threads);
    ~PhasePool();
    PhasePool(const PhasePool&) = delete;
    PhasePool& operator=(const PhasePool&) = delete;

    int Threads() const { return threads_; }

    // Runs job(thread) on every thread of the pool, the caller's as thread
    // 0, and returns when every one has returned. Only one thread calls Run.
    template <class Job>
    void Run(Job& job) {
        RunRaw([](void* j, int thread) { (*static_cast<Job*>(j))(thread); }, &job);
    }

private:
    using RawJob = void (*)(void*, int);
    void RunRaw(RawJob job, void* context);
    void HelperLoop(int thread, int nice);
    void WaitForPhase(uint32_t seen);
    void WaitUntilFinished();

    const int threads_;
    RawJob job_ = nullptr;
    void* context_ = nullptr;
    bool ending_ = false;
    // The phase number the helpers wait to change, and the helpers still
    // running the phase.
    alignas(64) std::atomic<uint32_t> phase_{0};
    alignas(64) std::atomic<int32_t> unfinished_{0};
    std::atomic<int32_t> sleepers_{0};
    std::vector<std::thread> helpers_;
};

}  // namespace qv
