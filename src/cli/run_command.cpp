// quilvane-cli run: load a surface as Load Entire does, seed the worker's
// random source as Start does, run the scheduler without interruption and
// save the result as Save does.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/engine_options.h"
#ifdef QV_WITH_HISTORY
#include "cli/history_output.h"
#endif
#include "cli/interrupt.h"
#include "cli/output_check.h"
#include "cli/progress_bar.h"
#include "cli/standard_streams.h"
#include "cli/stats_writer.h"
#ifdef QV_WITH_RENDER
#include "cli/time_lapse.h"
#endif
#include "sim/engine.h"

namespace qv::cli {

class HistoryOutput;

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
    std::string History;
    uint64_t KeyframeEvery = 0;
    EngineOptions Engine;
#ifdef QV_WITH_RENDER
    TimeLapseOptions Pictures;
#endif
};

// Called by the scheduler at the end of every time step.
struct StepObserver {
    StatsWriter* Stats = nullptr;
    ProgressBar* Progress = nullptr;
    uint64_t Steps = 0;
    RunControl* Control = nullptr;
    const RunInterrupts* Interrupts = nullptr;
    HistoryOutput* History = nullptr;
    const SurfaceView* View = nullptr;
#ifdef QV_WITH_RENDER
    TimeLapse* Pictures = nullptr;
#endif
};

void OnStepEnd(World& w, void* context) {
    auto* o = static_cast<StepObserver*>(context);
    ++o->Steps;
    if (o->Stats) o->Stats->AfterStep(w, o->Steps);
#ifdef QV_WITH_HISTORY
    if (o->History) o->History->AfterStep(w, *o->View, o->Steps);
#endif
#ifdef QV_WITH_RENDER
    if (o->Pictures) o->Pictures->AfterStep(w, o->Steps);
#endif
    if (o->Progress) o->Progress->Update(o->Steps, 0);
    // Stopping here ends the run on a time-step boundary.
    if (o->Interrupts->Requested()) o->Control->Running.store(false);
}

// What went wrong beside the save, each naming its file; reported once the
// surface is saved, so that its failure never costs the run.
struct LateFailures {
    std::vector<std::string> Lines;
    void Add(const std::string& line) {
        if (!line.empty()) Lines.push_back(line);
    }
};

// Ends the program after the save: with the signal's code when one ended
// the run (the late failures printed first), else with the first late
// failure, else normally.
void ReportTheEnd(const LateFailures& late, const RunInterrupts& interrupts, uint64_t steps, int32_t clock,
                  const std::string& target) {
    const std::string saved = " (the surface was saved to " + target + ")";
    if (interrupts.Requested()) {
        for (const std::string& line : late.Lines) ReportNotice(line + saved);
        throw CLI::RuntimeError(std::string("run interrupted by ") + SignalName(interrupts.Signal()) + " after " +
                                    std::to_string(steps) + " time steps: saved at clock " + std::to_string(clock) +
                                    " to " + target,
                                128 + interrupts.Signal());
    }
    for (size_t i = 1; i < late.Lines.size(); ++i) ReportNotice(late.Lines[i] + saved);
    if (!late.Lines.empty()) throw Failure(late.Lines.front() + saved);
}

void RunRun(const RunOptions& o) {
    // A surface read from standard input goes back to standard output
    // unless --out names a file.
    const std::string target = o.Out.empty() ? o.File : o.Out;
    CheckCanWrite(o.Out.empty() ? "FILE" : "--out", target);
    if (!o.Stats.empty()) CheckCanWrite("--stats", o.Stats, false);
#ifdef QV_WITH_RENDER
    CheckTimeLapseTargets(o.Pictures);
#endif
    if (IsStandardStream(target) || IsStandardStream(o.Stats)) ReserveStandardOutput();
    RunInterrupts interrupts;  // from here on a signal keeps what the run reaches
    if (!o.History.empty()) CheckCanWrite("--history", o.History);
    SurfaceView view;
    const std::vector<uint8_t> fileBytes = ReadSurfaceBytes(o.File);
    auto w = LoadWorldFromBytes(fileBytes, o.File, view);
    const uint32_t seed = SeedOrTime(o.Seed);
    Seed(w->WorkerRandom, seed);
    const EngineChoice engine = ChosenEngine(o.Engine, *w);
#ifdef QV_WITH_HISTORY
    std::unique_ptr<HistoryOutput> history;
    if (!o.History.empty())
        history = std::make_unique<HistoryOutput>(o.History, o.KeyframeEvery, fileBytes, *w, view, engine, seed);
#endif

    LateFailures late;
    std::unique_ptr<StatsWriter> stats;
    if (!o.Stats.empty()) {
        stats = StatsWriter::Open(o.Stats, o.Every, [&interrupts] { return interrupts.Requested(); });
        if (!stats) late.Add("--stats " + o.Stats + ": no reader came before the signal; no statistics written");
    }
    const uint64_t picksPerStep = uint64_t(w->CellCount) + 1;
    const uint64_t totalSteps = o.Steps ? o.Steps : (o.Picks + picksPerStep - 1) / picksPerStep;
    std::unique_ptr<ProgressBar> progress;
    if (o.Progress) progress = std::make_unique<ProgressBar>(totalSteps, picksPerStep);

    RunControl control;
#ifdef QV_WITH_HISTORY
    HistoryOutput* const historyOut = history.get();
#else
    HistoryOutput* const historyOut = nullptr;  // this build keeps no history
#endif
    StepObserver observer{stats.get(), progress.get(), 0, &control, &interrupts, historyOut, &view};
#ifdef QV_WITH_RENDER
    std::unique_ptr<TimeLapse> pictures;
    if (o.Pictures.Wanted()) pictures = std::make_unique<TimeLapse>(o.Pictures, *w, view);
    observer.Pictures = pictures.get();
#endif
    control.Running.store(true);
    RunLimits limits;
    limits.MaxSteps = o.Steps;
    limits.MaxPicks = o.Picks;
    const auto start = std::chrono::steady_clock::now();
    // A signal that came while the surface was loading ends the run before
    // its first step.
    const RunResult result = interrupts.Requested()
                                 ? RunResult{}
                                 : RunEngine(*w, control, engine, limits, OnStepEnd, &observer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (progress) progress->Finish();
    // The other outputs are finished before the save begins: a reader of
    // the statistics that stops reading holds the run here, where a second
    // signal may still abandon it, and the save itself never waits on it.
    if (stats) late.Add(stats->Close());
#ifdef QV_WITH_HISTORY
    if (history) late.Add(history->Finish(*w, view, result.Steps));
#endif
#ifdef QV_WITH_RENDER
    if (pictures) late.Add(pictures->Finish());
    if (pictures) std::fprintf(ReportStream(), "%s\n", pictures->Summary().c_str());
#endif

    interrupts.SaveBegins();
    SaveWorld(*w, view, target);
    const SurfaceSummary summary = Summarise(*w);
    std::fprintf(ReportStream(), "clock %d, living cells %u, picks per second %.0f\n", w->Clock, summary.Living,
                seconds > 0 ? double(result.Picks) / seconds : 0.0);
    ReportTheEnd(late, interrupts, result.Steps, w->Clock, target);
}

}  // namespace

void AddRunCommand(CLI::App& app) {
    auto o = std::make_shared<RunOptions>();
    CLI::App* cmd = app.add_subcommand("run", "Load a surface, run it for a number of time steps or picks, save it");
    cmd->add_option("FILE", o->File, "The surface file to load (.qvf), or - for standard input")
        ->required()
        ->check(ExistingFileOrStandardInput());
    cmd->add_option("--seed", o->Seed, "Seed of the worker's random source (default: the time in seconds, printed)")
        ->check(Between("--seed", 0, 4294967295LL));
    auto* steps = cmd->add_option("--steps", o->Steps, "Run until this many time steps are complete")
                      ->check(Between("--steps", 1, INT32_MAX));
    auto* picks = cmd->add_option("--picks", o->Picks, "Run for exactly this many picks")
                      ->check(Between("--picks", 1, INT64_MAX));
    steps->excludes(picks);
    cmd->add_option("-o,--out", o->Out, "Where to save the result, - for standard output (default: overwrite FILE)")
        ->check(NamesAFile("--out"));
    auto* statsOpt = cmd->add_option("--stats", o->Stats, "Write a CSV row of statistics every K time steps (- for standard output)")
                         ->check(NamesAFile("--stats"));
    cmd->add_option("--every", o->Every, "K for --stats (default 10)")
        ->check(Between("--every", 1, INT32_MAX))
        ->needs(statsOpt);
    cmd->add_flag("--progress", o->Progress, "Draw a progress bar with the rate and the time left on stderr");
#ifdef QV_WITH_HISTORY
    auto* historyOpt = cmd->add_option("--history", o->History,
                                       "Write the run's history to H.qvh (a new file, or one whose last state is FILE)")
                           ->check(NamesAFile("--history"));
    historyOpt->excludes(picks);
    cmd->add_option("--keyframe-every", o->KeyframeEvery, "A keyframe every K time steps (default 500)")
        ->check(Between("--keyframe-every", 1, INT32_MAX))
        ->needs(historyOpt);
#endif
    AddEngineOptions(cmd, o->Engine);
#ifdef QV_WITH_RENDER
    AddTimeLapseOptions(cmd, o->Pictures);
#endif
    cmd->callback([o, cmd] {
        if (o->Steps == 0 && o->Picks == 0) throw CLI::RequiredError("--steps or --picks");
        if (o->Picks != 0 && o->Engine.Engine == "tiled") throw CLI::ValidationError("--picks", "needs --engine exact");
        (void)cmd;
#ifdef QV_WITH_RENDER
        CheckTimeLapseOptions(cmd, o->Pictures);
#endif
        RunRun(*o);
    });
}

}  // namespace qv::cli
