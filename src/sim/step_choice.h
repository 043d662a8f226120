#pragma once
// Which variant of the action step runs. They all give the same results,
// so the choice is only about time: unless QUILVANE_STEP forces one, each
// variant the processor runs is timed on live batches of picks, in turns,
// and the one with the lowest median time per pick is kept, until a
// surface of another size is run, which is timed again: which step is
// fastest depends on whether the arrays fit the caches. (Instruction
// counts are no guide: on this AMD EPYC the AVX2 step executes a fifth
// fewer instructions than the SSE4 one but is the slower on the default
// surface, its gathers being microcoded, and the faster on the largest
// preset, which waits on memory; bench/README.md.)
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
// machine does). Batches differ in what their picks do, so it takes many:
// with 24 turns the SSE4 and AVX2 steps, some 5-10% apart on this
// machine, were told apart wrongly in one process of four; 200 turns of
// three variants are about 600 batches, 150,000 picks, some 30 ms.
class StepTrial {
public:
    static constexpr int WarmUpRounds = 1;
    static constexpr int Rounds = 200;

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
// turn until the trial has chosen; a surface of another size starts a new
// trial. Safe to call from several threads: one of them times its
// batches, the others run the provisional variant.
class StepChooser {
public:
    // Batches smaller than this are run untimed: too short to measure.
    static constexpr uint32_t SmallestTimedBatch = 64;

    StepChooser(std::vector<StepVariant> available, std::optional<StepVariant> forced);
    void MakePicks(World& w, RandomState& rnd, uint32_t count);
    std::optional<StepVariant> Chosen() const;
    StepVariant Current() const;  // the chosen variant, or the provisional one

private:
    void Decide(StepVariant v);
    void TimeBatch(World& w, RandomState& rnd, uint32_t count);

    const std::vector<StepVariant> candidates_;
    const bool forced_;
    StepTrial trial_;            // guarded by trialMutex_
    int64_t timedSlots_ = -1;    // the surface size trial_ times; guarded by trialMutex_
    std::mutex trialMutex_;
    std::atomic<int64_t> chosenForSlots_{-1};  // the surface size chosen_ was chosen on
    std::atomic<int> chosen_{-1};
    std::atomic<int> provisional_;
};

// The process's chooser, made at first use from this processor's variants
// and QUILVANE_STEP (its message, if any, goes to stderr once).
StepChooser& TheStepChooser();

}  // namespace qv
