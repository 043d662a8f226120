// A surface large enough that a redraw is shared out over helper threads,
// each painting and counting a band of columns (renderer.cpp): every
// square and the merged histogram must be what the per-cell rules give,
// at the bands' seams as everywhere. Run under ThreadSanitizer by test.sh.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "picture/renderer.h"
#include "picture_fixture.h"

namespace qv {
namespace {

// 700 x 400 cells: two bands of 131,072 cells or more; energies that
// differ from each column to the next, so a square painted from the wrong
// band's cell shows.
std::unique_ptr<World> BandedSurface() {
    auto w = test::MakeWorld(700, 400, 1);
    if (!w) return w;
    for (int32_t c = 0; c < w->Columns; ++c)
        for (int32_t r = 0; r < w->Rows; ++r) w->Energy[size_t(w->SlotAt(c, r))] = uint32_t((c * 37 + r * 11) % 4096);
    return w;
}

TEST(PaintBands, EverySquareAndTheHistogramFollowTheCellRules) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: one band";
    const auto w = BandedSurface();
    ASSERT_TRUE(w);
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    InvalidateShownColours(s);
    test::OwnedPicture picture(700, 400, 700);
    const SurfacePaint paint = PaintSurface(*w, s, picture.Buffer);
    ASSERT_TRUE(paint.Drawn);
    EXPECT_EQ(paint.CellsPainted, 700u * 400u);
    std::array<uint32_t, PaletteSize> counts{};
    for (int32_t x = 0; x < 700; ++x)
        for (int32_t y = 0; y < 400; ++y) {
            const CellLook look = CellLookFor(*w, s, w->SlotAt(x, y), ModeEnergy);
            ++counts[look.Value];
            ASSERT_EQ(picture.At(x, y), PixelOf(look.Colour)) << x << "," << y;
        }
    EXPECT_EQ(s.Histogram.Counts, counts);
    EXPECT_EQ(s.Histogram.Count, 700u * 400u);
}

}  // namespace
}  // namespace qv
