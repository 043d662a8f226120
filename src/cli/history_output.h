#pragma once
// run --history H.qvh [--keyframe-every K]: the run's history, written as
// the run goes, one flushed record at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/engine_choice.h"
#include "sim/world.h"
#include "store/history_file.h"
#include "store/history_recorder.h"
#include "store/run_history.h"
#include "store/surface_view.h"

namespace qv::cli {

// Keyframes a run writes without --keyframe-every: one every so many
// time steps (about a second of the default surface's exact run).
inline constexpr uint64_t DefaultKeyframeSpacing = 500;

class HistoryOutput {
public:
    // Before the run, with the surface as loaded from fileBytes and the
    // worker seeded: a new history at path, or a new segment at the end of
    // the history there when its last state is the surface fileBytes hold
    // (the stored path of the last surface aside). Any other existing file
    // is refused untouched: throws Failure, naming it and why.
    HistoryOutput(const std::string& path, uint64_t every, const std::vector<uint8_t>& fileBytes, const World& w,
                  const SurfaceView& v, const EngineChoice& engine, uint32_t seed);
    ~HistoryOutput();

    // At the end of each time step of the run.
    void AfterStep(const World& w, const SurfaceView& v, uint64_t steps);
    // After the run: the last state as a keyframe, and how far the run
    // went. Empty, or the line to report when a record could not be written.
    std::string Finish(const World& w, const SurfaceView& v, uint64_t steps);

private:
    std::string path_;
    uint64_t every_;
    RunHistory history_;
    HistoryAppender file_;
    std::unique_ptr<HistoryRecorder> recorder_;
    uint32_t segment_ = 0;
    uint64_t lastKeyframe_ = 0;
};

}  // namespace qv::cli
