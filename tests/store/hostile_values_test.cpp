// Values a file may hold that sit at the edge of the step's arithmetic. In a
// build with -DQV_SANITIZE=undefined these stop at the first overflow; in
// every build they must give the wrapped 32-bit results.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "sim/initialise.h"
#include "sim/parameters.h"
#include "sim/random.h"
#include "sim/regulation.h"
#include "sim/scheduler.h"
#include "store/surface_file.h"
#include "store_fixture.h"

namespace qv {
namespace {

using namespace qv::testing;

World LoadedCopy(const World& source) {
    SurfaceView v;
    World w = MakeMarkedWorld(4, 4);
    const StoreResult r = LoadSurfaceBytes(w, v, EncodeSurfaceImage(source, SurfaceView{}, {}), 0);
    EXPECT_FALSE(r.Failed) << r.MessageWithDetail();
    return w;
}

TEST(HostileValues, NurseryRampFromTheSmallestPercentWraps) {
    SurfaceView v;
    World source = MakeMarkedWorld(2, 2);
    source.Clock = 300;
    source.P.NurseryOn = 1;
    source.P.NurseryStartPercent = INT_MIN;
    source.P.NurseryLength = 1000;
    source.P.EnergyTax = 100;
    const World w = LoadedCopy(source);
    // 100 - INT_MIN wraps to INT_MIN + 100; times the clock 300 it wraps to
    // 30000; / 1000 = 30; plus INT_MIN gives INT_MIN + 30 percent. Of a tax
    // of 100 that is (2^31 + 30) * 100 / 100 in 32 bits: 3000 / 100 = 30.
    EXPECT_EQ(w.D.EnergyTaxNow, 30);
}

TEST(HostileValues, TheLargestClockWrapsAtTheNextStep) {
    SurfaceView v;
    World source = MakeMarkedWorld(2, 2);
    source.Clock = INT_MAX;
    World w = LoadedCopy(source);
    ASSERT_EQ(w.Clock, INT_MAX);
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    limits.MaxSteps = 2;
    RunSteps(w, control, limits);
    EXPECT_EQ(w.Clock, INT_MIN + 1);
}

// A grown surface with one parameter set to a value a file may hold, run
// for 30 steps: under -DQV_SANITIZE=undefined any overflow stops the test.
struct HostileParameter {
    const char* Name;
    std::function<void(Parameters&)> Set;
};

TEST(HostileValues, ExtremeEnergyParametersRunWithoutOverflow) {
    SurfaceView v;
    const HostileParameter cases[] = {
        {"move cost INT_MIN", [](Parameters& p) { p.MoveCost = INT_MIN; }},
        {"move cost INT_MAX", [](Parameters& p) { p.MoveCost = INT_MAX; }},
        {"share amount INT_MIN", [](Parameters& p) { p.ShareGenetic = 0; p.ShareAmount = INT_MIN; }},
        {"share amount INT_MAX", [](Parameters& p) { p.ShareGenetic = 0; p.ShareAmount = INT_MAX; }},
        {"rest gain INT_MIN", [](Parameters& p) { p.RestGain = INT_MIN; }},
        {"fight amount INT_MIN", [](Parameters& p) { p.FightAmount = INT_MIN; }},
    };
    for (const HostileParameter& c : cases) {
        World source = MakeMarkedWorld(40, 30);
        SetDefaultParameters(source);
        Seed(source.MainRandom, 1);
        InitialiseSurface(source, InitGroupsOf64);
        c.Set(source.P);
        World w = LoadedCopy(source);
        Seed(w.WorkerRandom, 3);
        RunControl control;
        control.Running.store(true);
        RunLimits limits;
        limits.MaxSteps = 30;
        EXPECT_EQ(RunSteps(w, control, limits).Steps, 30u) << c.Name;
    }
}

// Colour drift at every birth and mutation squares the radius and scales
// the colour out to it; the scaled value saturates and must wrap, not
// overflow, before the clamps.
TEST(HostileValues, TheSmallestMinimumColourRadiusDriftsColoursWithinTheirRange) {
    SurfaceView v;
    World source = MakeMarkedWorld(40, 30);
    SetDefaultParameters(source);
    Seed(source.MainRandom, 1);
    InitialiseSurface(source, InitGroupsOf64);
    source.P.MinColourRadiusOn = 1;
    source.P.MinColourRadius = INT_MIN;  // its square is huge: every drifted colour is pushed outwards
    World w = LoadedCopy(source);
    Seed(w.WorkerRandom, 3);
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    limits.MaxSteps = 60;
    const RunResult run = RunSteps(w, control, limits);
    EXPECT_EQ(run.Steps, 60u);
    EXPECT_EQ(w.Clock, 60);
}

}  // namespace
}  // namespace qv
