// Restoring a clock of a history: the state replayed from a keyframe is
// the one the run itself reached there, and a tiled segment replays to
// the same bytes on any number of threads.
#include <gtest/gtest.h>

#include "sim/engine.h"
#include "sim/initialise.h"
#include "sim/random.h"
#include "store/allocation.h"
#include "store/history_recorder.h"
#include "store/history_replay.h"

namespace qv {
namespace {

// A run of a tileable surface on the tiled engine, its history begun at
// its start, and its state at clock Clock as the run reached it.
struct TiledRun {
    static constexpr uint64_t Clock = 25;
    RunHistory History;
    std::vector<uint8_t> Reached;

    TiledRun() {
        MadeWorld made = MakeWorld(256, 128, 4);
        EXPECT_FALSE(made.Result.Failed);
        World& w = *made.World;
        Seed(w.MainRandom, 5);
        InitialiseSurface(w, 0);
        Seed(w.WorkerRandom, 7);
        const SurfaceView v;
        const EngineChoice engine{Engine::Tiled, 3};
        EXPECT_TRUE(TilingFor(engine, w.Columns, w.Rows)) << "the surface must really tile";
        HistoryRecorder recorder(History);
        const uint32_t segment = recorder.BeginSegment(w, v, engine, StepCycles{}, NoSegment, 7);
        RunControl control;
        control.Running.store(true);
        RunLimits limits;
        limits.MaxSteps = Clock;
        RunEngine(w, control, engine, limits);
        Reached = EncodeRunState(w, v, CyclesAfter(Clock));
        recorder.Reach(segment, Clock + 10);
        recorder.Flush();
    }
};

TEST(HistoryReplay, ATiledSegmentRestoresTheRunsBytesOnAnyThreadCount) {
    const TiledRun run;
    // 0: the processors this process may use, the default.
    for (int threads : {1, 2, 3, 5, 0}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        RunState state;
        const StoreResult r = RestoreAt(run.History, int64_t(TiledRun::Clock), state, {}, NoSegment, threads);
        ASSERT_FALSE(r.Failed) << r.MessageWithDetail();
        EXPECT_TRUE(EncodeRunState(*state.W, state.View, state.Cycles) == run.Reached);
    }
}

}  // namespace
}  // namespace qv
