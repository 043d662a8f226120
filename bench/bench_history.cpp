// What a run's history costs and gives, on the steady default surface
// (steady_surface.h) and the largest preset:
//   cost     picks per second with the history on (a keyframe every
//            spacing steps, packed on the recorder's thread, skipped when
//            it lags, as in the window) against off, exact and tiled,
//            round after round, off and on in turn; the medians and
//            their ratio
//   size     a keyframe's packed bytes against the raw state, and the
//            bytes an hour of run would take at the spacing
//   restore  the time to restore the clock just before a keyframe (the
//            longest replay at the spacing), default surface and
//            largest preset, the largest for a segment of each engine
//            (a tiled one replays on every usable processor)
//   budget   an hour of keyframes of that size thinned into the default
//            budget (256 MB) as the window's history thins them: the
//            longest replay left within the last minute, ten minutes and
//            hour
//
//   bench_history [rounds] [seconds per run] [spacing] [tiled threads] [largest replay steps]
// (The largest preset's replay defaults to 50 steps: the exact engine
// takes some 0.1 s a step there; the time a step is printed.)
// Method: bench/README.md; results: bench/NOTES.md.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sim/engine.h"
#include "steady_surface.h"
#include "store/history_recorder.h"
#include "store/history_replay.h"
#include "store/surface_image.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Observed {
    Clock::time_point Until;
    qv::RunControl* Control = nullptr;
    qv::HistoryRecorder* Recorder = nullptr;
    uint32_t Segment = 0;
    uint64_t Spacing = 500;
    uint64_t Steps = 0;
    qv::SurfaceView View;
};

void AfterStep(qv::World& w, void* context) {
    auto* o = static_cast<Observed*>(context);
    ++o->Steps;
    if (o->Recorder && o->Steps % o->Spacing == 0) o->Recorder->Capture(o->Segment, o->Steps, w, o->View, qv::CyclesAfter(o->Steps));
    if (Clock::now() >= o->Until) o->Control->Running.store(false);
}

// Picks per second of one timed run on a copy of steady.
double PicksPerSecond(const qv::World& steady, const qv::EngineChoice& engine, bool history, double seconds,
                      uint64_t spacing) {
    auto w = std::make_unique<qv::World>(steady);
    qv::RunHistory kept;
    std::unique_ptr<qv::HistoryRecorder> recorder;
    Observed o;
    o.Spacing = spacing;
    if (history) {
        recorder = std::make_unique<qv::HistoryRecorder>(kept, nullptr, qv::WhenBusy::Skip);
        o.Segment = recorder->BeginSegment(*w, o.View, engine, {}, qv::NoSegment);
        recorder->Flush();
        o.Recorder = recorder.get();
    }
    qv::RunControl control;
    control.Running.store(true);
    o.Control = &control;
    const auto start = Clock::now();
    o.Until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const qv::RunResult r = qv::RunEngine(*w, control, engine, {}, AfterStep, &o);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return double(r.Picks) / elapsed;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Cost(const qv::World& steady, const qv::EngineChoice& engine, const char* name, int rounds, double seconds,
          uint64_t spacing) {
    std::vector<double> off, on;
    for (int i = 0; i < rounds; ++i) {
        off.push_back(PicksPerSecond(steady, engine, false, seconds, spacing));
        on.push_back(PicksPerSecond(steady, engine, true, seconds, spacing));
    }
    std::printf("cost %-6s picks/s off %.0f, on %.0f: ratio %.3f (median of %d rounds)\n", name, Median(off), Median(on),
                Median(on) / Median(off), rounds);
}

// The packed and raw bytes of a keyframe of w, and the time to restore
// the clock replaySteps after it in a segment of engine; the packed size.
uint64_t SizeAndRestore(const qv::World& steady, const char* name, const qv::EngineChoice& engine, uint64_t spacing,
                        double stepsPerSecond, uint64_t replaySteps) {
    qv::RunHistory history;
    auto w = std::make_unique<qv::World>(steady);
    qv::SurfaceView view;
    {
        qv::HistoryRecorder recorder(history, nullptr, qv::WhenBusy::Wait);
        recorder.BeginSegment(*w, view, engine, {}, qv::NoSegment);
        recorder.Reach(0, replaySteps);
    }
    const qv::Segment s = history.Segments().front();
    const qv::Keyframe& k = s.Keyframes.front();
    const uint64_t fileBytes = qv::SurfaceFileBytes(w->Columns, w->Rows, false);
    std::printf("size %-8s keyframe %.2f MB packed, %.2f MB raw (%.3f), surface file %.2f MB\n", name,
                double(k.PackedBytes()) / 1e6, double(k.RawBytes) / 1e6, double(k.PackedBytes()) / double(k.RawBytes),
                double(fileBytes) / 1e6);
    if (stepsPerSecond > 0)
        std::printf("size %-8s an hour at %.0f steps/s, a keyframe every %llu steps: %.0f MB\n", name, stepsPerSecond,
                    (unsigned long long)spacing, 3600.0 * stepsPerSecond / double(spacing) * double(k.PackedBytes()) / 1e6);
    qv::RunState state;
    const auto start = Clock::now();
    const qv::StoreResult r = qv::RestoreAt(history, int64_t(s.FirstClock) + int64_t(replaySteps), state);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("restore %-8s %s, %llu steps after a keyframe: %.2f s (%.1f ms a step)%s\n", name,
                engine.Kind == qv::Engine::Tiled ? "tiled" : "exact", (unsigned long long)replaySteps, seconds,
                1000.0 * seconds / double(replaySteps), r.Failed ? " (failed)" : "");
    return k.PackedBytes();
}

// An hour of run at stepsPerSecond with a keyframe of packedBytes every
// spacing steps, kept within budget as the window keeps it.
void Thinning(uint64_t packedBytes, double stepsPerSecond, uint64_t spacing, uint64_t budget) {
    qv::RunHistory history;
    const uint32_t id = history.BeginSegment({}, {}, -1, 0);
    const auto bytes = std::make_shared<const std::vector<uint8_t>>(packedBytes);  // shared: only sizes count
    const uint64_t hour = uint64_t(3600.0 * stepsPerSecond);
    for (uint64_t steps = 0; steps <= hour; steps += spacing) {
        history.AddKeyframe(id, {steps, int32_t(steps), packedBytes, bytes});
        history.FitBudget(budget, id);
    }
    const qv::Segment s = history.Segments().front();
    for (const double seconds : {60.0, 600.0, 3600.0}) {
        const uint64_t from = hour - std::min<uint64_t>(hour, uint64_t(seconds * stepsPerSecond));
        uint64_t longest = 0;
        for (size_t i = 0; i + 1 < s.Keyframes.size(); ++i)
            if (s.Keyframes[i + 1].Steps > from) longest = std::max(longest, s.Keyframes[i + 1].Steps - s.Keyframes[i].Steps);
        std::printf("budget %llu MB, %zu keyframes kept of an hour: the longest replay in the last %.0f s is %llu steps"
                    " (%.1f s)\n",
                    (unsigned long long)(budget >> 20), s.Keyframes.size(), seconds, (unsigned long long)longest,
                    double(longest) / stepsPerSecond);
    }
    // How far back every clock is at most 2 s of replay away: back to the
    // newest gap between two keyframes wider than 2 s of run.
    const uint64_t twoSeconds = uint64_t(2.0 * stepsPerSecond);
    size_t i = s.Keyframes.size() - 1;
    while (i > 0 && s.Keyframes[i].Steps - s.Keyframes[i - 1].Steps <= twoSeconds) --i;
    std::printf("budget %llu MB: every clock of the last %.0f s is within 2 s (%llu steps) of replay\n",
                (unsigned long long)(budget >> 20), double(hour - s.Keyframes[i].Steps) / stepsPerSecond,
                (unsigned long long)twoSeconds);
}

double StepsPerSecond(const qv::World& steady) {
    auto w = std::make_unique<qv::World>(steady);
    const auto start = Clock::now();
    const qv::RunResult r = qv::bench::RunFor(*w, 200);
    return double(r.Steps) / std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it is taken
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    const uint64_t spacing = argc > 3 ? uint64_t(std::atoll(argv[3])) : 500;
    const int threads = argc > 4 ? std::atoi(argv[4]) : qv::DefaultTiledThreads();
    const qv::World& steady = qv::bench::SharedDefaultSurface();
    const double stepsPerSecond = StepsPerSecond(steady);
    const uint64_t largestSteps = argc > 5 ? uint64_t(std::atoll(argv[5])) : 50;
    const uint64_t packed = SizeAndRestore(steady, "default", {}, spacing, stepsPerSecond, spacing - 1);
    Thinning(packed, stepsPerSecond, spacing, uint64_t(256) << 20);
    Cost(steady, {qv::Engine::Exact, 1}, "exact", rounds, seconds, spacing);
    Cost(qv::bench::SharedLargestSurface(), {qv::Engine::Tiled, threads}, "tiled", rounds, seconds, spacing);
    SizeAndRestore(qv::bench::SharedLargestSurface(), "largest", {}, spacing, 0, largestSteps);
    std::printf("restore on %d usable processors\n", qv::UsableProcessors());
    SizeAndRestore(qv::bench::SharedLargestSurface(), "largest", {qv::Engine::Tiled, threads}, spacing, 0, largestSteps);
    return 0;
}
