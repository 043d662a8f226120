#pragma once
// Which variant of the action step runs. They all give the same results,
// so the choice is only about time: unless QUILVANE_STEP forces one, each
// variant the processor runs is timed on live batches of picks, in turns,
// and the one with the lowest median time per pick is kept for the rest of
// the process. (Instruction counts are no guide: on AMD's Zen processors
// the AVX2 step executes a quarter fewer instructions than the SSE4 one
// but is slower, its gathers being microcoded; bench/README.md.)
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

// The timing of the candidates: one batch each in turn, Rounds turns
// after one for warming up; the lowest median time per pick wins (the
// median, because a batch now and then is slowed by whatever else the
// machine does).
class StepTrial {
public:
    static constexpr int WarmUpRounds = 1;
    static constexpr int Rounds = 24;

    explicit StepTrial(std::vector<StepVariant> candidates);
    bool Done() const;
    StepVariant Next() const;                  // the variant to time on the next batch
    void Record(double nanosecondsPerPick);    // the time of that batch
    StepVariant Fastest() const;               // the winner (so far)

private:
    std::vector<StepVariant> candidates_;
    std::vector<std::vector<double>> samples_;  // by candidate
    size_t turn_ = 0;                           // batches recorded
};

// Runs batches of picks on the forced variant, or on the candidates in
// turn until the trial has chosen. Safe to call from several threads: one
// of them times its batches, the others run the provisional variant.
class StepChooser {
public:
    // Batches smaller than this are run untimed: too short to measure.
    static constexpr uint32_t SmallestTimedBatch = 64;

    StepChooser(std::vector<StepVariant> available, std::optional<StepVariant> forced);
    void MakePicks(World& w, RandomState& rnd, uint32_t count);
    void MakePicks(World& w, StepStream s, uint32_t count);
    // The tiled scheduler's picks, timed alike: its batches are whole tiles.
    void MakeTilePicks(World& w, StepStream s, const Tile& t, uint32_t count);
    std::optional<StepVariant> Chosen() const;
    StepVariant Current() const;  // the chosen variant, or the provisional one

private:
    void Decide(StepVariant v);
    // Runs run(variant) on count picks, timing it when the trial wants.
    template <class Run>
    void RunBatch(uint32_t count, Run&& run);

    StepTrial trial_;
    std::mutex trialMutex_;
    std::atomic<int> chosen_{-1};
    StepVariant provisional_;
};

// The process's chooser, made at first use from this processor's variants
// and QUILVANE_STEP (its message, if any, goes to stderr once).
StepChooser& TheStepChooser();

}  // namespace qv
