#pragma once
// How a surface fills a window: each cell a square of the largest whole
// number of device pixels with which the whole surface fits, the picture
// centred on black. And the size of a fresh surface made for a window.
#include <cstdint>

namespace qv::saver {

struct PictureFit {
    int32_t CellPixels = 1;  // edge of one cell's square
    int32_t Left = 0;        // the picture's top-left corner in the window;
    int32_t Top = 0;         //   negative when even 1 pixel a cell is too big
    int32_t Width = 0;       // Columns * CellPixels
    int32_t Height = 0;      // Rows * CellPixels
};

// A window smaller than the surface still gets 1 pixel a cell, centred, so
// that the middle of the surface is seen.
PictureFit FitPicture(int32_t windowWidth, int32_t windowHeight, int32_t columns, int32_t rows);

struct FreshSurfaceSize {
    int32_t Columns = 0;
    int32_t Rows = 0;
    int32_t BiotSize = 0;
};

// A fresh surface that fills the window: biotSize pixels a cell when given
// (> 0), else the size that keeps about the default surface's cell count,
// but at least 2 pixels a cell. Columns and rows stay within 8..2048.
FreshSurfaceSize FitFreshSurface(int32_t windowWidth, int32_t windowHeight, int32_t biotSize);

}  // namespace qv::saver
