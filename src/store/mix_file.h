#pragma once
// Mixing a surface file into the right part of the present surface: the
// file's biots replace columns Columns/2 + 1 onward (all rows for a half mix,
// the top half of the rows for a quarter mix), repeated when the file is
// smaller and cut when it is larger. Size, clock and parameters stay.
#include <cstdint>
#include <span>
#include <string>

#include "store/surface_file.h"
#include "store/surface_image.h"

namespace qv {

// Mixes a file image; the view's pan is set to zero and a line is added to
// its notes. The caller commits the pan first, as the load window does. A refused image (bad signature, nonsense header, shorter than its
// header promises, no memory) changes nothing.
StoreResult MixSurfaceBytes(World& w, SurfaceView& v, std::span<const uint8_t> bytes, bool quarter);

// Reads path and mixes it; a file that cannot be opened fails without a
// message.
StoreResult MixSurfaceFile(World& w, SurfaceView& v, const std::string& path, bool quarter);

// Copies one array of the file image into the mixed region of array. Values
// above maxValue are clamped (energies and hormones stay within 0 to 4095).
template <typename Array>
void MixCellArray(World& w, const Array& array, const SurfaceImage& image, int fileArray, bool quarter,
                  uint32_t maxValue = ~0u);

}  // namespace qv
