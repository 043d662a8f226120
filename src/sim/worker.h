#pragma once
// The worker thread that runs the scheduler for the window, and the scoped
// hold that keeps it at rest while the window reads or changes the surface.
//
// The worker owns the surface while it runs. Whoever controls it (one
// thread, the window's) touches the surface only while the worker rests:
// inside a WorkerHold, after Pause and before the matching Resume, or after
// Stop.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "sim/cpu_budget.h"
#include "sim/engine_choice.h"
#include "sim/scheduler.h"

namespace qv {

struct World;

// What a start does to the worker's random source before the first pick.
enum class Reseed {
    KeepSeed,   // go on from the generator's state (a loaded or stopped run)
    FromTime,   // seed from the clock: a new run each time
    FixedSeed,  // the same fixed seed on every start: repeatable runs
};

// Does to w's worker random source what a start with reseed does before
// its first pick. Whoever must know the state a run starts from (the run's
// history) reseeds with this while the worker rests and starts it with
// KeepSeed.
void ApplyReseed(World& w, Reseed reseed);

// The worker: created stopped, at a lowered priority.
class Worker : private RunControl {
public:
    explicit Worker(World& w);
    ~Worker() override;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Sets the run going; it runs once no pause holds it. Starting a
    // running worker changes nothing.
    void Start(Reseed reseed);
    // Ends the run; returns once the worker has left it and rests. The
    // next Start begins a fresh run of the scheduler (its cycle counters
    // start afresh, as they do for a surface just loaded).
    void Stop();
    bool IsRunning() const;

    // Returns only once the worker rests between two action steps; it then
    // performs no step and no periodic task until every Pause has had its
    // Resume. Pauses nest.
    void Pause();
    void Resume();
    bool IsResting() const;
    // A rest until lifted (a hidden background): one pause of its own,
    // taken or given back when the state changes. On the controlling
    // thread, as Pause and Resume are.
    void SetRest(bool on);

    // Ends the thread for good; the worker never touches the world afterwards.
    void Terminate();

    // The scheduler the next start of a run uses: the exact one until set.
    // The tiled one honours Pause and Stop between two phases (engine.h).
    void SetEngine(Engine kind, int threads);
    EngineChoice EngineForNextRun() const;

    // The processor budget in percent of one core (cpu_budget.h), for the
    // whole process: the worker sleeps between batches of picks (between
    // phases, for the tiled engine) so that the process uses no more. It
    // takes effect at once; a tiled run takes the threads it needs
    // (ThreadsForBudget) at its next start. A sleep ends at once on a
    // pause, a stop or the end of the thread. Unlimited until set.
    void SetBudget(int percent);
    int Budget() const;

    // Called on the worker's thread at the end of every time step, with
    // the world it owns then. Set only while the worker rests. Each slot
    // holds one hook (the statistics in 0, the recording in 1, the run's
    // history in 2); a step calls every hook that is set, in slot order.
    static constexpr int StepHookSlots = 3;
    void SetStepHook(StepHook hook, void* context, int slot = 0);

private:
    void Execute();
    static void AtStepEnd(World& w, void* self);
    void RestWhilePaused() override;
    bool Pace() override;
    bool MayRun() const { return pauses_ == 0 && Running.load(); }

    World& w_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable rested_;
    int pauses_ = 0;
    bool resting_ = false;  // between two action steps, or out of any run
    bool idle_ = false;     // out of any run, waiting for a start
    bool terminate_ = false;
    bool rest_ = false;  // SetRest's pause is held; the controlling thread's alone
    Reseed pendingReseed_ = Reseed::KeepSeed;
    EngineChoice engine_;
    // The pacer is the worker thread's; only its budget is set from
    // outside, through budget_, which the thread takes at its next look.
    CpuPacer pacer_;
    std::atomic<int> budget_{UnlimitedBudget};
    struct HookSlot {
        StepHook Hook = nullptr;
        void* Context = nullptr;
    };
    HookSlot stepHooks_[StepHookSlots];
    std::thread thread_;
};

// Pauses the worker for as long as it lives; on leaving its scope, however
// that happens, a worker that was running goes on, and a stopped one stays
// stopped. Holds nest: the worker goes on when the outermost one ends. A
// null worker makes the hold do nothing.
class WorkerHold {
public:
    explicit WorkerHold(Worker* worker);
    ~WorkerHold();
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;

private:
    Worker* worker_;
};

}  // namespace qv
