// The options dialog's colour commands: what the display and the notes do
// after the engine rewrites the colours (the rewrites themselves are tested
// in tests/sim/species_colours_test.cpp).
#include "picture/colour_commands.h"

#include <gtest/gtest.h>

#include "picture/colour_tables.h"
#include "picture_fixture.h"
#include "picture/shown_colours.h"
#include "sim/random.h"

namespace qv {
namespace {

namespace G = GenomeWord;

// The fixed seed gives the same colours on each call, so a failure repeats. The mask keeps the
// word's top byte clear, leaving only the three colour channels.
std::unique_ptr<World> VariedWorld() {
    auto w = test::MakeWorld(13, 9);
    RandomState rnd;
    Seed(rnd, 7);
    for (int32_t slot = 0; slot < w->SlotCount; ++slot) w->GenomeOf(slot)[G::Colour] = Next(rnd) & 0xFFFFFF;
    return w;
}

TEST(FlipSpeciesColours, FlipsTheSurfaceTheSelectedGenomeAndTheMaskColour) {
    for (int kind : {FlipBG, FlipGR, FlipRB, FlipB, FlipG, FlipR}) {
        auto w = VariedWorld();
        DisplaySettings s;
        s.View.SelectedGenome[G::Colour] = 0x3366AA;
        s.MaskColour = 0x102030;
        // Read before the flip, because FlipSpeciesColours rewrites the genome in place.
        const uint32_t cell = w->GenomeOf(w->SlotAt(5, 6))[G::Colour];
        FlipSpeciesColours(*w, s, kind);
        EXPECT_EQ(w->GenomeOf(w->SlotAt(5, 6))[G::Colour], FlipColourWord(cell, kind)) << kind;
        EXPECT_EQ(s.View.SelectedGenome[G::Colour], FlipColourWord(0x3366AA, kind)) << kind;
        EXPECT_EQ(s.MaskColour, FlipColourWord(0x102030, kind)) << kind;
    }
}

TEST(FlipSpeciesColours, SelectsTheSpeciesDisplayWithTheMaskOff) {
    auto w = VariedWorld();
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    s.MaskOn = true;
    // Sizes the record of shown colours to this world first; the write to Colour on the next line
    // needs that slot to exist.
    FitShownColours(s.Shown, *w);
    // A marker that must be gone afterwards: a flip resets the shown colours to UnpaintedColour,
    // so the next paint redraws the cell.
    s.Shown.Colour[size_t(w->SlotAt(1, 1))] = 0x777;
    FlipSpeciesColours(*w, s, FlipG);
    EXPECT_EQ(s.DisplayMode, ModeSpecies);
    EXPECT_FALSE(s.MaskOn);
    EXPECT_EQ(s.Shown.Colour[size_t(w->SlotAt(1, 1))], UnpaintedColour);
}

TEST(FlipSpeciesColours, KeepsTheMaskOnTheSelectedSpeciesInTheSpeciesDisplay) {
    auto w = VariedWorld();
    DisplaySettings s;
    s.DisplayMode = ModeSpecies;
    s.MaskOn = true;
    // Tying the mask to cell 0 lets the last check compare the two after the flip without knowing
    // the flipped colour.
    s.MaskColour = w->GenomeOf(0)[G::Colour];
    FlipSpeciesColours(*w, s, FlipBG);
    EXPECT_TRUE(s.MaskOn) << "the radio group did not change, so its handler does not run";
    EXPECT_EQ(s.MaskColour, w->GenomeOf(0)[G::Colour]) << "the mask follows the flipped colour";
}

// A surface whose every colour has the given channels.
std::unique_ptr<World> UniformWorld(uint32_t colour) {
    auto w = test::MakeWorld(7, 5);
    for (int32_t slot = 0; slot < w->SlotCount; ++slot) w->GenomeOf(slot)[G::Colour] = colour;
    return w;
}

// The limit is exclusive: an average of 130 is still dark enough, and -1 reports that no channel
// was flipped.
TEST(DarkFlip, AverageOfExactly130DoesNotFlip) {
    auto w = UniformWorld(0x828282);  // 130 in every channel
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    EXPECT_EQ(DarkFlip(*w, s), -1);
    EXPECT_EQ(w->GenomeOf(0)[G::Colour], 0x828282u);
    EXPECT_EQ(s.DisplayMode, ModeEnergy) << "nothing flipped, so the display stays";
}

TEST(DarkFlip, FlipsOnlyTheFirstChannelAboveTheLimit) {
    struct Case {
        uint32_t colour;
        int kind;
        uint32_t after;
    };
    // Channels are tried in the order blue, green, red, and one flip ends the search: 0x838383 is
    // above the limit in all three, but only blue changes, 255 - 131 = 124 = 0x7C. Each later case
    // keeps the earlier channels at or below 130.
    for (const Case& c : {Case{0x838383, FlipB, 0x7C8383}, Case{0x828382, FlipG, 0x827C82},
                          Case{0x828283, FlipR, 0x82827C}, Case{0x10FF10, FlipG, 0x100010}}) {
        auto w = UniformWorld(c.colour);
        DisplaySettings s;
        EXPECT_EQ(DarkFlip(*w, s), c.kind) << std::hex << c.colour;
        EXPECT_EQ(w->GenomeOf(w->SlotAt(6, 4))[G::Colour], c.after) << std::hex << c.colour;
    }
}

// In 35 cells one blue of 131 makes the sum 4551, just above 35 * 130 = 4550. An average truncated
// to a whole number would still be 130 and miss it, so the comparison has to be made on the sum.
TEST(DarkFlip, OneBrightCellTipsTheSum) {
    auto w = UniformWorld(0x828282);
    w->GenomeOf(w->SlotAt(3, 2))[G::Colour] = 0x838282;
    DisplaySettings s;
    EXPECT_EQ(DarkFlip(*w, s), FlipB);
}

TEST(ResetSpeciesColours, RecoloursTheSurfaceButNotTheSelectedGenome) {
    auto w = test::MakeWorld(17, 11), expected = test::MakeWorld(17, 11);
    // Both worlds start from the same random state, so the command and a direct
    // RecolourSpeciesBlocks must draw the same numbers and end with equal cell arrays; nullptr
    // means no array differs.
    Seed(w->MainRandom, 99);
    Seed(expected->MainRandom, 99);
    DisplaySettings s;
    s.View.SelectedGenome[G::Colour] = 0x123456;
    ResetSpeciesColours(*w, s.View);
    RecolourSpeciesBlocks(*expected);
    EXPECT_EQ(FirstDifferentCellArray(*w, *expected), nullptr);
    EXPECT_EQ(s.View.SelectedGenome[G::Colour], 0x123456u);
}

TEST(ResetSpeciesColours, AppendsOneLineToTheNotes) {
    auto w = test::MakeWorld(9, 9);
    DisplaySettings s;
    s.View.Settings.SurfaceNotes = "First surface";
    w->Clock = 4321;
    // The returned line is exactly what was appended. It starts with its own line break, so the
    // existing note needs none at its end, and it carries the clock at the time of the reset.
    const std::string line = ResetSpeciesColours(*w, s.View);
    EXPECT_EQ(line, "\r\nSpecies Colours Reset at T 4321");
    EXPECT_EQ(s.View.Settings.SurfaceNotes, "First surface\r\nSpecies Colours Reset at T 4321");
}

}  // namespace
}  // namespace qv
