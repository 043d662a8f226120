// The copy of a surface picture at another whole number of pixels per
// cell: each cell covers exactly that many pixels, its own pattern kept,
// black outside the picture, nothing written past the target's width.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/cell_copy.h"
#include "picture_fixture.h"

namespace qv {
namespace {

constexpr uint32_t Black = 0xFF000000u;
using test::OwnedPicture;

// A picture of columns x rows cells of biot pixels; pixel (x, y) holds
// a value that names it, so every read can be traced back.
struct Picture {
    Picture(int32_t width, int32_t height) : pixels(size_t(width * height)) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) pixels[size_t(y * width + x)] = Named(x, y);
        buffer = {pixels.data(), width, height, width};
    }
    static uint32_t Named(int32_t x, int32_t y) { return 0xFF000000u | uint32_t(y << 12) | uint32_t(x); }
    std::vector<uint32_t> pixels;
    PixelBuffer buffer;
};

TEST(CellCopy, EnlargedCellsCoverWholePixelsAndKeepTheirPattern) {
    const Picture picture(4, 2);  // 2 x 1 cells of 2 pixels
    OwnedPicture target(10, 6, 12);
    CopyCells(picture.buffer, 2, target.Buffer, 4, 1, 1);  // cells of 4 at (1, 1)
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const int32_t px = x - 1, py = y - 1;
            // Inside: cell px / 4, and the pixel (px % 4) / 2 of it.
            const bool inside = px >= 0 && px < 8 && py >= 0 && py < 4;
            const uint32_t expected = inside ? Picture::Named(px / 4 * 2 + px % 4 / 2, py / 4 * 2 + py % 4 / 2) : Black;
            EXPECT_EQ(target.At(x, y), expected) << x << "," << y;
        }
    for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(target.At(10, y), OwnedPicture::Padding) << "wrote past the width on row " << y;
}

TEST(CellCopy, ShrunkCellsReadTheirFirstPixels) {
    const Picture picture(8, 4);  // 2 x 1 cells of 4 pixels
    OwnedPicture target(4, 2, 4);
    CopyCells(picture.buffer, 4, target.Buffer, 2, 0, 0);
    EXPECT_EQ(target.At(0, 0), Picture::Named(0, 0));
    EXPECT_EQ(target.At(1, 0), Picture::Named(2, 0));
    EXPECT_EQ(target.At(2, 1), Picture::Named(4, 2));
    EXPECT_EQ(target.At(3, 1), Picture::Named(6, 2));
}

// A screen that shows the right part of a spanned picture: the origin
// lies to its left, and the picture ends inside it.
TEST(CellCopy, OriginOutsideTheTargetShowsThePartInside) {
    const Picture picture(6, 1);  // 6 cells of 1 pixel
    OwnedPicture target(5, 1, 5);
    CopyCells(picture.buffer, 1, target.Buffer, 1, -3, 0);
    const std::vector<uint32_t> expected{Picture::Named(3, 0), Picture::Named(4, 0), Picture::Named(5, 0), Black,
                                         Black};
    EXPECT_EQ(target.Pixels, expected);
}

TEST(CellCopy, WithoutAPictureTheTargetIsBlack) {
    OwnedPicture target(3, 2, 3);
    CopyCells(PixelBuffer{}, 4, target.Buffer, 2, 0, 0);
    EXPECT_EQ(target.Pixels, std::vector<uint32_t>(6, Black));
    const Picture picture(2, 2);
    OwnedPicture noCells(3, 2, 3);
    CopyCells(picture.buffer, 0, noCells.Buffer, 2, 0, 0);
    EXPECT_EQ(noCells.Pixels, std::vector<uint32_t>(6, Black));
}

}  // namespace
}  // namespace qv
