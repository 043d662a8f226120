// The action step exists as plain scalar code and as vector code for SSE4
// and AVX2. Every variant this machine can run must make the same draws
// and leave the same surface as the scalar one, under parameter settings
// that take every branch of the senses and on surfaces whose edges wrap in
// every way.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sim/action_step.h"
#include "sim/initialise.h"
#include "world_fixture.h"

namespace qv {

namespace {

struct Setting {
    const char* name;
    std::function<void(World&)> apply;
};

const Setting Settings[] = {
    {"defaults", [](World&) {}},
    {"hormones with hormone gap",
     [](World& w) {
         w.P.HormoneOn = 1;
         w.P.HDiffOn = 1;
         w.D.HDiff = 300;
     }},
    {"genders", [](World& w) { w.P.GenderOn = 1; }},
    {"hormones, genders, central inner",
     [](World& w) {
         w.P.HormoneOn = 1;
         w.P.GenderOn = 1;
         w.P.CentralOuter = 0;
         w.P.CentralInner = 1;
     }},
    {"far aliens related, wide species",
     [](World& w) {
         w.P.FarAliensRelated = 1;
         w.P.FarAlienSq = 20000;
         w.P.SpeciesRadiusSq = 9000;
         w.P.FightLimitSq = 12000;
     }},
    {"no alien rules, genetic switches",
     [](World& w) {
         w.P.AlienRules = 0;
         w.P.BcomGenetic = 1;
         w.P.ContextGenetic = 1;
         w.P.SsfGenetic = 1;
     }},
    {"no moves, budding, no mating",
     [](World& w) {
         w.P.NoMoves = 1;
         w.P.BuddingOn = 1;
         w.P.MatingOn = 0;
     }},
    {"extreme limits",
     [](World& w) {
         w.P.SpeciesRadiusSq = 0;
         w.P.FightLimitSq = 0xFFFFFFFFu;
         w.P.FarAlienSq = 0;
         w.P.FarAliensRelated = 1;
         w.D.HDiff = -5;
         w.P.HormoneOn = 1;
         w.P.HDiffOn = 1;
     }},
};

struct Size {
    int32_t columns, rows;
};

// Surfaces of many shapes: rows short of a power of two (spare slots),
// exactly a power of two, a single row and a single column.
const Size Sizes[] = {{40, 30}, {5, 16}, {9, 1}, {1, 7}};

std::unique_ptr<World> Seeded(const Size& size, const Setting& setting, int mode) {
    auto w = test::MakeWorld(size.columns, size.rows);
    Seed(w->MainRandom, 17);
    InitialiseSurface(*w, mode);
    setting.apply(*w);
    Seed(w->WorkerRandom, 23);
    return w;
}

// The first field in which two surfaces differ, or "" when none does.
std::string FirstDifference(const World& a, const World& b) {
    if (const char* array = FirstDifferentCellArray(a, b)) return array;
    if (a.WorkerRandom.Low != b.WorkerRandom.Low || a.WorkerRandom.High != b.WorkerRandom.High) return "WorkerRandom";
    if (a.D.SpvrNow != b.D.SpvrNow) return "SpvrNow";
    return "";
}

}  // namespace

TEST(StepVariants, EveryVariantLeavesTheSurfaceTheScalarStepLeaves) {
    const StepVariant vectorVariants[] = {StepVariant::Sse4, StepVariant::Avx2};
    int compared = 0;
    for (const Setting& setting : Settings) {
        for (const Size& size : Sizes) {
            for (int mode : {InitGroupsOf64, InitRandom50}) {
                auto reference = Seeded(size, setting, mode);
                const uint32_t picks = uint32_t(reference->CellCount + 1) * 40;
                MakePicksWith(StepVariant::Scalar, *reference, picks);
                for (StepVariant v : vectorVariants) {
                    if (!StepVariantAvailable(v)) continue;
                    auto w = Seeded(size, setting, mode);
                    MakePicksWith(v, *w, picks);
                    EXPECT_EQ(FirstDifference(*reference, *w), "")
                        << setting.name << ", " << size.columns << " x " << size.rows << ", mode " << mode
                        << ", variant " << int(v);
                    ++compared;
                }
            }
        }
    }
    if (compared == 0) GTEST_SKIP() << "this machine runs the scalar step only";
}

TEST(StepVariants, SingleActionsAgreeToo) {
    // ActBiot outside the pick loop takes the same path as inside it.
    const Size size{12, 10};
    for (const Setting& setting : Settings) {
        // Every living cell acts once, in slot order.
        const auto actEverywhere = [](World& w, StepVariant v) {
            for (int32_t c = 0; c < w.Columns; ++c)
                for (int32_t r = 0; r < w.Rows; ++r)
                    if (w.Alive[size_t(w.SlotAt(c, r))]) ActBiotWith(v, w, w.SlotAt(c, r));
        };
        auto reference = Seeded(size, setting, InitRandom50);
        actEverywhere(*reference, StepVariant::Scalar);
        for (StepVariant v : {StepVariant::Sse4, StepVariant::Avx2}) {
            if (!StepVariantAvailable(v)) continue;
            auto w = Seeded(size, setting, InitRandom50);
            actEverywhere(*w, v);
            EXPECT_EQ(FirstDifference(*reference, *w), "") << setting.name << ", variant " << int(v);
        }
    }
}

}  // namespace qv
