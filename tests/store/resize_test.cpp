/*
 * Checks the list of preset sizes and the resizing of a surface to one of them. The fixture fills
 * each cell with values computed from its column and row, so after ResizeSurface a test can work
 * out which old cell landed in a new one; ExpectTiled does this for a whole surface. Lack of
 * memory is brought about through testOnly_FailAllocationNumber, a global that is set just before
 * the call under test and put back to 0 just after it. Where a resize is refused, world and view
 * are compared with copies taken beforehand.
 */
#include "store/resize.h"

#include <gtest/gtest.h>

#include "store/allocation.h"
#include "store_fixture.h"
#include "world_compare.h"

namespace qv {
namespace {

using namespace qv::testing;

// Captions are compared character by character, runs of blanks included. They are not a source for
// the numbers: item 1 shows 9 Px but uses a biot size of 7, and item 17 shows 843 rows but has
// 842.
TEST(ResizePreset, CaptionsAndSizesAreThoseOfTheSizeList) {
    EXPECT_STREQ(ResizePreset[0].Caption, "                 177 x  113   4 Px");
    EXPECT_STREQ(ResizePreset[1].Caption, "Quicker     96 x 64        9 Px");
    EXPECT_EQ(ResizePreset[1].BiotSize, 7);
    EXPECT_STREQ(ResizePreset[11].Caption, "FS 1024  1012 x 661    1 Px");
    EXPECT_STREQ(ResizePreset[17].Caption, "FS 1280  1268 x 843   1 Px");
    EXPECT_EQ(ResizePreset[17].Rows, 842);
    EXPECT_STREQ(ResizePreset[18].Caption, " ");
    EXPECT_STREQ(ResizePreset[19].Caption, " ");
    EXPECT_STREQ(ResizeComboText, "             177 x 113  4 Px");
}

// A column count that is in no preset gives item 0, the same answer as 177, so a result of 0 does
// not tell a match from a miss.
TEST(ResizePreset, LookupByColumnCount) {
    const std::pair<int32_t, int> cases[] = {{177, 0}, {96, 1}, {154, 12}, {1268, 17}, {634, 16},
                                             {500, 0}, {0, 0},  {-5, 0}};
    for (auto [columns, item] : cases) EXPECT_EQ(ResizePresetForColumns(columns), item) << columns;
    // Items 18 and 19 are blank and left out. The round trip needs a different column count in
    // each of the 18 sized items, as a lookup by columns could return just one of two that share
    // it.
    for (int item = 0; item < 18; ++item)
        EXPECT_EQ(ResizePresetForColumns(ResizePreset[size_t(item)].Columns), item) << "column counts differ";
}

// Every new cell (c, r) holds old cell (c mod OldColumns, r mod OldRows).
void ExpectTiled(const World& w, int32_t oldColumns, int32_t oldRows) {
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            // With 177 old columns, new column 200 shows old column 23. On a smaller surface the
            // remainder changes nothing, so the same check proves that the top-left part was kept.
            const int32_t oc = c % oldColumns, orow = r % oldRows;
            const int32_t s = w.SlotAt(c, r);
            const size_t i = size_t(s);
            for (int k = 0; k < GenomeWords; ++k) {
                // 35 words of a genome are carried over and the rest must read zero in the resized
                // surface. The embryo marks have the top bit flipped, so a mix-up of the two
                // arrays shows.
                ASSERT_EQ(w.GenomeOf(s)[k], k < 35 ? MarkWord(oc, orow, k) : 0u) << c << "," << r << ":" << k;
                ASSERT_EQ(w.EmbryoOf(s)[k], k < 35 ? MarkWord(oc, orow, k) ^ 0x80000000u : 0u);
            }
            ASSERT_EQ(w.Energy[i], MarkEnergy(oc, orow));
            ASSERT_EQ(w.Hormone[i], MarkHormone(oc, orow));
            ASSERT_EQ(w.MutationRate[i], MarkRate(oc, orow));
            ASSERT_EQ(w.BirthStamp[i], MarkStamp(oc, orow));
            ASSERT_EQ(w.EventCode[i], MarkEvent(oc, orow));
            ASSERT_EQ(w.Pregnancy[i], MarkPregnancy(oc, orow));
            ASSERT_EQ(w.Alive[i], MarkAlive(oc, orow));
            ASSERT_EQ(w.OutputFlag[i], MarkOutput(oc, orow));
            ASSERT_EQ(w.BoostMap[i], MarkBoost(oc, orow));
        }
}

struct TileCase {
    int Item;
    int32_t ScreenWidth;
    int32_t Columns, Rows, BiotSize;
    bool Reduced;
};

// Width in pixels is columns times biot size, and a screen width of 0 sets no limit. Item 12 needs
// 154 * 8 = 1232 and just fits. Item 16 would need 634 * 2 = 1268 on a screen of 1024, so it drops
// to 1 pixel and leaves a notice instead of failing.
TEST(ResizeSurface, PresetsKeepThePartOrRepeatTheWhole) {
    const TileCase cases[] = {
        {12, 1232, 154, 105, 8, false},  // smaller: the top-left part
        {5, 0, 394, 245, 2, false},      // larger: repeated in both directions
        {1, 0, 96, 64, 7, false},        // shown as 9 pixels, 7 used
        {16, 1024, 634, 421, 1, true},   // 2 pixels do not fit 1024
        {18, 0, 177, 113, 4, false},     // blank: the size stays
        {19, 0, 177, 113, 4, false},
        {-1, 0, 177, 113, 4, false},     // no item chosen
    };
    for (const TileCase& tc : cases) {
        SCOPED_TRACE(tc.Item);
        World w = MakeMarkedWorld(177, 113);
        SurfaceView v;
        w.Clock = 12345;
        // Taken before the resize, to show that the parameter block comes through byte for byte.
        // The clock is checked separately.
        const std::vector<uint8_t> params = BlockBytes(w, v);
        const StoreResult r = ResizeSurface(w, v, tc.Item, tc.ScreenWidth);
        ASSERT_FALSE(r.Failed) << r.Message;
        EXPECT_EQ(w.Columns, tc.Columns);
        EXPECT_EQ(w.Rows, tc.Rows);
        EXPECT_EQ(w.BiotSize, tc.BiotSize);
        EXPECT_EQ(r.Notices.size(), tc.Reduced ? 1u : 0u);
        if (tc.Reduced) {
            EXPECT_EQ(r.Notices[0], "Biot Size reduced to fit Screen");
        }
        EXPECT_EQ(r.GeometryChanged, tc.Columns != 177 || tc.BiotSize != 4);
        EXPECT_EQ(w.Clock, 12345);
        EXPECT_EQ(BlockBytes(w, v), params);
        ExpectTiled(w, 177, 113);
    }
}

TEST(ResizeSurface, ColumnsBeyondTheOldWidthRepeatTheFirstOnes) {
    World w = MakeMarkedWorld(177, 113);
    SurfaceView v;
    ASSERT_FALSE(ResizeSurface(w, v, 5, 0).Failed);
    // Two full copies of the old 177 columns end at 354, so the last 40 columns show old columns 0
    // to 39.
    for (int32_t c = 354; c < 394; ++c)
        EXPECT_EQ(MarkColumn(w.GenomeOf(w.SlotAt(c, 7))[0]), c - 354);
}

TEST(ResizeSurface, LargestPresetHas842Rows) {
    World w = MakeMarkedWorld(20, 10);
    SurfaceView v;
    ASSERT_FALSE(ResizeSurface(w, v, 17, 0).Failed);
    EXPECT_EQ(w.Columns, 1268);
    EXPECT_EQ(w.Rows, 842);
    // The stride is larger than the 842 rows, so cells must be reached through SlotAt and not by
    // multiplying with Rows.
    EXPECT_EQ(w.Stride, 1024);
    EXPECT_EQ(MarkRow(w.GenomeOf(w.SlotAt(1267, 841))[0]), 841 % 10);
}

TEST(ResizeSurface, BlankItemOnlyCommitsThePan) {
    World w = MakeMarkedWorld(30, 20);
    SurfaceView v;
    v.PanColumns = 4;
    v.PanRows = 7;
    World expected = w;
    SurfaceView expectedView = v;
    // The expected result comes from CommitPan alone, run on a copy. The blank item must leave the
    // same cells behind, in each array of CellArrayList.
    ASSERT_FALSE(CommitPan(expected, expectedView).Failed);
    ASSERT_FALSE(ResizeSurface(w, v, 18, 0).Failed);
    for (int32_t c = 0; c < 30; ++c)
        for (int32_t r = 0; r < 20; ++r) {
            const size_t s = size_t(w.SlotAt(c, r));
            for (const CellArrayInfo& array : CellArrayList)
                ASSERT_TRUE(std::equal(w.WordsOf(array, s), w.WordsOf(array, s) + array.Words,
                                       expected.WordsOf(array, s)))
                    << array.Name << " at " << c << "," << r;
        }
    EXPECT_EQ(v.PanColumns, 0);
}

TEST(ResizeSurface, TooBigForTheScreenKeepsSizeAndArrays) {
    World w = MakeMarkedWorld(177, 113);
    SurfaceView v;
    const World before = w;
    const SurfaceView beforeView = v;
    // Even at 1 pixel a biot, 1268 columns are wider than 1024, so no reduction can help and the
    // resize is refused.
    const StoreResult r = ResizeSurface(w, v, 17, 1024);
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Message, "Too Big to fit Screen");
    EXPECT_EQ(FirstDifference(w, v, before, beforeView), "");
}

TEST(ResizeSurface, MissingMemoryGoesBackToTheKeptArraysAndSize) {
    World w = MakeMarkedWorld(177, 113);
    SurfaceView v;
    const World before = w;
    const SurfaceView beforeView = v;
    testOnly_FailAllocationNumber = 1;  // no pan to commit: the new arrays are the first request
    const StoreResult r = ResizeSurface(w, v, 5, 0);
    // Reset before the checks, since a failing ASSERT leaves the test at once and would leave the
    // failure armed for later tests.
    testOnly_FailAllocationNumber = 0;
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Message, "Not Enough Memory !!");
    EXPECT_EQ(FirstDifference(w, v, before, beforeView), "");
}

TEST(ResizeSurface, GoesOnWhenThePanCannotBeCommitted) {
    World w = MakeMarkedWorld(177, 113);
    SurfaceView v;
    // The pan's scratch copy is now the first request and fails, while the later request for the
    // new arrays succeeds. The message therefore arrives as a notice and the resize to 154 columns
    // still takes place.
    v.PanColumns = 2;  // a pan to commit, whose scratch memory is missing
    testOnly_FailAllocationNumber = 1;
    const StoreResult r = ResizeSurface(w, v, 12, 0);
    testOnly_FailAllocationNumber = 0;
    ASSERT_FALSE(r.Failed);
    ASSERT_EQ(r.Notices.size(), 1u);
    EXPECT_EQ(r.Notices[0], "Not Enough Memory !!");
    EXPECT_EQ(w.Columns, 154);
}

}  // namespace
}  // namespace qv
