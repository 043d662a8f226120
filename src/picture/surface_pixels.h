#pragma once
// Internal to the renderer: writes cell squares straight into the lines of
// the pixel buffer, without a call per pixel.
#include <cstddef>
#include <cstdint>

#include "picture/pixel_buffer.h"

namespace qv::detail {

class SurfacePixels {
public:
    SurfacePixels(const PixelBuffer& buffer, int32_t biotSize)
        : pixels_(buffer.Pixels), stride_(buffer.Stride), biotSize_(biotSize) {}

    // Paints the square of screen cell (x, y).
    void Paint(int32_t x, int32_t y, uint32_t pixel) const {
        if (biotSize_ == 1) {
            Line(y)[x] = pixel;
            return;
        }
        const int32_t left = x * biotSize_, top = y * biotSize_;
        for (int32_t row = 0; row < biotSize_; ++row) {
            uint32_t* line = Line(top + row) + left;
            for (int32_t col = 0; col < biotSize_; ++col) line[col] = pixel;
        }
    }

private:
    uint32_t* Line(int32_t y) const { return pixels_ + ptrdiff_t(y) * stride_; }

    uint32_t* pixels_;
    ptrdiff_t stride_;
    int32_t biotSize_;
};

}  // namespace qv::detail
