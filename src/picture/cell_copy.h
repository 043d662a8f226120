#pragma once
// A surface picture drawn at its biot size, copied into a larger or
// smaller target at another whole number of pixels per cell: each cell of
// the picture covers exactly cellPixels x cellPixels target pixels, and
// every target pixel outside the picture is black. The same copy fills a
// Wayland buffer for one output and a mirror of the picture.
#include <cstdint>

#include "picture/pixel_buffer.h"

namespace qv {

// The picture's cells are biotSize pixels square; the copy puts its
// top-left corner at (originX, originY) of the target, which may lie
// outside it (a screen showing part of a spanned picture). Nothing is read
// outside the picture nor written outside the target.
void CopyCells(const PixelBuffer& picture, int32_t biotSize, const PixelBuffer& target, int32_t cellPixels,
               int32_t originX, int32_t originY);

}  // namespace qv
