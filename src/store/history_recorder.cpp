// The recorder's queue: captures copied on the caller's thread, packed
// and filed on the recorder's.
#include "store/history_recorder.h"

namespace qv {

// Passes work from the calling thread to one worker thread through jobs_, in order. BeginSegment
// and Capture encode the state before queueing it; Work takes each job out and File packs it, adds
// it to the history and appends it to the file. mutex_ guards the queue, its counters, the budget
// and fileResult_, and the single condition changed_ announces new jobs, freed room, idleness and
// the end.
HistoryRecorder::HistoryRecorder(RunHistory& history, HistoryAppender* file, WhenBusy busy)
    : history_(history), file_(file), busy_(busy) {
    thread_ = std::thread([this] { Work(); });
}

HistoryRecorder::~HistoryRecorder() {
    {
        const std::lock_guard lock(mutex_);
        // Work leaves its loop once the queue is empty, so jobs still waiting are filed before
        // join returns. The lock is released before the join because Work needs it to finish.
        ending_ = true;
        changed_.notify_all();
    }
    thread_.join();
}

uint32_t HistoryRecorder::BeginSegment(const World& w, const SurfaceView& v, const EngineChoice& engine,
                                       const StepCycles& cycles, uint32_t parent, int64_t seedNumber) {
    // The history gets the segment first, because File looks it up by id to build the record. The
    // segment's record is then queued ahead of its keyframe.
    const uint32_t id = history_.BeginSegment(engine, w.WorkerRandom, seedNumber, w.Clock, parent);
    Queue({RecordKind::Segment, id, 0, w.Clock, {}}, true);
    Queue({RecordKind::Keyframe, id, 0, w.Clock, EncodeRunState(w, v, cycles)}, true);
    return id;
}

bool HistoryRecorder::Capture(uint32_t segment, uint64_t steps, const World& w, const SurfaceView& v,
                              const StepCycles& cycles) {
    {
        // A skipped capture costs no copy.
        const std::lock_guard lock(mutex_);
        if (busy_ == WhenBusy::Skip && keyframesQueued_ >= MostKeyframesQueued) return false;
    }
    // Encoding happens outside the lock so the worker is not held up; Queue therefore checks for
    // room again.
    return Queue({RecordKind::Keyframe, segment, steps, w.Clock, EncodeRunState(w, v, cycles)}, busy_ == WhenBusy::Wait);
}

void HistoryRecorder::Reach(uint32_t segment, uint64_t steps) {
    history_.Reach(segment, steps);
    Queue({RecordKind::Reach, segment, steps, 0, {}}, true);
}

void HistoryRecorder::SetBudget(uint64_t bytes, uint32_t keep) {
    const std::lock_guard lock(mutex_);
    budget_ = bytes;
    keep_ = keep;
}

bool HistoryRecorder::Queue(Job job, bool mayWait) {
    std::unique_lock lock(mutex_);
    const bool keyframe = job.Kind == RecordKind::Keyframe;
    if (keyframe) {
        if (!mayWait && keyframesQueued_ >= MostKeyframesQueued) return false;
        // When waiting is not allowed, the check above has already found room, so this passes at
        // once. With three keyframes counted, a fourth waits here until one is filed.
        changed_.wait(lock, [this] { return keyframesQueued_ < MostKeyframesQueued; });
        ++keyframesQueued_;
    }
    jobs_.push_back(std::move(job));
    changed_.notify_all();
    return true;
}

void HistoryRecorder::Flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last job is taken out before it is filed.
    changed_.wait(lock, [this] { return jobs_.empty() && !working_; });
}

StoreResult HistoryRecorder::FileResult() const {
    const std::lock_guard lock(mutex_);
    return fileResult_;
}

void HistoryRecorder::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // ending, with everything filed
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        working_ = true;
        // File takes mutex_ itself to note a failure, so holding it here would deadlock.
        lock.unlock();
        File(job);
        lock.lock();
        working_ = false;
        // Counted down after filing, so the limit includes the keyframe being packed.
        if (job.Kind == RecordKind::Keyframe) --keyframesQueued_;
        if (budget_ > 0) history_.FitBudget(budget_, keep_);
        changed_.notify_all();
    }
}

// Runs on the recorder's thread, without the lock.
void HistoryRecorder::File(Job& job) {
    std::vector<uint8_t> payload;
    if (job.Kind == RecordKind::Segment) {
        if (const std::optional<Segment> s = history_.Find(job.Segment)) payload = RunHistory::SegmentPayload(*s);
    } else if (job.Kind == RecordKind::Reach) {
        payload = RunHistory::ReachPayload(job.Segment, job.Steps);
    } else {
        Keyframe k;
        k.Steps = job.Steps;
        k.Clock = job.Clock;
        k.RawBytes = job.Raw.size();
        k.Packed = std::make_shared<const std::vector<uint8_t>>(PackBytes(job.Raw, KeyframeLevel));
        // Swapping with an empty vector gives the memory back at once, where clear would keep the
        // capacity. RawBytes has been noted by then.
        std::vector<uint8_t>().swap(job.Raw);
        if (file_) payload = RunHistory::KeyframePayload(job.Segment, k);
        history_.AddKeyframe(job.Segment, std::move(k));
    }
    if (!file_ || payload.empty()) return;
    const StoreResult written = file_->Append(job.Kind, payload);
    const std::lock_guard lock(mutex_);
    if (written.Failed && !fileResult_.Failed) fileResult_ = written;
}

}  // namespace qv
