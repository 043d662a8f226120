#include "picture/cell_copy.h"

#include <algorithm>
#include <vector>

namespace qv {

namespace {

constexpr uint32_t Black = 0xFF000000u;

// The picture column (or row) shown at target offset t from the picture's
// origin, or -1 outside it: cell t / cellPixels, and within the cell the
// pixel that keeps the cell's own pattern at the new scale.
int32_t SourceIndex(int32_t t, int32_t biotSize, int32_t cellPixels, int32_t pictureLength) {
    if (t < 0) return -1;
    const int32_t cell = t / cellPixels;
    const int32_t index = cell * biotSize + (t % cellPixels) * biotSize / cellPixels;
    return index < pictureLength ? index : -1;
}

}  // namespace

void CopyCells(const PixelBuffer& picture, int32_t biotSize, const PixelBuffer& target, int32_t cellPixels,
               int32_t originX, int32_t originY) {
    if (!target.Pixels || target.Width <= 0 || target.Height <= 0) return;
    const bool usable = picture.Pixels && biotSize > 0 && cellPixels > 0;
    // The columns are worked out once: every row reads the same ones.
    std::vector<int32_t> columns(size_t(target.Width), -1);
    if (usable)
        for (int32_t x = 0; x < target.Width; ++x)
            columns[size_t(x)] = SourceIndex(x - originX, biotSize, cellPixels, picture.Width);
    // A line that shows the same picture row as the one above is a copy
    // of it: of a cell's lines only the first is worked out pixel by pixel.
    int32_t previousRow = -2;
    for (int32_t y = 0; y < target.Height; ++y) {
        uint32_t* out = target.Pixels + size_t(y) * size_t(target.Stride);
        const int32_t row = usable ? SourceIndex(y - originY, biotSize, cellPixels, picture.Height) : -1;
        if (row == previousRow) {
            std::copy(out - target.Stride, out - target.Stride + target.Width, out);
            continue;
        }
        previousRow = row;
        if (row < 0) {
            std::fill(out, out + target.Width, Black);
            continue;
        }
        const uint32_t* in = picture.Pixels + size_t(row) * size_t(picture.Stride);
        for (int32_t x = 0; x < target.Width; ++x) out[x] = columns[size_t(x)] < 0 ? Black : in[columns[size_t(x)]];
    }
}

}  // namespace qv
