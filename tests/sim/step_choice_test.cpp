// The choice of the action step's variant: QUILVANE_STEP read against what
// the processor runs, the timing that keeps the fastest, and the chooser
// that runs batches while it times them, which must never change a result.
#include <gtest/gtest.h>

#include <vector>

#include "sim/initialise.h"
#include "sim/step_choice.h"
#include "sim/tiling.h"
#include "world_fixture.h"

namespace qv {

namespace {

const std::vector<StepVariant> Every = {StepVariant::Scalar, StepVariant::Sse4, StepVariant::Avx2};
const std::vector<StepVariant> NoAvx2 = {StepVariant::Scalar, StepVariant::Sse4};

std::vector<StepVariant> AvailableHere() {
    std::vector<StepVariant> v;
    for (StepVariant s : AllStepVariants)
        if (StepVariantAvailable(s)) v.push_back(s);
    return v;
}

// Feeds the trial one time per batch, by variant, until it is done.
template <class TimeOf>
StepVariant RunTrial(StepTrial& trial, TimeOf timeOf) {
    for (int batch = 0; !trial.Done(); ++batch) trial.Record(timeOf(trial.Next(), batch));
    return trial.Fastest();
}

std::unique_ptr<World> Seeded(int32_t columns = 40, int32_t rows = 30) {
    auto w = test::MakeWorld(columns, rows);
    Seed(w->MainRandom, 17);
    InitialiseSurface(*w, InitRandom50);
    Seed(w->WorkerRandom, 23);
    return w;
}

}  // namespace

TEST(StepChoice, TheEnvironmentForcesOnlyAVariantTheProcessorRuns) {
    struct Case {
        const char* value;
        std::vector<StepVariant> available;
        std::optional<StepVariant> forced;
        const char* message;  // a part of it; "" for none
    };
    const Case cases[] = {
        {nullptr, Every, std::nullopt, ""},
        {"", Every, std::nullopt, ""},
        {"scalar", Every, StepVariant::Scalar, ""},
        {"sse4", Every, StepVariant::Sse4, ""},
        {"avx2", Every, StepVariant::Avx2, ""},
        {"avx2", NoAvx2, std::nullopt, "QUILVANE_STEP=avx2: this processor cannot run that step"},
        {"sse4", {StepVariant::Scalar}, std::nullopt, "cannot run"},
        {"AVX2", Every, std::nullopt, "QUILVANE_STEP=AVX2: unknown step"},
        {"1", Every, std::nullopt, "unknown step (scalar, sse4 or avx2)"},
    };
    for (const Case& c : cases) {
        const StepOverride o = ReadStepOverride(c.value, c.available);
        const std::string label = c.value ? c.value : "(unset)";
        EXPECT_EQ(o.Forced, c.forced) << label;
        if (*c.message)
            EXPECT_NE(o.Message.find(c.message), std::string::npos) << label << ": " << o.Message;
        else
            EXPECT_EQ(o.Message, "") << label;
    }
}

TEST(StepChoice, TheTrialTimesEachCandidateInTurnAndKeepsTheLowestMedian) {
    StepTrial trial(NoAvx2);
    std::vector<StepVariant> offered;
    // scalar 20 ns a pick; SSE4 10 ns but every fourth of its batches
    // disturbed (80 ns), and its warm-up batch very slow
    const StepVariant fastest = RunTrial(trial, [&](StepVariant v, int batch) {
        offered.push_back(v);
        if (v == StepVariant::Scalar) return 20.0;
        if (batch < 2) return 5000.0;
        return batch % 8 == 1 ? 80.0 : 10.0;
    });
    EXPECT_EQ(fastest, StepVariant::Sse4);
    ASSERT_EQ(offered.size(), 2u * (StepTrial::WarmUpRounds + StepTrial::Rounds));
    for (size_t i = 0; i < offered.size(); ++i) EXPECT_EQ(offered[i], NoAvx2[i % 2]) << "batch " << i;
}

TEST(StepChoice, TheFastestWinsWhicheverItIs) {
    // no variant is preferred: the times alone decide
    for (StepVariant winner : Every) {
        StepTrial trial(Every);
        const StepVariant fastest =
            RunTrial(trial, [&](StepVariant v, int) { return v == winner ? 100.0 : 115.0; });
        EXPECT_EQ(fastest, winner) << StepVariantName(winner);
    }
}

TEST(StepChoice, TheKeptTurnsFollowTheSurface) {
    // after the first choice, later turns replace the oldest: a step that
    // becomes the faster one is chosen once it is so over most of the window
    StepTrial trial(NoAvx2);
    RunTrial(trial, [](StepVariant v, int) { return v == StepVariant::Scalar ? 10.0 : 12.0; });
    ASSERT_EQ(trial.Fastest(), StepVariant::Scalar);
    const auto slowerScalar = [&](int rounds) {
        for (int i = 0; i < 2 * rounds; ++i) trial.Record(trial.Next() == StepVariant::Scalar ? 14.0 : 12.0);
    };
    slowerScalar(StepTrial::Rounds / 2 - 1);
    EXPECT_EQ(trial.Fastest(), StepVariant::Scalar) << "still faster in most of the window";
    slowerScalar(2);
    EXPECT_EQ(trial.Fastest(), StepVariant::Sse4);
}

TEST(StepChoice, TheScalarStepIsTimedOnlyWhereNoVectorStepRuns) {
    EXPECT_EQ(StepChooser::TimedAmong(Every), (std::vector<StepVariant>{StepVariant::Sse4, StepVariant::Avx2}));
    EXPECT_EQ(StepChooser::TimedAmong({StepVariant::Scalar}), std::vector<StepVariant>{StepVariant::Scalar});
    // one candidate: chosen without timing
    EXPECT_EQ(StepChooser(NoAvx2, std::nullopt).Chosen(), StepVariant::Sse4);
    EXPECT_EQ(StepChooser({StepVariant::Scalar}, std::nullopt).Chosen(), StepVariant::Scalar);
}

TEST(StepChoice, AForcedVariantIsChosenAtOnce) {
    for (StepVariant v : AvailableHere()) {
        StepChooser chooser(AvailableHere(), v);
        EXPECT_EQ(chooser.Chosen(), v);
        EXPECT_EQ(chooser.Current(), v);
    }
}

TEST(StepChoice, TimingOnLiveBatchesLeavesTheSurfaceTheScalarStepLeaves) {
    const std::vector<StepVariant> available = AvailableHere();
    if (available.size() < 2) GTEST_SKIP() << "this machine runs the scalar step only";
    auto reference = Seeded();
    auto w = Seeded();
    StepChooser chooser(available, std::nullopt);
    const size_t trialBatches = available.size() * (StepTrial::WarmUpRounds + StepTrial::Rounds);
    // small batches are not timed: the trial is no further after them
    for (int i = 0; i < 50; ++i) {
        MakePicksWith(StepVariant::Scalar, *reference, StepChooser::SmallestTimedBatch - 1);
        chooser.MakePicks(*w, w->WorkerRandom, StepChooser::SmallestTimedBatch - 1);
    }
    EXPECT_EQ(chooser.Chosen(), std::nullopt);
    // through the trial and well past it
    for (size_t i = 0; i < trialBatches + 20; ++i) {
        MakePicksWith(StepVariant::Scalar, *reference, 256);
        chooser.MakePicks(*w, w->WorkerRandom, 256);
    }
    ASSERT_TRUE(chooser.Chosen().has_value());
    EXPECT_NE(std::find(available.begin(), available.end(), *chooser.Chosen()), available.end());
    EXPECT_EQ(FirstDifferentCellArray(*w, *reference), nullptr);
    EXPECT_EQ(w->WorkerRandom.Low, reference->WorkerRandom.Low);
    EXPECT_EQ(w->WorkerRandom.High, reference->WorkerRandom.High);
}

// The tiled engine's batches are a tile's share of one round: 32 picks on
// the default surface's 8 x 8 tiles in their 2 rounds. They are timed, so
// a run of the tiled engine alone comes to a choice.
TEST(StepChoice, TheRoundsOfSmallTilesAreTimed) {
    const std::vector<StepVariant> available = AvailableHere();
    if (available.size() < 2) GTEST_SKIP() << "this machine runs the scalar step only";
    const uint32_t picks = 8 * 8 / uint32_t(TimeStepRounds(8));
    ASSERT_EQ(picks, 32u);
    EXPECT_GE(picks, StepChooser::SmallestTimedBatch);
    auto w = Seeded();
    StepChooser chooser(available, std::nullopt);
    const Tile tile{8, 8, 8, 8};
    const size_t trialBatches = available.size() * (StepTrial::WarmUpRounds + StepTrial::Rounds);
    for (size_t i = 0; i < trialBatches + 20; ++i) chooser.MakeTilePicks(*w, WorkerStream(*w), tile, picks);
    EXPECT_TRUE(chooser.Chosen().has_value());
}

TEST(StepChoice, ASurfaceOfAnotherSizeIsTimedAgain) {
    const std::vector<StepVariant> available = AvailableHere();
    if (available.size() < 2) GTEST_SKIP() << "this machine runs the scalar step only";
    const size_t trialBatches = available.size() * (StepTrial::WarmUpRounds + StepTrial::Rounds);
    StepChooser chooser(available, std::nullopt);
    auto small = Seeded(12, 10), large = Seeded(40, 30);
    for (size_t i = 0; i < trialBatches; ++i) chooser.MakePicks(*small, small->WorkerRandom, 256);
    ASSERT_TRUE(chooser.Chosen().has_value());
    const StepVariant first = *chooser.Chosen();
    chooser.MakePicks(*large, large->WorkerRandom, 256);
    EXPECT_EQ(chooser.Chosen(), std::nullopt) << "timing the larger surface";
    EXPECT_EQ(chooser.Current(), first) << "the last choice runs meanwhile";
    for (size_t i = 1; i < trialBatches; ++i) chooser.MakePicks(*large, large->WorkerRandom, 256);
    EXPECT_TRUE(chooser.Chosen().has_value());
    // a forced variant is never timed
    StepChooser forced(available, StepVariant::Scalar);
    forced.MakePicks(*small, small->WorkerRandom, 256);
    forced.MakePicks(*large, large->WorkerRandom, 256);
    EXPECT_EQ(forced.Chosen(), StepVariant::Scalar);
}

TEST(StepChoice, TheStepDrawsFromTheRandomSourceItIsGiven) {
    // another scheduler may give each of its threads a source of its own
    auto viaWorker = Seeded();
    auto viaOwn = Seeded();
    RandomState own = viaOwn->WorkerRandom;
    Seed(viaOwn->WorkerRandom, 99);  // must stay untouched
    const RandomState untouched = viaOwn->WorkerRandom;
    for (StepVariant v : AvailableHere()) {
        MakePicksWith(v, *viaWorker, 3000);
        MakePicksWith(v, *viaOwn, own, 3000);
    }
    EXPECT_EQ(FirstDifferentCellArray(*viaOwn, *viaWorker), nullptr);
    EXPECT_EQ(own.Low, viaWorker->WorkerRandom.Low);
    EXPECT_EQ(own.High, viaWorker->WorkerRandom.High);
    EXPECT_EQ(viaOwn->WorkerRandom.Low, untouched.Low);
    EXPECT_EQ(viaOwn->WorkerRandom.High, untouched.High);
}

}  // namespace qv
