#pragma once
// Everything the renderer reads besides the World: the display choices of
// the display options window and the options dialog, the surface's view
// (pan, mask threshold, selected genome, stored settings), the colour
// tables, the cache of shown colours and the histogram of the last redraw.
// One instance lives with the main window (or with a headless caller such
// as quilvane-cli render). Only the user-interface thread touches it (and,
// within one redraw, the helper threads it starts, each on its own band of
// cells), never the worker, so a change to it alone needs no pause of the
// worker.
#include <array>
#include <cstdint>

#include "picture/colour_tables.h"
#include "picture/shown_colours.h"
#include "store/surface_view.h"

namespace qv {

struct World;

enum DisplayModes : int {
    ModeSpecies = 0, ModeEvents = 1, ModeEnergy = 2, ModeMutRate = 3, ModePregnant = 4,
    ModeAge = 5, ModeBoost = 6, ModeRelated = 7, ModeAlive = 8, ModeHormone = 9,
    ModeGender = 10, ModeBiots = 11, ModeExtra = 12
};
inline constexpr int DisplayModeCount = 13;
// "Species" ... "Extra", as the display options window lists them; "" for a
// number outside the modes.
const char* DisplayModeName(int mode);

enum ExtraOptions : int {
    ExtraBcom = 0, ExtraSsf = 1, ExtraEBcom = 2, ExtraECntxt = 3, ExtraEGtCol = 4,
    ExtraSpvr = 5, ExtraHSpeed = 6, ExtraRadius = 7, ExtraStraight = 8, ExtraEShare = 9,
    ExtraEMate = 10, ExtraEBud = 11
};
inline constexpr int ExtraOptionCount = 12;
// "BCOM " ... "EBUD", trailing blanks included, as the options dialog lists
// them; "" for a number outside the options.
const char* ExtraOptionName(int option);

// Cells per display value in the last redraw, and their mean.
struct DisplayHistogram {
    std::array<uint32_t, PaletteSize> Counts{};
    uint32_t Count = 0;
    // 64-bit: the Age mode adds whole ages, which on a large old surface
    // pass 2^32 long before the cell count does.
    uint64_t Total = 0;
    double Mean = 0.0;
};

struct DisplaySettings {
    int DisplayMode = ModeSpecies;  // 0..12, Display2RadioGroup
    int ExtraOption = ExtraBcom;    // 0..11, DispFlagRadioGroup
    int ColourMode = ColourColour;  // 0..2, ColorModeRadioGroup
    bool MaskOn = false;
    uint32_t MaskColour = 0;        // genome word 1 of the selected biot, whole
    bool DeadVisible = false;
    int32_t RelatedRange = 0;       // largest genome distance from the selection, <= 560
    bool RelatedRangeStale = true;
    int32_t SelectedCell = 0;

    // When the key is drawn (DrawKey).
    bool KeyShown = false;
    bool KeyEveryRedraw = true;
    int KeySkipCounter = 0;  // 0..19

    // Window state the redraw needs: nothing is painted while minimised, and
    // the genome panel clears the whole image only while the simulation runs.
    bool Minimised = false;
    bool SimulationRunning = false;

    // The system's menu background, 0x00BBGGRR; the key's background.
    uint32_t MenuColour = 0xF0F0F0;

    SurfaceView View;
    ColourTables Colours;
    ShownColours Shown;
    DisplayHistogram Histogram;

    // Fixed tables filled and the palette built for ColourMode.
    DisplaySettings();
};

// Marks every cell for repainting.
void InvalidateShownColours(DisplaySettings& s);

// Rebuilds the palette for s.ColourMode and marks every cell for repainting.
void BuildPalette(DisplaySettings& s);

// The "Mask Aliens Inly" check box: records the choice, sets the mask
// threshold for it (MaskThresholdFor) and marks every cell for repainting.
void SetMaskAliensInly(const World& w, DisplaySettings& s, bool checked);

// The display options window's mode choice: choosing Species switches the
// mask off and marks every cell. The caller redraws.
void SelectDisplayMode(DisplaySettings& s, int mode);

// Pan offsets from the "- Pan -" up-down positions (-1000..1000): one step
// moves the picture 4 cells; both are non-negative remainders.
int32_t PanColumnsForPosition(int32_t position, int32_t columns);
int32_t PanRowsForPosition(int32_t position, int32_t rows);

}  // namespace qv
