// The lock-free handover between the worker and the statistics window.
#include <gtest/gtest.h>

#include <thread>

#include "sim/statistics_handover.h"

namespace qv {
namespace {

// Checks that records offered to the ring come out in order or are counted as dropped. AtClock
// sets only the clock, which then serves as a sequence number. Filling the ring on one thread
// makes the loss exact; with a concurrent reader it depends on timing, so only the sum is fixed.
StepStatistics AtClock(int32_t clock) {
    StepStatistics s;
    s.Clock = clock;
    return s;
}

TEST(StatisticsHandover, AFullRingDropsTheNewestAndCountsThem) {
    auto handover = std::make_unique<StatisticsHandover>();
    // Clocks 0 to Capacity - 1 fit; the last five offers find the ring full.
    const int32_t offered = int32_t(StatisticsHandover::Capacity) + 5;
    for (int32_t clock = 0; clock < offered; ++clock) handover->Offer(AtClock(clock));
    EXPECT_EQ(handover->Dropped(), 5u);
    const std::vector<StepStatistics> taken = handover->TakeAll();
    ASSERT_EQ(taken.size(), StatisticsHandover::Capacity);
    EXPECT_EQ(taken.front().Clock, 0);
    EXPECT_EQ(taken.back().Clock, int32_t(StatisticsHandover::Capacity) - 1);
    // once read, the ring takes records again, across its wrap
    handover->Offer(AtClock(99));
    const std::vector<StepStatistics> next = handover->TakeAll();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].Clock, 99);
    EXPECT_TRUE(handover->TakeAll().empty());
}

TEST(StatisticsHandover, AReaderOnAnotherThreadGetsEveryRecordInOrderOrACountOfTheLost) {
    auto handover = std::make_unique<StatisticsHandover>();
    constexpr int32_t Offered = 200000;
    std::thread worker([&] {
        for (int32_t clock = 0; clock < Offered; ++clock) handover->Offer(AtClock(clock));
    });
    std::vector<StepStatistics> taken;
    for (bool done = false; !done;) {
        // Evaluated before the take, so a final take follows. A record neither taken nor counted
        // would keep this looping forever.
        done = taken.size() + handover->Dropped() == size_t(Offered);
        for (const StepStatistics& s : handover->TakeAll()) taken.push_back(s);
    }
    worker.join();
    for (const StepStatistics& s : handover->TakeAll()) taken.push_back(s);
    EXPECT_EQ(taken.size() + handover->Dropped(), size_t(Offered));
    // Strictly rising rather than consecutive: drops leave gaps, but a repeat fails.
    for (size_t i = 1; i < taken.size(); ++i) ASSERT_LT(taken[i - 1].Clock, taken[i].Clock);
}

}  // namespace
}  // namespace qv
