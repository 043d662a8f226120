// What the rounds of a time step cost the tiled engine (tiling.h,
// TimeStepRounds): picks per second of the exact engine against the tiled
// one run through the colours 1, 2 and 4 times a step, on one thread and
// on every usable processor's, side by side in one run: round after
// round, every configuration in turn runs a fresh copy of the same steady
// surface for about a second (whole time steps), and the median of the
// rounds is reported with the ratio to the tiled engine in one round.
// Surfaces: the default 177 x 113 (8 x 8 tiles), 960 x 540 and the
// largest preset (32 x 32 tiles), from the steady default surface.
//
//   bench_rounds [rounds] [seconds per run] [surfaces: any of D, M, L]
// Method: bench/README.md; results: bench/NOTES.md.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "busy_load.h"
#include "sim/engine.h"
#include "sim/phase_pool.h"
#include "sim/tiled_scheduler.h"
#include "steady_surface.h"
#include "timed_runs.h"

namespace {

using qv::bench::Clock;
using qv::bench::Median;
using qv::bench::Resized;
using qv::bench::StopWhenDue;
using qv::bench::TimedControl;

struct Config {
    int Rounds;   // 0: the exact engine
    int Threads;
};

// Picks per second of one run of config on a copy of steady.
double Measure(const qv::World& steady, const Config& config, double seconds) {
    auto w = std::make_unique<qv::World>(steady);
    TimedControl control;
    control.Running.store(true);
    const auto start = Clock::now();
    control.Until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    qv::RunResult r;
    if (config.Rounds == 0) {
        r = qv::RunSteps(*w, control, {}, StopWhenDue, &control);
    } else {
        qv::Tiling tiling = *qv::ChooseTiling(w->Columns, w->Rows);
        tiling.Rounds = config.Rounds;
        qv::PhasePool pool(config.Threads);
        r = qv::RunTiled(*w, control, tiling, pool, {}, StopWhenDue, &control);
    }
    return double(r.Picks) / std::chrono::duration<double>(Clock::now() - start).count();
}

void RunSurface(const char* label, const qv::World& steady, const std::vector<Config>& configs, int rounds,
                double seconds) {
    std::printf("%s: %d x %d cells, load average %s before\n", label, steady.Columns, steady.Rows,
                qv::bench::LoadAverage().c_str());
    std::vector<std::vector<double>> rates(configs.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t c = 0; c < configs.size(); ++c) rates[c].push_back(Measure(steady, configs[c], seconds));
    for (size_t c = 0; c < configs.size(); ++c) {
        const double m = Median(rates[c]);
        // the same thread count in one round (the configurations come in
        // that order: one round first)
        size_t one = c;
        while (one > 0 && configs[one].Rounds != 1) --one;
        const auto [lo, hi] = std::minmax_element(rates[c].begin(), rates[c].end());
        if (configs[c].Rounds == 0)
            std::printf("  exact, 1 thread               %7.2f M picks/s  (rounds %.2f to %.2f M)\n", m / 1e6,
                        *lo / 1e6, *hi / 1e6);
        else
            std::printf("  tiled, %d round%s, %2d thread%s   %7.2f M picks/s  "
                        "(%4.2fx one round; rounds %.2f to %.2f M)\n",
                        configs[c].Rounds, configs[c].Rounds > 1 ? "s" : " ", configs[c].Threads,
                        configs[c].Threads > 1 ? "s" : " ", m / 1e6, m / Median(rates[one]), *lo / 1e6,
                        *hi / 1e6);
    }
    std::printf("  load average %s after\n", qv::bench::LoadAverage().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 1.0;
    const std::string surfaces = argc > 3 ? argv[3] : "DML";
    const int all = qv::UsableProcessors();
    std::vector<Config> configs = {{0, 1}};
    for (int threads : {1, all})
        for (int r : {1, 2, 4}) configs.push_back({r, threads});
    std::printf("%d usable processors\n", all);
    auto steady = qv::bench::SteadyDefaultSurface();
    if (surfaces.find('D') != std::string::npos) RunSurface("default surface", *steady, configs, rounds, seconds);
    if (surfaces.find('M') != std::string::npos)
        RunSurface("960 x 540", *Resized(*steady, 960, 540), configs, rounds, seconds);
    if (surfaces.find('L') != std::string::npos)
        RunSurface("largest preset", *Resized(*steady, 1268, 842), configs, rounds, seconds);
    return 0;
}
