/*
 * Checks how a surface of columns and rows is laid out in slots, how neighbours are found on it,
 * and when its arrays are usable. ComputeGeometry only derives numbers from Columns and Rows;
 * AllocateSurfaceArrays then has to run before the world has a surface, and again after a change
 * of size. The last test covers the fixed bit tables and PopCount.
 */
#include <gtest/gtest.h>

#include "sim/world.h"
#include "store/allocation.h"
#include "world_fixture.h"

namespace qv {

struct GeometryCase {
    int32_t columns, rows;
    int32_t rowShift, stride, slotCount, cellCount;
};

// Rows are rounded up to a power of two so that a column starts at a multiple of the stride: 113
// rows give stride 128, 177 * 128 = 22656 slots, but only 177 * 113 = 20001 cells. One row more
// than 64 doubles the stride.
TEST(Geometry, DerivedValues) {
    const GeometryCase cases[] = {
        {177, 113, 7, 128, 22656, 20001},
        {177, 128, 7, 128, 22656, 22656},  // a power of two leaves no spare slots
        {10, 64, 6, 64, 640, 640},
        {10, 65, 7, 128, 1280, 650},
        {5, 1, 0, 1, 5, 5},
        {1268, 842, 10, 1024, 1298432, 1067656},
    };
    for (const GeometryCase& c : cases) {
        World w;
        w.Columns = c.columns;
        w.Rows = c.rows;
        ComputeGeometry(w);
        EXPECT_EQ(w.RowShift, c.rowShift) << c.columns << "x" << c.rows;
        EXPECT_EQ(w.Stride, c.stride);
        EXPECT_EQ(w.SlotCount, c.slotCount);
        EXPECT_EQ(w.CellCount, c.cellCount);
        EXPECT_EQ(w.LastColumnBase, c.stride * (c.columns - 1));
    }
}

// Directions run clockwise from north: 0 north, 1 east, 2 south, 3 west. Opposite must undo a step
// in each of them.
TEST(Geometry, NeighboursWrapAroundTheTorus) {
    auto w = test::MakeWorld(177, 113);
    ASSERT_TRUE(w);
    const int32_t topLeft = w->SlotAt(0, 0);
    EXPECT_EQ(Neighbour(*w, topLeft, 0), w->SlotAt(0, 112));
    EXPECT_EQ(Neighbour(*w, topLeft, 3), w->SlotAt(176, 0));
    EXPECT_EQ(Neighbour(*w, w->SlotAt(176, 112), 1), w->SlotAt(0, 112));
    EXPECT_EQ(Neighbour(*w, w->SlotAt(176, 112), 2), w->SlotAt(176, 0));
    EXPECT_EQ(Neighbour(*w, w->SlotAt(5, 7), 0), w->SlotAt(5, 6));
    EXPECT_EQ(Neighbour(*w, w->SlotAt(5, 7), 1), w->SlotAt(6, 7));
    for (int d = 0; d < 4; ++d) {
        const int32_t n = Neighbour(*w, w->SlotAt(5, 7), d);
        EXPECT_EQ(Neighbour(*w, n, Opposite(d)), w->SlotAt(5, 7)) << "direction " << d;
    }
    // The last row's southern neighbour wraps to row 0, never into the
    // spare slots 113 to 127 of its column.
    const int32_t lastRow = w->SlotAt(3, 112);
    EXPECT_EQ(Neighbour(*w, lastRow, 0), w->SlotAt(3, 111));
    EXPECT_EQ(Neighbour(*w, lastRow, 1), w->SlotAt(4, 112));
    EXPECT_EQ(Neighbour(*w, lastRow, 2), w->SlotAt(3, 0));
    EXPECT_EQ(Neighbour(*w, lastRow, 3), w->SlotAt(2, 112));
}

// With one column and one row, both wraps apply at once and every direction leads back to slot 0.
TEST(Geometry, SingleCellIsItsOwnNeighbour) {
    auto w = test::MakeWorld(1, 1);
    ASSERT_TRUE(w);
    for (int d = 0; d < 4; ++d) EXPECT_EQ(Neighbour(*w, 0, d), 0);
}

TEST(Geometry, AllocationZeroFillsAndFreeIsRepeatable) {
    auto w = test::MakeWorld(20, 10);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CellSlots(), size_t(w->SlotCount));
    // Going through the list covers each array registered there, with its own number of words per
    // slot.
    for (const CellArrayInfo& array : CellArrayList)
        for (size_t s = 0; s < w->CellSlots(); ++s) {
            const uint32_t* words = w->WordsOf(array, s);
            if (std::string(array.Name) == "BoostMap") continue;  // the fixture builds the boost map
            ASSERT_TRUE(std::all_of(words, words + array.Words, [](uint32_t v) { return v == 0; }))
                << array.Name << " of slot " << s;
        }
    FreeSurface(*w);
    // The second call meets arrays that are already empty and must leave them so.
    FreeSurface(*w);
    EXPECT_EQ(w->CellSlots(), 0u);
    EXPECT_TRUE(w->Alive.empty());
}

TEST(Geometry, HasSurfaceOnlyWhileTheArraysHoldTheGeometrysSlots) {
    World w;
    EXPECT_FALSE(w.HasSurface()) << "no geometry computed, no arrays";
    ComputeGeometry(w);
    EXPECT_FALSE(w.HasSurface()) << "geometry without arrays";
    ASSERT_FALSE(AllocateSurfaceArrays(w).Failed);
    EXPECT_TRUE(w.HasSurface());
    // Narrowing the surface leaves more slots than the new geometry needs, yet the arrays do not
    // count as its surface: the sizes must match, not merely suffice.
    w.Columns = 100;
    ComputeGeometry(w);
    EXPECT_FALSE(w.HasSurface()) << "arrays of the old, larger geometry";
    ASSERT_FALSE(AllocateSurfaceArrays(w).Failed);
    EXPECT_TRUE(w.HasSurface());
    w.Rows = 0;
    ComputeGeometry(w);  // a slot a column, but no cells
    ASSERT_FALSE(AllocateSurfaceArrays(w).Failed);
    EXPECT_FALSE(w.HasSurface()) << "a geometry without cells";
    // A valid geometry is restored before the release, so the final false can only come from the
    // missing arrays.
    w.Rows = 113;
    ComputeGeometry(w);
    FreeSurface(w);
    EXPECT_FALSE(w.HasSurface()) << "released";
}

TEST(FixedTables, BitCountsAndMasks) {
    // Entry n has its n lowest bits set, so entry 5 is 31 and entry 0 is empty.
    EXPECT_EQ(LowMaskTable[0], 0u);
    EXPECT_EQ(LowMaskTable[5], 31u);
    EXPECT_EQ(LowMaskTable[31], 0x7FFFFFFFu);
    EXPECT_EQ(HormoneSpeedTable[0], 0);
    EXPECT_EQ(HormoneSpeedTable[8], 16);
    // PopCount against the bits counted one by one.
    for (uint32_t x : {0u, 1u, 0x80000000u, 0xA5u, 0x12345678u, 0x80000001u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        uint32_t bits = 0;
        for (int b = 0; b < 32; ++b) bits += (x >> b) & 1u;
        EXPECT_EQ(PopCount(x), bits) << std::hex << x;
    }
}

}  // namespace qv
