// Unpacking a keyframe and replaying its segment up to the clock asked for.
#include "store/history_replay.h"

#include "sim/engine.h"
#include "sim/world.h"
#include "store/messages.h"

namespace qv {

namespace {

// Brings back a past state in three stages: RestoreAt finds the keyframe to start from,
// UnpackKeyframe decodes and checks it, and ReplaySteps runs the engine forward from there. The
// engine calls AfterReplayedStep with this watch as its context, which counts steps, reports
// progress and can stop the run through the shared RunControl. RestoreAt works on a state of its
// own and hands it over at the end, whereas the other two change the caller's state directly.
struct ReplayWatch {
    const ReplayProgress* Progress;
    RunControl* Control;
    uint64_t Done = 0;
    uint64_t Total = 0;
    bool Cancelled = false;
};

void AfterReplayedStep(World&, void* context) {
    auto* watch = static_cast<ReplayWatch*>(context);
    ++watch->Done;
    // An empty progress function is skipped, and the replay then runs to its end.
    if (*watch->Progress && !(*watch->Progress)(watch->Done, watch->Total)) {
        // Kept apart from Running so that ReplaySteps can tell a cancelled replay from one that
        // stopped at its step limit.
        watch->Cancelled = true;
        watch->Control->Running.store(false);
    }
}

}  // namespace

StoreResult UnpackKeyframe(const Keyframe& k, RunState& state) {
    std::vector<uint8_t> raw;
    if (!k.Packed) return StoreResult{}.Fail(MsgInvalidHistory, "a keyframe without its bytes");
    if (StoreResult unpacked = UnpackBytes(*k.Packed, k.RawBytes, raw); unpacked.Failed) return unpacked;
    StoreResult decoded = DecodeRunState(raw, state);
    // The clock is held both in the keyframe and in the packed state. A keyframe filed under 500
    // that decodes to 480 is refused, since the step count from it would lead to the wrong clock.
    if (!decoded.Failed && state.W->Clock != k.Clock)
        decoded.Fail(MsgInvalidHistory, "a keyframe at clock " + std::to_string(state.W->Clock) + " filed under clock " +
                                            std::to_string(k.Clock));
    return decoded;
}

StoreResult ReplaySteps(RunState& state, const EngineChoice& engine, uint64_t steps, const ReplayProgress& progress) {
    StoreResult result;
    if (steps == 0) return result;  // RunLimits takes 0 as no limit
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    limits.MaxSteps = steps;
    limits.Cycles = state.Cycles;
    ReplayWatch watch{&progress, &control, 0, steps};
    const RunResult run = RunEngine(*state.W, control, engine, limits, AfterReplayedStep, &watch);
    // Uses the steps really made, so the cycles fit the World even after a cancelled replay.
    state.Cycles = CyclesAfter(run.Steps, state.Cycles);
    if (watch.Cancelled) return result.Fail("Going back cancelled");
    return result;
}

StoreResult RestoreAt(const RunHistory& history, int64_t clock, RunState& state, const ReplayProgress& progress,
                      uint32_t line, int tiledThreads) {
    StoreResult result;
    const std::optional<HistoryPlace> place = history.Locate(clock, line);
    if (!place && history.Empty())
        return result.Fail("Clock not in the history",
                           "clock " + std::to_string(clock) + ": the history holds no whole keyframe");
    if (!place)
        return result.Fail("Clock not in the history", "clock " + std::to_string(clock) + " is outside " +
                                                           history.RangeText());
    RunState restored;
    if (StoreResult unpacked = UnpackKeyframe(place->From, restored); unpacked.Failed) return unpacked;
    EngineChoice engine = place->Of.Engine;
    // Nothing else runs while the past is restored: a tiled replay takes
    // every processor the process may use (its result is the same on any).
    engine.Threads = tiledThreads > 0 ? tiledThreads : UsableProcessors();
    // When the clock asked for is the keyframe's own, StepsToGo is 0 and ReplaySteps returns at
    // once.
    if (StoreResult replayed = ReplaySteps(restored, engine, place->StepsToGo, progress); replayed.Failed)
        return replayed;
    // Reached only when everything succeeded; on a failure or a cancel the caller's state is as it
    // was.
    state = std::move(restored);
    return result;
}

}  // namespace qv
