// Rendering reads the World and writes only the display's own state: every
// display mode, the key, the status texts and a selection leave the World
// exactly as they found it, so the worker's state never changes under a
// redraw.
#include <gtest/gtest.h>

#include "../store/world_compare.h"
#include "render/genome_panel.h"
#include "render/key_legend.h"
#include "render_fixture.h"
#include "sim/random.h"

namespace qv {
namespace {

// Cells of every kind, and derived totals that no longer match them (a
// redraw that recomputed and stored them would show).
std::unique_ptr<World> VariedWorld() {
    auto w = test::MakeWorld(23, 17, 3);
    RandomState rnd;
    Seed(rnd, 3);
    for (int32_t c = 0; c < w->Columns; ++c)
        for (int32_t r = 0; r < w->Rows; ++r) {
            const int32_t slot = w->SlotAt(c, r);
            for (int i = 0; i < GenomeWords; ++i) w->GenomeOf(slot)[i] = Next(rnd);
            w->Energy[size_t(slot)] = Next(rnd) % 4096;
            w->Hormone[size_t(slot)] = Next(rnd) % 4096;
            w->Alive[size_t(slot)] = Next(rnd) % 7 != 0;
            w->EventCode[size_t(slot)] = Next(rnd) % 14;
        }
    w->D.TotalEnergy = 1;
    w->D.TotalHormone = 2;
    return w;
}

TEST(RenderReadsOnly, EveryDisplayLeavesTheWorldAsItWas) {
    auto w = VariedWorld();
    const World before = *w;
    for (int mode = 0; mode < DisplayModeCount; ++mode) {
        DisplaySettings s;
        s.DisplayMode = mode;
        s.KeyShown = true;
        s.MaskOn = mode % 2 == 1;
        s.View.PanColumns = 5;
        s.View.PanRows = 2;
        QImage surface = CreateSurfaceImage(*w);
        QImage key = CreateKeyImage();
        const RedrawResult result = RedrawSurface(*w, s, surface, key);
        ASSERT_TRUE(result.Drawn);
        EXPECT_FALSE(result.EnergyText.empty());
        SelectBiot(*w, s, 7, 4);
        UpdateRelatedRange(*w, s);
        EXPECT_EQ(testing::FirstDifference(*w, before), "") << DisplayModeName(mode);
    }
}

TEST(RenderReadsOnly, EnergyTextIsTheSumOfTheCells) {
    auto w = test::MakeWorld(2, 2);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t r = 0; r < 2; ++r) w->Energy[size_t(w->SlotAt(c, r))] = 2048;
    w->D.TotalEnergy = 0;  // stale: the text is worked out from the cells
    EXPECT_EQ(EnergyStatusText(*w), " E 50.0%");
    EXPECT_EQ(w->D.TotalEnergy, 0);
}

}  // namespace
}  // namespace qv
