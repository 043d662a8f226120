// The view's values that follow the parameters: the mask threshold (one
// formula for defaults, block reads and the check box) and the Age
// display's lifespan.
#include "store/surface_view.h"

#include <gtest/gtest.h>

#include "sim/parameters.h"
#include "store_fixture.h"

namespace qv {
namespace {

// Each test sets up a view by hand, calls one of the view functions and checks the fields it
// leaves behind. The mask choice goes in before ApplyDefaultView, because the threshold is worked
// out from it.
TEST(SurfaceView, DefaultsSetTheThresholdForTheMaskChoice) {
    World w = testing::MakeMarkedWorld(8, 8);
    const struct {
        bool AliensInly;
        uint32_t Threshold;
    } cases[] = {{false, 3249u}, {true, 27225u}};  // 57 squared, 165 squared
    for (const auto& c : cases) {
        SurfaceView v;
        v.MaskAliensInly = c.AliensInly;
        SetDefaultParameters(w);
        ApplyDefaultView(v, w.P);
        EXPECT_EQ(v.MaskThreshold, c.Threshold) << c.AliensInly;
        EXPECT_EQ(v.DisplayLifespan, 2000);
    }
}

TEST(SurfaceView, AgeScaleFollowsTheLifespanOnlyWhileLifespansAreOn) {
    World w = testing::MakeMarkedWorld(8, 8);
    SurfaceView v;
    w.P.LifespanIndex = 12;
    // ApplySettings turns the index into P.Lifespan, so it has to run before FollowLifespan; index
    // 12 gives 100000.
    ApplySettings(w);
    FollowLifespan(v, w.P);
    EXPECT_EQ(v.DisplayLifespan, 100000);
    w.P.LifespanOn = 0;
    // Moving the index as well makes the lifespan differ from the displayed one; otherwise a view
    // that ignored LifespanOn would still pass.
    w.P.LifespanIndex = 0;
    ApplySettings(w);
    FollowLifespan(v, w.P);
    EXPECT_EQ(w.P.Lifespan, 10);
    EXPECT_EQ(v.DisplayLifespan, 100000);
}

TEST(SurfaceView, NewPopulationClearsThePanNotesAndAnimation) {
    SurfaceView v;
    v.PanColumns = 3;
    v.PanRows = 4;
    v.Settings.Animate = 1;
    v.Settings.SurfaceNotes = "old notes";
    v.Settings.LastSurfacePath = "/kept.qvf";
    ResetViewForNewPopulation(v);
    EXPECT_EQ(v.PanColumns, 0);
    EXPECT_EQ(v.PanRows, 0);
    EXPECT_EQ(v.Settings.Animate, 0);
    EXPECT_TRUE(v.Settings.SurfaceNotes.empty());
    EXPECT_EQ(v.Settings.SurfaceReady, 1);
    // The path outlives the reset, so Settings can't simply be replaced by a fresh object.
    EXPECT_EQ(v.Settings.LastSurfacePath, "/kept.qvf");
}

}  // namespace
}  // namespace qv
