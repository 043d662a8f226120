/*
 * Checks the key beside the picture, which draws the histogram of the current display as bars with
 * a title and a summary figure. The bar length is tested first as a plain function of the cell
 * count; the drawing tests then fill chosen bins and look for bar ends at pixels worked out from
 * those lengths. Bars start at x = 10 and share the rows from 8 to 264 in every display tested
 * here. The last tests cover the texts, which need settings but no image.
 */
#include <gtest/gtest.h>

#include "render/key_legend.h"
#include "render/image_renderer.h"
#include "render_fixture.h"

namespace qv {
namespace {

using test::PixelAt;

constexpr uint32_t White = 0xFFFFFF, Teal = 0x808000, Red = 0x0000FF;

TEST(KeyBarLength, GrowsWithTheLogarithmOfTheCount) {
    // An empty bin still gets one pixel. The scale is strongly compressed: from 10 to 1000000
    // cells the bar only grows from 12 to 60 pixels.
    EXPECT_EQ(KeyBarLengthFor(0), 1);
    EXPECT_EQ(KeyBarLengthFor(1), 2);
    EXPECT_EQ(KeyBarLengthFor(10), 12);
    EXPECT_EQ(KeyBarLengthFor(26496), 45);
    // the scale lines stand at the lengths of about 1, 7, 63, 670 and 5700 cells
    EXPECT_EQ(KeyBarLengthFor(8), 11);
    // A scale line stands at 10 plus the bar length: 20 pixels for 63 cells end just before the
    // line at x = 30.
    EXPECT_EQ(KeyBarLengthFor(63), 20);
    EXPECT_EQ(KeyBarLengthFor(5700), 39);
    EXPECT_EQ(KeyBarLengthFor(1000000), 60);
}

TEST(KeyBarLength, OutOfRangeBinsGetTheEmptyBar) {
    DisplaySettings s;
    s.Histogram.Counts.fill(26496);
    // Bin 256 is the last one with a bar of its own; indexes on either side of the range fall back
    // to length 1 instead of reading the array.
    EXPECT_EQ(KeyBarLength(s, 256), 45);
    EXPECT_EQ(KeyBarLength(s, 257), 1);
    EXPECT_EQ(KeyBarLength(s, -1), 1);
}

class KeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = test::MakeWorld(4, 4);
        key = CreateKeyImage();
        // A background unlike the colours the tests look for, so an unpainted pixel can be told
        // from a drawn one.
        s.MenuColour = 0x123456;
    }
    std::string Draw(int mode) { return DrawKey(key, s, mode); }

    std::unique_ptr<World> w;
    DisplaySettings s;
    QImage key;
};

TEST_F(KeyTest, IsAn81By293Image) {
    EXPECT_EQ(key.width(), 81);
    EXPECT_EQ(key.height(), 293);
}

TEST_F(KeyTest, FrameHasFiveScaleLinesAndTheSummaryBox) {
    Draw(ModeBiots);
    EXPECT_EQ(PixelAt(key, 0, 0), 0x123456u) << "filled with the menu colour";
    DrawKeyFrame(key);
    for (int x : {13, 21, 30, 40, 49}) {
        EXPECT_EQ(PixelAt(key, x, 8), White) << x;
        EXPECT_EQ(PixelAt(key, x, 263), White) << x;
        EXPECT_EQ(PixelAt(key, x, 264), 0x123456u) << "the line excludes its end point";
        EXPECT_EQ(PixelAt(key, x, 7), 0x123456u);
    }
    // The four corners and a point on two edges; the box includes its end points, unlike the scale
    // lines.
    for (auto [x, y] : {std::pair{4, 274}, {78, 274}, {78, 290}, {4, 290}, {40, 274}, {4, 282}})
        EXPECT_EQ(PixelAt(key, x, y), Teal) << x << "," << y;
    EXPECT_EQ(PixelAt(key, 79, 274), 0x123456u);
    EXPECT_EQ(PixelAt(key, 4, 291), 0x123456u);
}

TEST_F(KeyTest, SpectrumDrawsEveryValueWithARedTip) {
    // Value v has the single row 264 - v, so 0 is at the bottom and 256 at row 8. The red tip
    // follows the bar after a gap of one pixel: 2 pixels fill x 10 and 11, and the tip is at 13.
    s.Histogram.Counts[0] = 1;         // 2 pixels
    s.Histogram.Counts[256] = 26496;   // 45 pixels
    Draw(ModeEnergy);
    EXPECT_EQ(PixelAt(key, 10, 264), s.Colours.Palette[0]);
    EXPECT_EQ(PixelAt(key, 11, 264), s.Colours.Palette[0]);
    EXPECT_EQ(PixelAt(key, 13, 264), Red);
    EXPECT_EQ(PixelAt(key, 10, 164), s.Colours.Palette[100]) << "an empty value still shows one pixel";
    EXPECT_EQ(PixelAt(key, 11, 164), 0x123456u);
    EXPECT_EQ(PixelAt(key, 12, 164), Red);
    EXPECT_EQ(PixelAt(key, 54, 8), s.Colours.Palette[256]);
    EXPECT_EQ(PixelAt(key, 56, 8), Red);
    EXPECT_EQ(PixelAt(key, 60, 72), White) << "horizontal scale line";
}

TEST_F(KeyTest, SpeciesBarsUseTheClassColours) {
    s.Histogram.Counts[5] = 26496;
    EXPECT_EQ(Draw(ModeSpecies), "Species");
    // A class has four rows from 8 + 4 * class: class 5 covers 28 to 31. The 45 pixels end at x =
    // 54.
    EXPECT_EQ(PixelAt(key, 54, 28), s.Colours.ClassColours[5]);
    EXPECT_EQ(PixelAt(key, 54, 31), s.Colours.ClassColours[5]);
    EXPECT_EQ(PixelAt(key, 55, 28), 0x123456u);
    EXPECT_EQ(PixelAt(key, 10, 12), s.Colours.ClassColours[1]);
}

TEST_F(KeyTest, EventBarsHaveAWhiteOutline) {
    s.Histogram.Counts[3] = 63;  // 20 pixels: x 10..29
    Draw(ModeEvents);
    EXPECT_EQ(PixelAt(key, 10, 75), White);
    EXPECT_EQ(PixelAt(key, 29, 81), White);
    EXPECT_EQ(PixelAt(key, 20, 78), s.Colours.EventColours[3]);
    EXPECT_EQ(PixelAt(key, 31, 78), 0x123456u);  // x 30 is a scale line
}

TEST_F(KeyTest, TwoStateBarsStandAtTheirRows) {
    s.Histogram.Counts[0] = 26496;
    s.Histogram.Counts[1] = 26496;
    Draw(ModeAlive);
    // Read at x = 50, past the last scale line at 49 and still inside a bar that ends at 54. State
    // 0 stands below state 1, each 20 rows high.
    EXPECT_EQ(PixelAt(key, 50, 140), s.Colours.TwoStateColours[0]);
    EXPECT_EQ(PixelAt(key, 50, 159), s.Colours.TwoStateColours[0]);
    EXPECT_NE(PixelAt(key, 50, 160), s.Colours.TwoStateColours[0]);
    EXPECT_EQ(PixelAt(key, 50, 100), s.Colours.TwoStateColours[1]);
    EXPECT_EQ(PixelAt(key, 50, 119), s.Colours.TwoStateColours[1]);
}

TEST_F(KeyTest, EnergyStepBarsRunFromTheBottom) {
    s.ExtraOption = ExtraEMate;
    s.Histogram.Counts[15] = 26496;
    EXPECT_EQ(Draw(ModeExtra), "EMATE");
    // Step 15 takes palette entry 15 * 16 = 240. At x = 30 the bar also has to cover the scale
    // line.
    EXPECT_EQ(PixelAt(key, 30, 12), s.Colours.Palette[240]);  // v = 15: rows 8..22
    EXPECT_EQ(PixelAt(key, 30, 8), White);
}

TEST(KeyTitle, ExtraOptionsKeepTheirTrailingBlanks) {
    DisplaySettings s;
    s.DisplayMode = ModeExtra;
    s.ExtraOption = ExtraBcom;
    EXPECT_EQ(KeyTitle(s), "BCOM ");
    s.ExtraOption = ExtraSsf;
    EXPECT_EQ(KeyTitle(s), "SSF     ");
    s.ExtraOption = ExtraRadius;
    EXPECT_EQ(KeyTitle(s), "Radius");
    // ExtraOption is still set here, but outside ModeExtra it must not affect the title.
    s.DisplayMode = ModePregnant;
    EXPECT_EQ(KeyTitle(s), "Pregnt");
}

TEST(KeySummary, SpeciesCountsClassesOfAtLeastTenCells) {
    DisplaySettings s;
    s.Histogram.Counts[3] = 9;
    s.Histogram.Counts[7] = 10;
    s.Histogram.Counts[63] = 5000;
    // The class with 9 cells falls just short and those with 10 and 5000 count, out of 64 classes.
    EXPECT_EQ(KeySummaryText(s, ModeSpecies), "2 / 64");
}

TEST(KeySummary, FormatsEachDisplaysFigure) {
    DisplaySettings s;
    s.Histogram.Mean = 0.4567;
    EXPECT_EQ(KeySummaryText(s, ModePregnant), "45.7 %");
    // The same mean reads differently by display: energy and hormone show it as a share of 256,
    // age as it stands.
    s.Histogram.Mean = 128.0;
    EXPECT_EQ(KeySummaryText(s, ModeEnergy), "Av: 50.0 %");
    EXPECT_EQ(KeySummaryText(s, ModeHormone), "Av: 50.0 %");
    EXPECT_EQ(KeySummaryText(s, ModeAge), "Av: 128.0");
    s.Histogram.Mean = 1.25;
    // The mean is shown with its sign turned, and the tie 1.25 comes out as 1.2, not 1.3.
    EXPECT_EQ(KeySummaryText(s, ModeMutRate), "Av. -1.2");
    EXPECT_EQ(KeySummaryText(s, ModeEvents), "");
    s.ExtraOption = ExtraSpvr;
    EXPECT_EQ(KeySummaryText(s, ModeExtra), "");
}

TEST(KeySummary, RelatedBottomLabel) {
    EXPECT_EQ(RelatedBottomLabel(560), "50%");
    EXPECT_EQ(RelatedBottomLabel(0), "100%");
    // 100 of 1120 bits is 8.9 %. The label matches 100 less the whole 8, where rounding to the
    // nearest would give 91.
    EXPECT_EQ(RelatedBottomLabel(100), "92%");
}

}  // namespace
}  // namespace qv
