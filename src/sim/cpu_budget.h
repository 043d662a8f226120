#pragma once
// A processor budget for the simulation, as a share of one core (100 = one
// core's worth, as top counts it). The worker keeps it by reading the
// process's processor time between batches of picks (or between phases)
// and sleeping for as long as it has used more than the budget allows.
//
// The arithmetic is kept apart from the clocks, so that a decision can be
// tested with made-up times.
#include <cstdint>

namespace qv {

// No budget: the simulation runs flat out.
inline constexpr int UnlimitedBudget = 0;

// The budget the unattended uses (the screensaver and the desktop's
// background) have by default: half a core.
inline constexpr int UnattendedBudgetDefault = 50;

// The largest budget accepted anywhere: 64 cores' worth.
inline constexpr int MaxBudgetPercent = 6400;

// percent within UnlimitedBudget..MaxBudgetPercent.
int ClampBudget(int percent);

// The threads a tiled run needs to spend the budget: enough cores' worth
// for it, never more than it was given, at least 1. Unlimited keeps them.
int ThreadsForBudget(int threads, int percent);

// A leaky bucket of processor time. Allowance flows in at the budget's rate
// of wall time; what the process uses flows out. Once it has used more than
// it was allowed, the debt is slept off at the budget's rate.
class CpuPacer {
public:
    // A sleep shorter than this is put off until the debt grows: each sleep
    // costs a wake-up, and many tiny ones cost more than they save.
    static constexpr int64_t MinSleepNs = 4'000'000;
    // Time unused while the run rested or ran slowly is kept as credit for
    // at most this much wall time, so that a long rest gives no long burst.
    static constexpr int64_t MaxCreditWallNs = 100'000'000;

    // percent: the budget, UnlimitedBudget for none. Starts afresh.
    void SetBudget(int percent);
    int Budget() const { return percent_; }

    // Starts measuring afresh at these times (a run starts, a rest ends).
    void Restart(int64_t wallNs, int64_t cpuNs);

    // With the wall clock and the process's processor time now: how long to
    // sleep before going on, in nanoseconds; 0 to go on at once.
    int64_t SleepFor(int64_t wallNs, int64_t cpuNs);

private:
    int percent_ = UnlimitedBudget;
    bool started_ = false;
    int64_t lastWall_ = 0;
    int64_t lastCpu_ = 0;
    // Processor time used beyond the allowance, in nanoseconds; negative
    // is credit.
    int64_t debtNs_ = 0;
};

// Redraws made on another thread of the process (the screensaver's frames)
// count against the budget too, and the worker makes room for them; they
// may take at most this share of the budget, so that the simulation keeps
// the rest however large the picture.
inline constexpr int RedrawSharePercent = 50;

// The wait between two redraws, in nanoseconds: the one asked for, or,
// when a redraw costs more than RedrawSharePercent of the budget would
// allow at that pace, as long as it takes to keep within it.
int64_t RedrawIntervalNs(int64_t askedNs, int64_t redrawCpuNs, int percent);

// The clocks the pacer reads, in nanoseconds.
int64_t MonotonicNs();
int64_t ProcessCpuNs();
int64_t ThreadCpuNs();

}  // namespace qv
