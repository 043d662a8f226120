#pragma once
// The surface renderer on QImages. The picture core (picture/renderer.h)
// paints the cells straight into the image's pixels; this layer adds what
// needs text: the genome panel of the "Biots" display and the key.
#include <QImage>
#include <cstdint>
#include <string>

#include "picture/display_settings.h"
#include "picture/pixel_buffer.h"
#include "picture/renderer.h"

namespace qv {

struct World;

struct RedrawResult {
    bool Drawn = false;        // false while minimised: nothing painted or counted
    bool KeyDrawn = false;
    std::string KeyTitle;      // DMode2Label's text, when the key was drawn
    std::string ClockText;     // status panel 1: " T " and the clock
    std::string EnergyText;    // status panel 2: " E %.1f%"
    uint32_t CellsPainted = 0; // cells whose colour changed
};

// The pixels of an RGB32 image as the picture core's buffer, in place, with
// no copy (a shared image is detached first, as for any write). Empty for
// an image of another format, which the core then refuses.
PixelBuffer PixelsOf(QImage& image);

// A bitmap of Columns*BiotSize x Rows*BiotSize pixels, black, in the format
// the renderer writes.
QImage CreateSurfaceImage(const World& w);

// The key image, 81 x 293.
QImage CreateKeyImage();

// Repaints the changed cells for s.DisplayMode (or draws the genome panel in
// "Biots"), recounts the histogram and draws the key into `key` when it is
// due. A surface image of the wrong size is replaced by a fresh one, and
// shown colours fitted to another geometry are re-sized; either way every
// cell is painted. Status panel 0 (the summary line) is the caller's.
RedrawResult RedrawSurface(const World& w, DisplaySettings& s, QImage& surface, QImage& key);

// The display timer's redraw: while animating, the key is drawn only on
// every 20th such redraw. The caller pauses the worker around it.
RedrawResult TimerRedraw(const World& w, DisplaySettings& s, QImage& surface, QImage& key,
                         bool animate);

// DrawCell of the picture core on the image's pixels.
bool DrawCell(const World& w, DisplaySettings& s, QImage& surface, int32_t slot, int mode);

}  // namespace qv
