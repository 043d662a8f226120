#pragma once
// The picture tests' small surfaces (picture/picture_fixture.h), and what
// the render tests read back from images.
#include <QImage>

#include "picture/display_settings.h"
#include "picture/picture_fixture.h"
#include "render/image_renderer.h"
#include "render/qt_colour.h"

namespace qv::test {

// The 0x00BBGGRR colour of image pixel (x, y).
inline uint32_t PixelAt(const QImage& image, int x, int y) { return FromQRgb(image.pixel(x, y)); }

// A redraw without a key.
inline RedrawResult Redraw(const World& w, DisplaySettings& s, QImage& surface) {
    QImage key = CreateKeyImage();
    return RedrawSurface(w, s, surface, key);
}

}  // namespace qv::test
