#pragma once
// Hands the statistics of each finished time step from the worker to the
// window without a lock: a ring with one writer (the worker, at a step
// boundary) and one reader (the window's timer). The worker never waits;
// when the window falls behind by a whole ring, the newest records are
// dropped and counted rather than overwrite ones being read.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "sim/surface_statistics.h"

namespace qv {

class StatisticsHandover {
public:
    // 4096 records of 360 bytes: 1.4 MiB, some seconds of steps on the
    // smallest surfaces between two reads of the window.
    static constexpr uint32_t Capacity = 4096;

    // The worker's side: takes the statistics of w and offers them.
    static void AtStepEnd(World& w, void* handover);
    void Offer(const StepStatistics& s);

    // The window's side: every record offered since the last call, oldest first.
    std::vector<StepStatistics> TakeAll();
    uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::array<StepStatistics, Capacity> ring_{};
    std::atomic<uint64_t> written_{0};  // records offered, only the worker adds
    std::atomic<uint64_t> read_{0};     // records taken, only the window adds
    std::atomic<uint64_t> dropped_{0};
};

}  // namespace qv
