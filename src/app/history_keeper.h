#pragma once
// The desktop program's history of its run: a segment for every start of
// the worker (and for every change made while it runs), a keyframe every
// so many time steps taken at a step's end on the worker's thread, packed
// on the recorder's, within the memory budget the settings give (default
// 256 MB). The session asks it before each start and after each stop; the
// History window reads it and goes back through the session.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "sim/engine_choice.h"
#include "sim/scheduler.h"
#include "sim/world.h"
#include "store/history_recorder.h"
#include "store/run_history.h"
#include "store/surface_view.h"

namespace qv::app {

// Time steps between two keyframes: about a second of the default
// surface's exact run, so that a restore replays at most about a second.
inline constexpr uint64_t KeyframeSpacing = 500;
inline constexpr uint64_t DefaultHistoryBudgetMB = 256;

class HistoryKeeper {
public:
    explicit HistoryKeeper(uint64_t budgetBytes);
    ~HistoryKeeper();

    // While the worker rests, just before a start: a new segment from w,
    // whose worker random state is the one the run starts with.
    void BeginSegment(const World& w, const SurfaceView& v, const EngineChoice& engine);
    // After the worker stopped: how far the segment went.
    void Ended();
    // Something changed the World while the run went on: the segment ends
    // at the last step's end and a new one begins at the next.
    void ChangedWhileRunning() { changed_.store(true); }
    // The next segment leaves segment (a "Go on" from a past point).
    void GoOnFrom(uint32_t segment) { line_.store(segment); }

    // The worker's step hook (slot 2), its context this keeper.
    static void AtStepEnd(World& w, void* self);

    RunHistory& History() { return history_; }
    const RunHistory& History() const { return history_; }
    // The segment the run is on, or last was; NoSegment before any.
    uint32_t Line() const { return line_.load(); }
    // Replaces the history by another (an opened file), nothing running.
    void Replace(RunHistory& other, uint32_t line);
    uint64_t Budget() const { return budget_; }

private:
    void Begin(const World& w, const StepCycles& cycles);

    RunHistory history_;
    std::unique_ptr<HistoryRecorder> recorder_;
    uint64_t budget_;
    // Set while the worker rests; read on its thread while it runs.
    SurfaceView view_;
    EngineChoice engine_;
    StepCycles startCycles_;
    uint32_t segment_ = NoSegment;
    // Also read by the window while a change makes the worker begin a segment.
    std::atomic<uint32_t> line_{NoSegment};
    uint64_t steps_ = 0;  // of the segment, counted on the worker's thread
    std::atomic<bool> changed_{false};
};

// The budget in QSettings ("history/budgetMB"), in bytes.
uint64_t HistoryBudgetSetting();
// Whether the desktop background keeps a history ("history/onTheDesktop",
// off unless set).
bool HistoryOnTheDesktopSetting();

}  // namespace qv::app
