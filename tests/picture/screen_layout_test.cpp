// The plan that lays one surface picture over several screens: the cell
// size and the picture's corner on each screen, worked out by hand from
// the rule (fit to the area, centre, whole pixels per cell).
#include <gtest/gtest.h>

#include <vector>

#include "picture/screen_layout.h"

namespace qv {
namespace {

// Two monitors of different sizes side by side, the second one shorter.
const std::vector<ScreenArea> WideAndNarrow{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
// Two monitors one above the other.
const std::vector<ScreenArea> Stacked{{0, 0, 800, 600}, {0, 600, 800, 600}};
// The primary monitor to the right of one placed at negative coordinates.
const std::vector<ScreenArea> LeftOfOrigin{{-1024, 0, 1024, 768}, {0, 0, 1024, 768}};

struct LayoutCase {
    const char* name;
    std::vector<ScreenArea> screens;
    int primary;
    ScreenUse use;
    int32_t columns, rows;
    std::vector<ScreenPicture> expected;
};

class ScreenLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ScreenLayout, PlansEachScreen) {
    const LayoutCase& c = GetParam();
    const std::vector<ScreenPicture> plan = LayPictureOverScreens(c.screens, c.primary, c.use, c.columns, c.rows);
    ASSERT_EQ(plan.size(), c.expected.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].Screen, c.expected[i].Screen) << "screen " << i;
        EXPECT_EQ(plan[i].CellPixels, c.expected[i].CellPixels) << "screen " << i;
        EXPECT_EQ(plan[i].OriginX, c.expected[i].OriginX) << "screen " << i;
        EXPECT_EQ(plan[i].OriginY, c.expected[i].OriginY) << "screen " << i;
    }
}

// 177 x 113 cells over 3200 x 1080: 9 pixels a cell (1080 / 113), a
// picture of 1593 x 1017 centred at (803, 31) of the rectangle.
// Mirrored, the 1280 x 1024 monitor fits 7 (1280 / 177): 1239 x 791.
INSTANTIATE_TEST_SUITE_P(
    Plans, ScreenLayout,
    testing::Values(
        LayoutCase{"span_keeps_one_cell_size", WideAndNarrow, 0, ScreenUse::Span, 177, 113,
                   {{WideAndNarrow[0], 9, 803, 31}, {WideAndNarrow[1], 9, 803 - 1920, 31}}},
        LayoutCase{"mirror_fits_each", WideAndNarrow, 0, ScreenUse::Mirror, 177, 113,
                   {{WideAndNarrow[0], 9, 163, 31}, {WideAndNarrow[1], 7, 20, 116}}},
        LayoutCase{"primary_only", WideAndNarrow, 1, ScreenUse::Primary, 177, 113,
                   {{WideAndNarrow[1], 7, 20, 116}}},
        LayoutCase{"primary_out_of_range_is_the_first", WideAndNarrow, 5, ScreenUse::Primary, 177, 113,
                   {{WideAndNarrow[0], 9, 163, 31}}},
        // 800 x 1200 fits 8 pixels a cell: 800 x 800 from y = 200.
        LayoutCase{"span_stacked", Stacked, 0, ScreenUse::Span, 100, 100,
                   {{Stacked[0], 8, 0, 200}, {Stacked[1], 8, 0, -400}}},
        // 2048 x 768 fits 7 (768 / 100): 700 x 700 at (674, 34) of the
        // rectangle that starts at x = -1024.
        LayoutCase{"span_left_of_origin", LeftOfOrigin, 1, ScreenUse::Span, 100, 100,
                   {{LeftOfOrigin[0], 7, 674, 34}, {LeftOfOrigin[1], 7, 674 - 1024, 34}}},
        // Larger than the screen: 1 pixel a cell, the picture cut evenly.
        LayoutCase{"too_large_is_cut", {{0, 0, 100, 100}}, 0, ScreenUse::Mirror, 150, 50,
                   {{{0, 0, 100, 100}, 1, -25, 25}}},
        LayoutCase{"no_screens", {}, 0, ScreenUse::Span, 177, 113, {}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(ScreenLayoutNames, EveryUseHasOneNameAndBack) {
    for (ScreenUse use : {ScreenUse::Span, ScreenUse::Mirror, ScreenUse::Primary})
        EXPECT_EQ(ScreenUseFromName(ScreenUseName(use)), use);
    EXPECT_EQ(ScreenUseName(ScreenUse::Span), "span");
    EXPECT_EQ(ScreenUseName(ScreenUse::Mirror), "mirror");
    EXPECT_EQ(ScreenUseName(ScreenUse::Primary), "primary");
    EXPECT_FALSE(ScreenUseFromName("Span").has_value());
    EXPECT_FALSE(ScreenUseFromName("").has_value());
}

TEST(ScreenLayoutBounds, HoldsEveryScreen) {
    EXPECT_EQ(BoundingArea(WideAndNarrow), (ScreenArea{0, 0, 3200, 1080}));
    EXPECT_EQ(BoundingArea(LeftOfOrigin), (ScreenArea{-1024, 0, 2048, 768}));
    EXPECT_EQ(BoundingArea({}), ScreenArea{});
}

}  // namespace
}  // namespace qv
