// A fresh World of a given size, and the one way the per-cell arrays are
// allocated.
#include "store/allocation.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(MakeWorld, GivesTheSizeEmptyCellsTheDefaultsAndTheirBoostMap) {
    const MadeWorld made = MakeWorld(12, 10, 3);
    ASSERT_FALSE(made.Result.Failed) << made.Result.MessageWithDetail();
    ASSERT_TRUE(made.World);
    const World& w = *made.World;
    EXPECT_TRUE(w.HasSurface());
    EXPECT_EQ(w.Columns, 12);
    EXPECT_EQ(w.Rows, 10);
    EXPECT_EQ(w.BiotSize, 3);
    EXPECT_EQ(w.SlotCount, 12 * 16);
    EXPECT_EQ(w.Clock, 0);
    // The defaults: the squared default Fight Limit, and what ApplySettings
    // derives from the species radius.
    EXPECT_EQ(w.P.FightLimitSq, 165u * 165u);
    EXPECT_EQ(w.D.ColourDrift, 57u);
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const size_t slot = size_t(w.SlotAt(c, r));
            EXPECT_EQ(w.Alive[slot], 0u);
            EXPECT_EQ(w.GenomeOf(int32_t(slot))[1], 0u);
            EXPECT_EQ(w.BoostMap[slot], 5) << "the default BoostBase on the flat pattern 0";
        }
}

TEST(MakeWorld, WithoutMemoryFailsNamingTheSize) {
    testOnly_FailAllocationNumber = 1;
    const MadeWorld made = MakeWorld(40, 30, 4);
    testOnly_FailAllocationNumber = 0;
    EXPECT_TRUE(made.Result.Failed);
    EXPECT_EQ(made.Result.Message, "Not Enough Memory !!");
    EXPECT_EQ(made.Result.Detail, "no memory for 40 x 30 cells");
    EXPECT_FALSE(made.World);
}

TEST(AllocateSurfaceArrays, RefusedLeavesThePresentArraysAsTheyWere) {
    std::unique_ptr<World> w = MakeWorld(8, 6, 4).World;
    ASSERT_TRUE(w);
    const size_t slot = size_t(w->SlotAt(5, 4));
    w->Energy[slot] = 777;
    testOnly_FailAllocationNumber = 1;
    const StoreResult r = AllocateSurfaceArrays(*w);
    testOnly_FailAllocationNumber = 0;
    EXPECT_EQ(r.Message, "Not Enough Memory !!");
    ASSERT_TRUE(w->HasSurface());
    EXPECT_EQ(w->Energy[slot], 777u);
    // Granted, the arrays are replaced by zero-filled ones.
    ASSERT_FALSE(AllocateSurfaceArrays(*w).Failed);
    EXPECT_EQ(w->Energy[slot], 0u);
}

}  // namespace
}  // namespace qv
