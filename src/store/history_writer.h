#pragma once
// A headless run's history written as the run goes, one flushed record at
// a time: quilvane-cli run --history and the Python module's
// run(history=...) both write it so. Before the run it decides between a
// new history and a new segment at the end of an existing one.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sim/engine_choice.h"
#include "sim/world.h"
#include "store/history_file.h"
#include "store/history_recorder.h"
#include "store/run_history.h"
#include "store/store_result.h"
#include "store/surface_view.h"

namespace qv {

// Keyframes a run writes unless told otherwise: one every so many time
// steps (about a second of the default surface's exact run).
inline constexpr uint64_t DefaultKeyframeSpacing = 500;

// The history at path, as far as it is intact. A file that cannot be
// opened fails as ReadHistoryFile does (CannotOpen, the reason in the
// detail); one that is no history fails with "Invalid History File"
// naming it. A damaged or cut history succeeds with one notice naming its
// first damaged record ("damaged at record 4 at byte 123: ...; only the 3
// records before it are used").
StoreResult ReadRunHistory(const std::string& path, RunHistory& history);

// The surface file a save of w and v would write now, pan committed and
// no window, under storedPath as the stored path of the last surface.
std::vector<uint8_t> SavedSurfaceImage(const World& w, const SurfaceView& v, const std::string& storedPath);

// Whether the surface being run is the one a history's last state ends
// with, the state's World and view given.
using SurfaceMatch = std::function<bool(const World& last, const SurfaceView& lastView)>;

// The surface file a run was loaded from: its bytes are what a save of
// the last state writes, under the file's stored path of the last surface.
SurfaceMatch MatchesFile(std::span<const uint8_t> fileBytes);
// A surface in memory: the last state itself, or the surface a load of
// its save gives (a load regulates the Fight Limit again), compared as
// saves of both under w's stored path of the last surface.
SurfaceMatch MatchesWorld(const World& w, const SurfaceView& v);

class HistoryWriter {
public:
    HistoryWriter();
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    // Before the run, the worker seeded: a new history at path, or a new
    // segment at the end of the history there when its last state is the
    // surface being run (matches says which it is).
    // Any other existing file is refused untouched: fails with why as the
    // message ("an existing file that is not a history (...); give a new
    // file"); a file that cannot be made or opened fails with CannotOpen
    // set and the system's reason. every 0 means DefaultKeyframeSpacing.
    StoreResult Open(const std::string& path, uint64_t every, const SurfaceMatch& matches, const World& w,
                     const SurfaceView& v, const EngineChoice& engine, uint32_t seed);

    // At the end of each time step of the run.
    void AfterStep(const World& w, const SurfaceView& v, uint64_t steps);
    // After the run: the last state as a keyframe, and how far the run
    // went. Fails with the reason when a record could not be written (the
    // records before it are kept).
    StoreResult Finish(const World& w, const SurfaceView& v, uint64_t steps);

private:
    uint64_t every_ = DefaultKeyframeSpacing;
    RunHistory history_;
    HistoryAppender file_;
    std::unique_ptr<HistoryRecorder> recorder_;
    uint32_t segment_ = 0;
    uint64_t lastKeyframe_ = 0;
};

}  // namespace qv
