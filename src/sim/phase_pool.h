#pragma once
// The threads of the tiled scheduler: the calling thread and up to
// Threads - 1 helpers run one job together, one phase at a time; Run
// returns once all of them have finished it, which is the barrier between
// two phases.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace qv {

class LoadGauge;

// A thread waiting for the next phase, or for the others to finish one,
// spins briefly, then yields for a while (spin_wait.h), then sleeps on an
// atomic: a phase of the default surface lasts about 0.16 ms, not much more
// than a sleep and a wake-up take, while a paused run must not keep cores
// busy. While other work takes processors, nothing yields: a yielding
// thread hands its core to that work for a whole time slice, and the
// threads waiting for it at the barrier lose that slice too.
class PhasePool {
public:
    static constexpr int MaxThreads = 1024;  // as many as --threads takes

    // threads is clamped to 1 to MaxThreads. The helpers run at the priority of
    // the thread that makes the pool (the worker's lowered one). With
    // followLoad, each phase runs on only as many of them as the
    // processors other work leaves free (LoadGauge, looked at every 0.2 s),
    // at least the calling thread; the others sleep. The result of a job
    // whose threads share its work through a counter, as the tiled
    // scheduler's do, does not depend on how many run it.
    explicit PhasePool(int threads, bool followLoad = false);
    ~PhasePool();
    PhasePool(const PhasePool&) = delete;
    PhasePool& operator=(const PhasePool&) = delete;

    int Threads() const { return threads_; }
    // The threads the last phase ran on (Threads() without followLoad).
    int ThreadsInUse() const { return inUse_; }

    // Test seam: the following phases run on n threads (1 to Threads()),
    // as if the load left that many free; 0 gives the choice back.
    void testOnly_UseThreads(int n) { forced_ = n; }

    // Runs job(thread) on every thread in use, the caller's as thread 0,
    // and returns when every one has returned. Only one thread calls Run.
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
    std::unique_ptr<LoadGauge> gauge_;  // with followLoad
    int inUse_;
    int forced_ = 0;
    RawJob job_ = nullptr;
    void* context_ = nullptr;
    std::atomic<bool> ending_{false};
    // The phase word the helpers wait to change: the phase's number above
    // ThreadsMask, the threads in use for it below (helpers numbered from
    // there on sit it out, parked). The helpers still running the phase;
    // those sleeping on the phase word; the count that wakes parked
    // helpers; whether waiting threads may yield.
    static constexpr uint32_t ThreadsMask = 2047, PhaseStep = ThreadsMask + 1;
    alignas(64) std::atomic<uint32_t> phase_{0};
    alignas(64) std::atomic<int32_t> unfinished_{0};
    std::atomic<int32_t> sleepers_{0};
    std::atomic<uint32_t> parked_{0};
    std::atomic<bool> mayYield_{true};
    std::vector<std::thread> helpers_;
};

}  // namespace qv
