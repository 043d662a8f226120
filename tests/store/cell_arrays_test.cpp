// Every array of CellArrayList is carried by every whole-surface operation:
// a value placed in one array of one cell is seen by the comparison,
// survives a stash and its restore, is repeated by tiling and moved by the
// pan commit. The arrays are taken from CellArrayList itself, so an array
// added to it is checked without a new case.
#include "sim/cell_arrays.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/resize.h"
#include "store/surface_file.h"
#include "store/surface_stash.h"
#include "store_fixture.h"
#include "world_compare.h"

namespace qv {
namespace {

using testing::MakeMarkedWorld;

constexpr uint32_t Placed = 0x5EED0000u;

// Puts Placed + word into every word of one array at cell (c, r).
void Place(World& w, const CellArrayInfo& array, int32_t c, int32_t r) {
    uint32_t* words = w.WordsOf(array, size_t(w.SlotAt(c, r)));
    for (int i = 0; i < array.Words; ++i) words[i] = Placed + uint32_t(i);
}

bool HoldsPlaced(const World& w, const CellArrayInfo& array, int32_t c, int32_t r) {
    const uint32_t* words = w.WordsOf(array, size_t(w.SlotAt(c, r)));
    for (int i = 0; i < array.Words; ++i)
        if (words[i] != Placed + uint32_t(i)) return false;
    return true;
}

TEST(CellArrays, ArraysOfOneSlotDoNotOverlap) {
    World w = MakeMarkedWorld(6, 5);
    const size_t slot = size_t(w.SlotAt(2, 3));
    uint32_t mark = 1;
    for (const CellArrayInfo& array : CellArrayList)
        for (int i = 0; i < array.Words; ++i) w.WordsOf(array, slot)[i] = mark++;
    mark = 1;
    for (const CellArrayInfo& array : CellArrayList)
        for (int i = 0; i < array.Words; ++i) EXPECT_EQ(w.WordsOf(array, slot)[i], mark++) << array.Name;
}

TEST(CellArrays, NamedAccessReachesTheListedWords) {
    World w = MakeMarkedWorld(6, 5);
    const size_t slot = size_t(w.SlotAt(4, 1));
    const auto listed = [&](const char* name) {
        for (const CellArrayInfo& array : CellArrayList)
            if (std::strcmp(array.Name, name) == 0) return w.WordsOf(array, slot)[0];
        return ~0u;
    };
#define QV_CHECK_FIELD(name, type)                          \
    w.name[slot] = type(0x4000 + int(SlotWord::name));      \
    EXPECT_EQ(listed(#name), uint32_t(w.name[slot])) << #name;
    QV_SLOT_FIELDS(QV_CHECK_FIELD)
#undef QV_CHECK_FIELD
    EXPECT_EQ(w.GenomeOf(int32_t(slot))[3], w.WordsOf(CellArrayList[SlotFieldCount], slot)[3]);
    EXPECT_EQ(w.EmbryoOf(int32_t(slot))[3], w.WordsOf(CellArrayList[SlotFieldCount + 1], slot)[3]);
}

TEST(CellArrays, EveryArrayIsComparedStashedTiledAndPanned) {
    for (const CellArrayInfo& array : CellArrayList) {
        SCOPED_TRACE(array.Name);
        World w = MakeMarkedWorld(6, 5);
        const World before = w;
        Place(w, array, 2, 3);
        EXPECT_EQ(testing::FirstDifference(w, before), array.Name) << "the comparison sees it";

        StashedSurface stash;
        ASSERT_TRUE(ReplaceSurfaceArrays(w, 12, 5, 4, stash));
        EXPECT_FALSE(HoldsPlaced(w, array, 2, 3)) << "the new arrays start empty";
        RestoreStashedSurface(w, stash);
        EXPECT_TRUE(HoldsPlaced(w, array, 2, 3)) << "the stash gives it back";

        World tiled = w;
        ASSERT_TRUE(ReplaceSurfaceArrays(tiled, 12, 10, 4, stash));
        TileOldSurface(tiled, stash);
        for (auto [c, r] : {std::pair{2, 3}, {8, 3}, {2, 8}, {8, 8}})
            EXPECT_TRUE(HoldsPlaced(tiled, array, c, r)) << "tiled to " << c << "," << r;

        SurfaceView view;
        view.PanColumns = 1;
        view.PanRows = 2;
        ASSERT_FALSE(CommitPan(w, view).Failed);
        EXPECT_TRUE(HoldsPlaced(w, array, 3, 0)) << "the pan moves it";
        EXPECT_FALSE(HoldsPlaced(w, array, 2, 3));
    }
}

}  // namespace
}  // namespace qv
