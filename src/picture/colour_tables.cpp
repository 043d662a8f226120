/*
 * Builds the lookup tables that turn display values into 0x00BBGGRR colours, and adjusts or
 * measures single species colours. InitColourTables fills the tables that do not depend on the
 * colour mode, while BuildPaletteFor rewrites the palette for one mode and can be run again on its
 * own. The Colour palette is pieced together from four PaletteRamp calls.
 */
#include "picture/colour_tables.h"

#include <cmath>

namespace qv {

namespace {

constexpr uint32_t Channels(uint32_t blue, uint32_t green, uint32_t red) {
    return (blue << 16) | (green << 8) | red;
}

// floor(a / b) for b > 0, also for negative a.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void BuildMonochrome(std::array<uint32_t, PaletteSize>& palette) {
    for (uint32_t i = 0; i < 256; ++i) palette[i] = i * 0x010101u;
}

void BuildCool(std::array<uint32_t, PaletteSize>& palette) {
    for (uint32_t j = 0; j < 64; ++j) {
        palette[j] = Channels(4 * j, 0, 0);                          // black to blue
        // Starts at the full 255 because the quarter before it ends at 4 * 63 = 252.
        palette[64 + j] = Channels(255, 4 * j, 0);                   // blue to cyan
        palette[128 + j] = Channels(255 - 2 * j, 255, 2 * j);
        palette[192 + j] = Channels(128 + 2 * j, 255, 128 + 2 * j);
    }
}

void BuildColour(std::array<uint32_t, PaletteSize>& palette) {
    PaletteRamp(palette, 0x585858, 0x80A000, 0, 64);
    PaletteRamp(palette, 0xFF0000, 0xE080E0, 64, 128);
    PaletteRamp(palette, 0x8000FF, 0x00FFFF, 128, 192);
    PaletteRamp(palette, 0x80FF80, 0xFFFFFF, 192, 256);
}

}  // namespace

void InitColourTables(ColourTables& tables) {
    // Each pair of bits in k becomes the top two bits of one channel, and the low five bits are
    // set throughout: k = 5 gives 0x1F5F5F.
    for (uint32_t k = 0; k < ClassCount; ++k)
        tables.ClassColours[k] = ((k & 0x30) << 18) | ((k & 0x0C) << 12) | ((k & 3) << 6) | 0x1F1F1F;
    tables.EventColours = {0x00C000, 0xFF0000, 0xA000A0, 0x0000C0, 0x00FFFF, 0xF3EA3A, 0xFFFFFF,
                           0x0000FF, 0x800080, 0x800000, 0x00A0FF, 0xC000C0, 0xE000E0, 0x400040};
    tables.TwoStateColours = {0xD3995A, 0x0000FF};
}

void BuildPaletteFor(ColourTables& tables, int colourMode) {
    if (colourMode == ColourMonochrome)
        BuildMonochrome(tables.Palette);
    else if (colourMode == ColourCool)
        BuildCool(tables.Palette);
    else
        BuildColour(tables.Palette);
    tables.Palette[256] = PaletteTop;
}

void PaletteRamp(std::array<uint32_t, PaletteSize>& palette, uint32_t from, uint32_t to,
                 int start, int end) {
    const int n = end - start;
    // A bad range leaves the palette as it was; end may equal PaletteSize because it is exclusive.
    if (n <= 0 || start < 0 || end > PaletteSize) return;
    for (int e = start; e < end; ++e) {
        const int k = e - start;
        uint32_t entry = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int cFrom = int((from >> shift) & 0xFF), cTo = int((to >> shift) & 0xFF);
            // Rounding down matters for falling channels: from 88 to 0 over 64 steps, k = 1 gives
            // 88 - 2 = 86, where plain division would give 87. The result stays between the two
            // ends, so no channel spills into its neighbour.
            const int c = cFrom + FloorDiv((cTo - cFrom) * k, n);
            entry |= uint32_t(c) << shift;
        }
        palette[size_t(e)] = entry;
    }
}

uint32_t DisplayedSpeciesColour(uint32_t word1) {
    const uint32_t green = (word1 >> 8) & 0xFF;
    // Integer division leaves green below 8 unchanged, while 255 becomes 224.
    return (word1 & 0xFF00FF) | ((green - green / 8) << 8);
}

uint32_t ColourRadius(uint32_t word1) {
    const int red = int(word1 & 0xFF) - 128, green = int((word1 >> 8) & 0xFF) - 128,
              blue = int((word1 >> 16) & 0xFF) - 128;
    const int d = blue * blue + green * green + red * red;
    const uint32_t radius = uint32_t(std::sqrt(double(d)));
    // Corners of the colour cube lie up to 221 away; the cap keeps the Radius display's unsigned
    // 256 - radius * 256 / 137 from wrapping below zero.
    return radius > 137 ? 137 : radius;
}

const char* ColourModeName(int mode) {
    static constexpr std::array<const char*, ColourModeCount> names = {"Monochrome", "Cool", "Colour"};
    return mode >= 0 && mode < ColourModeCount ? names[size_t(mode)] : "";
}

}  // namespace qv
