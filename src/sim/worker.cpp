// The worker thread: waits while stopped or paused, reseeds when a start
// asks for it, and runs the scheduler. The user interface reads the
// surface only while the worker rests between two action steps.
//
// Every flag the worker waits on changes under mutex_; Running and
// Attention are atomics as well because the scheduler's hot loop reads
// them without the lock, once per batch of picks.
#include "sim/worker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <utility>

#include "sim/engine.h"
#include "sim/random.h"
#include "sim/world.h"

namespace qv {

namespace {

// A raised nice value keeps the desktop and the window responsive; the
// worker still gets the processor whenever nothing else wants it.
void LowerThreadPriority() {
    const pid_t tid = pid_t(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, id_t(tid), 10);
}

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
}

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
    rested_.wait(lock, [this] { return resting_ || terminate_; });
}

void Worker::Resume() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pauses_ == 0 || --pauses_ > 0) return;
    Attention.store(false);
    wake_.notify_all();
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
