#pragma once
// run --history H.qvh [--keyframe-every K]: the run's history, written as
// the run goes (store/history_writer.h), its refusals and failures told
// as the options' own.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/engine_choice.h"
#include "sim/world.h"
#include "store/history_writer.h"
#include "store/surface_view.h"

namespace qv::cli {

class HistoryOutput {
public:
    // Before the run, with the surface as loaded from fileBytes and the
    // worker seeded: a new history at path, or a new segment at its end
    // (HistoryWriter::Open). A refused file throws Failure, naming it and why.
    HistoryOutput(const std::string& path, uint64_t every, const std::vector<uint8_t>& fileBytes, const World& w,
                  const SurfaceView& v, const EngineChoice& engine, uint32_t seed);

    // At the end of each time step of the run.
    void AfterStep(const World& w, const SurfaceView& v, uint64_t steps) { writer_.AfterStep(w, v, steps); }
    // After the run: the last state as a keyframe, and how far the run
    // went. Empty, or the line to report when a record could not be written.
    std::string Finish(const World& w, const SurfaceView& v, uint64_t steps);

private:
    std::string path_;
    HistoryWriter writer_;
};

}  // namespace qv::cli
