#pragma once
// The surface renderer: paints one BiotSize square per cell into the surface
// image, coloured by the display mode. It is incremental: DisplaySettings'
// Shown holds the colour last painted for each cell, and only cells whose
// colour changed are written. Each redraw visits every cell to count the
// histogram. Rendering only reads the World: everything it writes lives in
// DisplaySettings, the images and the returned result.
#include <QImage>
#include <cstdint>
#include <string>

#include "render/display_settings.h"

namespace qv {

struct World;

// Display value (histogram bin, 0..256) and colour of one cell.
struct CellLook {
    uint32_t Value = 0;
    uint32_t Colour = 0;
};

struct RedrawResult {
    bool Drawn = false;        // false while minimised: nothing painted or counted
    bool KeyDrawn = false;
    std::string KeyTitle;      // DMode2Label's text, when the key was drawn
    std::string ClockText;     // status panel 1: " T " and the clock
    std::string EnergyText;    // status panel 2: " E %.1f%"
    uint32_t CellsPainted = 0; // cells whose colour changed
};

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

// What DrawCell would count and paint for the cell, leaving the hidden rule
// aside. Out-of-range values are limited to their table's first or last entry.
CellLook CellLookFor(const World& w, const DisplaySettings& s, int32_t slot, int mode);

// The Extra mode's value and colour for s.ExtraOption.
CellLook ExtraValue(const World& w, const DisplaySettings& s, int32_t slot);

// Whether the mask or the dead-cell rule hides the cell (painted black, not counted).
bool CellHidden(const World& w, const DisplaySettings& s, int32_t slot, int mode);

// Counts one cell and paints it if its colour changed. Returns true when painted.
bool DrawCell(const World& w, DisplaySettings& s, QImage& surface, int32_t slot, int mode);

// Bits in which genome words 0..34 of the cell differ from the view's
// SelectedGenome: 0..1120.
uint32_t RelatedDistance(const World& w, const DisplaySettings& s, int32_t slot);

// Recomputes RelatedRange (largest RelatedDistance, at most 560) when stale.
void UpdateRelatedRange(const World& w, DisplaySettings& s);

// Status panel texts.
std::string ClockStatusText(const World& w);
std::string EnergyStatusText(const World& w);  // the energy summed over the cells

}  // namespace qv
