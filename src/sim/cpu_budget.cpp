/*
 * Turns a percentage budget into thread counts, sleeps and redraw intervals. SleepFor carries a
 * debt between calls, charging processor time used and crediting the allowance for the wall time
 * passed, so both readings must come from the same clocks each time. Changing the budget makes the
 * next call only take a new baseline.
 */
#include "sim/cpu_budget.h"

#include <algorithm>
#include <ctime>

namespace qv {

int ClampBudget(int percent) { return std::clamp(percent, UnlimitedBudget, MaxBudgetPercent); }

int ThreadsForBudget(int threads, int percent) {
    const int given = std::max(threads, 1);
    if (percent <= UnlimitedBudget) return given;
    // At 150 percent this gives 249 / 100 + 1 short of 3, that is 2 threads.
    const int needed = (percent + 99) / 100;  // whole cores' worth, rounded up
    return std::clamp(needed, 1, given);
}

void CpuPacer::SetBudget(int percent) {
    percent_ = ClampBudget(percent);
    started_ = false;
}

void CpuPacer::Restart(int64_t wallNs, int64_t cpuNs) {
    lastWall_ = wallNs;
    lastCpu_ = cpuNs;
    debtNs_ = 0;
    started_ = true;
}

int64_t CpuPacer::SleepFor(int64_t wallNs, int64_t cpuNs) {
    if (percent_ == UnlimitedBudget) return 0;
    if (!started_) {
        Restart(wallNs, cpuNs);
        return 0;
    }
    const int64_t wall = std::max<int64_t>(wallNs - lastWall_, 0);
    const int64_t used = std::max<int64_t>(cpuNs - lastCpu_, 0);
    lastWall_ = wallNs;
    lastCpu_ = cpuNs;
    // allowance = wall * percent / 100; a wall time of years stays in range.
    const int64_t allowed = wall / 100 * percent_ + wall % 100 * percent_ / 100;
    // At 50 percent the credit stops at 50 ms of processor time.
    const int64_t maxCredit = MaxCreditWallNs / 100 * percent_;
    debtNs_ = std::max(debtNs_ + used - allowed, -maxCredit);
    if (debtNs_ <= 0) return 0;
    // The debt is paid off at the budget's rate of wall time.
    const int64_t sleep = debtNs_ / percent_ * 100;
    return sleep >= MinSleepNs ? sleep : 0;
}

int64_t RedrawIntervalNs(int64_t askedNs, int64_t redrawCpuNs, int percent) {
    if (percent <= UnlimitedBudget || redrawCpuNs <= 0) return askedNs;
    // cost / interval <= percent/100 * share/100
    const int64_t needed = redrawCpuNs / (int64_t(percent) * RedrawSharePercent) * 10'000;
    return std::max(askedNs, needed);
}

namespace {

int64_t Read(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

int64_t MonotonicNs() { return Read(CLOCK_MONOTONIC); }
int64_t ProcessCpuNs() { return Read(CLOCK_PROCESS_CPUTIME_ID); }
int64_t ThreadCpuNs() { return Read(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace qv
