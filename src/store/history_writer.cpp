// Where a headless run decides between a new history and an appended
// segment, and the keyframes it takes as the run goes.
#include "store/history_writer.h"

#include <sys/stat.h>

#include "sim/arith.h"
#include "store/allocation.h"
#include "store/history_replay.h"
#include "store/surface_file.h"
#include "store/surface_image.h"

namespace qv {

namespace {

// Ties a headless run to its history file. Open either creates the file or, through
// SegmentToFollow, proves that the run goes on from the file's last state; AfterStep then adds
// keyframes and Finish files the end and closes up. Whether two surfaces are the same is decided
// on their saved images, which SavedSurfaceImage brings to a common form before the bytes are
// compared. Open comes first, then AfterStep with the steps counted from the segment's start, and
// Finish last.
std::string StoredPathOf(std::span<const uint8_t> image) {
    SurfaceImage parsed;
    if (ParseSurfaceImage(image, parsed).Failed) return {};
    return DecodeParameterBlock(std::span<const uint8_t, ParameterBlockBytes>(parsed.Block.data(), ParameterBlockBytes),
                                parsed.Version1)
        .LastSurfacePath;
}

// The segment a run of the surface matches takes continues in the
// history at path, or why the file takes no segment.
StoreResult SegmentToFollow(const std::string& path, const SurfaceMatch& matches, RunHistory& history,
                            uint32_t& segment) {
    StoreResult result;
    HistoryScan scan;
    const StoreResult read = ReadHistoryFile(path, scan);
    if (read.Failed)
        return result.Fail("an existing file that is not a history (" + read.MessageWithDetail() + "); give a new file");
    // ScanHistory stops at the first damaged record, so anything appended behind it would never be
    // read back.
    if (!scan.Damage.empty()) return result.Fail("damaged at " + scan.Damage + "; nothing appended");
    if (const StoreResult built = RunHistory::FromScan(scan, history); built.Failed)
        return result.Fail(built.MessageWithDetail() + "; nothing appended");
    const std::vector<Segment> segments = history.Segments();
    if (segments.empty() || segments.back().Keyframes.empty())
        return result.Fail("a history without a state to go on from; give a new file");
    const Segment& last = segments.back();
    RunState state;
    // A run can go on past its last keyframe, so the end state is replayed rather than just
    // unpacked. The id picks the line, as the same clock may also lie on another branch.
    if (const StoreResult restored = RestoreAt(history, last.LastClock(), state, {}, last.Id); restored.Failed)
        return result.Fail(restored.MessageWithDetail() + "; nothing appended");
    if (!matches(*state.W, state.View))
        return result.Fail("its last state (clock " + std::to_string(last.LastClock()) +
                           ") is not the surface being run; give a new file, or the surface it ends with");
    segment = last.Id;
    return result;
}

// lstat does not follow links, so a link to nowhere counts as existing. Any error counts as
// absent, and Create then reports the reason or refuses a file that is there after all.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

StoreResult ReadRunHistory(const std::string& path, RunHistory& history) {
    HistoryScan scan;
    StoreResult read = ReadHistoryFile(path, scan);
    if (read.Failed) return read;
    if (const StoreResult built = RunHistory::FromScan(scan, history); built.Failed) return NamingTheFile(built, path);
    // Damage is a notice here and not a failure, as reading can use the intact records;
    // SegmentToFollow is stricter because it appends.
    if (!scan.Damage.empty())
        read.Notices.push_back("damaged at " + scan.Damage + "; only " +
                               (scan.Records.size() == 1
                                    ? std::string("the record before it is")
                                    : "the " + std::to_string(scan.Records.size()) + " records before it are") +
                               " used");
    return read;
}

// The image as a save would write it, without what may differ between two equal surfaces: the
// maximised flag, the window's data, the stored path (set to the one given) and the pan.
std::vector<uint8_t> SavedSurfaceImage(const World& w, const SurfaceView& v, const std::string& storedPath) {
    SurfaceView view = v;
    view.Settings.WindowMaximised = 0;
    view.Settings.LastSurfacePath = storedPath;
    // A pan by whole widths or heights shows the same surface. With 100 columns, a pan of -200
    // leaves 0 and is simply reset below, while 250 leaves 50 and has to be folded into the cells.
    const bool panned = NonNegativeRemainder(v.PanColumns, w.Columns) != 0 || NonNegativeRemainder(v.PanRows, w.Rows) != 0;
    if (!panned) {
        view.PanColumns = 0;
        view.PanRows = 0;
        return EncodeSurfaceImage(w, view, WindowInfo{});
    }
    // Only a panned surface needs a World of its own to fold the pan into.
    World moved(w);
    CommitPan(moved, view);
    return EncodeSurfaceImage(moved, view, WindowInfo{});
}

// The returned function keeps a view of fileBytes, which must outlive it. The path stored in the
// file is put into the compared image, so a different path alone does not spoil the match.
SurfaceMatch MatchesFile(std::span<const uint8_t> fileBytes) {
    return [fileBytes](const World& last, const SurfaceView& lastView) {
        const std::vector<uint8_t> ends = SavedSurfaceImage(last, lastView, StoredPathOf(fileBytes));
        // With both ends given, images of different length are unequal and nothing is read past
        // the shorter one.
        return std::equal(ends.begin(), ends.end(), fileBytes.begin(), fileBytes.end());
    };
}

// Holds w and v by reference: both must outlive the returned function, which compares them as they
// are when it is called.
SurfaceMatch MatchesWorld(const World& w, const SurfaceView& v) {
    return [&w, &v](const World& last, const SurfaceView& lastView) {
        const std::string& stored = v.Settings.LastSurfacePath;
        const std::vector<uint8_t> running = SavedSurfaceImage(w, v, stored);
        const std::vector<uint8_t> ends = SavedSurfaceImage(last, lastView, stored);
        if (ends == running) return true;
        // A second chance for a surface that went through a save and a load: the last state's
        // image is loaded into a fresh World of the same size and saved again. It matches if that
        // gives the running surface's image; a failed load is no match.
        MadeWorld loaded = MakeWorld(last.Columns, last.Rows, last.BiotSize);
        if (loaded.Result.Failed) return false;
        SurfaceView loadedView;
        ApplyDefaultView(loadedView, loaded.World->P);
        if (LoadSurfaceBytes(*loaded.World, loadedView, ends, 0).Failed) return false;
        return SavedSurfaceImage(*loaded.World, loadedView, stored) == running;
    };
}

HistoryWriter::HistoryWriter() = default;
HistoryWriter::~HistoryWriter() = default;

StoreResult HistoryWriter::Open(const std::string& path, uint64_t every, const SurfaceMatch& matches, const World& w,
                                const SurfaceView& v, const EngineChoice& engine, uint32_t seed) {
    // Zero selects the default spacing, which also keeps the remainder in AfterStep from dividing
    // by zero.
    every_ = every ? every : DefaultKeyframeSpacing;
    uint32_t parent = NoSegment;
    StoreResult opened;
    if (Exists(path)) {
        // Runs before the file is opened for writing, so a history that does not fit is left
        // untouched.
        if (StoreResult follows = SegmentToFollow(path, matches, history_, parent); follows.Failed) return follows;
        opened = file_.Open(path);
    } else {
        opened = file_.Create(path);
    }
    if (opened.Failed) {
        StoreResult refused;
        refused.Fail(opened.Message).CannotOpen = true;  // the file system's reason, not the file's
        return refused;
    }
    recorder_ = std::make_unique<HistoryRecorder>(history_, &file_, WhenBusy::Wait);
    // The cycles start afresh with the segment, in step with CyclesAfter(steps) later on. The seed
    // widens to 64 bits, so none of its values can be taken for -1, which stands for no seed.
    segment_ = recorder_->BeginSegment(w, v, engine, StepCycles{}, parent, seed);
    return opened;
}

void HistoryWriter::AfterStep(const World& w, const SurfaceView& v, uint64_t steps) {
    if (!recorder_ || steps % every_ != 0) return;
    // The result can be ignored: the recorder was made with WhenBusy::Wait, so the capture waits
    // for room and is not skipped.
    recorder_->Capture(segment_, steps, w, v, CyclesAfter(steps));
    lastKeyframe_ = steps;
}

StoreResult HistoryWriter::Finish(const World& w, const SurfaceView& v, uint64_t steps) {
    if (!recorder_) return {};
    // Keeps the end state without filing it twice. With a spacing of 1000, a run of 2500 steps
    // gets a last keyframe at 2500, while one of 2000 already has its own.
    if (steps != lastKeyframe_) recorder_->Capture(segment_, steps, w, v, CyclesAfter(steps));
    recorder_->Reach(segment_, steps);
    // Everything has to be filed before FileResult is asked, or a failure in the last records
    // would be missed.
    recorder_->Flush();
    const StoreResult written = recorder_->FileResult();
    // Ends the recorder's thread before the file it appends to is closed. With recorder_ null,
    // later calls of AfterStep and Finish do nothing.
    recorder_.reset();
    file_.Close();
    if (!written.Failed) return {};
    return StoreResult{}.Fail(written.Message + "; the records before it are kept");
}

}  // namespace qv
