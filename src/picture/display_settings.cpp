/*
 * Holds the display names and the small state changes behind the display choices. Changes here
 * that alter how cells are coloured also mark the shown colours as unpainted, so the next redraw
 * does not rely on stale entries.
 */
#include "picture/display_settings.h"

#include <array>

#include "sim/arith.h"
#include "sim/world.h"

namespace qv {

namespace {

constexpr std::array<const char*, DisplayModeCount> ModeNames = {
    "Species", "Events", "Energy", "MutRate", "Pregnt", "Age", "Boost",
    "Related", "Alive", "Hormone", "Gender", "Biots", "Extra"};

constexpr std::array<const char*, ExtraOptionCount> ExtraNames = {
    "BCOM ", "SSF     ", "E_BCOM", "E_Cntxt", "E_GTCol", "SPVR",
    "H_Speed", "Radius", "Straight", "ESHARE", "EMATE", "EBUD"};

}  // namespace

const char* DisplayModeName(int mode) {
    return mode >= 0 && mode < DisplayModeCount ? ModeNames[size_t(mode)] : "";
}

const char* ExtraOptionName(int option) {
    return option >= 0 && option < ExtraOptionCount ? ExtraNames[size_t(option)] : "";
}

// ColourMode already has its default here, since member initialisers run before this body.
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
    // Other modes keep the mask and leave the cells unmarked.
    if (mode == ModeSpecies) {
        s.MaskOn = false;
        InvalidateShownColours(s);
    }
}

int32_t PanColumnsForPosition(int32_t position, int32_t columns) {
    // Widened before multiplying so the product cannot overflow; position 1 with 100 columns gives
    // 96, while the rows version gives 4.
    return NonNegativeRemainder(-4 * int64_t(position), columns);
}

int32_t PanRowsForPosition(int32_t position, int32_t rows) {
    return NonNegativeRemainder(4 * int64_t(position), rows);
}

}  // namespace qv
