// Picks per second of the exact engine against the tiled one on 1, 2, 4, 8
// and all usable processors' threads, and the tiled engine as the program
// runs it (the usable processors less one, each phase on the threads
// other work leaves free), side by side in one run: round after round,
// every engine in turn runs a fresh copy of the same steady surface for
// about a second (whole time steps), and the median of the rounds is
// reported. The copy bandwidth bound is measured in the same run.
// Surfaces: the largest preset (1268 x 842), 960 x 540 and the default
// 177 x 113, all from the steady default surface (steady_surface.h).
// For each surface it also times the end of a time step, the regulation
// (averaged over 50 steps so that the rarer tasks count as often as they
// run), as the tiled engine runs it on all usable processors and on one
// thread (EndTimeStep), and with P the worker's pause
// latency on the largest preset: the time Pause takes to return, the
// exact engine against the tiled one on 15 threads.
//
//   bench_engines [rounds] [seconds per run] [surfaces: any of L, M, D, P] [busy processes] [nice]
// Busy processes: that many child processes keep a processor busy each
// for the whole run (the loaded measurement: 15 on this machine's 15
// cores). Nice: the benchmark's threads run at this nice value (the
// worker's 10), the busy processes at the one it was started with.
// QV_BENCH_CONFIGS (e.g. 0,1,6) keeps only some of the configurations.
// Method: bench/README.md; results: bench/NOTES.md.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include <thread>

#include "sim/action_step.h"
#include "sim/engine.h"
#include "sim/worker.h"
#include "sim/phase_pool.h"
#include "sim/pool_summer.h"
#include "sim/tiled_scheduler.h"
#include "busy_load.h"
#include "copy_rate.h"
#include "steady_surface.h"
#include "timed_runs.h"
#include "store/surface_stash.h"

namespace {

using qv::bench::Clock;
using qv::bench::Median;
using qv::bench::Resized;
using qv::bench::StopWhenDue;
using qv::bench::TimedControl;

struct Config {
    std::string Name;
    qv::Engine Kind;
    int Threads;
    bool FollowLoad = false;  // as RunEngine runs it
};

// Picks per second of one run of config on a copy of steady.
double Measure(const qv::World& steady, const Config& config, double seconds) {
    auto w = std::make_unique<qv::World>(steady);
    std::unique_ptr<qv::PhasePool> pool;
    const std::optional<qv::Tiling> tiling = qv::ChooseTiling(w->Columns, w->Rows);
    if (config.Kind == qv::Engine::Tiled)
        pool = std::make_unique<qv::PhasePool>(config.Threads, config.FollowLoad);
    TimedControl control;
    control.Running.store(true);
    const auto start = Clock::now();
    control.Until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const qv::RunResult r = config.Kind == qv::Engine::Tiled
                                ? qv::RunTiled(*w, control, *tiling, *pool, {}, StopWhenDue, &control)
                                : qv::RunSteps(*w, control, {}, StopWhenDue, &control);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    return double(r.Picks) / took;
}

// How busy the threads of the tiled engine are: the processor time of the
// process over threads x wall time while RunTiled runs (the time a thread
// spins before it sleeps counts as busy; sleeping at the flow's waits
// does not).
void Utilisation(const qv::World& steady, int threads, double seconds) {
    auto w = std::make_unique<qv::World>(steady);
    const qv::Tiling tiling = *qv::ChooseTiling(w->Columns, w->Rows);
    qv::PhasePool pool(threads);
    TimedControl control;
    control.Running.store(true);
    timespec before{}, after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    const auto start = Clock::now();
    control.Until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const qv::RunResult r = qv::RunTiled(*w, control, tiling, pool, {}, StopWhenDue, &control);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double busy = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) * 1e-9;
    std::printf("  threads busy, tiled on %d threads: %.0f %% (%.2f M picks/s)\n", threads,
                100.0 * busy / (threads * wall), double(r.Picks) / wall / 1e6);
}

// Milliseconds of one time-step end, on average over 50 of them: with
// pool, as RunTiled runs it (its passes over the cells on all the pool's
// threads), else EndTimeStep on the calling thread alone.
double TimeStepEndMilliseconds(const qv::World& steady, qv::PhasePool* pool) {
    auto w = std::make_unique<qv::World>(steady);
    qv::StepCycles cycles;
    std::optional<qv::PoolSummer> summer;
    if (pool) summer.emplace(*pool);
    const auto start = Clock::now();
    for (int i = 0; i < 50; ++i)
        if (pool)
            qv::EndTimeStepFrom(*w, cycles, qv::PoolSummer::Sum, &*summer);
        else
            qv::EndTimeStep(*w, cycles);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / 50;
}

// The longest and the median time Pause takes to return, over 40 pauses
// 20 ms apart, with the worker running engine on a copy of steady.
void PauseLatency(const qv::World& steady, qv::Engine engine, int threads) {
    auto w = std::make_unique<qv::World>(steady);
    qv::Worker worker(*w);
    worker.SetEngine(engine, threads);
    worker.Start(qv::Reseed::KeepSeed);
    std::vector<double> waits;
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto asked = Clock::now();
        worker.Pause();
        waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        worker.Resume();
    }
    worker.Stop();
    worker.Terminate();
    std::printf("  pause latency, %s on %d thread%s: median %.2f ms, longest %.2f ms\n", qv::EngineName(engine),
                threads, threads > 1 ? "s" : "", Median(waits), *std::max_element(waits.begin(), waits.end()));
}

// The memory bound of the tiled engine: the copy bandwidth of all usable
// processors over the bytes of one slot, which each pick of a time step
// streams through the cache about once, read and written.
double BoundPicksPerSecond() {
    double best = 0;
    for (int round = 0; round < 3; ++round) best = std::max(best, qv::bench::CopyRate(qv::UsableProcessors(), 0.5));
    return best / double(qv::BytesPerSlot);
}

void RunSurface(const char* label, const qv::World& steady, const std::vector<Config>& configs, int rounds,
                double seconds, double bound) {
    std::printf("%s: load average %s before\n", label, qv::bench::LoadAverage().c_str());
    std::vector<std::vector<double>> rates(configs.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t c = 0; c < configs.size(); ++c) rates[c].push_back(Measure(steady, configs[c], seconds));
    const double exact = Median(rates[0]);
    const std::optional<qv::Tiling> t = qv::ChooseTiling(steady.Columns, steady.Rows);
    std::printf("%s: %d x %d cells, %d x %d tiles of about %d x %d, median of %d rounds\n", label, steady.Columns,
                steady.Rows, t->TileColumns, t->TileRows, steady.Columns / t->TileColumns,
                steady.Rows / t->TileRows, rounds);
    for (size_t c = 0; c < configs.size(); ++c) {
        const double m = Median(rates[c]);
        const auto [lo, hi] = std::minmax_element(rates[c].begin(), rates[c].end());
        std::printf("  %-30s %7.2f M picks/s  (%5.2fx exact, %4.2f of the bound; rounds %.2f to %.2f M)\n",
                    configs[c].Name.c_str(), m / 1e6, m / exact, m / bound, *lo / 1e6, *hi / 1e6);
    }
    Utilisation(steady, qv::UsableProcessors(), seconds);
    const double fastest = Median(rates.back()) > 0 ? double(steady.CellCount + 1) / Median(rates.back()) * 1e3 : 0;
    qv::PhasePool pool(qv::UsableProcessors());
    const double pooled = TimeStepEndMilliseconds(steady, &pool), serial = TimeStepEndMilliseconds(steady, nullptr);
    std::printf("  time-step end as the tiled engine runs it, on %d threads: %.3f ms a step (%.1f %% of a step of the "
                "last engine, %.3f ms); on one thread %.3f ms\n",
                pool.Threads(), pooled, fastest > 0 ? 100.0 * pooled / fastest : 0.0, fastest, serial);
    std::printf("  load average %s after\n", qv::bench::LoadAverage().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 1.0;
    const std::string surfaces = argc > 3 ? argv[3] : "LMD";
    const int busy = argc > 4 ? std::atoi(argv[4]) : 0;
    const int nice = argc > 5 ? std::atoi(argv[5]) : 0;
    const int all = qv::UsableProcessors();
    std::vector<Config> configs = {{"exact, 1 thread", qv::Engine::Exact, 1}};
    for (int threads : {1, 2, 4, 8, all})
        configs.push_back({"tiled, " + std::to_string(threads) + " thread" + (threads > 1 ? "s" : ""),
                           qv::Engine::Tiled, threads});
    configs.push_back({"tiled as run, " + std::to_string(qv::DefaultTiledThreads()) + " following the load",
                       qv::Engine::Tiled, qv::DefaultTiledThreads(), true});

    // QV_BENCH_CONFIGS=0,1,6 runs only those of the configurations above
    // (0 the exact engine, which the ratios need; the last the program's)
    if (const char* only = std::getenv("QV_BENCH_CONFIGS")) {
        std::vector<Config> chosen;
        for (const char* p = only; *p;) {
            const int k = std::atoi(p);
            if (k >= 0 && k < int(configs.size())) chosen.push_back(configs[size_t(k)]);
            while (*p && *p != ',') ++p;
            if (*p == ',') ++p;
        }
        if (!chosen.empty()) configs = chosen;
    }

    auto steady = qv::bench::SteadyDefaultSurface();
    const qv::bench::BusyLoad load(busy);
    // after the fork: the busy processes keep the priority the run began with
    if (nice != 0) setpriority(PRIO_PROCESS, 0, nice);
    std::printf("%d usable processors, %d busy processes, nice %d\n", all, load.Processes(), nice);
    const double bound = BoundPicksPerSecond();
    std::printf("copy bandwidth bound: %.1f M picks/s (%.1f GB/s copied over %d threads, %d bytes a pick)\n",
                bound / 1e6, bound * double(qv::BytesPerSlot) / 1e9, all, int(qv::BytesPerSlot));
    if (surfaces.find('L') != std::string::npos) {
        auto large = Resized(*steady, 1268, 842);
        RunSurface("largest preset", *large, configs, rounds, seconds, bound);
        if (surfaces.find('P') != std::string::npos) {
            PauseLatency(*large, qv::Engine::Exact, 1);
            PauseLatency(*large, qv::Engine::Tiled, qv::DefaultTiledThreads());
        }
    }
    if (surfaces.find('M') != std::string::npos) {
        auto medium = Resized(*steady, 960, 540);
        RunSurface("960 x 540", *medium, configs, rounds, seconds, bound);
    }
    if (surfaces.find('D') != std::string::npos)
        RunSurface("default surface", *steady, configs, rounds, seconds, bound);
    return 0;
}
