#pragma once
// Takes a run's keyframes as it goes: a capture copies the run state at
// once (the caller holds the World still, at a time step's end, for that
// copy alone) and the recorder's own thread packs it with zstd and files
// it in the history, and in the history file when there is one. The
// records reach the file in the order they were asked for.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/engine_choice.h"
#include "sim/random.h"
#include "sim/scheduler.h"
#include "sim/world.h"
#include "store/history_file.h"
#include "store/run_history.h"
#include "store/run_state.h"
#include "store/surface_view.h"

namespace qv {

// What a capture does when the packing has not caught up.
enum class WhenBusy {
    Wait,  // the caller waits: every keyframe asked for is kept (headless runs)
    Skip,  // the capture is left out: the run never waits (the window's worker)
};

class HistoryRecorder {
public:
    // file, when given, is open for appending; it must outlive the recorder.
    HistoryRecorder(RunHistory& history, HistoryAppender* file = nullptr, WhenBusy busy = WhenBusy::Wait);
    ~HistoryRecorder();
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    // A new segment, which begins at w's clock with a keyframe of w (never
    // skipped). parent: the segment it follows or branches off;
    // seedNumber: the seed the worker was seeded with, or -1.
    uint32_t BeginSegment(const World& w, const SurfaceView& v, const EngineChoice& engine, const StepCycles& cycles,
                          uint32_t parent, int64_t seedNumber = -1);
    // A keyframe steps time steps into segment; false when it was skipped.
    bool Capture(uint32_t segment, uint64_t steps, const World& w, const SurfaceView& v, const StepCycles& cycles);
    // The run of segment has made steps time steps.
    void Reach(uint32_t segment, uint64_t steps);
    // Keeps the history within budget bytes, the line ending in keep whole.
    void SetBudget(uint64_t bytes, uint32_t keep);

    // Returns once every capture asked for is filed.
    void Flush();
    // The first failure of a write to the file; no failure while there is none.
    StoreResult FileResult() const;

private:
    struct Job {
        RecordKind Kind = RecordKind::Keyframe;
        uint32_t Segment = 0;
        uint64_t Steps = 0;
        int32_t Clock = 0;
        std::vector<uint8_t> Raw;  // a keyframe's state, unpacked
    };
    bool Queue(Job job, bool mayWait);
    void Work();
    void File(Job& job);

    RunHistory& history_;
    HistoryAppender* file_;
    WhenBusy busy_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    int keyframesQueued_ = 0;
    bool working_ = false;
    bool ending_ = false;
    uint64_t budget_ = 0;  // 0: no budget
    uint32_t keep_ = NoSegment;
    StoreResult fileResult_;
    std::thread thread_;
};

// Keyframes at most this many unpacked states behind: each holds the
// whole state, so a slow disk cannot take the memory.
inline constexpr int MostKeyframesQueued = 3;

}  // namespace qv
