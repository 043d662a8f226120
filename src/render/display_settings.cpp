/*
 * Changes display settings together with what depends on them: a new palette, mask rule or Species
 * display also marks the cached cell colours for repainting.
 */
#include "render/display_settings.h"

#include "sim/arith.h"
#include "sim/world.h"

namespace qv {

DisplaySettings::DisplaySettings() {
    InitColourTables(Colours);
    BuildPaletteFor(Colours, ColourMode);
}

void InvalidateShownColours(DisplaySettings& s) { MarkAllUnpainted(s.Shown); }

void BuildPalette(DisplaySettings& s) {
    BuildPaletteFor(s.Colours, s.ColourMode);
    InvalidateShownColours(s);
}

void SetMaskAliensInly(const World& w, DisplaySettings& s, bool checked) {
    s.View.MaskAliensInly = checked;
    RefreshMaskThreshold(s.View, w.P);
    InvalidateShownColours(s);
}

void SelectDisplayMode(DisplaySettings& s, int mode) {
    s.DisplayMode = mode;
    if (mode == ModeSpecies) {
        s.MaskOn = false;
        InvalidateShownColours(s);
    }
}

int32_t PanColumnsForPosition(int32_t position, int32_t columns) {
    // Widened to 64 bits before the product can overflow, then wrapped: position 3 over 100
    // columns gives -12, hence 88.
    return NonNegativeRemainder(-4 * int64_t(position), columns);
}

int32_t PanRowsForPosition(int32_t position, int32_t rows) {
    return NonNegativeRemainder(4 * int64_t(position), rows);
}

}  // namespace qv
