// The worker thread: waits while paused or stopped, reseeds when asked,
// and runs the scheduler. The user interface reads the surface only while
// the worker rests between two action steps.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

#include "sim/engine.h"
#include "sim/random.h"
#include "sim/scheduler.h"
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

TEThread::TEThread(World& w) : w_(w) {
    Attention.store(true);  // created paused
    thread_ = std::thread([this] { Execute(); });
}

TEThread::~TEThread() { Terminate(); }

void TEThread::Execute() {
    LowerThreadPriority();
    for (;;) {
        EngineChoice engine;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            resting_ = true;
            rested_.notify_all();
            wake_.wait(lock, [this] { return terminate_ || (!pauseRequested_ && Running.load()); });
            if (terminate_) return;
            resting_ = false;
            engine = engine_;
        }
        if (ReseedRequest.load()) {
            const uint32_t seed = ReseedFromTime.load() ? uint32_t(std::time(nullptr)) : FixedWorkerSeed;
            Seed(w_.WorkerRandom, seed);
            ReseedRequest.store(false);
        }
        RunEngine(w_, *this, engine);
    }
}

void TEThread::RestWhilePaused() {
    std::unique_lock<std::mutex> lock(mutex_);
    resting_ = true;
    rested_.notify_all();
    // A Stop while paused is seen after Resume, when the loop tests Running.
    wake_.wait(lock, [this] { return terminate_ || !pauseRequested_; });
    if (terminate_) Running.store(false);
    resting_ = false;
}

void TEThread::Pause() {
    std::unique_lock<std::mutex> lock(mutex_);
    pauseRequested_ = true;
    Attention.store(true);
    rested_.wait(lock, [this] { return resting_ || terminate_; });
}

void TEThread::Resume() {
    std::lock_guard<std::mutex> lock(mutex_);
    pauseRequested_ = false;
    Attention.store(false);
    wake_.notify_all();
}

void TEThread::SetEngine(Engine kind, int threads) {
    std::lock_guard<std::mutex> lock(mutex_);
    engine_ = {kind, threads};
}

bool TEThread::IsResting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resting_;
}

void TEThread::Terminate() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (terminate_ && !thread_.joinable()) return;
        terminate_ = true;
        Running.store(false);
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

}  // namespace qv
