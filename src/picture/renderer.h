#pragma once
// The surface renderer: paints one BiotSize square per cell into a pixel
// buffer, coloured by the display mode. It is incremental: DisplaySettings'
// Shown holds the colour last painted for each cell, and only cells whose
// colour changed are written. Each redraw visits every cell to count the
// histogram. Rendering only reads the World: everything it writes lives in
// DisplaySettings, the buffer and the returned result. Plain C++, no Qt:
// the Qt layer (render/image_renderer.h) paints QImages through it and adds
// what needs text, the key and the genome panel.
#include <cstdint>
#include <string>

#include "picture/display_settings.h"
#include "picture/pixel_buffer.h"

namespace qv {

struct World;

// Display value (histogram bin, 0..256) and colour of one cell.
struct CellLook {
    uint32_t Value = 0;
    uint32_t Colour = 0;
};

struct SurfacePaint {
    bool Drawn = false;        // false when nothing was painted or counted (CanPaint, FitsSurface)
    uint32_t CellsPainted = 0; // cells whose colour changed
};

// Whether a redraw paints anything: w has a surface and the window showing
// it is not minimised.
bool CanPaint(const World& w, const DisplaySettings& s);

// The size of w's picture in pixels: Columns*BiotSize x Rows*BiotSize.
int32_t SurfacePixelWidth(const World& w);
int32_t SurfacePixelHeight(const World& w);

// Whether the buffer has w's picture size and a stride of at least its width.
bool FitsSurface(const PixelBuffer& pixels, const World& w);

// Repaints the changed cells for s.DisplayMode and recounts the histogram;
// a buffer new to the caller wants InvalidateShownColours first. Draws
// nothing when !CanPaint or the buffer does not fit. In "Biots", which
// shows the genome panel rather than cells, only the histogram's counts are
// cleared and every cell is marked for repainting; the panel is the Qt
// layer's (render/genome_panel.h).
SurfacePaint PaintSurface(const World& w, DisplaySettings& s, const PixelBuffer& surface);

// What DrawCell would count and paint for the cell, leaving the hidden rule
// aside. Out-of-range values are limited to their table's first or last entry.
CellLook CellLookFor(const World& w, const DisplaySettings& s, int32_t slot, int mode);

// The Extra mode's value and colour for s.ExtraOption.
CellLook ExtraValue(const World& w, const DisplaySettings& s, int32_t slot);

// Whether the mask or the dead-cell rule hides the cell (painted black, not counted).
bool CellHidden(const World& w, const DisplaySettings& s, int32_t slot, int mode);

// Counts one cell and paints it if its colour changed. Returns true when
// painted; false, counting nothing, for "Biots" or a buffer that does not fit.
bool DrawCell(const World& w, DisplaySettings& s, const PixelBuffer& surface, int32_t slot, int mode);

// Bits in which genome words 0..34 of the cell differ from the view's
// SelectedGenome: 0..1120.
uint32_t RelatedDistance(const World& w, const DisplaySettings& s, int32_t slot);

// Recomputes RelatedRange (largest RelatedDistance, at most 560) when stale.
void UpdateRelatedRange(const World& w, DisplaySettings& s);

// Status panel texts.
std::string ClockStatusText(const World& w);
std::string EnergyStatusText(const World& w);  // the energy summed over the cells

}  // namespace qv
