// RedrawSurface and DrawCell: hidden cells, counting, incremental painting,
// screen positions under pan and biot size.
#include <gtest/gtest.h>

#include "render/genome_panel.h"
#include "render/key_legend.h"
#include "render/image_renderer.h"
#include "render_fixture.h"

namespace qv {
namespace {

using test::MakeWorld;
using test::PixelAt;
using test::Redraw;

// Small worlds are painted into a QImage and the resulting pixels, histogram and returned result
// are checked. A test changes cells through their slots, picks a mode in DisplaySettings, calls
// Redraw and reads colours back with PixelAt, which takes image pixels, so cell coordinates must
// be multiplied by the biot size. DisplaySettings is output as well as input: the histogram, the
// cache of shown colours, the related range and the key counter live there. Repeated redraws with
// one settings object and one surface therefore test what carries over from the one before.
TEST(DeadCells, AreBlackAndUncountedInEveryModeButAlive) {
    for (int mode : {ModeSpecies, ModeEvents, ModeEnergy, ModeMutRate, ModePregnant, ModeAge, ModeBoost,
                     ModeRelated, ModeHormone, ModeGender, ModeExtra}) {
        auto w = MakeWorld(3, 2);
        DisplaySettings s;
        s.DisplayMode = mode;
        const int32_t dead = w->SlotAt(1, 1);
        w->Alive[size_t(dead)] = 0;
        // High energy makes the Energy display meaningful here: were the dead cell drawn by its
        // value, it would get a high palette entry, not black.
        w->Energy[size_t(dead)] = 4000;
        QImage surface = CreateSurfaceImage(*w);
        // White beforehand, so that a black pixel proves the redraw painted the dead cell and did
        // not just leave it alone.
        surface.fill(Qt::white);
        InvalidateShownColours(s);
        Redraw(*w, s, surface);
        EXPECT_EQ(PixelAt(surface, 1, 1), 0u) << "mode " << mode;
        // Six cells less the dead one.
        EXPECT_EQ(s.Histogram.Count, 5u) << "mode " << mode;
    }
}

TEST(DeadCells, ShowTheFirstTwoStateColourInTheAliveDisplay) {
    auto w = MakeWorld(3, 2);
    DisplaySettings s;
    s.DisplayMode = ModeAlive;
    w->Alive[size_t(w->SlotAt(2, 0))] = 0;
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    EXPECT_EQ(PixelAt(surface, 2, 0), 0xD3995Au);
    EXPECT_EQ(PixelAt(surface, 0, 0), 0x0000FFu);
    EXPECT_EQ(s.Histogram.Count, 6u);
    EXPECT_EQ(s.Histogram.Counts[0], 1u);
    // Live cells count as value 1 and the dead one as 0, so the mean is the living share: 5 / 6.
    EXPECT_NEAR(s.Histogram.Mean, 5.0 / 6.0, 1e-12);
}

TEST(DeadCells, AreDrawnWhenDeadVisible) {
    auto w = MakeWorld(3, 2);
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    s.DeadVisible = true;
    const int32_t dead = w->SlotAt(1, 0);
    w->Alive[size_t(dead)] = 0;
    w->Energy[size_t(dead)] = 4095;
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    // Energy 4095 falls in the top value, 4095 / 16 = 255 rounded down, so the dead cell is
    // coloured by its own energy like a live one.
    EXPECT_EQ(PixelAt(surface, 1, 0), s.Colours.Palette[255]);
    EXPECT_EQ(s.Histogram.Count, 6u);
}

TEST(Mask, HidesOnlyColoursStrictlyBeyondTheThreshold) {
    auto w = MakeWorld(3, 1);
    DisplaySettings s;
    s.DisplayMode = ModeSpecies;
    s.MaskOn = true;
    s.MaskColour = 0x808080;
    // The threshold is a squared distance between colours. Genome word 1 holds the species colour
    // with red in its low byte, so adding 57 to 0x808080 moves red alone: 57 * 57 = 3249 is not
    // beyond the limit, while 58 * 58 = 3364 is.
    s.View.MaskThreshold = 3249;  // 57 squared
    w->GenomeOf(w->SlotAt(0, 0))[1] = 0x808080 + 57;  // red 185: exactly at the threshold
    w->GenomeOf(w->SlotAt(1, 0))[1] = 0x808080 + 58;  // red 186: beyond
    w->Alive[size_t(w->SlotAt(2, 0))] = 0;            // dead and masked out: hidden by the mask first
    w->GenomeOf(w->SlotAt(2, 0))[1] = 0x000000;
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    EXPECT_EQ(PixelAt(surface, 0, 0), DisplayedSpeciesColour(0x8080B9));
    EXPECT_EQ(PixelAt(surface, 1, 0), 0u);
    // Cells hidden by the mask are left out of the histogram just as dead ones are, which leaves
    // cell (0, 0).
    EXPECT_EQ(s.Histogram.Count, 1u);
}

TEST(Mask, HidesEvenInTheAliveDisplay) {
    auto w = MakeWorld(2, 1);
    DisplaySettings s;
    s.DisplayMode = ModeAlive;
    s.MaskOn = true;
    s.MaskColour = 0xFFFFFF;
    // With a threshold of 0 a cell must match the mask colour exactly to be seen; cell (0, 0)
    // keeps the colour MakeWorld gave it and goes black although it is alive.
    s.View.MaskThreshold = 0;
    w->GenomeOf(w->SlotAt(1, 0))[1] = 0xFFFFFF;
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    EXPECT_EQ(PixelAt(surface, 0, 0), 0u);
    EXPECT_EQ(PixelAt(surface, 1, 0), 0x0000FFu);
}

TEST(SetMaskAliensInly, ChoosesTheThresholdAndMarksEveryCell) {
    auto w = MakeWorld(2, 2);
    DisplaySettings s;
    // The cache has to be sized to the world before an entry can be written by index.
    FitShownColours(s.Shown, *w);
    // A made-up painted colour, so that the reset to UnpaintedColour can be seen. Without that
    // reset, a changed mask would depend on stale entries to decide which cells to paint.
    s.Shown.Colour[0] = 5;
    SetMaskAliensInly(*w, s, true);
    EXPECT_EQ(s.View.MaskThreshold, w->P.FightLimitSq);
    EXPECT_EQ(s.Shown.Colour[0], UnpaintedColour);
    SetMaskAliensInly(*w, s, false);
    EXPECT_EQ(s.View.MaskThreshold, w->P.SpeciesRadiusSq);
}

TEST(Histogram, CountsValuesAndMean) {
    auto w = MakeWorld(2, 2);
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    const uint32_t energies[] = {0, 160, 160, 4095};  // values 0, 10, 10, 255
    // i / 2 is the column and i % 2 the row, so the four energies go to (0,0), (0,1), (1,0) and
    // (1,1).
    for (int i = 0; i < 4; ++i) w->Energy[size_t(w->SlotAt(i / 2, i % 2))] = energies[i];
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    EXPECT_EQ(s.Histogram.Count, 4u);
    EXPECT_EQ(s.Histogram.Counts[10], 2u);
    EXPECT_EQ(s.Histogram.Counts[255], 1u);
    // 0 + 10 + 10 + 255 = 275, and 275 / 4 cells gives the mean of 68.75. Total sums the values 0
    // to 255, not the raw energies.
    EXPECT_EQ(s.Histogram.Total, 275u);
    EXPECT_DOUBLE_EQ(s.Histogram.Mean, 68.75);
}

TEST(Histogram, AgeModeAveragesTheAgesThemselves) {
    auto w = MakeWorld(2, 1);
    DisplaySettings s;
    s.DisplayMode = ModeAge;
    w->Clock = 5000;
    s.View.DisplayLifespan = 2000;
    // A birth stamp is the birth clock plus BirthOffset, so the age is Clock + BirthOffset -
    // stamp: 0 for this cell and 5000 for the next.
    w->BirthStamp[size_t(w->SlotAt(0, 0))] = BirthOffset + 5000;  // newborn
    w->BirthStamp[size_t(w->SlotAt(1, 0))] = BirthOffset;         // 5000 old, past the lifespan
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    EXPECT_EQ(PixelAt(surface, 1, 0), 0xFFFFFFu);
    // Ages past the lifespan share bin 256, one above the palette values 0 to 255.
    EXPECT_EQ(s.Histogram.Counts[256], 1u);
    // (0 + 5000) / 2. A mean taken from the bins would lose how far the old cell is past the
    // lifespan.
    EXPECT_DOUBLE_EQ(s.Histogram.Mean, 2500.0);
}

TEST(Histogram, AgeTotalDoesNotWrapOnAnOldLargeSurface) {
    auto w = MakeWorld(100, 100);
    DisplaySettings s;
    s.DisplayMode = ModeAge;
    // A 32-bit sum would wrap at 4294967296 and leave 1410065408, a mean of about 141006 instead
    // of 1000000.
    w->Clock = 1000000;  // every biot a million steps old: 10^10 in all
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    EXPECT_DOUBLE_EQ(s.Histogram.Mean, 1000000.0);
}

TEST(Histogram, EveryCellHiddenLeavesCountAndMeanZero) {
    auto w = MakeWorld(3, 3);
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    // A leftover mean, so that the test notices a redraw that skips the mean when nothing was
    // counted. Dividing by the zero count would give NaN, which fails the comparison as well.
    s.Histogram.Mean = 17;
    for (int32_t slot = 0; slot < w->SlotCount; ++slot) w->Alive[size_t(slot)] = 0;
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    EXPECT_EQ(s.Histogram.Count, 0u);
    EXPECT_EQ(s.Histogram.Mean, 0.0);
}

TEST(Incremental, PaintsOnlyCellsWhoseColourChanged) {
    auto w = MakeWorld(5, 4, 2);
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    QImage surface = CreateSurfaceImage(*w);
    InvalidateShownColours(s);
    EXPECT_EQ(Redraw(*w, s, surface).CellsPainted, 20u);
    EXPECT_EQ(Redraw(*w, s, surface).CellsPainted, 0u);
    w->Energy[size_t(w->SlotAt(3, 2))] = 4095;
    EXPECT_EQ(Redraw(*w, s, surface).CellsPainted, 1u);
    // Cell (3, 2) at biot size 2 starts at pixel (6, 4).
    EXPECT_EQ(PixelAt(surface, 6, 4), s.Colours.Palette[255]);
    // No cell changes here; emptying the cache is enough to make the next redraw paint all 20
    // again.
    InvalidateShownColours(s);
    EXPECT_EQ(Redraw(*w, s, surface).CellsPainted, 20u);
}

TEST(Incremental, ShownColoursFollowTheGeometryAndRepaintWhole) {
    // A load, a resize or a mix of another size leaves the cache fitted to
    // the old geometry; the next redraw re-sizes it and paints every cell,
    // also when the picture keeps its size in pixels.
    auto w = MakeWorld(4, 6, 2);
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    QImage surface = CreateSurfaceImage(*w);
    EXPECT_EQ(Redraw(*w, s, surface).CellsPainted, 24u);
    EXPECT_EQ(Redraw(*w, s, surface).CellsPainted, 0u);
    const struct {
        int32_t Columns, Rows, BiotSize;
    } sizes[] = {{8, 12, 1}, {9, 7, 2}, {3, 3, 4}};  // 8 x 12 pixels like the first
    for (const auto& size : sizes) {
        auto resized = MakeWorld(size.Columns, size.Rows, size.BiotSize);
        const uint32_t cells = uint32_t(size.Columns * size.Rows);
        EXPECT_EQ(Redraw(*resized, s, surface).CellsPainted, cells) << size.Columns << " x " << size.Rows;
        EXPECT_EQ(s.Shown.Colour.size(), size_t(resized->SlotCount));
        // The same QImage is handed on from size to size, so the redraw must replace it: 8, 18 and
        // then 12 pixels wide.
        EXPECT_EQ(surface.width(), size.Columns * size.BiotSize);
        EXPECT_EQ(Redraw(*resized, s, surface).CellsPainted, 0u);
    }
}

TEST(ScreenPosition, BiotSizeOneWithoutPanIsThePixelOfTheCell) {
    auto w = MakeWorld(6, 5);
    DisplaySettings s;
    s.DisplayMode = ModeEvents;
    w->EventCode[size_t(w->SlotAt(4, 3))] = EvBirth;
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    EXPECT_EQ(PixelAt(surface, 4, 3), 0xFFFFFFu);
    // The mirrored position keeps the ordinary colour, which would fail if columns and rows were
    // swapped.
    EXPECT_EQ(PixelAt(surface, 3, 4), 0x00C000u);
}

TEST(ScreenPosition, PanShiftsRightAndDownWithWrapAndFillsWholeSquares) {
    auto w = MakeWorld(6, 5, 3);
    DisplaySettings s;
    s.DisplayMode = ModeEvents;
    s.View.PanColumns = 2;
    s.View.PanRows = 4;
    // Column (5 + 2) mod 6 = 1 and row (1 + 4) mod 5 = 0. At biot size 3 that square covers x 3 to
    // 5 and y 0 to 2.
    w->EventCode[size_t(w->SlotAt(5, 1))] = EvBirth;  // shown at cell (1, 0)
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    for (int y = 0; y < 3; ++y)
        for (int x = 3; x < 6; ++x) EXPECT_EQ(PixelAt(surface, x, y), 0xFFFFFFu) << x << "," << y;
    // The first pixels to the right of the square and below it, to show that the fill stops at its
    // edge.
    EXPECT_EQ(PixelAt(surface, 6, 0), 0x00C000u);
    EXPECT_EQ(PixelAt(surface, 3, 3), 0x00C000u);
}

TEST(ScreenPosition, DrawCellPaintsUnderThePanToo) {
    auto w = MakeWorld(6, 5, 2);
    DisplaySettings s;
    s.View.PanColumns = 1;
    s.View.PanRows = 2;
    // Column (5 + 1) mod 6 = 0 and row (4 + 2) mod 5 = 1, so the square covers x 0 to 1 and y 2 to
    // 3; the pixel read below is its last corner.
    w->EventCode[size_t(w->SlotAt(5, 4))] = EvKill;  // shown at cell (0, 1)
    QImage surface = CreateSurfaceImage(*w);
    InvalidateShownColours(s);
    EXPECT_TRUE(DrawCell(*w, s, surface, w->SlotAt(5, 4), ModeEvents));
    EXPECT_EQ(PixelAt(surface, 1, 3), 0x0000FFu);
    EXPECT_FALSE(DrawCell(*w, s, surface, w->SlotAt(5, 4), ModeEvents)) << "colour unchanged: no paint";
    EXPECT_EQ(s.Histogram.Counts[EvKill], 2u) << "but counted each time";
}

TEST(RedrawSurface, NothingWhileMinimised) {
    auto w = MakeWorld(3, 3);
    DisplaySettings s;
    s.Minimised = true;
    // With the key switched on, KeyDrawn can be false only because the window is minimised.
    s.KeyShown = true;
    // A marker value: a redraw that cleared or refilled the histogram would change it.
    s.Histogram.Count = 77;
    QImage surface = CreateSurfaceImage(*w);
    QImage key = CreateKeyImage();
    FitShownColours(s.Shown, *w);
    const RedrawResult result = RedrawSurface(*w, s, surface, key);
    EXPECT_FALSE(result.Drawn);
    EXPECT_FALSE(result.KeyDrawn);
    EXPECT_EQ(s.Histogram.Count, 77u);
    EXPECT_EQ(s.Shown.Colour[0], UnpaintedColour);
}

TEST(RedrawSurface, ReplacesAnImageOfTheWrongSize) {
    auto w = MakeWorld(7, 3, 2);
    DisplaySettings s;
    QImage surface(5, 5, QImage::Format_RGB32);
    Redraw(*w, s, surface);
    EXPECT_EQ(surface.width(), 14);
    EXPECT_EQ(surface.height(), 6);
    EXPECT_EQ(PixelAt(surface, 13, 5), DisplayedSpeciesColour(0x808080));
}

TEST(RedrawSurface, StatusTexts) {
    auto w = MakeWorld(4, 4);
    DisplaySettings s;
    w->Clock = 1234;
    // 3277 / 4096 is 0.80005, shown as 80.0% with one decimal.
    for (int32_t slot = 0; slot < w->SlotCount; ++slot) w->Energy[size_t(slot)] = 3277;
    QImage surface = CreateSurfaceImage(*w);
    const RedrawResult result = Redraw(*w, s, surface);
    EXPECT_EQ(result.ClockText, " T 1234");
    EXPECT_EQ(result.EnergyText, " E 80.0%");
}

TEST(BiotsMode, DrawsThePanelKeepsTheMeanAndRepaintsEverythingAfterwards) {
    // 120 cells of 6 pixels make a surface 720 pixels square, large enough for the panel pixel and
    // the far cell pixel read below.
    auto w = MakeWorld(120, 120, 6);
    DisplaySettings s;
    s.DisplayMode = ModeEnergy;
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    const double mean = s.Histogram.Mean;
    const uint32_t count = s.Histogram.Count;
    s.DisplayMode = ModeBiots;
    Redraw(*w, s, surface);
    // The energies are 0 here, so the Energy redraw had put all cells in this bin. The Biots
    // display clears the bins but leaves Mean and Count from the last counted picture.
    EXPECT_EQ(s.Histogram.Counts[0], 0u);
    EXPECT_EQ(s.Histogram.Mean, mean);
    EXPECT_EQ(s.Histogram.Count, count);
    EXPECT_EQ(PixelAt(surface, 248, 6), 0x0000FFu) << "bit 31 of word 0 is 0: a red box";
    EXPECT_EQ(s.Shown.Colour[0], UnpaintedColour);
    s.DisplayMode = ModeEnergy;
    // The energies have not changed, but the panel was drawn over the cells, so the cache must not
    // claim that their colours are still on the surface.
    EXPECT_EQ(Redraw(*w, s, surface).CellsPainted, 120u * 120u);
    EXPECT_EQ(PixelAt(surface, 700, 700), s.Colours.Palette[0]);
}

TEST(KeySchedule, DrawsOnEveryRedrawButEvery20thWhileAnimating) {
    auto w = MakeWorld(3, 3);
    DisplaySettings s;
    QImage surface = CreateSurfaceImage(*w);
    QImage key = CreateKeyImage();
    EXPECT_FALSE(RedrawSurface(*w, s, surface, key).KeyDrawn) << "no key while the window is closed";
    s.KeyShown = true;
    const RedrawResult shown = RedrawSurface(*w, s, surface, key);
    EXPECT_TRUE(shown.KeyDrawn);
    EXPECT_EQ(shown.KeyTitle, "Species");
    int drawn = 0;
    // While animating, the key is drawn on one timer redraw in 20, hence 2 in 40.
    for (int i = 0; i < 40; ++i) drawn += TimerRedraw(*w, s, surface, key, true).KeyDrawn ? 1 : 0;
    EXPECT_EQ(drawn, 2);
    EXPECT_TRUE(s.KeyEveryRedraw) << "set back after the timer's redraw";
    EXPECT_TRUE(TimerRedraw(*w, s, surface, key, false).KeyDrawn);
    // A counter left part of the way must not delay a redraw that does not come from the timer.
    s.KeySkipCounter = 5;
    EXPECT_TRUE(RedrawSurface(*w, s, surface, key).KeyDrawn) << "a user's redraw draws at once";
}

TEST(RelatedRange, IsTheLargestDistanceCappedAt560AndKeptUntilStale) {
    auto w = MakeWorld(3, 3);
    DisplaySettings s;
    s.View.SelectedGenome.fill(0);
    for (int32_t slot = 0; slot < w->SlotCount; ++slot)
        for (int i = 0; i < GenomeWords; ++i) w->GenomeOf(slot)[i] = 0;
    // The distance is the number of differing bits, so against an all-zero selection it is the
    // number of bits set.
    w->GenomeOf(w->SlotAt(1, 2))[3] = 0xFF;  // 8 bits
    EXPECT_EQ(RelatedDistance(*w, s, w->SlotAt(1, 2)), 8u);
    UpdateRelatedRange(*w, s);
    EXPECT_EQ(s.RelatedRange, 8);
    EXPECT_FALSE(s.RelatedRangeStale);
    // This cell is now 32 bits away and would raise the range if it were worked out again.
    w->GenomeOf(0)[0] = 0xFFFFFFFF;
    UpdateRelatedRange(*w, s);
    EXPECT_EQ(s.RelatedRange, 8) << "not refreshed while not stale";
    for (int i = 0; i < GenomeWords; ++i) w->GenomeOf(0)[i] = 0xFFFFFFFF;
    // 1120 bits is the whole genome; the range is capped at half of that.
    EXPECT_EQ(RelatedDistance(*w, s, 0), 1120u);
    s.RelatedRangeStale = true;
    UpdateRelatedRange(*w, s);
    EXPECT_EQ(s.RelatedRange, 560);
}

TEST(RelatedRange, RedrawInRelatedModeRefreshesAStaleRange) {
    auto w = MakeWorld(2, 1);
    DisplaySettings s;
    s.DisplayMode = ModeRelated;
    s.RelatedRange = 0;
    s.RelatedRangeStale = true;
    s.View.SelectedGenome.fill(0);
    for (int i = 0; i < GenomeWords; ++i) w->GenomeOf(0)[i] = w->GenomeOf(1)[i] = 0;
    // Four bits differ, so the farthest distance and thus the range is 4. Scores run from 256 at
    // distance 0 down to 0 at the range itself.
    w->GenomeOf(1)[5] = 0xF;
    QImage surface = CreateSurfaceImage(*w);
    Redraw(*w, s, surface);
    EXPECT_EQ(s.RelatedRange, 4);
    EXPECT_EQ(PixelAt(surface, 0, 0), 0xFFFFFFu) << "the selection's own genome scores 256";
    EXPECT_EQ(PixelAt(surface, 1, 0), s.Colours.Palette[0]) << "the most distant cell scores 0";
}

}  // namespace
}  // namespace qv
