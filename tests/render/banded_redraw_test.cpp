// A large surface is drawn in column bands on several threads; the picture
// and the counts must be those of drawing it cell by cell.
#include <gtest/gtest.h>

#include "render/image_renderer.h"
#include "render_fixture.h"
#include "sim/random.h"

namespace qv {
namespace {

// Built once for each way of drawing. The seed is fixed, so two calls give equal cells, and a
// difference between the pictures can only come from the drawing.
std::unique_ptr<World> LargeVariedWorld() {
    auto w = test::MakeWorld(700, 400);  // 280000 cells: more than one band
    RandomState rnd;
    Seed(rnd, 11);
    for (int32_t c = 0; c < w->Columns; ++c)
        for (int32_t r = 0; r < w->Rows; ++r) {
            const size_t slot = size_t(w->SlotAt(c, r));
            w->GenomeOf(int32_t(slot))[1] = Next(rnd) & 0xFFFFFF;
            w->Energy[slot] = Next(rnd) % 4096;
            w->Alive[slot] = Next(rnd) % 10 != 0;
            // Stamps spread over 3000 values up to BirthOffset, so the age display has varied
            // cells to count.
            w->BirthStamp[slot] = BirthOffset - Next(rnd) % 3000;
        }
    w->Clock = 0;
    return w;
}

class BandedRedraw : public ::testing::TestWithParam<int> {};

// Draws equal surfaces in the two ways under equal settings, then compares the histogram, the
// remembered cell colours and the pixels.
TEST_P(BandedRedraw, MatchesDrawingCellByCell) {
    const int mode = GetParam();
    auto banded = LargeVariedWorld(), single = LargeVariedWorld();
    DisplaySettings bandedSettings, singleSettings;
    bandedSettings.DisplayMode = singleSettings.DisplayMode = mode;
    for (DisplaySettings* s : {&bandedSettings, &singleSettings}) {
        // A pan in both directions makes the picture wrap round, so the bands must place their
        // cells as DrawCell does.
        s->View.PanColumns = 123;
        s->View.PanRows = 45;
    }
    QImage bandedImage = CreateSurfaceImage(*banded), singleImage = CreateSurfaceImage(*single);
    InvalidateShownColours(bandedSettings);
    InvalidateShownColours(singleSettings);

    test::Redraw(*banded, bandedSettings, bandedImage);
    for (int32_t c = 0; c < single->Columns; ++c)
        for (int32_t r = 0; r < single->Rows; ++r)
            DrawCell(*single, singleSettings, singleImage, single->SlotAt(c, r), mode);

    // A cell skipped or counted twice at a band's edge would show in the counts even where the
    // pixels agree.
    EXPECT_EQ(bandedSettings.Histogram.Counts, singleSettings.Histogram.Counts);
    EXPECT_EQ(bandedSettings.Histogram.Count, singleSettings.Histogram.Count);
    EXPECT_EQ(bandedSettings.Histogram.Total, singleSettings.Histogram.Total);
    EXPECT_EQ(bandedSettings.Shown.Colour, singleSettings.Shown.Colour);
    EXPECT_TRUE(bandedImage == singleImage);
}

INSTANTIATE_TEST_SUITE_P(Modes, BandedRedraw, ::testing::Values(ModeSpecies, ModeEnergy, ModeAge));

}  // namespace
}  // namespace qv
