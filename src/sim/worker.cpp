// The worker thread: waits while stopped or paused, reseeds when a start
// asks for it, and runs the scheduler. The user interface reads the
// surface only while the worker rests between two action steps.
//
// Every flag the worker waits on changes under mutex_; Running and
// Attention are atomics as well because the scheduler's hot loop reads
// them without the lock, once per batch of picks.
#include "sim/worker.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "sim/engine.h"
#include "sim/random.h"
#include "sim/thread_priority.h"
#include "sim/world.h"

namespace qv {

namespace {

// A raised nice value keeps the desktop and the window responsive; the
// worker still gets the processor whenever nothing else wants it.
void LowerThreadPriority() { SetThisThreadNice(10); }

constexpr uint32_t FixedWorkerSeed = 5761;

}  // namespace

Worker::Worker(World& w) : w_(w) { thread_ = std::thread([this] { Execute(); }); }

Worker::~Worker() { Terminate(); }

void Worker::Execute() {
    LowerThreadPriority();
    for (;;) {
        Reseed reseed;
        EngineChoice engine;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            resting_ = idle_ = true;
            rested_.notify_all();
            wake_.wait(lock, [this] { return terminate_ || MayRun(); });
            if (terminate_) return;
            resting_ = idle_ = false;
            reseed = std::exchange(pendingReseed_, Reseed::KeepSeed);
            engine = engine_;
        }
        ApplyReseed(w_, reseed);
        if (engine.Kind == Engine::Tiled) engine.Threads = ThreadsForBudget(engine.Threads, budget_.load());
        pacer_.SetBudget(budget_.load());
        // Through the trampoline, so a hook set while the run rests takes
        // effect at the next step rather than the next run.
        RunEngine(w_, *this, engine, {}, &Worker::AtStepEnd, this);
    }
}

void ApplyReseed(World& w, Reseed reseed) {
    if (reseed == Reseed::FromTime) Seed(w.WorkerRandom, uint32_t(std::time(nullptr)));
    if (reseed == Reseed::FixedSeed) Seed(w.WorkerRandom, FixedWorkerSeed);
}

void Worker::RestWhilePaused() {
    std::unique_lock<std::mutex> lock(mutex_);
    resting_ = true;
    rested_.notify_all();
    // A stop ends the rest too: the scheduler then sees Running cleared
    // and leaves the run without another pick.
    wake_.wait(lock, [this] { return terminate_ || pauses_ == 0 || !Running.load(); });
    resting_ = false;
    // The pacer goes on counting: what the holder did meanwhile (a
    // redraw, on the process's time) is paid for, and a long rest gives
    // no more credit than the pacer keeps.
}

bool Worker::Pace() {
    const int budget = budget_.load(std::memory_order_relaxed);
    if (budget != pacer_.Budget()) pacer_.SetBudget(budget);
    if (budget == UnlimitedBudget) return false;
    const int64_t sleep = pacer_.SleepFor(MonotonicNs(), ProcessCpuNs());
    if (sleep == 0) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    // Woken early by a pause, a stop, the end or a new budget: each of
    // them is looked at by the scheduler or by the next Pace.
    const bool early = wake_.wait_for(lock, std::chrono::nanoseconds(sleep), [this, budget] {
        return terminate_ || pauses_ > 0 || !Running.load() || budget_.load() != budget;
    });
    return early && pauses_ > 0 && !terminate_;
}

void Worker::SetBudget(int percent) {
    std::lock_guard<std::mutex> lock(mutex_);
    budget_.store(ClampBudget(percent));
    wake_.notify_all();
}

int Worker::Budget() const { return budget_.load(); }

void Worker::Start(Reseed reseed) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Running.load() || terminate_) return;
    if (reseed != Reseed::KeepSeed) pendingReseed_ = reseed;
    Running.store(true);
    wake_.notify_all();
}

void Worker::Stop() {
    std::unique_lock<std::mutex> lock(mutex_);
    Running.store(false);
    wake_.notify_all();
    rested_.wait(lock, [this] { return idle_ || terminate_; });
}

bool Worker::IsRunning() const { return Running.load(); }

void Worker::Pause() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++pauses_;
    Attention.store(true);
    wake_.notify_all();  // a budget's sleep ends at once
    rested_.wait(lock, [this] { return resting_ || terminate_; });
}

void Worker::Resume() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pauses_ == 0 || --pauses_ > 0) return;
    Attention.store(false);
    wake_.notify_all();
}

void Worker::SetRest(bool on) {
    if (on == std::exchange(rest_, on)) return;
    if (on)
        Pause();
    else
        Resume();
}

void Worker::SetEngine(Engine kind, int threads) {
    std::lock_guard<std::mutex> lock(mutex_);
    engine_ = {kind, threads};
}

EngineChoice Worker::EngineForNextRun() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return engine_;
}

bool Worker::IsResting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resting_;
}

void Worker::Terminate() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        terminate_ = true;
        Running.store(false);
        Attention.store(true);
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

WorkerHold::WorkerHold(Worker* worker) : worker_(worker) {
    if (worker_) worker_->Pause();
}

WorkerHold::~WorkerHold() {
    if (worker_) worker_->Resume();
}

void Worker::AtStepEnd(World& w, void* self) {
    // No lock: the hooks change only while the worker rests.
    const auto* t = static_cast<const Worker*>(self);
    for (const HookSlot& slot : t->stepHooks_)
        if (slot.Hook) slot.Hook(w, slot.Context);
}

void Worker::SetStepHook(StepHook hook, void* context, int slot) {
    std::lock_guard lock(mutex_);
    stepHooks_[slot] = {hook, context};
}

}  // namespace qv
