// The history's budget: keyframes go oldest-and-closest first, so the
// spacing grows with age and every clock stays reachable; a branch off
// the kept line goes whole once nothing else can.
#include <gtest/gtest.h>

#include "store/run_history.h"

namespace qv {
namespace {

// Only the packed size counts here; the bytes themselves are shared.
Keyframe Sized(uint64_t steps, int32_t firstClock) {
    static const auto packed = std::make_shared<const std::vector<uint8_t>>(100);
    return {steps, firstClock + int32_t(steps), 1, packed};
}

TEST(RunHistoryBudget, ThinsTheOldestFirstAndKeepsEveryClockReachable) {
    RunHistory h;
    const uint32_t s = h.BeginSegment({}, {}, -1, 1000);
    for (uint64_t steps = 0; steps <= 400; steps += 10) h.AddKeyframe(s, Sized(steps, 1000));
    ASSERT_EQ(h.Bytes(), 41u * 100u);
    h.FitBudget(1000, s);
    const Segment kept = *h.Find(s);
    ASSERT_EQ(kept.Keyframes.size(), 10u);
    EXPECT_EQ(kept.Keyframes.front().Steps, 0u);   // the segment's start
    EXPECT_EQ(kept.Keyframes.back().Steps, 400u);  // its newest state
    // The oldest gap is the widest, the newest the narrowest.
    const auto gap = [&](size_t i) { return kept.Keyframes[i + 1].Steps - kept.Keyframes[i].Steps; };
    EXPECT_GT(gap(0), gap(kept.Keyframes.size() - 2));
    for (int64_t clock = 1000; clock <= 1400; ++clock) {
        const std::optional<HistoryPlace> p = h.Locate(clock);
        ASSERT_TRUE(p) << clock;
        EXPECT_EQ(int64_t(p->From.Clock) + int64_t(p->StepsToGo), clock);
    }
    EXPECT_FALSE(h.Locate(999));
    EXPECT_FALSE(h.Locate(1401));
}

TEST(RunHistoryBudget, ABranchOffTheKeptLineGoesWholeLast) {
    RunHistory h;
    const uint32_t main = h.BeginSegment({}, {}, -1, 0);
    for (uint64_t steps : {0u, 50u, 100u}) h.AddKeyframe(main, Sized(steps, 0));
    const uint32_t branch = h.BeginSegment({}, {}, -1, 50, main);
    for (uint64_t steps : {0u, 30u, 60u}) h.AddKeyframe(branch, Sized(steps, 50));
    // On the branch's line clock 70 is the branch's; on the main line, the main segment's.
    EXPECT_EQ(h.Locate(70, branch)->Of.Id, branch);
    EXPECT_EQ(h.Locate(70, main)->Of.Id, main);
    EXPECT_EQ(h.Locate(40, branch)->Of.Id, main);  // before the branch left
    h.FitBudget(400, main);  // the middle keyframes go first
    EXPECT_EQ(h.Find(main)->Keyframes.size(), 2u);
    EXPECT_EQ(h.Find(branch)->Keyframes.size(), 2u);
    h.FitBudget(300, main);  // then the branch, whole
    EXPECT_EQ(h.Find(main)->Keyframes.size(), 2u);
    EXPECT_TRUE(h.Find(branch)->Keyframes.empty());
    EXPECT_FALSE(h.Locate(70, branch) && h.Locate(70, branch)->Of.Id == branch);
    EXPECT_TRUE(h.Locate(70, main));
}

}  // namespace
}  // namespace qv
