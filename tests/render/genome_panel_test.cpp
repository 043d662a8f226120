/*
 * Checks the panel that shows a genome as rows of 32 bit boxes, and the mouse and display commands
 * around it. The layout functions are tested first as plain numbers; the drawing tests then look
 * for boxes, swatch, labels and cleared area at those positions. The selection tests follow a
 * click from pixel to cell, into the selected genome and mask, and on to the next redraw. Colour
 * words hold red in the low byte, so 0x00FFFF is yellow and 0xFFFF00 is aqua.
 */
#include <gtest/gtest.h>

#include "render/genome_panel.h"
#include "render/image_renderer.h"
#include "render_fixture.h"

namespace qv {
namespace {

using test::PixelAt;

TEST(GenomeRows, TopsMatchTheGroupedLayout) {
    // Rows are 12 apart inside a group and 14 across a gap, as from 42 to 56. A row moved to
    // another group shifts the tops below it.
    const int tops[GenomePanelRows] = {6,   18,  30,  42,  56,  68,  80,  92,  106, 118, 130, 144,
                                       156, 168, 180, 192, 204, 216, 228, 240, 254, 266, 278, 290,
                                       302, 316, 330, 342, 356, 368, 380, 392, 404, 416, 428};
    for (int row = 0; row < GenomePanelRows; ++row) EXPECT_EQ(GenomeRowTop(row), tops[row]) << "row " << row;
}

TEST(GenomeRows, ShowEveryUsedWordOnce) {
    // The order on the panel is not the storage order: word 32 stands in row 3, and words 31, 33
    // and 34 come before word 16. Each of the words 0 to 34 appears once.
    const int words[GenomePanelRows] = {0,  1,  2,  32, 3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 31,
                                        33, 34, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    for (int row = 0; row < GenomePanelRows; ++row) EXPECT_EQ(GenomeRowWord(row), words[row]) << "row " << row;
}

TEST(GenomeRows, LabelsOfSomeRows) {
    EXPECT_STREQ(GenomeRowLeftLabel(0), "Data");
    EXPECT_STREQ(GenomeRowRightLabel(0), "");
    EXPECT_STREQ(GenomeRowLeftLabel(3), "Gender");
    EXPECT_STREQ(GenomeRowRightLabel(16), "G2");
    EXPECT_STREQ(GenomeRowRightLabel(19), "Central");
    EXPECT_STREQ(GenomeRowLeftLabel(20), "Action");
    EXPECT_STREQ(GenomeRowRightLabel(24), "Mate");
    EXPECT_STREQ(GenomeRowRightLabel(34), "4");
    // Row 35 is one past the last and yields an empty label.
    EXPECT_STREQ(GenomeRowLeftLabel(35), "");
}

TEST(GenomeBoxes, StandInGroupsOfFour) {
    EXPECT_EQ(GenomeBoxLeft(0), 248);
    EXPECT_EQ(GenomeBoxLeft(3), 284);
    EXPECT_EQ(GenomeBoxLeft(4), 298);
    // Boxes are 12 apart with 2 more after every fourth: 248 + 31 * 12 + 7 * 2 = 634 for the last
    // box, and its 8 pixels end before 642.
    EXPECT_EQ(GenomeBoxLeft(31) + 8, 642);
}

TEST(GenomeFigures, EnergyStepsAndShareOfOnes) {
    std::array<uint32_t, GenomeWords> genome{};
    // Word 0 packs both step numbers, one from bit 16 and one from bit 24. The texts show the
    // energy a step stands for, not the step.
    genome[0] = (9u << 16) | (13u << 24);
    EXPECT_EQ(EMateText(genome.data()), "EMATE  256");
    EXPECT_EQ(EBudText(genome.data()), "EBUD  1024");
    genome.fill(0);
    EXPECT_EQ(OnesText(genome.data()), "Ones   0.0%");
    genome.fill(0xFFFFFFFF);
    EXPECT_EQ(OnesText(genome.data()), "Ones 100.0%");
    genome.fill(0);
    // 35 words of 32 bits make 1120, and 8 / 1120 is 0.71 %. The figure is padded to the width of
    // 100.0, which keeps the text the same length.
    genome[2] = 0xFF;  // 8 of 1120 bits
    EXPECT_EQ(OnesText(genome.data()), "Ones   0.7%");
}

class GenomePanelDrawing : public ::testing::Test {
protected:
    // The size of a surface of 177 x 113 cells at 4 pixels a cell, large enough for the last row
    // of boxes.
    QImage surface{708, 452, QImage::Format_RGB32};
    std::array<uint32_t, GenomeWords> genome{};
};

TEST_F(GenomePanelDrawing, BoxesAreYellowForOnesAndRedForZeros) {
    // The highest bit is the leftmost box: bit 31 is drawn at x = 248 and bit 0 at x = 634.
    genome[0] = 0x80000001;  // first and last box of row 0
    genome[32] = 0x40000000;  // second box of row 3
    genome[1] = 0x336699;
    DrawGenomePanel(surface, genome.data(), false);
    EXPECT_EQ(PixelAt(surface, 248, 6), 0x00FFFFu);
    EXPECT_EQ(PixelAt(surface, 255, 12), 0x00FFFFu);
    EXPECT_EQ(PixelAt(surface, 256, 6), 0u) << "8 pixels wide";
    EXPECT_EQ(PixelAt(surface, 248, 13), 0u) << "7 pixels high";
    EXPECT_EQ(PixelAt(surface, 260, 6), 0x0000FFu);
    EXPECT_EQ(PixelAt(surface, 641, 6), 0x00FFFFu);
    EXPECT_EQ(PixelAt(surface, 260, 42), 0x00FFFFu);
    EXPECT_EQ(PixelAt(surface, 248, 428), 0x0000FFu) << "last row";
    EXPECT_EQ(PixelAt(surface, 100, 36), 0x336699u) << "the swatch shows word 1 as stored";
    EXPECT_EQ(PixelAt(surface, 111, 47), 0x336699u);
    EXPECT_EQ(PixelAt(surface, 112, 47), 0u);
}

// With false only columns 30 to 649 are blacked out and the picture beside them stays; with true
// the clearing reaches the whole image.
TEST_F(GenomePanelDrawing, ClearsOnlyItsAreaWhileStopped) {
    surface.fill(Qt::white);
    DrawGenomePanel(surface, genome.data(), false);
    EXPECT_EQ(PixelAt(surface, 29, 100), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(surface, 30, 100), 0u);
    EXPECT_EQ(PixelAt(surface, 649, 459 - 8), 0u);
    EXPECT_EQ(PixelAt(surface, 650, 100), 0xFFFFFFu);
    surface.fill(Qt::white);
    DrawGenomePanel(surface, genome.data(), true);
    EXPECT_EQ(PixelAt(surface, 29, 100), 0u);
    EXPECT_EQ(PixelAt(surface, 700, 450), 0u);
}

TEST_F(GenomePanelDrawing, WritesTheLabelsInAqua) {
    DrawGenomePanel(surface, genome.data(), false);
    int aqua = 0;
    // Glyph shapes depend on the installed font, so the test counts aqua pixels around the label
    // instead of naming single ones.
    for (int y = 3; y < 15; ++y)
        for (int x = 145; x < 190; ++x) aqua += PixelAt(surface, x, y) == 0xFFFF00u ? 1 : 0;
    EXPECT_GT(aqua, 10) << "\"Data\" at (145, 3)";
}

TEST_F(GenomePanelDrawing, ASmallImageIsClippedNotOverrun) {
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::white);
    DrawGenomePanel(small, genome.data(), false);
    // The image's last pixel lies inside the panel's area, so it must be cleared although most of
    // the panel falls outside.
    EXPECT_EQ(PixelAt(small, 39, 29), 0u);
}

TEST(Selection, PixelUnderPanAndBiotSize) {
    auto w = test::MakeWorld(177, 113, 4);
    DisplaySettings s;
    s.View.PanColumns = 3;
    // The pixel is divided by the cell size, then the pan is taken off with wrap-round: column 0 -
    // 3 becomes 174 of 177.
    EXPECT_EQ(SlotAtPixel(*w, s.View, 0, 0), w->SlotAt(174, 0));
    EXPECT_EQ(SlotAtPixel(*w, s.View, 15, 7), w->SlotAt(0, 1));
    s.View.PanRows = 110;
    // The last cell on screen: column 176 - 3 = 173 and row 112 - 110 = 2.
    EXPECT_EQ(SlotAtPixel(*w, s.View, 4 * 176 + 3, 4 * 112), w->SlotAt(173, 2));
    s.View.PanColumns = 0;
    s.View.PanRows = 0;
    w->BiotSize = 1;
    EXPECT_EQ(SlotAtPixel(*w, s.View, 9, 8), w->SlotAt(9, 8));
}

TEST(Selection, CopiesTheUsedWordsAndSwitchesTheMaskOn) {
    auto w = test::MakeWorld(10, 10, 2);
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    s.RelatedRangeStale = false;
    const int32_t slot = w->SlotAt(3, 4);
    for (int i = 0; i < GenomeWords; ++i) w->GenomeOf(slot)[i] = 1000 + uint32_t(i);
    // Filled with another value first, so a word that is not copied would show.
    s.View.SelectedGenome.fill(7);
    FitShownColours(s.Shown, *w);
    s.Shown.Colour[size_t(slot)] = 0;
    // At 2 pixels a cell, pixel (7, 9) lies in cell (3, 4).
    const SelectionResult result = SelectBiot(*w, s, 7, 9);
    EXPECT_EQ(result.Slot, slot);
    EXPECT_TRUE(result.MaskSwitchedOn);
    EXPECT_TRUE(s.MaskOn);
    EXPECT_EQ(s.SelectedCell, slot);
    EXPECT_EQ(s.MaskColour, 1001u);
    EXPECT_TRUE(s.RelatedRangeStale);
    EXPECT_EQ(s.Shown.Colour[size_t(slot)], UnpaintedColour);
    EXPECT_EQ(s.View.SelectedGenome[34], 1034u);
    // MaskSwitchedOn reports the change and not the state, so a second click returns false while
    // the mask stays on.
    EXPECT_FALSE(SelectBiot(*w, s, 0, 0).MaskSwitchedOn) << "already on";
}

TEST(Selection, LeavesTheMaskAloneInRelatedAndBiots) {
    for (int mode : {ModeRelated, ModeBiots}) {
        auto w = test::MakeWorld(4, 4);
        DisplaySettings s;
        s.DisplayMode = mode;
        EXPECT_FALSE(SelectBiot(*w, s, 1, 1).MaskSwitchedOn);
        EXPECT_FALSE(s.MaskOn) << "mode " << mode;
    }
}

TEST(Selection, RelatedRedrawAfterAClickMeasuresFromTheNewSelection) {
    auto w = test::MakeWorld(3, 1);
    DisplaySettings s;
    s.DisplayMode = ModeRelated;
    for (int32_t c = 0; c < 3; ++c)
        for (int i = 0; i < GenomeWords; ++i) w->GenomeOf(w->SlotAt(c, 0))[i] = 0;
    w->GenomeOf(w->SlotAt(2, 0))[7] = 0xFF;  // 8 bits from the others
    QImage surface = CreateSurfaceImage(*w);
    // This first redraw measures the range from the old selection, so the later checks fail if the
    // click does not make it stale.
    test::Redraw(*w, s, surface);
    SelectBiot(*w, s, 2, 0);
    test::Redraw(*w, s, surface);
    // The range is the largest distance found, here the 8 bits set in word 7. The selected cell is
    // white at distance 0, and cells at the full range take palette entry 0.
    EXPECT_EQ(s.RelatedRange, 8);
    EXPECT_FALSE(s.MaskOn);
    EXPECT_EQ(PixelAt(surface, 2, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(surface, 0, 0), s.Colours.Palette[0]);
}

TEST(Pan, UpDownPositionsBecomeNonNegativeOffsets) {
    // One step of the control is 4 cells, and columns run against the sign: position 1 gives -4,
    // wrapped to 173. For 1000, -4000 modulo 96 is 32, so a single added width would not be
    // enough.
    EXPECT_EQ(PanColumnsForPosition(1, 177), 173);
    EXPECT_EQ(PanColumnsForPosition(1000, 96), 32);
    EXPECT_EQ(PanColumnsForPosition(-1, 177), 4);
    EXPECT_EQ(PanColumnsForPosition(0, 177), 0);
    // Rows follow the sign, unlike columns: -1 gives -4, wrapped to 109.
    EXPECT_EQ(PanRowsForPosition(-1, 113), 109);
    EXPECT_EQ(PanRowsForPosition(1, 113), 4);
    EXPECT_EQ(PanRowsForPosition(-1000, 3), 2);
}

TEST(SelectDisplayMode, SpeciesSwitchesTheMaskOffOtherModesLeaveIt) {
    auto w = test::MakeWorld(3, 3);
    DisplaySettings s;
    s.MaskOn = true;
    // Gives the list of remembered colours its entries, which the last check reads.
    FitShownColours(s.Shown, *w);
    SelectDisplayMode(s, ModeEnergy);
    EXPECT_TRUE(s.MaskOn);
    SelectDisplayMode(s, ModeSpecies);
    EXPECT_FALSE(s.MaskOn);
    EXPECT_EQ(s.Shown.Colour[0], UnpaintedColour);
}

}  // namespace
}  // namespace qv
