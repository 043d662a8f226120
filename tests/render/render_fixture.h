#pragma once
// Small surfaces for the render tests: allocated, defaults applied, every
// cell alive with a known colour.
#include <QImage>
#include <memory>

#include "render/display_settings.h"
#include "render/qt_colour.h"
#include "render/renderer.h"
#include "sim/parameters.h"
#include "sim/world.h"
#include "store/allocation.h"

namespace qv::test {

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

// The 0x00BBGGRR colour of image pixel (x, y).
inline uint32_t PixelAt(const QImage& image, int x, int y) { return FromQRgb(image.pixel(x, y)); }

// A redraw without a key.
inline RedrawResult Redraw(const World& w, DisplaySettings& s, QImage& surface) {
    QImage key = CreateKeyImage();
    return RedrawSurface(w, s, surface, key);
}

}  // namespace qv::test
