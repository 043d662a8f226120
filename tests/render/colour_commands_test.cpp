/*
 * Checks the commands that change species colours, which are kept in word 1 of a genome as blue,
 * green and red bytes from high to low. FlipColourWord is tested first on a single word; the
 * surface-wide tests then use it to work out what FlipSpeciesColours should leave behind. That
 * command also has to keep embryos, the selected genome, the mask and the remembered screen
 * colours in step. DarkFlip is tried on uniform surfaces around its limit, and ResetSpeciesColours
 * on seeded ones, where its random blocks can be repeated.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "picture/colour_tables.h"
#include "render/colour_commands.h"
#include "render_fixture.h"
#include "sim/random.h"

namespace qv {
namespace {

// One flip of the same input word, with the result worked out by hand.
struct FlipCase {
    int kind;
    uint32_t result;  // of 0xAA123456: B 0x12, G 0x34, R 0x56
};

class FlipWord : public ::testing::TestWithParam<FlipCase> {};

TEST_P(FlipWord, TurnsTheChannelsAndClearsTheHighByte) {
    EXPECT_EQ(FlipColourWord(0xAA123456, GetParam().kind), GetParam().result);
}

// The two-letter kinds are quarter turns: one channel takes the other's value and the other takes
// 255 less the first. FlipBG moves G 0x34 into B and puts 255 - 0x12 = 0xED into G. The one-letter
// kinds only mirror their channel, as R 0x56 becomes 0xA9.
INSTANTIATE_TEST_SUITE_P(Kinds, FlipWord,
                         ::testing::Values(FlipCase{FlipBG, 0x34ED56}, FlipCase{FlipGR, 0x1256CB},
                                           FlipCase{FlipRB, 0xA93412}, FlipCase{FlipB, 0xED3456},
                                           FlipCase{FlipG, 0x12CB56}, FlipCase{FlipR, 0x1234A9}));

// A surface of varied colours, with some pregnant cells carrying embryos.
std::unique_ptr<World> VariedWorld() {
    auto w = test::MakeWorld(13, 9);
    RandomState rnd;
    Seed(rnd, 7);
    for (int32_t slot = 0; slot < w->SlotCount; ++slot) {
        w->GenomeOf(slot)[1] = Next(rnd) & 0xFFFFFF;
        // Embryo colours go into barren cells too, so that a flip which wrongly touches them can
        // be seen.
        w->EmbryoOf(slot)[1] = Next(rnd) & 0xFFFFFF;
        w->Pregnancy[size_t(slot)] = Next(rnd) % 3 == 0 ? 1 : 0;
    }
    return w;
}

// Display settings whose selected biot has a colour of its own.
DisplaySettings SelectionOfItsOwn() {
    DisplaySettings s;
    s.View.SelectedGenome[1] = 0x3366AA;
    return s;
}

// Gathers the colours a flip may change, in a fixed cell order, so that two snapshots can be
// compared as plain vectors.
std::vector<uint32_t> ColoursOf(const World& w, const DisplaySettings& s) {
    std::vector<uint32_t> colours;
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            colours.push_back(w.GenomeOf(w.SlotAt(c, r))[1]);
            colours.push_back(w.EmbryoOf(w.SlotAt(c, r))[1]);
        }
    colours.push_back(s.View.SelectedGenome[1]);
    return colours;
}

struct RestoreCase {
    int kind;
    int presses;
};

class FlipRestores : public ::testing::TestWithParam<RestoreCase> {};

// Stops one press short of the full turn and expects a difference there, so a flip that does
// nothing cannot pass.
TEST_P(FlipRestores, EveryColourAfterAFullTurn) {
    auto w = VariedWorld();
    DisplaySettings s = SelectionOfItsOwn();
    const std::vector<uint32_t> before = ColoursOf(*w, s);
    for (int i = 0; i < GetParam().presses - 1; ++i) FlipSpeciesColours(*w, s, GetParam().kind);
    EXPECT_NE(ColoursOf(*w, s), before);
    FlipSpeciesColours(*w, s, GetParam().kind);
    EXPECT_EQ(ColoursOf(*w, s), before);
}

// A mirror undoes itself: 255 - (255 - x) = x, hence 2 presses. Two quarter turns mirror both
// channels, so it takes 4 to come back.
INSTANTIATE_TEST_SUITE_P(Kinds, FlipRestores,
                         ::testing::Values(RestoreCase{FlipB, 2}, RestoreCase{FlipG, 2}, RestoreCase{FlipR, 2},
                                           RestoreCase{FlipBG, 4}, RestoreCase{FlipGR, 4},
                                           RestoreCase{FlipRB, 4}));

TEST(FlipSpeciesColours, FlipsEmbryosOfPregnantCellsOnly) {
    auto w = VariedWorld();
    DisplaySettings s = SelectionOfItsOwn();
    const int32_t pregnant = w->SlotAt(2, 3), barren = w->SlotAt(4, 5);
    // Overrides the random state of the two cells. The value 4, where VariedWorld gives 1, shows
    // that a later stage of pregnancy counts as well.
    w->Pregnancy[size_t(pregnant)] = 4;
    w->Pregnancy[size_t(barren)] = 0;
    const uint32_t pregnantEmbryo = w->EmbryoOf(pregnant)[1], barrenEmbryo = w->EmbryoOf(barren)[1];
    FlipSpeciesColours(*w, s, FlipR);
    EXPECT_EQ(w->EmbryoOf(pregnant)[1], FlipColourWord(pregnantEmbryo, FlipR));
    EXPECT_EQ(w->EmbryoOf(barren)[1], barrenEmbryo);
    EXPECT_EQ(s.View.SelectedGenome[1], FlipColourWord(0x3366AA, FlipR));
}

TEST(FlipSpeciesColours, SelectsTheSpeciesDisplayWithTheMaskOff) {
    auto w = VariedWorld();
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    s.MaskOn = true;
    FitShownColours(s.Shown, *w);
    // Plants a colour that stands for a painted cell. The flip must replace it with
    // UnpaintedColour, or the next redraw could take the cell as up to date.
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
    // Taken before the flip and compared with the same cell after it. A quarter turn leaves no
    // colour unchanged, since that would need B = G and B = 255 - G, so an old mask colour would
    // fail.
    s.MaskColour = w->GenomeOf(0)[1];
    FlipSpeciesColours(*w, s, FlipBG);
    EXPECT_TRUE(s.MaskOn) << "the radio group did not change, so its handler does not run";
    EXPECT_EQ(s.MaskColour, w->GenomeOf(0)[1]) << "the mask follows the flipped colour";
}

// A surface whose every colour has the given channels.
std::unique_ptr<World> UniformWorld(uint32_t colour) {
    auto w = test::MakeWorld(7, 5);
    for (int32_t slot = 0; slot < w->SlotCount; ++slot) w->GenomeOf(slot)[1] = colour;
    return w;
}

// The limit itself does not count as bright: -1 reports that nothing was flipped, and the cells
// keep their colour.
TEST(DarkFlip, AverageOfExactly130DoesNotFlip) {
    auto w = UniformWorld(0x828282);  // 130 in every channel
    DisplaySettings s;
    EXPECT_EQ(DarkFlip(*w, s), -1);
    EXPECT_EQ(w->GenomeOf(0)[1], 0x828282u);
}

TEST(DarkFlip, FlipsOnlyTheFirstChannelAboveTheLimit) {
    struct Case {
        uint32_t colour;
        int kind;
        uint32_t after;
    };
    // Channels are tried in the order B, G, R. With all three at 0x83 (131) only B turns, to 255 -
    // 131 = 124 = 0x7C. In the last case B is dark, so G goes from 255 to 0.
    for (const Case& c : {Case{0x838383, FlipB, 0x7C8383}, Case{0x828382, FlipG, 0x827C82},
                          Case{0x828283, FlipR, 0x82827C}, Case{0x10FF10, FlipG, 0x100010}}) {
        auto w = UniformWorld(c.colour);
        DisplaySettings s;
        EXPECT_EQ(DarkFlip(*w, s), c.kind) << std::hex << c.colour;
        // Looks at the far corner, so the flip must have run over the surface and not just its
        // first cell.
        EXPECT_EQ(w->GenomeOf(w->SlotAt(6, 4))[1], c.after) << std::hex << c.colour;
    }
}

// The 35 cells sum to 35 * 130 + 1 = 4551 in blue, against 4550 at the limit. An average cut to a
// whole number would be 130 and miss it.
TEST(DarkFlip, OneBrightCellTipsTheSum) {
    auto w = UniformWorld(0x828282);
    w->GenomeOf(w->SlotAt(3, 2))[1] = 0x838282;
    DisplaySettings s;
    EXPECT_EQ(DarkFlip(*w, s), FlipB);
}

TEST(ResetSpeciesColours, GivesEveryAlignedBlockOneColourInsideTheSphere) {
    auto w = test::MakeWorld(177, 113);
    DisplaySettings s;
    Seed(w->MainRandom, 99);
    s.View.SelectedGenome[1] = 0x123456;
    const int32_t pregnant = w->SlotAt(30, 40);
    w->EmbryoOf(pregnant)[1] = 0x654321;
    ResetSpeciesColours(*w, s.View);
    std::set<uint32_t> blockColours;
    for (int32_t c = 0; c < w->Columns; ++c)
        for (int32_t r = 0; r < w->Rows; ++r) {
            const uint32_t colour = w->GenomeOf(w->SlotAt(c, r))[1];
            // Clearing the low three bits gives the corner of the cell's 8 x 8 block: column 13
            // belongs to the block that starts at 8.
            EXPECT_EQ(colour, w->GenomeOf(w->SlotAt(c & ~7, r & ~7))[1]) << c << "," << r;
            EXPECT_LE(ColourRadius(colour), 137u);
            EXPECT_LE(colour, 0xFFFFFFu);
            blockColours.insert(colour);
        }
    // 23 x 15 blocks (the last column band 1 wide, the last row band 1 high)
    EXPECT_GT(blockColours.size(), 300u) << "blocks get colours of their own";
    EXPECT_EQ(s.View.SelectedGenome[1], 0x123456u);
    EXPECT_EQ(w->EmbryoOf(pregnant)[1], 0x654321u);
}

TEST(ResetSpeciesColours, IsReproducibleFromTheMainRandomSource) {
    auto a = test::MakeWorld(20, 17), b = test::MakeWorld(20, 17);
    Seed(a->MainRandom, 5);
    Seed(b->MainRandom, 5);
    SurfaceView view;
    ResetSpeciesColours(*a, view);
    ResetSpeciesColours(*b, view);
    // A null result means that no cell array differs. The view is shared by the calls, but only
    // the worlds are compared.
    EXPECT_EQ(FirstDifferentCellArray(*a, *b), nullptr);
    Seed(b->MainRandom, 6);
    ResetSpeciesColours(*b, view);
    EXPECT_STREQ(FirstDifferentCellArray(*a, *b), "Genome");
}

TEST(ResetSpeciesColours, AppendsOneLineToTheNotes) {
    auto w = test::MakeWorld(9, 9);
    DisplaySettings s;
    s.View.Settings.SurfaceNotes = "First surface";
    w->Clock = 4321;
    // The returned text carries its leading line break and is exactly what was added to the notes,
    // so a caller that shows it needs no break of its own.
    const std::string line = ResetSpeciesColours(*w, s.View);
    EXPECT_EQ(line, "\r\nSpecies Colours Reset at T 4321");
    EXPECT_EQ(s.View.Settings.SurfaceNotes, "First surface\r\nSpecies Colours Reset at T 4321");
}

}  // namespace
}  // namespace qv
