#pragma once
// Internal to the renderer: writes cell squares straight into the scan lines
// of an RGB32 image, without a QPainter call per cell.
#include <QImage>
#include <QRgb>
#include <cstdint>

namespace qv::detail {

class SurfacePixels {
public:
    SurfacePixels(QImage& image, int32_t biotSize)
        : bits_(image.bits()), bytesPerLine_(image.bytesPerLine()), biotSize_(biotSize) {}

    // Paints the square of screen cell (x, y).
    void Paint(int32_t x, int32_t y, QRgb colour) const {
        if (biotSize_ == 1) {
            Line(y)[x] = colour;
            return;
        }
        const int32_t left = x * biotSize_, top = y * biotSize_;
        for (int32_t row = 0; row < biotSize_; ++row) {
            QRgb* line = Line(top + row) + left;
            for (int32_t col = 0; col < biotSize_; ++col) line[col] = colour;
        }
    }

private:
    QRgb* Line(int32_t y) const { return reinterpret_cast<QRgb*>(bits_ + qsizetype(y) * bytesPerLine_); }

    uchar* bits_;
    qsizetype bytesPerLine_;
    int32_t biotSize_;
};

}  // namespace qv::detail
