#pragma once
// Where a 0x00BBGGRR colour value meets Qt's 0xAARRGGBB, which is the
// picture core's pixel (PixelOf).
#include <QColor>
#include <QRgb>
#include <cstdint>

#include "picture/pixel_buffer.h"

namespace qv {

inline QRgb ToQRgb(uint32_t colour) { return PixelOf(colour); }

inline QColor ToQColor(uint32_t colour) { return QColor::fromRgb(ToQRgb(colour)); }

// Back from a pixel of an RGB32 image to 0x00BBGGRR (tests and snapshots).
inline uint32_t FromQRgb(QRgb pixel) {
    return uint32_t(qBlue(pixel)) << 16 | uint32_t(qGreen(pixel)) << 8 | uint32_t(qRed(pixel));
}

}  // namespace qv
