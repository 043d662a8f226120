#pragma once
// The colour tables the renderer and the key draw with, and the functions
// that turn a species colour into what is drawn. Every colour here is a
// 0x00BBGGRR value (red in the low byte, as genome word 1 holds it); the
// conversion to a pixel happens once, in pixel_buffer.h.
#include <array>
#include <cstdint>

#include "sim/colour.h"
#include "sim/world.h"

namespace qv {

inline constexpr int PaletteSize = 257;  // display values 0..256
inline constexpr uint32_t PaletteTop = 0xFFFFFF;  // entry 256 in every mode

enum ColourModes : int { ColourMonochrome = 0, ColourCool = 1, ColourColour = 2 };
inline constexpr int ColourModeCount = 3;
// "Monochrome", "Cool", "Colour"; "" for a number outside the modes.
const char* ColourModeName(int mode);

struct ColourTables {
    std::array<uint32_t, PaletteSize> Palette{};
    std::array<uint32_t, ClassCount> ClassColours{};
    std::array<uint32_t, EventCodeCount> EventColours{};
    std::array<uint32_t, 2> TwoStateColours{};  // value 0 steel blue, value 1 red
};

// Fills the fixed tables: class, event and two-state colours.
void InitColourTables(ColourTables& tables);

// Rebuilds Palette entries 0..255 for the colour mode (any value other than
// Monochrome or Cool draws as Colour) and sets entry 256 to white. The caller
// marks every cell for repainting (BuildPalette in display_settings.h does both).
void BuildPaletteFor(ColourTables& tables, int colourMode);

// Linear ramp over entries start..end-1; each channel steps by
// floor((to - from) * k / n), so the ramp stops one step short of `to`.
void PaletteRamp(std::array<uint32_t, PaletteSize>& palette, uint32_t from, uint32_t to,
                 int start, int end);

// The Species display lowers green by an eighth; blue and red stay.
uint32_t DisplayedSpeciesColour(uint32_t word1);

// Distance of the colour from mid-grey, truncated, capped at 137.
uint32_t ColourRadius(uint32_t word1);

}  // namespace qv
