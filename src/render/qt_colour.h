#pragma once
// The one place where a 0x00BBGGRR colour value meets Qt's 0xAARRGGBB.
#include <QColor>
#include <QRgb>
#include <cstdint>

namespace qv {

inline QRgb ToQRgb(uint32_t colour) {
    const uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

inline QColor ToQColor(uint32_t colour) { return QColor::fromRgb(ToQRgb(colour)); }

// Back from a pixel of an RGB32 image to 0x00BBGGRR (tests and snapshots).
inline uint32_t FromQRgb(QRgb pixel) {
    return uint32_t(qBlue(pixel)) << 16 | uint32_t(qGreen(pixel)) << 8 | uint32_t(qRed(pixel));
}

}  // namespace qv
