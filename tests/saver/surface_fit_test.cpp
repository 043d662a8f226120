// The cell-size rule: each cell the largest whole number of pixels with which
// the whole surface fits, centred; and the size of a fresh surface.
#include <gtest/gtest.h>

#include "saver/surface_fit.h"

namespace qv::saver {
namespace {

struct FitCase {
    int32_t WindowWidth, WindowHeight, Columns, Rows;
    int32_t CellPixels, Left, Top;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.Columns << "x" << c.Rows << " in " << c.WindowWidth << "x" << c.WindowHeight;
}

class PictureFitTable : public ::testing::TestWithParam<FitCase> {};

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, PictureFitTable,
    ::testing::Values(
        FitCase{708, 452, 177, 113, 4, 0, 0},      // exactly 4 a cell
        FitCase{1920, 1080, 177, 113, 9, 163, 31}, // bound by the height
        FitCase{1024, 1080, 177, 113, 5, 69, 257}, // bound by the width
        FitCase{711, 455, 177, 113, 4, 1, 1},      // odd margins: the extra pixel goes right and down
        FitCase{707, 452, 177, 113, 3, 88, 56},    // one pixel short of 4
        FitCase{177, 113, 177, 113, 1, 0, 0},
        FitCase{100, 60, 177, 113, 1, -39, -27},   // too small: 1 a cell, the middle shown
        FitCase{3840, 2160, 48, 32, 67, 312, 8},
        FitCase{1, 1, 8, 8, 1, -4, -4}));

TEST_P(PictureFitTable, LargestWholeCellCentred) {
    const FitCase& c = GetParam();
    const PictureFit fit = FitPicture(c.WindowWidth, c.WindowHeight, c.Columns, c.Rows);
    EXPECT_EQ(fit.CellPixels, c.CellPixels);
    EXPECT_EQ(fit.Left, c.Left);
    EXPECT_EQ(fit.Top, c.Top);
    EXPECT_EQ(fit.Width, c.Columns * c.CellPixels);
    EXPECT_EQ(fit.Height, c.Rows * c.CellPixels);
}

struct FreshCase {
    int32_t WindowWidth, WindowHeight, AskedBiotSize;
    int32_t Columns, Rows, BiotSize;
};

void PrintTo(const FreshCase& c, std::ostream* out) {
    *out << c.WindowWidth << "x" << c.WindowHeight << " biot size " << c.AskedBiotSize;
}

class FreshSurfaceTable : public ::testing::TestWithParam<FreshCase> {};

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, FreshSurfaceTable,
    ::testing::Values(
        FreshCase{1920, 1080, 0, 192, 108, 10},  // about 20000 cells: sqrt(2073600 / 20001) = 10.2
        FreshCase{708, 452, 0, 177, 113, 4},     // the default surface itself
        FreshCase{300, 200, 0, 150, 100, 2},     // small windows keep 2 pixels a cell
        FreshCase{1920, 1080, 3, 640, 360, 3},   // the asked biot size
        FreshCase{3840, 2160, 1, 2048, 2048, 1}, // at most 2048 a side
        FreshCase{10, 10, 0, 8, 8, 2}));         // at least 8 a side

TEST_P(FreshSurfaceTable, FillsTheWindow) {
    const FreshCase& c = GetParam();
    const FreshSurfaceSize size = FitFreshSurface(c.WindowWidth, c.WindowHeight, c.AskedBiotSize);
    EXPECT_EQ(size.Columns, c.Columns);
    EXPECT_EQ(size.Rows, c.Rows);
    EXPECT_EQ(size.BiotSize, c.BiotSize);
}

}  // namespace
}  // namespace qv::saver
