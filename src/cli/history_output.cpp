// run --history: the history writer's refusals and failures as the
// option's own.
#include "cli/history_output.h"

#include "cli/cli_common.h"

namespace qv::cli {

// A refusal leaves by the throw, so a HistoryOutput that exists has an opened writer, and the
// later calls need no check for it.
HistoryOutput::HistoryOutput(const std::string& path, uint64_t every, const std::vector<uint8_t>& fileBytes,
                             const World& w, const SurfaceView& v, const EngineChoice& engine, uint32_t seed)
    : path_(path) {
    const StoreResult opened = writer_.Open(path, every, MatchesFile(fileBytes), w, v, engine, seed);
    if (opened.Failed) throw Failure("--history " + path + ": " + opened.Message);
}

std::string HistoryOutput::Finish(const World& w, const SurfaceView& v, uint64_t steps) {
    // The failure is returned instead of thrown, so the caller can finish its own work before
    // reporting it.
    const StoreResult written = writer_.Finish(w, v, steps);
    return written.Failed ? "--history " + path_ + ": " + written.Message : std::string();
}

}  // namespace qv::cli
