#include "saver/surface_fit.h"

#include <algorithm>
#include <cmath>

#include "store/resize.h"

namespace qv::saver {

namespace {

// The surface the desktop program starts with: its cell count is what a
// fresh surface aims for, so that it evolves at the usual pace.
constexpr int64_t DefaultCellCount = int64_t(ResizePreset[0].Columns) * ResizePreset[0].Rows;
constexpr int32_t LeastFittedBiotSize = 2;
constexpr int32_t LeastSide = 8;
constexpr int32_t MostSide = 2048;  // the largest surface side the files allow

}  // namespace

PictureFit FitPicture(int32_t windowWidth, int32_t windowHeight, int32_t columns, int32_t rows) {
    PictureFit fit;
    if (columns > 0 && rows > 0)
        fit.CellPixels = std::max(1, std::min(windowWidth / columns, windowHeight / rows));
    fit.Width = columns * fit.CellPixels;
    fit.Height = rows * fit.CellPixels;
    // Halves rounded towards the top left, on either side of zero alike.
    fit.Left = int32_t(std::floor((windowWidth - fit.Width) / 2.0));
    fit.Top = int32_t(std::floor((windowHeight - fit.Height) / 2.0));
    return fit;
}

FreshSurfaceSize FitFreshSurface(int32_t windowWidth, int32_t windowHeight, int32_t biotSize) {
    FreshSurfaceSize size;
    const double pixels = double(std::max(windowWidth, 1)) * double(std::max(windowHeight, 1));
    size.BiotSize = biotSize > 0
                        ? biotSize
                        : std::max(LeastFittedBiotSize, int32_t(std::sqrt(pixels / double(DefaultCellCount))));
    size.Columns = std::clamp(windowWidth / size.BiotSize, LeastSide, MostSide);
    size.Rows = std::clamp(windowHeight / size.BiotSize, LeastSide, MostSide);
    return size;
}

}  // namespace qv::saver
