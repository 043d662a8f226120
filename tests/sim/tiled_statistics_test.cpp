// The tiled engine gives other surfaces than the exact one, but the same
// kind of world: over 10 seeds, the per-seed means of 18 summary
// statistics over the second half of 2000 time steps must lie within the
// exact engine's seed-to-seed spread (|Welch t| < 4 on every one). The
// same comparison must catch a 5 % smaller rest gain in the exact engine,
// or the test has lost its power.
//
// Its own ctest label, statistics. The 30 runs go in parallel, one per
// core: about 90 s on 15 cores (12 minutes of processor time), about
// 8.5 minutes on 2 (measured with the machine busy).
//
// By hand, with --gtest_also_run_disabled_tests, the event counts of
// three more settings over 16 seeds: the counts users read in the
// statistics and charts (Birth, Mutation, X Kill and the rest) must come
// out as the exact engine's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sim/engine.h"
#include "sim/initialise.h"
#include "world_fixture.h"

namespace qv {

namespace {

constexpr int32_t Columns = 256, Rows = 192;
constexpr int32_t DefaultColumns = 177, DefaultRows = 113;  // the program's default surface
constexpr int Seeds = 10;
constexpr int EventSeeds = 16;
constexpr uint64_t Steps = 2000;
constexpr uint64_t SampleEvery = 10;  // steps between two samples of the second half
constexpr double TLimit = 4.0;

// Living and pregnant cells, mean energy, colour classes of 10 cells or
// more (red, green and blue in four bands each), and the cells showing
// each event.
constexpr int StatisticCount = 4 + EventCodeCount;
using Statistics = std::array<double, StatisticCount>;

const char* StatisticName(int k) {
    static const char* const names[StatisticCount] = {
        "living", "pregnant", "mean energy", "colour classes", "Rest", "Swap", "Avoid", "Fight", "Share",
        "Mate", "Birth", "Kill", "Mutation", "Stuck", "OneKill", "XKill", "AKill", "Death"};
    return names[k];
}

Statistics Sample(const World& w) {
    Statistics s{};
    std::array<uint32_t, 64> classes{};
    double energy = 0;
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const size_t slot = size_t(w.SlotAt(c, r));
            if (w.EventCode[slot] < uint32_t(EventCodeCount)) ++s[size_t(4 + w.EventCode[slot])];
            if (!w.Alive[slot]) continue;
            ++s[0];
            if (w.Pregnancy[slot]) ++s[1];
            energy += w.Energy[slot];
            const uint32_t colour = w.GenomeOf(int32_t(slot))[1];
            ++classes[((colour >> 22) & 3u) * 16 + ((colour >> 14) & 3u) * 4 + ((colour >> 6) & 3u)];
        }
    s[2] = s[0] > 0 ? energy / s[0] : 0.0;
    for (uint32_t n : classes)
        if (n >= 10) ++s[3];
    return s;
}

struct Sampler {
    Statistics Sum{};
    int Samples = 0;
};

void SampleSecondHalf(World& w, void* context) {
    auto* s = static_cast<Sampler*>(context);
    if (uint64_t(w.Clock) <= Steps / 2 || w.Clock % SampleEvery != 0) return;
    const Statistics now = Sample(w);
    for (int k = 0; k < StatisticCount; ++k) s->Sum[size_t(k)] += now[size_t(k)];
    ++s->Samples;
}

struct Always : RunControl {
    Always() { Running.store(true); }
};

struct Size {
    int32_t Columns = qv::Columns, Rows = qv::Rows;
};

// The per-seed means of one run from a fresh surface of the seed, the
// nursery switched off once it is laid out.
Statistics RunSeed(int seed, Engine engine, const std::function<void(World&)>& change, Size size) {
    auto w = test::MakeWorld(size.Columns, size.Rows);
    Seed(w->MainRandom, uint32_t(100 + seed));
    InitialiseSurface(*w, InitGroupsOf64);
    w->P.NurseryOn = 0;
    if (change) change(*w);
    Seed(w->WorkerRandom, uint32_t(200 + seed));
    Sampler sampler;
    Always control;
    RunLimits limits;
    limits.MaxSteps = Steps;
    RunEngine(*w, control, {engine, 1}, limits, SampleSecondHalf, &sampler);
    Statistics mean{};
    for (int k = 0; k < StatisticCount; ++k) mean[size_t(k)] = sampler.Sum[size_t(k)] / std::max(sampler.Samples, 1);
    return mean;
}

struct Arm {
    Engine Kind;
    std::function<void(World&)> Change;
    std::vector<Statistics> BySeed = std::vector<Statistics>(Seeds);
    Size Surface;
    Arm(Engine kind, std::function<void(World&)> change, int seeds = Seeds, Size surface = {})
        : Kind(kind), Change(std::move(change)), BySeed(size_t(seeds)), Surface(surface) {}
};

// Runs every seed of every arm, as many at once as there are cores; each
// run is one thread (the tiled engine's result does not depend on it).
void RunArms(std::vector<Arm*> arms) {
    struct Job {
        Arm* arm;
        int seed;
    };
    std::vector<Job> jobs;
    for (Arm* arm : arms)
        for (int seed = 0; seed < int(arm->BySeed.size()); ++seed) jobs.push_back({arm, seed});
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t j = next++; j < jobs.size(); j = next++)
            jobs[j].arm->BySeed[size_t(jobs[j].seed)] =
                RunSeed(jobs[j].seed, jobs[j].arm->Kind, jobs[j].arm->Change, jobs[j].arm->Surface);
    };
    std::vector<std::thread> threads;
    const int count = std::clamp(UsableProcessors(), 1, int(jobs.size()));
    for (int t = 0; t < count; ++t) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
}

// Welch's t of statistic k between two arms; 0 when both are constant and equal.
double WelchT(const Arm& a, const Arm& b, int k) {
    auto moments = [k](const Arm& arm, double& mean, double& variance) {
        const double n = double(arm.BySeed.size());
        mean = 0;
        for (const Statistics& s : arm.BySeed) mean += s[size_t(k)];
        mean /= n;
        variance = 0;
        for (const Statistics& s : arm.BySeed) variance += (s[size_t(k)] - mean) * (s[size_t(k)] - mean);
        variance /= n - 1;
        variance /= n;  // of the mean
    };
    double ma, va, mb, vb;
    moments(a, ma, va);
    moments(b, mb, vb);
    const double se = std::sqrt(va + vb);
    if (se == 0) return ma == mb ? 0.0 : (mb > ma ? HUGE_VAL : -HUGE_VAL);
    return (mb - ma) / se;
}

// The largest |t| of arm b against arm a over statistics from first on,
// printed statistic by statistic.
double LargestT(const Arm& a, const Arm& b, const char* label, int first = 0) {
    double largest = 0;
    for (int k = first; k < StatisticCount; ++k) {
        const double t = WelchT(a, b, k);
        std::printf("%-24s %-15s t = %+.2f\n", label, StatisticName(k), t);
        largest = std::max(largest, std::fabs(t));
    }
    return largest;
}

}  // namespace

TEST(TiledStatistics, TiledWorldStaysWithinTheExactSpreadAndASmallerRestGainDoesNot) {
    Arm exact{Engine::Exact, {}};
    Arm tiled{Engine::Tiled, {}};
    Arm lowerGain{Engine::Exact, [](World& w) { w.P.RestGain = 190; }};
    ASSERT_EQ(test::MakeWorld(Columns, Rows)->P.RestGain, 200);
    ASSERT_TRUE(ChooseTiling(Columns, Rows).has_value());
    RunArms({&exact, &tiled, &lowerGain});
    EXPECT_LT(LargestT(exact, tiled, "tiled vs exact"), TLimit);
    EXPECT_GE(LargestT(exact, lowerGain, "RestGain 190 vs 200"), TLimit) << "the negative control passed";
}

}  // namespace qv

namespace qv {

namespace {

// The cells showing each event, setting by setting over 16 seeds on a
// surface of the size given: budding with mating off, genders with
// hormones, and a fixed Fight Limit with the inherited drift exponent.
// (The counts of births, mutations and X kills once drifted by 1 to 3 %
// where codes crossed tile edges, and births by about 0.5 % while a time
// step ran through the colours once.) The first settings only, if
// fewer than all are asked for.
void ExpectEventCountsOfTheExactEngine(Size surface, size_t settingsWanted = 3) {
    ASSERT_TRUE(ChooseTiling(surface.Columns, surface.Rows).has_value());
    struct Setting {
        const char* name;
        std::function<void(World&)> change;
    };
    const Setting settings[] = {
        {"budding, no mating",
         [](World& w) {
             w.P.BuddingOn = 1;
             w.P.MatingOn = 0;
         }},
        {"genders and hormones",
         [](World& w) {
             w.P.GenderOn = 1;
             w.P.HormoneOn = 1;
         }},
        {"fixed Fight Limit, SPVR inherited",
         [](World& w) {
             w.P.FightLimitRegulation = 0;
             w.P.SpvrMode = 1;
         }},
    };
    const size_t count = std::min(settingsWanted, std::size(settings));
    std::vector<std::unique_ptr<Arm>> arms;
    for (size_t k = 0; k < count; ++k) {
        const Setting& s = settings[k];
        arms.push_back(std::make_unique<Arm>(Engine::Exact, s.change, EventSeeds, surface));
        arms.push_back(std::make_unique<Arm>(Engine::Tiled, s.change, EventSeeds, surface));
    }
    std::vector<Arm*> all;
    for (auto& a : arms) all.push_back(a.get());
    RunArms(all);
    for (size_t k = 0; k < count; ++k) {
        const std::string label = std::string(settings[k].name) + ", tiled vs exact";
        EXPECT_LT(LargestT(*arms[2 * k], *arms[2 * k + 1], label.c_str(), 4), TLimit) << settings[k].name;
    }
}

}  // namespace

// 256 x 192 (8 x 8 tiles, as on the default surface).
TEST(TiledStatistics, DISABLED_EventCountsMatchTheExactEngine) { ExpectEventCountsOfTheExactEngine({}); }

TEST(TiledStatistics, DISABLED_EventCountsMatchTheExactEngineOnTheDefaultSurface) {
    ExpectEventCountsOfTheExactEngine({DefaultColumns, DefaultRows});
}

// 640 x 384: 32 x 32 tiles in one round, budding only (five times the
// cells of 256 x 192 a run: 13 minutes on 4 cores).
TEST(TiledStatistics, DISABLED_EventCountsMatchTheExactEngineOnLargeTiles) {
    ExpectEventCountsOfTheExactEngine({640, 384}, 1);
}

}  // namespace qv
