// The lines a tile's footprint asks for ahead of its picks: every line of
// the slot records of the tile and its one-cell halo (columns wrapping with
// the surface, rows stopping at its edge), each once, all of them by three
// quarters of the picks they are spread over.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "sim/tile_footprint.h"
#include "world_fixture.h"

namespace qv {
namespace {

struct FootprintCase {
    const char* Name;
    int32_t Columns, Rows;  // the surface
    Tile Area;
    uint32_t Picks;
    int32_t HaloColumns[8];  // the columns expected, in order; -1 ends
    int32_t FirstRow, LastRow;
};

const FootprintCase Cases[] = {
    {"inside", 20, 12, {4, 3, 5, 4}, 20, {3, 4, 5, 6, 7, 8, 9, -1}, 2, 7},
    {"west and north edges", 20, 12, {0, 0, 4, 3}, 12, {19, 0, 1, 2, 3, 4, -1}, 0, 3},
    {"east and south edges", 20, 12, {16, 9, 4, 3}, 12, {15, 16, 17, 18, 19, 0, -1}, 8, 11},
    {"as wide as the surface less one", 6, 8, {1, 2, 5, 2}, 10, {0, 1, 2, 3, 4, 5, -1}, 1, 4},
    {"full-height strip", 20, 12, {10, 0, 2, 12}, 24, {9, 10, 11, 12, -1}, 0, 11},
    {"one pick", 20, 12, {4, 3, 2, 2}, 1, {3, 4, 5, 6, -1}, 2, 5},
};

TEST(TileFootprint, AsksForEveryLineOfTheHaloedTileOnceByThreeQuartersOfThePicks) {
    for (const FootprintCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto w = test::MakeWorld(c.Columns, c.Rows);
        ASSERT_TRUE(w);
        std::vector<const char*> expected;
        for (const int32_t* column = c.HaloColumns; *column >= 0; ++column)
            for (int32_t row = c.FirstRow; row <= c.LastRow; ++row) {
                const char* record = reinterpret_cast<const char*>(w->GenomeOf(w->SlotAt(*column, row)) - GenomeAt);
                for (int line = 0; line < 3; ++line) expected.push_back(record + 64 * line);
            }
        TileFootprint footprint(*w, c.Area, c.Picks);
        std::vector<const char*> asked;
        const uint32_t byThreeQuarters = c.Picks - c.Picks / 4;
        for (uint32_t k = 0; k < byThreeQuarters; ++k) footprint.Next([&](const char* l) { asked.push_back(l); });
        EXPECT_TRUE(footprint.Done());
        for (uint32_t k = byThreeQuarters; k < c.Picks; ++k) footprint.Next([&](const char* l) { asked.push_back(l); });
        EXPECT_EQ(asked, expected);
    }
}

TEST(TileFootprint, NothingToAskForWithoutATileOrASurface) {
    auto w = test::MakeWorld(20, 12);
    ASSERT_TRUE(w);
    for (TileFootprint footprint : {TileFootprint(), TileFootprint(*w, Tile{2, 2, 0, 4}, 10)}) {
        int asked = 0;
        for (int k = 0; k < 10; ++k) footprint.Next([&](const char*) { ++asked; });
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(footprint.Done());
    }
}

}  // namespace
}  // namespace qv
