/*
 * Checks the colour operations on a surface: flipping channels, choosing a flip that darkens, and
 * recolouring in blocks. The flip is first tested on single words, and those results then serve as
 * the expected values for whole surfaces. The surfaces come from small builders whose colours are
 * either drawn from a fixed seed or uniform, so each run sees the same cells. Colours sit in one
 * genome word as blue, green and red from the high byte down, and embryos hold a second such word.
 */
#include "sim/species_colours.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "sim/colour.h"
#include "sim/random.h"
#include "world_fixture.h"

namespace qv {
namespace {

namespace G = GenomeWord;

struct FlipCase {
    int kind;
    uint32_t result;  // of 0xAA123456: B 0x12, G 0x34, R 0x56
};

class FlipWord : public ::testing::TestWithParam<FlipCase> {};

// A two-channel kind is a quarter turn: one channel moves over and the other arrives complemented.
// For FlipBG, blue becomes the old green 0x34 and green becomes 0xFF - 0x12 = 0xED. A one-channel
// kind only complements. The 0xAA on top must vanish in every case.
TEST_P(FlipWord, TurnsTheChannelsAndClearsTheHighByte) {
    EXPECT_EQ(FlipColourWord(0xAA123456, GetParam().kind), GetParam().result);
}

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
        // The high byte is masked off because a flip clears it; a colour that had it set could
        // never come back after a full turn.
        w->GenomeOf(slot)[G::Colour] = Next(rnd) & 0xFFFFFF;
        w->EmbryoOf(slot)[G::Colour] = Next(rnd) & 0xFFFFFF;
        w->Pregnancy[size_t(slot)] = Next(rnd) % 3 == 0 ? 1 : 0;
    }
    return w;
}

// Puts genome and embryo colours in a fixed cell order, so two lists taken from one world compare
// position by position. Walking columns and rows leaves out spare slots.
std::vector<uint32_t> ColoursOf(const World& w) {
    std::vector<uint32_t> colours;
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            colours.push_back(w.GenomeOf(w.SlotAt(c, r))[G::Colour]);
            colours.push_back(w.EmbryoOf(w.SlotAt(c, r))[G::Colour]);
        }
    return colours;
}

struct RestoreCase {
    int kind;
    // Flips that bring a colour back: 2 for a complement, 4 for a quarter turn.
    int presses;
};

class FlipRestores : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(FlipRestores, EveryColourAfterAFullTurn) {
    auto w = VariedWorld();
    const std::vector<uint32_t> before = ColoursOf(*w);
    // Stops one press short, so that the next check shows the surface has not already returned to
    // its start.
    for (int i = 0; i < GetParam().presses - 1; ++i) FlipSurfaceColours(*w, GetParam().kind);
    EXPECT_NE(ColoursOf(*w), before);
    FlipSurfaceColours(*w, GetParam().kind);
    EXPECT_EQ(ColoursOf(*w), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlipRestores,
                         ::testing::Values(RestoreCase{FlipB, 2}, RestoreCase{FlipG, 2}, RestoreCase{FlipR, 2},
                                           RestoreCase{FlipBG, 4}, RestoreCase{FlipGR, 4},
                                           RestoreCase{FlipRB, 4}));

TEST(FlipSurfaceColours, FlipsEmbryosOfPregnantCellsOnly) {
    auto w = VariedWorld();
    const int32_t pregnant = w->SlotAt(2, 3), barren = w->SlotAt(4, 5);
    // Overrides the drawn pregnancies, so the test doesn't depend on the seed; any nonzero value
    // counts as pregnant.
    w->Pregnancy[size_t(pregnant)] = 4;
    w->Pregnancy[size_t(barren)] = 0;
    const uint32_t pregnantEmbryo = w->EmbryoOf(pregnant)[G::Colour];
    const uint32_t barrenEmbryo = w->EmbryoOf(barren)[G::Colour];
    const uint32_t own = w->GenomeOf(barren)[G::Colour];
    FlipSurfaceColours(*w, FlipR);
    EXPECT_EQ(w->EmbryoOf(pregnant)[G::Colour], FlipColourWord(pregnantEmbryo, FlipR));
    EXPECT_EQ(w->EmbryoOf(barren)[G::Colour], barrenEmbryo);
    EXPECT_EQ(w->GenomeOf(barren)[G::Colour], FlipColourWord(own, FlipR));
}

// A surface whose every colour has the given channels.
std::unique_ptr<World> UniformWorld(uint32_t colour) {
    auto w = test::MakeWorld(7, 5);
    for (int32_t slot = 0; slot < w->SlotCount; ++slot) w->GenomeOf(slot)[G::Colour] = colour;
    return w;
}

// The limit is a sum above 130 per cell; blue is asked first, then green,
// then red.
TEST(DarkeningFlip, TakesTheFirstChannelAboveTheLimit) {
    struct Case {
        uint32_t colour;
        int kind;
    };
    // 0x82 is 130, exactly at the limit, so it gives -1, no flip; 0x83 is 131 and tips it.
    for (const Case& c : {Case{0x828282, -1}, Case{0x838383, FlipB}, Case{0x828382, FlipG},
                          Case{0x828283, FlipR}, Case{0x10FF10, FlipG}, Case{0x000000, -1}}) {
        const auto w = UniformWorld(c.colour);
        EXPECT_EQ(DarkeningFlip(*w), c.kind) << std::hex << c.colour;
    }
}

TEST(DarkeningFlip, OneBrightCellTipsTheSum) {
    auto w = UniformWorld(0x828282);
    // The 35 cells allow a blue sum of 4550; one cell at 131 makes it 4551.
    w->GenomeOf(w->SlotAt(3, 2))[G::Colour] = 0x838282;
    EXPECT_EQ(DarkeningFlip(*w), FlipB);
}

// The squared distance of a colour from the grey point (128, 128, 128).
int64_t SquaredDistanceFromGrey(uint32_t colour) {
    // Signed before subtracting, since a channel below 128 gives a negative difference.
    const int64_t b = int64_t(BlueOf(colour)) - 128, g = int64_t(GreenOf(colour)) - 128,
                  r = int64_t(RedOf(colour)) - 128;
    return b * b + g * g + r * r;
}

TEST(RecolourSpeciesBlocks, GivesEveryAlignedBlockOneColourInsideTheSphere) {
    auto w = test::MakeWorld(177, 113);
    Seed(w->MainRandom, 99);
    const int32_t pregnant = w->SlotAt(30, 40);
    w->EmbryoOf(pregnant)[G::Colour] = 0x654321;
    RecolourSpeciesBlocks(*w);
    std::set<uint32_t> blockColours;
    for (int32_t c = 0; c < w->Columns; ++c)
        for (int32_t r = 0; r < w->Rows; ++r) {
            const uint32_t colour = w->GenomeOf(w->SlotAt(c, r))[G::Colour];
            // Clearing the low three bits gives the block's first cell: column 13 compares with
            // column 8.
            EXPECT_EQ(colour, w->GenomeOf(w->SlotAt(c & ~7, r & ~7))[G::Colour]) << c << "," << r;
            EXPECT_LE(SquaredDistanceFromGrey(colour), 137 * 137) << std::hex << colour;  // the jitter's sphere
            EXPECT_LE(colour, 0xFFFFFFu);
            blockColours.insert(colour);
        }
    // 23 x 15 blocks (the last column band 1 wide, the last row band 1 high)
    EXPECT_GT(blockColours.size(), 300u) << "blocks get colours of their own";
    EXPECT_EQ(w->EmbryoOf(pregnant)[G::Colour], 0x654321u);
}

TEST(RecolourSpeciesBlocks, IsReproducibleFromTheMainRandomSource) {
    auto a = test::MakeWorld(20, 17), b = test::MakeWorld(20, 17);
    Seed(a->MainRandom, 5);
    Seed(b->MainRandom, 5);
    RecolourSpeciesBlocks(*a);
    RecolourSpeciesBlocks(*b);
    EXPECT_EQ(FirstDifferentCellArray(*a, *b), nullptr);
    // Another seed must change the colours, which shows the match above came from the seed.
    Seed(b->MainRandom, 6);
    RecolourSpeciesBlocks(*b);
    EXPECT_STREQ(FirstDifferentCellArray(*a, *b), "Genome");
}

}  // namespace
}  // namespace qv
