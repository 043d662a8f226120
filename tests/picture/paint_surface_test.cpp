// The picture core on a plain buffer, without Qt: where the squares land in
// a buffer whose lines are longer than the picture, the pixel format, what
// is refused, the "Biots" display and incremental painting.
#include <gtest/gtest.h>

#include <vector>

#include "picture/pixel_buffer.h"
#include "picture/renderer.h"
#include "picture_fixture.h"

namespace qv {
namespace {

using test::OwnedPicture;

struct PixelCase {
    uint32_t colour;  // 0x00BBGGRR
    uint32_t pixel;   // 0xFFRRGGBB
};

TEST(PixelOf, PutsRedHighAndIgnoresTheTopByte) {
    for (const PixelCase c : {PixelCase{0x000000, 0xFF000000}, PixelCase{0x0000FF, 0xFFFF0000},
                              PixelCase{0x00FF00, 0xFF00FF00}, PixelCase{0xFF0000, 0xFF0000FF},
                              PixelCase{0x123456, 0xFF563412}, PixelCase{0xAB123456, 0xFF563412}})
        EXPECT_EQ(PixelOf(c.colour), c.pixel) << std::hex << c.colour;
}

// A 3 x 2 surface at 2 pixels a cell, each cell with its own event code,
// shown under a pan of one column and one row.
struct EventSurface {
    std::unique_ptr<World> w = test::MakeWorld(3, 2, 2);
    DisplaySettings s;

    EventSurface() {
        for (int32_t c = 0; c < 3; ++c)
            for (int32_t r = 0; r < 2; ++r) w->EventCode[size_t(w->SlotAt(c, r))] = uint32_t(2 * c + r);
        s.DisplayMode = ModeEvents;
        s.View.PanColumns = 1;
        s.View.PanRows = 1;
    }
    // The pixel the rules give screen pixel (x, y): the cell whose column
    // plus the pan is x / 2, whose row plus the pan is y / 2.
    uint32_t Expected(int32_t x, int32_t y) const {
        const int32_t column = (x / 2 + 3 - 1) % 3, row = (y / 2 + 2 - 1) % 2;
        return PixelOf(s.Colours.EventColours[size_t(2 * column + row)]);
    }
};

TEST(PaintSurface, FillsEachSquareAndLeavesTheLineEndsAlone) {
    EventSurface e;
    OwnedPicture picture(6, 4, 9);
    ASSERT_TRUE(FitsSurface(picture.Buffer, *e.w));
    const SurfacePaint paint = PaintSurface(*e.w, e.s, picture.Buffer);
    EXPECT_TRUE(paint.Drawn);
    EXPECT_EQ(paint.CellsPainted, 6u);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(picture.At(x, y), e.Expected(x, y)) << x << "," << y;
        for (int32_t x = 6; x < 9; ++x) EXPECT_EQ(picture.At(x, y), OwnedPicture::Padding) << x << "," << y;
    }
    EXPECT_EQ(e.s.Histogram.Count, 6u);
    EXPECT_EQ(e.s.Histogram.Total, 0u + 1 + 2 + 3 + 4 + 5);
}

TEST(PaintSurface, RepaintsOnlyTheCellsThatChanged) {
    EventSurface e;
    OwnedPicture picture(6, 4, 6);
    PaintSurface(*e.w, e.s, picture.Buffer);
    EXPECT_EQ(PaintSurface(*e.w, e.s, picture.Buffer).CellsPainted, 0u);

    e.w->EventCode[size_t(e.w->SlotAt(2, 0))] = EvDeath;
    const std::vector<uint32_t> before = picture.Pixels;
    EXPECT_EQ(PaintSurface(*e.w, e.s, picture.Buffer).CellsPainted, 1u);
    // Cell (2, 0) is shown at screen cell (0, 1): pixels x 0..1, y 2..3.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const bool inSquare = x < 2 && y >= 2;
            const uint32_t expected = inSquare ? PixelOf(e.s.Colours.EventColours[EvDeath]) : before[size_t(y * 6 + x)];
            EXPECT_EQ(picture.At(x, y), expected) << x << "," << y;
        }
}

struct RefusalCase {
    const char* name;
    int32_t width, height, stride;
    bool nullPixels, minimised, noSurface;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, PaintsAndCountsNothing) {
    const RefusalCase& c = GetParam();
    EventSurface e;
    e.s.Minimised = c.minimised;
    if (c.noSurface) e.w = std::make_unique<World>();
    e.s.Histogram.Counts[3] = 7;
    e.s.Histogram.Count = 7;
    OwnedPicture picture(c.width, c.height, c.stride, 0x12345678);
    const std::vector<uint32_t> before = picture.Pixels;
    if (c.nullPixels) picture.Buffer.Pixels = nullptr;

    EXPECT_FALSE(PaintSurface(*e.w, e.s, picture.Buffer).Drawn);
    // A single cell is drawn whether minimised or not; a buffer that does
    // not fit is refused all the same.
    if (!c.minimised) {
        EXPECT_FALSE(DrawCell(*e.w, e.s, picture.Buffer, 0, ModeEvents));
    }
    EXPECT_EQ(picture.Pixels, before);
    EXPECT_EQ(e.s.Histogram.Counts[3], 7u);
    EXPECT_EQ(e.s.Histogram.Count, 7u);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, Refusal,
    ::testing::Values(RefusalCase{"OneColumnShort", 5, 4, 6, false, false, false},
                      RefusalCase{"OneColumnLong", 7, 4, 7, false, false, false},
                      RefusalCase{"OneRowShort", 6, 3, 6, false, false, false},
                      RefusalCase{"StrideBelowWidth", 6, 4, 5, false, false, false},
                      RefusalCase{"NoPixels", 6, 4, 6, true, false, false},
                      RefusalCase{"Minimised", 6, 4, 6, false, true, false},
                      RefusalCase{"NoSurface", 6, 4, 6, false, false, true}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(PaintSurface, LeavesTheBiotsDisplayToTheGenomePanel) {
    EventSurface e;
    OwnedPicture picture(6, 4, 6);
    PaintSurface(*e.w, e.s, picture.Buffer);
    const DisplayHistogram events = e.s.Histogram;
    const std::vector<uint32_t> before = picture.Pixels;

    e.s.DisplayMode = ModeBiots;
    const SurfacePaint paint = PaintSurface(*e.w, e.s, picture.Buffer);
    EXPECT_TRUE(paint.Drawn);
    EXPECT_EQ(paint.CellsPainted, 0u);
    EXPECT_EQ(picture.Pixels, before);
    EXPECT_EQ(e.s.Histogram.Counts[1], 0u) << "the counts are cleared";
    EXPECT_EQ(e.s.Histogram.Count, events.Count) << "count, total and mean keep their values";
    EXPECT_EQ(e.s.Histogram.Total, events.Total);
    EXPECT_EQ(e.s.Histogram.Mean, events.Mean);
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t r = 0; r < 2; ++r)
            EXPECT_EQ(e.s.Shown.Colour[size_t(e.w->SlotAt(c, r))], UnpaintedColour) << c << "," << r;

    e.s.DisplayMode = ModeEvents;
    EXPECT_EQ(PaintSurface(*e.w, e.s, picture.Buffer).CellsPainted, 6u) << "the next display repaints whole";
}

TEST(DrawCell, PaintsOneSquareUnderThePan) {
    EventSurface e;
    OwnedPicture picture(6, 4, 7);
    const std::vector<uint32_t> before = picture.Pixels;
    EXPECT_TRUE(DrawCell(*e.w, e.s, picture.Buffer, e.w->SlotAt(1, 1), ModeEvents));
    // Cell (1, 1) is shown at screen cell (2, 0): pixels x 4..5, y 0..1.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            const bool inSquare = x >= 4 && x < 6 && y < 2;
            EXPECT_EQ(picture.At(x, y), inSquare ? PixelOf(e.s.Colours.EventColours[3]) : before[size_t(y * 7 + x)])
                << x << "," << y;
        }
    EXPECT_FALSE(DrawCell(*e.w, e.s, picture.Buffer, e.w->SlotAt(1, 1), ModeEvents)) << "colour unchanged";
}

}  // namespace
}  // namespace qv
