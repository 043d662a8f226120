/*
 * Decides which step variant runs each batch of picks, by timing real batches while the simulation
 * goes on. The pick methods wrap a batch in a callable that takes a variant and pass it to
 * RunBatch, which either runs it on the current variant or times it under trialMutex_. A timed
 * batch goes through Next, the run and Record in that order, and at the end of a round Fastest
 * feeds Decide. Threads read the choice through atomics, while the trial itself is touched only
 * under the mutex.
 */
#include "sim/step_choice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/world.h"

namespace qv {

namespace {

// Takes a copy because nth_element reorders it, while Record relies on the positions in the
// original. An even count gives the upper middle value: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    const size_t half = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(half), v.end());
    return v[half];
}

bool Contains(std::span<const StepVariant> list, StepVariant v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Keeps the order of AllStepVariants, which decides the candidate that runs before the first
// choice.
std::vector<StepVariant> AvailableVariants() {
    std::vector<StepVariant> available;
    for (StepVariant v : AllStepVariants)
        if (StepVariantAvailable(v)) available.push_back(v);
    return available;
}

}  // namespace

StepOverride ReadStepOverride(const char* value, std::span<const StepVariant> available) {
    StepOverride o;
    if (value == nullptr || *value == '\0') return o;
    for (StepVariant v : AllStepVariants) {
        // The match is exact, case included: AVX2 in capitals is an unknown step.
        if (std::strcmp(value, StepVariantName(v)) != 0) continue;
        if (Contains(available, v))
            o.Forced = v;
        else
            o.Message = std::string("QUILVANE_STEP=") + value +
                        ": this processor cannot run that step; the fastest available is used";
        return o;
    }
    o.Message = std::string("QUILVANE_STEP=") + value +
                ": unknown step (scalar, sse4 or avx2); the fastest available is used";
    return o;
}

StepTrial::StepTrial(std::vector<StepVariant> candidates)
    : candidates_(std::move(candidates)), samples_(candidates_.size()) {}

// Two candidates need 2 * (1 + 200) = 402 recorded batches; a single one has no rival and is done
// at once.
bool StepTrial::Done() const {
    return candidates_.size() <= 1 || turn_ >= candidates_.size() * size_t(WarmUpRounds + Rounds);
}

bool StepTrial::AtRoundStart() const { return candidates_.empty() || turn_ % candidates_.size() == 0; }

StepVariant StepTrial::Next() const {
    return candidates_.empty() ? StepVariant::Scalar : candidates_[turn_ % candidates_.size()];
}

// Credits the time to the variant Next just named, since both use turn_ % n; each Next therefore
// needs its own Record before the following one. With two candidates, turns 0 and 1 are dropped,
// turn 2 is round 0 of candidate 0, and turn 402 is round 200, which overwrites entry 0.
void StepTrial::Record(double nanosecondsPerPick) {
    if (candidates_.size() <= 1) return;
    const size_t n = candidates_.size();
    if (turn_ >= n * size_t(WarmUpRounds)) {
        std::vector<double>& kept = samples_[turn_ % n];
        const size_t round = turn_ / n - size_t(WarmUpRounds);
        if (kept.size() < size_t(Rounds))
            kept.push_back(nanosecondsPerPick);
        else
            kept[round % size_t(Rounds)] = nanosecondsPerPick;  // the oldest
    }
    ++turn_;
}

StepVariant StepTrial::Fastest() const {
    if (candidates_.empty()) return StepVariant::Scalar;
    size_t best = 0;
    double bestTime = 0.0;
    for (size_t i = 0; i < candidates_.size(); ++i) {
        const double t = Median(samples_[i]);
        // A tie keeps the earlier candidate.
        if (i == 0 || t < bestTime) {
            best = i;
            bestTime = t;
        }
    }
    return candidates_[best];
}

std::vector<StepVariant> StepChooser::TimedAmong(const std::vector<StepVariant>& available) {
    std::vector<StepVariant> vector;
    for (StepVariant v : available)
        if (v != StepVariant::Scalar) vector.push_back(v);
    // Never returns an empty list, so the constructor can read candidates_[0].
    if (vector.empty()) vector.push_back(StepVariant::Scalar);
    return vector;
}

StepChooser::StepChooser(const std::vector<StepVariant>& available, std::optional<StepVariant> forced)
    : candidates_(TimedAmong(available)),
      forced_(forced.has_value()),
      trial_(candidates_),
      // until the first choice, the narrowest candidate runs
      provisional_(int(candidates_[0])) {
    // A forced variant need not be a candidate: scalar can be forced where vector variants exist.
    if (forced) Decide(*forced);
    else if (trial_.Done()) Decide(trial_.Fastest());
}

// provisional_ keeps the last choice after RunBatch resets chosen_ to -1, so Current still has a
// variant to return.
void StepChooser::Decide(StepVariant v) {
    provisional_.store(int(v), std::memory_order_relaxed);
    chosen_.store(int(v), std::memory_order_release);
}

std::optional<StepVariant> StepChooser::Chosen() const {
    const int v = chosen_.load(std::memory_order_acquire);
    if (v < 0) return std::nullopt;
    return StepVariant(v);
}

StepVariant StepChooser::Current() const {
    return Chosen().value_or(StepVariant(provisional_.load(std::memory_order_relaxed)));
}

// Each path calls run exactly once, so the picks are made once whether timed or not.
template <class Run>
void StepChooser::RunBatch(const World& w, uint32_t count, Run&& run) {
    const std::optional<StepVariant> chosen = Chosen();
    if (chosen && (forced_ || candidates_.size() <= 1)) return run(*chosen);
    const bool sameSurface = chosenForSlots_.load(std::memory_order_relaxed) == w.SlotCount;
    // fetch_sub returns the old value: from 63, the next 63 batches run untimed and the 64th sees
    // 0 and goes on to be timed. The counter stays at or below zero until the round ends, so the
    // other candidates get their turns too.
    if (chosen && sameSurface && untilRound_.fetch_sub(1, std::memory_order_relaxed) > 0) return run(*chosen);
    // Held while the batch runs, so no other thread can come between Next and Record; a thread
    // that fails to get it does not wait.
    std::unique_lock<std::mutex> lock(trialMutex_, std::try_to_lock);
    if (!lock.owns_lock()) return run(Current());
    if (timedSlots_ != w.SlotCount) {
        // a surface of another size: the last choice runs until the new one
        chosen_.store(-1, std::memory_order_release);
        trial_ = StepTrial(candidates_);
        timedSlots_ = w.SlotCount;
    }
    // Uses up no turn, so the same candidate waits for the next batch that is large enough. It
    // also keeps count above zero for the division below.
    if (count < SmallestTimedBatch) return run(Current());
    // The clock only measures; it decides nothing about the surface, since
    // every variant makes the same draws and writes the same values.
    const StepVariant v = trial_.Next();
    const auto start = std::chrono::steady_clock::now();
    run(v);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    trial_.Record(took.count() / double(count));
    if (trial_.Done() && trial_.AtRoundStart()) {
        // Both are stored before Decide's release store, so a thread that reads the new choice
        // also sees its surface size and the refilled counter.
        chosenForSlots_.store(w.SlotCount, std::memory_order_relaxed);
        untilRound_.store(BatchesBetweenRounds, std::memory_order_relaxed);
        Decide(trial_.Fastest());
    }
}

void StepChooser::MakePicks(World& w, RandomState& rnd, uint32_t count) {
    RunBatch(w, count, [&](StepVariant v) { MakePicksWith(v, w, rnd, count); });
}

void StepChooser::MakePicks(World& w, StepStream s, uint32_t count) {
    RunBatch(w, count, [&](StepVariant v) { MakePicksWith(v, w, s, count); });
}

void StepChooser::MakeTilePicks(World& w, StepStream s, const Tile& t, uint32_t count) {
    // Once a variant is chosen for the surface, only one tile in
    // TilesPerCountedBatch of each thread counts toward the next timed
    // round: the tiled scheduler's threads each run a tile every few
    // microseconds, and the round's counter, written by all of them at that
    // rate, would go from cache to cache on every tile.
    thread_local uint32_t uncounted = 0;
    // Until a choice holds for this surface, every tile goes to RunBatch and can fill the trial. A
    // forced variant goes there too, since chosenForSlots_ stays -1, but returns before the shared
    // counter.
    const std::optional<StepVariant> chosen = Chosen();
    if (chosen && chosenForSlots_.load(std::memory_order_relaxed) == w.SlotCount &&
        ++uncounted % TilesPerCountedBatch != 0)
        return MakeTilePicksWith(*chosen, w, s, t, count);
    RunBatch(w, count, [&](StepVariant v) { MakeTilePicksWith(v, w, s, t, count); });
}

StepChooser& TheStepChooser() {
    // Built in place, since the mutex and atomics can't be copied or moved. The environment is
    // read once, so later changes to it have no effect.
    static StepChooser chooser = [] {
        const std::vector<StepVariant> available = AvailableVariants();
        const StepOverride o = ReadStepOverride(std::getenv("QUILVANE_STEP"), available);
        if (!o.Message.empty()) std::fprintf(stderr, "%s\n", o.Message.c_str());
        return StepChooser(available, o.Forced);
    }();
    return chooser;
}

}  // namespace qv
