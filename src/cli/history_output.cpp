// Where run --history decides between a new history and an appended
// segment, and the keyframes it takes as the run goes.
#include "cli/history_output.h"

#include <sys/stat.h>

#include "cli/cli_common.h"
#include "store/history_replay.h"
#include "store/surface_file.h"
#include "store/surface_image.h"

namespace qv::cli {

namespace {

// The surface file a save of state would write, under the stored path of
// the file it is compared with.
std::vector<uint8_t> SavedImage(RunState& state, const std::string& storedPath) {
    CommitPan(*state.W, state.View);
    state.View.Settings.WindowMaximised = 0;
    state.View.Settings.LastSurfacePath = storedPath;
    return EncodeSurfaceImage(*state.W, state.View, WindowInfo{});
}

std::string StoredPathOf(const std::vector<uint8_t>& fileBytes) {
    SurfaceImage image;
    if (ParseSurfaceImage(fileBytes, image).Failed) return {};
    return DecodeParameterBlock(std::span<const uint8_t, ParameterBlockBytes>(image.Block.data(), ParameterBlockBytes),
                                image.Version1)
        .LastSurfacePath;
}

// The segment a run appends to the history at path continues, or throws
// why the file takes no segment.
uint32_t SegmentToFollow(const std::string& path, const std::vector<uint8_t>& fileBytes, RunHistory& history) {
    HistoryScan scan;
    const StoreResult read = ReadHistoryFile(path, scan);
    const std::string refused = "--history " + path + ": ";
    if (read.Failed) throw Failure(refused + "an existing file that is not a history (" + read.MessageWithDetail() + "); give a new file");
    if (!scan.Damage.empty()) throw Failure(refused + "damaged at " + scan.Damage + "; nothing appended");
    if (const StoreResult built = RunHistory::FromScan(scan, history); built.Failed)
        throw Failure(refused + built.MessageWithDetail() + "; nothing appended");
    const std::vector<Segment> segments = history.Segments();
    if (segments.empty() || segments.back().Keyframes.empty())
        throw Failure(refused + "a history without a state to go on from; give a new file");
    const Segment& last = segments.back();
    RunState state;
    if (const StoreResult restored = RestoreAt(history, last.LastClock(), state, {}, last.Id); restored.Failed)
        throw Failure(refused + restored.MessageWithDetail() + "; nothing appended");
    if (SavedImage(state, StoredPathOf(fileBytes)) != fileBytes)
        throw Failure(refused + "its last state (clock " + std::to_string(last.LastClock()) +
                      ") is not the surface being run; give a new file, or the surface it ends with");
    return last.Id;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

HistoryOutput::HistoryOutput(const std::string& path, uint64_t every, const std::vector<uint8_t>& fileBytes,
                             const World& w, const SurfaceView& v, const EngineChoice& engine, uint32_t seed)
    : path_(path), every_(every ? every : DefaultKeyframeSpacing) {
    uint32_t parent = NoSegment;
    StoreResult opened;
    if (Exists(path)) {
        parent = SegmentToFollow(path, fileBytes, history_);
        opened = file_.Open(path);
    } else {
        opened = file_.Create(path);
    }
    if (opened.Failed) throw Failure("--history " + path + ": " + opened.Message);
    recorder_ = std::make_unique<HistoryRecorder>(history_, &file_, WhenBusy::Wait);
    segment_ = recorder_->BeginSegment(w, v, engine, StepCycles{}, parent, seed);
}

HistoryOutput::~HistoryOutput() = default;

void HistoryOutput::AfterStep(const World& w, const SurfaceView& v, uint64_t steps) {
    if (steps % every_ != 0) return;
    recorder_->Capture(segment_, steps, w, v, CyclesAfter(steps));
    lastKeyframe_ = steps;
}

std::string HistoryOutput::Finish(const World& w, const SurfaceView& v, uint64_t steps) {
    if (steps != lastKeyframe_) recorder_->Capture(segment_, steps, w, v, CyclesAfter(steps));
    recorder_->Reach(segment_, steps);
    recorder_->Flush();
    const StoreResult written = recorder_->FileResult();
    recorder_.reset();
    file_.Close();
    if (!written.Failed) return {};
    return "--history " + path_ + ": " + written.Message + "; the records before it are kept";
}

}  // namespace qv::cli
