#pragma once
// Which variant of the action step runs. They all give the same results,
// so the choice is only about time: unless QUILVANE_STEP forces one, the
// vector variants the processor runs are timed on live batches of picks,
// in turns, and the one with the lowest median time per pick runs. The
// timing goes on, one round every BatchesBetweenRounds batches, over a
// window of the latest rounds, since a freshly seeded surface and one in
// its steady state need not favour the same step; a surface of another
// size starts again (the fastest step depends on whether the arrays fit
// the caches). The scalar step is timed only where no vector step runs:
// built without POPCNT it is much the slowest. Instruction counts are no
// guide to the fastest (bench/NOTES.md).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/action_step.h"

namespace qv {

// QUILVANE_STEP=scalar|sse4|avx2, read against the variants available.
// An unknown name or a variant the processor lacks forces nothing and says
// so in Message (empty when there is nothing to say).
struct StepOverride {
    std::optional<StepVariant> Forced;
    std::string Message;
};
StepOverride ReadStepOverride(const char* value, std::span<const StepVariant> available);

// The timing of the candidates: one batch each in turn, WarmUpRounds
// turns first that are not kept, then Rounds turns before the first
// choice; later turns replace the oldest. The lowest median time per pick
// wins (the median, because a batch now and then is slowed by whatever
// else the machine does). Batches differ in what their picks do, so it
// takes many: 200 turns of two variants are 400 batches, about 100,000
// picks.
class StepTrial {
public:
    static constexpr int WarmUpRounds = 1;
    static constexpr int Rounds = 200;

    explicit StepTrial(std::vector<StepVariant> candidates);
    bool Done() const;                         // the first choice can be made
    bool AtRoundStart() const;                 // every candidate has had as many turns
    StepVariant Next() const;                  // the variant to time on the next batch
    void Record(double nanosecondsPerPick);    // the time of that batch
    StepVariant Fastest() const;               // the winner over the kept turns

private:
    std::vector<StepVariant> candidates_;
    std::vector<std::vector<double>> samples_;  // by candidate, at most Rounds each
    size_t turn_ = 0;                           // batches recorded
};

// Runs batches of picks on the forced variant, or on the one timed
// fastest, timing the candidates on some of them. Safe to call from
// several threads: one of them times its batches, the others run the
// current variant meanwhile.
class StepChooser {
public:
    // Batches smaller than this are run untimed: too short to measure. The
    // tiled engine's batches on the default surface's 8 x 8 tiles are 32
    // picks (a tile's share of one of its 2 rounds), on smaller tiles in
    // more rounds fewer: they must be timed, or a run of the tiled engine
    // alone would never choose.
    static constexpr uint32_t SmallestTimedBatch = 16;
    // After the first choice, one timed round every so many batches: on
    // the default surface (79 batches a time step) about one a time step,
    // the window of 200 rounds covering the last 170 steps or so. A round
    // then comes every 65 batches with two candidates: not a multiple of
    // the 16 batches between the scheduler's offers of the processor, so
    // the slower batch after an offer falls on each candidate alike.
    static constexpr int BatchesBetweenRounds = 63;
    // The tiled scheduler's tiles count as batches one in so many
    // (MakeTilePicks): on the default surface's 308 tiles a step, one timed
    // round every step and a half.
    static constexpr uint32_t TilesPerCountedBatch = 8;

    // The candidates: the vector variants among available, or the scalar
    // one when there is none.
    static std::vector<StepVariant> TimedAmong(const std::vector<StepVariant>& available);

    StepChooser(const std::vector<StepVariant>& available, std::optional<StepVariant> forced);
    void MakePicks(World& w, RandomState& rnd, uint32_t count);
    void MakePicks(World& w, StepStream s, uint32_t count);
    // The tiled scheduler's picks, timed alike: its batches are whole tiles.
    void MakeTilePicks(World& w, StepStream s, const Tile& t, uint32_t count);
    std::optional<StepVariant> Chosen() const;  // nothing before the first choice on this surface
    StepVariant Current() const;                // the chosen variant, or the provisional one

private:
    void Decide(StepVariant v);
    // Runs run(variant) on count picks of w, timing it when the trial wants.
    template <class Run>
    void RunBatch(const World& w, uint32_t count, Run&& run);

    const std::vector<StepVariant> candidates_;
    const bool forced_;
    StepTrial trial_;            // guarded by trialMutex_
    int64_t timedSlots_ = -1;    // the surface size trial_ times; guarded by trialMutex_
    std::mutex trialMutex_;
    std::atomic<int64_t> chosenForSlots_{-1};  // the surface size chosen_ was chosen on
    std::atomic<int> untilRound_{BatchesBetweenRounds};
    std::atomic<int> chosen_{-1};
    std::atomic<int> provisional_;
};

// The process's chooser, made at first use from this processor's variants
// and QUILVANE_STEP (its message, if any, goes to stderr once).
StepChooser& TheStepChooser();

}  // namespace qv
