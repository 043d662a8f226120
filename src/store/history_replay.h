#pragma once
// Restoring any clock a history holds: the keyframe at or before it is
// unpacked and the segment's run is replayed from there with the
// segment's engine. The replay is exact: a segment is a pure function of
// its first keyframe, its seed and its engine, and the tiled engine's
// result does not depend on the number of threads.
#include <cstdint>
#include <functional>

#include "store/run_history.h"
#include "store/run_state.h"
#include "store/store_result.h"

namespace qv {

// Told the steps done and the steps to go; false ends the replay, which
// then fails with "Going back cancelled".
using ReplayProgress = std::function<bool(uint64_t done, uint64_t total)>;

// The state of one keyframe.
StoreResult UnpackKeyframe(const Keyframe& k, RunState& state);

// The state as it stood when the clock first read clock (on the line that
// ends in segment line, when one is given). Fails naming what the history
// holds when it does not hold clock; tiledThreads <= 0 replays a tiled
// segment on all of UsableProcessors().
StoreResult RestoreAt(const RunHistory& history, int64_t clock, RunState& state, const ReplayProgress& progress = {},
                      uint32_t line = NoSegment, int tiledThreads = 0);

// Runs state's World on for steps time steps of the given engine, its
// cycles carried along, as the run that made it went on.
StoreResult ReplaySteps(RunState& state, const EngineChoice& engine, uint64_t steps,
                        const ReplayProgress& progress = {});

}  // namespace qv
