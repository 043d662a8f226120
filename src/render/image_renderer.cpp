/*
 * Combines the picture core's cell painting with the parts that need text, on QImages whose memory
 * PixelsOf lends to the core. RedrawSurface makes the surface fit the world, draws the genome
 * panel in Biots mode, paints the cells and then, if due, draws the key, whose bars need the
 * histogram that painting has just recounted. TimerRedraw takes the same path with KeyEveryRedraw
 * changed for that one call.
 */
#include "render/image_renderer.h"

#include <algorithm>

#include "render/genome_panel.h"
#include "render/key_legend.h"

namespace qv {

namespace {

bool KeyDue(DisplaySettings& s) {
    if (!s.KeyShown) return false;
    if (s.KeyEveryRedraw) return true;
    // Counts before testing: starting from 0, the next 19 calls return false and the 20th wraps to
    // 0 and returns true.
    s.KeySkipCounter = (s.KeySkipCounter + 1) % 20;
    return s.KeySkipCounter == 0;
}

}  // namespace

PixelBuffer PixelsOf(QImage& image) {
    if (image.format() != QImage::Format_RGB32) return {};
    // An RGB32 line holds whole pixels, so its length in pixels is exact.
    return {reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
            int32_t(image.bytesPerLine() / qsizetype(sizeof(uint32_t)))};
}

QImage CreateSurfaceImage(const World& w) {
    QImage image(std::max(SurfacePixelWidth(w), 1), std::max(SurfacePixelHeight(w), 1), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QImage CreateKeyImage() {
    QImage image(KeyWidth, KeyHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

RedrawResult RedrawSurface(const World& w, DisplaySettings& s, QImage& surface, QImage& key) {
    RedrawResult result;
    if (!CanPaint(w, s)) return result;
    if (!FitsSurface(PixelsOf(surface), w)) {
        surface = CreateSurfaceImage(w);
        // The fresh image is black, so the colours remembered as shown no longer match it; without
        // this, unchanged cells would stay black.
        InvalidateShownColours(s);
    }
    const int mode = s.DisplayMode;
    if (mode == ModeBiots) DrawGenomePanel(surface, s.View.SelectedGenome.data(), s.SimulationRunning);
    const SurfacePaint paint = PaintSurface(w, s, PixelsOf(surface));
    result.Drawn = paint.Drawn;
    result.CellsPainted = paint.CellsPainted;
    if (KeyDue(s)) {
        if (key.width() != KeyWidth || key.height() != KeyHeight || key.format() != QImage::Format_RGB32)
            key = CreateKeyImage();
        result.KeyTitle = DrawKey(key, s, mode);
        result.KeyDrawn = true;
    }
    result.ClockText = ClockStatusText(w);
    result.EnergyText = EnergyStatusText(w);
    return result;
}

RedrawResult TimerRedraw(const World& w, DisplaySettings& s, QImage& surface, QImage& key, bool animate) {
    s.KeyEveryRedraw = !animate;
    RedrawResult result = RedrawSurface(w, s, surface, key);
    // Set to true whatever it was before, so a redraw outside the timer does not wait for the
    // counter.
    s.KeyEveryRedraw = true;
    return result;
}

bool DrawCell(const World& w, DisplaySettings& s, QImage& surface, int32_t slot, int mode) {
    return DrawCell(w, s, PixelsOf(surface), slot, mode);
}

}  // namespace qv
