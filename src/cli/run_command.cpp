// quilvane-cli run: load a surface as Load Entire does, seed the worker's
// random source as Start does, run the scheduler without interruption and
// save the result as Save does.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/engine_options.h"
#include "cli/progress_bar.h"
#include "cli/stats_writer.h"
#include "sim/engine.h"

namespace qv::cli {

namespace {

struct RunOptions {
    std::string File;
    int64_t Seed = -1;
    uint64_t Steps = 0;
    uint64_t Picks = 0;
    std::string Out;
    std::string Stats;
    uint64_t Every = 10;
    bool Progress = false;
    EngineOptions Engine;
};

// Called by the scheduler at the end of every time step.
struct StepObserver {
    StatsWriter* Stats = nullptr;
    ProgressBar* Progress = nullptr;
    uint64_t Steps = 0;
};

void OnStepEnd(World& w, void* context) {
    auto* o = static_cast<StepObserver*>(context);
    ++o->Steps;
    if (o->Stats) o->Stats->AfterStep(w, o->Steps);
    if (o->Progress) o->Progress->Update(o->Steps, 0);
}

void RunRun(const RunOptions& o) {
    auto w = LoadWorld(o.File);
    Seed(w->WorkerRandom, SeedOrTime(o.Seed));

    std::unique_ptr<StatsWriter> stats;
    if (!o.Stats.empty()) stats = std::make_unique<StatsWriter>(o.Stats, o.Every);
    const uint64_t picksPerStep = uint64_t(w->CellCount) + 1;
    const uint64_t totalSteps = o.Steps ? o.Steps : (o.Picks + picksPerStep - 1) / picksPerStep;
    std::unique_ptr<ProgressBar> progress;
    if (o.Progress) progress = std::make_unique<ProgressBar>(totalSteps, picksPerStep);

    StepObserver observer{stats.get(), progress.get(), 0};
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    limits.MaxSteps = o.Steps;
    limits.MaxPicks = o.Picks;
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = RunEngine(*w, control, ChosenEngine(o.Engine, *w), limits, OnStepEnd, &observer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (progress) progress->Finish();
    if (stats) stats->Close();

    SaveWorld(*w, o.Out.empty() ? o.File : o.Out);
    const SurfaceSummary summary = Summarise(*w);
    std::printf("clock %d, living cells %u, picks per second %.0f\n", w->Clock, summary.Living,
                seconds > 0 ? double(result.Picks) / seconds : 0.0);
}

}  // namespace

void AddRunCommand(CLI::App& app) {
    auto o = std::make_shared<RunOptions>();
    CLI::App* cmd = app.add_subcommand("run", "Load a surface, run it for a number of time steps or picks, save it");
    cmd->add_option("FILE", o->File, "The surface file to load (.qvf)")->required()->check(CLI::ExistingFile);
    cmd->add_option("--seed", o->Seed, "Seed of the worker's random source (default: the time in seconds, printed)")
        ->check(CLI::Range(int64_t(0), int64_t(4294967295LL)));
    auto* steps = cmd->add_option("--steps", o->Steps, "Run until this many time steps are complete")
                      ->check(CLI::PositiveNumber);
    auto* picks = cmd->add_option("--picks", o->Picks, "Run for exactly this many picks")->check(CLI::PositiveNumber);
    steps->excludes(picks);
    cmd->add_option("--out", o->Out, "Where to save the result (default: overwrite FILE)");
    auto* statsOpt = cmd->add_option("--stats", o->Stats, "Write a CSV row of statistics every K time steps");
    cmd->add_option("--every", o->Every, "K for --stats (default 10)")->check(CLI::PositiveNumber)->needs(statsOpt);
    cmd->add_flag("--progress", o->Progress, "Draw a progress bar with the rate and the time left on stderr");
    AddEngineOptions(cmd, o->Engine);
    cmd->callback([o, cmd] {
        if (o->Steps == 0 && o->Picks == 0) throw CLI::RequiredError("--steps or --picks");
        if (o->Picks != 0 && o->Engine.Engine == "tiled") throw Failure("--picks needs --engine exact");
        (void)cmd;
        RunRun(*o);
    });
}

}  // namespace qv::cli
