#pragma once
// Small surfaces for the picture tests: allocated, defaults applied, every
// cell alive with a known colour; and a picture buffer a test owns.
#include <algorithm>
#include <memory>
#include <vector>

#include "picture/pixel_buffer.h"
#include "sim/parameters.h"
#include "sim/world.h"
#include "store/allocation.h"

namespace qv::test {

// A caller-owned picture whose lines end in Stride - Width pixels of
// Padding, which the core must leave alone. A stride below the width (a
// buffer the core must refuse) still gets room for every line it names.
struct OwnedPicture {
    static constexpr uint32_t Padding = 0xDEADBEEF;
    std::vector<uint32_t> Pixels;
    PixelBuffer Buffer;

    OwnedPicture(int32_t width, int32_t height, int32_t stride, uint32_t fill = 0)
        : Pixels(size_t(std::max(stride, width)) * size_t(height), Padding) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) Pixels[size_t(y) * size_t(stride) + size_t(x)] = fill;
        Buffer = {Pixels.data(), width, height, stride};
    }
    OwnedPicture(const OwnedPicture&) = delete;  // Buffer points into Pixels
    OwnedPicture& operator=(const OwnedPicture&) = delete;
    uint32_t At(int32_t x, int32_t y) const { return Pixels[size_t(y) * size_t(Buffer.Stride) + size_t(x)]; }
};

inline std::unique_ptr<World> MakeWorld(int32_t columns, int32_t rows, int32_t biotSize = 1) {
    auto w = qv::MakeWorld(columns, rows, biotSize).World;
    if (!w) return nullptr;
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t slot = w->SlotAt(c, r);
            w->Alive[size_t(slot)] = 1;
            w->GenomeOf(slot)[GenomeWord::Colour] = 0x808080;
            w->BirthStamp[size_t(slot)] = BirthOffset;
        }
    return w;
}

}  // namespace qv::test
