#include "render/display_settings.h"

#include "sim/arith.h"
#include "sim/world.h"

namespace qv {

DisplaySettings::DisplaySettings() {
    InitColourTables(Colours);
    BuildPaletteFor(Colours, ColourMode);
}

void InvalidateShownColours(World& w) {
    if (w.ShownColour.size() < size_t(w.SlotCount)) return;  // no surface allocated
    for (int32_t c = 0; c < w.Columns; ++c) {
        int32_t* column = &w.ShownColour[size_t(w.SlotAt(c, 0))];
        for (int32_t r = 0; r < w.Rows; ++r) column[r] = UnpaintedColour;
    }
}

void BuildPalette(World& w, DisplaySettings& s) {
    BuildPaletteFor(s.Colours, s.ColourMode);
    InvalidateShownColours(w);
}

void SetMaskAliensInly(World& w, bool checked) {
    w.MaskAliensInly = checked;
    w.MaskThreshold = checked ? w.P.FightLimitSq : w.P.SpeciesRadiusSq;
    InvalidateShownColours(w);
}

void SelectDisplayMode(World& w, DisplaySettings& s, int mode) {
    s.DisplayMode = mode;
    if (mode == ModeSpecies) {
        s.MaskOn = false;
        InvalidateShownColours(w);
    }
}

int32_t PanColumnsForPosition(int32_t position, int32_t columns) {
    return NonNegativeRemainder(-4 * int64_t(position), columns);
}

int32_t PanRowsForPosition(int32_t position, int32_t rows) {
    return NonNegativeRemainder(4 * int64_t(position), rows);
}

}  // namespace qv
