// Picks per second of the running window against the worker alone, on the
// default surface: the window pauses the worker for every redraw, so it may
// cost a little of the headless rate. Also the longest gap between two
// turns of the event loop, which is how long the window can look frozen.
//
// Each case seeds the same first surface, runs 2 s to warm up and then
// measures for 8 s of wall time. Method and results: bench/README.md.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <thread>

#include "app/app_seams.h"
#include "app/display_options_window.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app_fixture.h"
#include "app/widgets.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "sim/worker.h"
#include "store/config_file.h"
#include "widgets_bench_main.h"

namespace {

constexpr int WarmUpMs = 2000;
constexpr int MeasureMs = 8000;
// The mean over every headless run so far (with --benchmark_repetitions,
// the window cases are compared with all of them).
double headlessRate = 0.0;
int headlessRuns = 0;

double PicksPerSecond(int32_t steps, const qv::World& w, double seconds) {
    return double(steps) * double(w.CellCount + 1) / seconds;
}

void BM_HeadlessWorker(benchmark::State& state) {
    for (auto _ : state) {
        const std::unique_ptr<qv::World> world = qv::app::test::DefaultWorld();
        qv::World& w = *world;
        qv::Seed(w.MainRandom, 1);
        qv::InitialiseSurface(w, qv::InitGroupsOf64);
        qv::Worker worker(w);
        worker.Start(qv::Reseed::FromTime);
        std::this_thread::sleep_for(std::chrono::milliseconds(WarmUpMs));
        worker.Pause();
        const int32_t start = w.Clock;
        QElapsedTimer clock;
        clock.start();
        worker.Resume();
        std::this_thread::sleep_for(std::chrono::milliseconds(MeasureMs));
        worker.Pause();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const double rate = PicksPerSecond(w.Clock - start, w, seconds);
        headlessRate = (headlessRate * headlessRuns + rate) / (headlessRuns + 1);
        ++headlessRuns;
        state.SetIterationTime(seconds);
        state.counters["picks_per_s"] = rate;
        worker.Terminate();
        qv::FreeSurface(w);
    }
}

void RunEventLoopFor(int ms, qint64& longestGapMs) {
    QElapsedTimer sinceLast;
    sinceLast.start();
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceLast.elapsed());
        sinceLast.restart();
    });
    beat.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// state.range(0): the display timer setting; range(1): Animate ticked.
void BM_RunningWindow(benchmark::State& state) {
    const int interval = int(state.range(0));
    const bool animate = state.range(1) != 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        qv::app::test::WriteDefaultConfig(folder.path());
        qv::app::testOnly_MessageBox = [](const QString&) {};
        qv::app::MainWindow form;
        form.Create();
        form.show();
        form.Activate();
        // The same first surface every time: Re-Initialize from a fixed seed.
        qv::Seed(form.session().Hold().world().MainRandom, 1);
        qv::app::test::Control<QPushButton>(*form.options(), "RandButton").click();
        qv::app::test::Control<qv::app::ArrowSpinBox>(*form.options(), "DispTimerIntervalUpDown").setValue(interval);
        form.displayOptions()->SetAnimateChecked(animate);
        form.options()->ApplyDisplayInterval();
        form.ShowDisplayOptions();  // the key is drawn too, as a watcher has it
        form.StartStop();
        qint64 gap = 0;
        RunEventLoopFor(WarmUpMs, gap);
        const int32_t start = qv::app::test::ClockOf(form);
        QElapsedTimer clock;
        clock.start();
        gap = 0;
        RunEventLoopFor(MeasureMs, gap);
        double seconds = 0, rate = 0;
        {
            const qv::app::Session::Held held = form.session().Hold();
            seconds = double(clock.nsecsElapsed()) / 1e9;
            rate = PicksPerSecond(held.world().Clock - start, held.world(), seconds);
        }
        form.StartStop();
        state.SetIterationTime(seconds);
        state.counters["picks_per_s"] = rate;
        state.counters["share_of_headless"] = headlessRate > 0 ? rate / headlessRate : 0.0;
        state.counters["longest_gap_ms"] = double(gap);
        state.counters["timer_ms"] = qv::app::test::TimerOf(form, "DispTimer").interval();
        form.Shutdown();
        QDir::setCurrent(previous);
    }
}

BENCHMARK(BM_HeadlessWorker)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RunningWindow)
    ->Args({2, 0})
    ->Args({1, 1})
    ->ArgNames({"interval", "animate"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWindowBenchmarks(argc, argv); }
