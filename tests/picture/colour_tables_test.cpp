/*
 * Checks the palettes, the fixed colour tables and the functions that turn a species colour word
 * into a drawn colour, a class and a radius. Words are laid out 0x00BBGGRR. The palette cases
 * build a whole palette for a mode and look at single entries, while the ramp tests call
 * PaletteRamp directly to pin its rounding and its range.
 */
#include <gtest/gtest.h>

#include "picture/colour_tables.h"

namespace qv {
namespace {

struct PaletteCase {
    int mode;
    int entry;
    uint32_t colour;
};

// A function in cell_look_test.cpp has the same name; the unnamed namespaces keep the two apart.
class PaletteEntry : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteEntry, HasTheListedColour) {
    ColourTables t;
    BuildPaletteFor(t, GetParam().mode);
    EXPECT_EQ(t.Palette[size_t(GetParam().entry)], GetParam().colour) << "entry " << GetParam().entry;
}

// The entries sit at the joints of the ramps, where an error of one step shows. Entry 256 is white
// in each palette.
INSTANTIATE_TEST_SUITE_P(
    Modes, PaletteEntry,
    ::testing::Values(PaletteCase{ColourColour, 0, 0x585858}, PaletteCase{ColourColour, 1, 0x585956},
                      PaletteCase{ColourColour, 63, 0x7F9E01}, PaletteCase{ColourColour, 64, 0xFF0000},
                      PaletteCase{ColourColour, 128, 0x8000FF}, PaletteCase{ColourColour, 192, 0x80FF80},
                      PaletteCase{ColourColour, 256, 0xFFFFFF}, PaletteCase{ColourCool, 0, 0x000000},
                      PaletteCase{ColourCool, 64, 0xFF0000}, PaletteCase{ColourCool, 191, 0x81FF7E},
                      PaletteCase{ColourCool, 255, 0xFEFFFE}, PaletteCase{ColourCool, 256, 0xFFFFFF},
                      PaletteCase{ColourMonochrome, 0, 0x000000}, PaletteCase{ColourMonochrome, 255, 0xFFFFFF},
                      PaletteCase{ColourMonochrome, 100, 0x646464},
                      PaletteCase{ColourMonochrome, 256, 0xFFFFFF}));

// Each entry is truncated, not rounded: 88 - 88 / 64 = 86.6 gives 0x56, and 88 - 2 * 88 / 64 =
// 85.25 gives 0x55.
TEST(PaletteRamp, FallingChannelStepsDownAtTheFirstFraction) {
    std::array<uint32_t, PaletteSize> palette{};
    PaletteRamp(palette, 0x000058, 0x000000, 0, 64);
    EXPECT_EQ(palette[0], 0x58u);
    EXPECT_EQ(palette[1], 0x56u);
    EXPECT_EQ(palette[2], 0x55u);
    EXPECT_EQ(palette[63], 0x01u) << "the ramp stops one step short of its end colour";
}

// The range is half open: entry 10 takes the start colour and entry 20 is not written.
TEST(PaletteRamp, LeavesEntriesOutsideItsRangeAlone) {
    std::array<uint32_t, PaletteSize> palette{};
    palette.fill(0xABCDEF);
    PaletteRamp(palette, 0, 0xFFFFFF, 10, 20);
    EXPECT_EQ(palette[9], 0xABCDEFu);
    EXPECT_EQ(palette[20], 0xABCDEFu);
    EXPECT_EQ(palette[10], 0u);
}

TEST(ColourTables, FixedTablesHoldTheirColours) {
    ColourTables t;
    InitColourTables(t);
    EXPECT_EQ(t.ClassColours[0], 0x1F1F1Fu);
    EXPECT_EQ(t.ClassColours[63], 0xDFDFDFu);
    EXPECT_EQ(t.ClassColours[15], 0x1FDFDFu);  // B class 0, G 3, R 3
    EXPECT_EQ(t.EventColours[0], 0x00C000u);
    EXPECT_EQ(t.EventColours[13], 0x400040u);
    EXPECT_EQ(t.TwoStateColours[0], 0xD3995Au);
    EXPECT_EQ(t.TwoStateColours[1], 0x0000FFu);
    // Each class colour must fall back into its own class. The index is 16 * B + 4 * G + R, with
    // each channel's class from 0 to 3.
    for (uint32_t k = 0; k < 64; ++k) EXPECT_EQ(ColourClass(t.ClassColours[k]), k) << "class colour " << k;
}

TEST(SpeciesColour, YellowIsDrawnWithLessGreenAndFallsInClass15) {
    EXPECT_EQ(DisplayedSpeciesColour(0x00FFFF), 0x00E0FFu);
    EXPECT_EQ(ColourClass(0x00FFFF), 15u);
}

TEST(SpeciesColour, ClassComesFromTheUnloweredGreen) {
    // green 64 is drawn as 56 (class 0 territory) but belongs to G class 1
    EXPECT_EQ(DisplayedSpeciesColour(0x004000), 0x003800u);
    // 64 / 64 = 1 in green gives class 4 * 1; the lowered 56 would give 0.
    EXPECT_EQ(ColourClass(0x004000), 4u);
}

TEST(SpeciesColour, HighBitsOfTheWordAreIgnored) {
    EXPECT_EQ(DisplayedSpeciesColour(0xFF00FFFF), 0x00E0FFu);
    EXPECT_EQ(ColourClass(0xFF000000), 0u);
    EXPECT_EQ(ColourRadius(0xFF808080), 0u);
}

TEST(SpeciesColour, RadiusIsTruncatedAndCapped) {
    EXPECT_EQ(ColourRadius(0x808080), 0u);
    // The distance from mid grey, sqrt(3) * 127 = 219.9, is capped at 137.
    EXPECT_EQ(ColourRadius(0xFFFFFF), 137u);
    EXPECT_EQ(ColourRadius(0x80808A), 10u);   // red 138
    EXPECT_EQ(ColourRadius(0x818181), 1u);    // sqrt(3) = 1.73
    EXPECT_EQ(ColourRadius(0x808009), 119u);  // red 9: exactly 119
}

}  // namespace
}  // namespace qv
