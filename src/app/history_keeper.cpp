// The program's run history: segments begun at starts, keyframes taken at
// step ends on the worker's thread.
#include "app/history_keeper.h"

#include <QSettings>

namespace qv::app {

uint64_t HistoryBudgetSetting() {
    const QSettings settings;
    const qlonglong mb = settings.value("history/budgetMB", qlonglong(DefaultHistoryBudgetMB)).toLongLong();
    // At least 16 MB, also for a setting that is no number; the shift makes bytes of it, 16 << 20
    // = 16777216.
    return uint64_t(std::max<qlonglong>(mb, 16)) << 20;
}

bool HistoryOnTheDesktopSetting() { return QSettings().value("history/onTheDesktop", false).toBool(); }

HistoryKeeper::HistoryKeeper(uint64_t budgetBytes)
    : recorder_(std::make_unique<HistoryRecorder>(history_, nullptr, WhenBusy::Skip)), budget_(budgetBytes) {}

// The recorder works on history_, so it goes first, whatever the order of the members.
HistoryKeeper::~HistoryKeeper() { recorder_.reset(); }

void HistoryKeeper::BeginSegment(const World& w, const SurfaceView& v, const EngineChoice& engine) {
    view_ = v;
    engine_ = engine;
    changed_.store(false);
    Begin(w, StepCycles{});
}

void HistoryKeeper::Begin(const World& w, const StepCycles& cycles) {
    startCycles_ = cycles;
    steps_ = 0;
    // line_ still names the segment before, or the one given to Replace; it must be read before
    // the new segment overwrites it.
    segment_ = recorder_->BeginSegment(w, view_, engine_, cycles, line_.load());
    line_.store(segment_);
    recorder_->SetBudget(budget_, segment_);
}

void HistoryKeeper::Ended() {
    if (segment_ != NoSegment) recorder_->Reach(segment_, steps_);
}

void HistoryKeeper::AtStepEnd(World& w, void* self) {
    auto* k = static_cast<HistoryKeeper*>(self);
    if (k->segment_ == NoSegment) return;
    const StepCycles cycles = CyclesAfter(++k->steps_, k->startCycles_);
    // Read and cleared in one step, so a change flagged just afterwards is kept for the next step
    // end.
    if (k->changed_.exchange(false)) {
        // The step just ended includes the change: the segment is known up
        // to the step before, and a new one begins here.
        k->recorder_->Reach(k->segment_, k->steps_ - 1);
        k->Begin(w, cycles);
        return;
    }
    if (k->steps_ % KeyframeSpacing == 0) {
        k->recorder_->Capture(k->segment_, k->steps_, w, k->view_, cycles);
    } else if (k->steps_ % 50 == 0) {
        // A run stopped at step 120 was last reported at 100; Ended adds the rest.
        k->recorder_->Reach(k->segment_, k->steps_);
    }
}

// Copies other by way of its file bytes. With NoSegment set, step ends record nothing until
// BeginSegment, which then continues from line.
void HistoryKeeper::Replace(RunHistory& other, uint32_t line) {
    recorder_->Flush();
    const std::vector<uint8_t> bytes = other.FileBytes();
    HistoryScan scan;
    ScanHistory(bytes, scan);
    RunHistory::FromScan(scan, history_);
    segment_ = NoSegment;
    line_.store(line);
}

}  // namespace qv::app
