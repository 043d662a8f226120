#pragma once
// The picture core's pixels: a 32-bit picture in memory its caller owns,
// and the one place where a 0x00BBGGRR colour value becomes a pixel.
#include <cstdint>

namespace qv {

// Pixel (x, y) is Pixels[y * Stride + x], a 32-bit value 0xFFRRGGBB: the
// layout of QImage::Format_RGB32 and of a Wayland buffer in
// WL_SHM_FORMAT_XRGB8888. The core writes only pixels inside Width x
// Height; whatever lies between Width and Stride stays as it was.
struct PixelBuffer {
    uint32_t* Pixels = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;  // pixels from the start of one line to the next, >= Width
};

// The pixel of a 0x00BBGGRR colour value, opaque.
constexpr uint32_t PixelOf(uint32_t colour) {
    const uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

}  // namespace qv
