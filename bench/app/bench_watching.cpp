// The worker's picks per second in the real window while someone watches
// the run: nothing open, the statistics window open, and recording (one
// frame per redraw, the default). The three are alternated in one run,
// round after round, in a rotating order, each on a fresh window with the
// same first surface and the same fixed worker seed, so every case
// follows the same evolution and only the watching differs.
//
//   bench_watching [rounds] [measure seconds] [--animate]
//
// --animate redraws every 100 ms instead of the default 2 s, which makes
// the recording take ten frames a second. Medians per case, and each
// against the nothing-open median. Method and results: bench/README.md.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_seams.h"
#include "app/display_options_window.h"
#include "app/options_dialog.h"
#include "app/recording.h"
#include "app/recording_options.h"
#include "app/shortcuts.h"
#include "app/widgets.h"
#include "app/main_window.h"
#include "app_fixture.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "sim/random.h"
#include "sim/worker.h"
#include "store/config_file.h"

namespace {

enum Watching { Nothing, Statistics, Recording, CaseCount };
const char* const CaseNames[CaseCount] = {"nothing open", "statistics window", "recording"};

constexpr int WarmUpMs = 1500;

void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The same first surface every time: Re-Initialize from a fixed seed.
void SeedFirstSurface(qv::app::MainWindow& form) {
    qv::Seed(form.session().Hold().world().MainRandom, 1);
    qv::app::test::Control<QPushButton>(*form.options(), "RandButton").click();
}

struct Measured {
    double PicksPerSecond = 0;
    int64_t Frames = 0;
    int64_t Dropped = 0;
};

Measured RunOnce(Watching watching, int measureMs, bool animate) {
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    qv::app::test::WriteDefaultConfig(folder.path());
    qv::app::RecordingOptions recording;
    recording.Target = folder.path();
    qv::app::SaveRecordingOptions(recording);

    Measured m;
    {
        qv::app::MainWindow form;
        form.Create();
        form.show();
        form.Activate();
        SeedFirstSurface(form);
        qv::app::test::Control<QCheckBox>(*form.options(), "RSeedCheckBox").setChecked(true);
        if (animate) {
            qv::app::test::Control<qv::app::ArrowSpinBox>(*form.options(), "DispTimerIntervalUpDown").setValue(1);
            form.displayOptions()->SetAnimateChecked(true);
            form.options()->ApplyDisplayInterval();
        }
        if (watching == Statistics) form.keys()->Statistics->trigger();
        if (watching == Recording) form.keys()->Record->trigger();
        form.StartStop();
        RunEventLoopFor(WarmUpMs);
        const int32_t start = qv::app::test::ClockOf(form);
        QElapsedTimer clock;
        clock.start();
        RunEventLoopFor(measureMs);
        {
            const qv::app::Session::Held held = form.session().Hold();
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            m.PicksPerSecond = double(held.world().Clock - start) * double(held.world().CellCount + 1) / seconds;
        }
        form.StartStop();  // ends the recording too
        m.Frames = form.recorder()->Frames();
        m.Dropped = form.recorder()->Dropped();
        form.Shutdown();
    }
    QDir::setCurrent(previous);
    return m;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    qv::app::testOnly_MessageBox = [](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); };
    int rounds = 5, measureSeconds = 4;
    bool animate = false;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--animate") == 0)
            animate = true;
        else
            numbers.push_back(std::atoi(argv[i]));
    }
    if (numbers.size() > 0) rounds = std::max(numbers[0], 1);
    if (numbers.size() > 1) measureSeconds = std::max(numbers[1], 1);

    std::vector<double> rates[CaseCount];
    int64_t frames = 0, dropped = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < CaseCount; ++k) {
            const auto watching = Watching((round + k) % CaseCount);
            const Measured m = RunOnce(watching, measureSeconds * 1000, animate);
            rates[watching].push_back(m.PicksPerSecond);
            if (watching == Recording) {
                frames += m.Frames;
                dropped += m.Dropped;
            }
            std::printf("round %d  %-18s %6.3f M picks/s\n", round + 1, CaseNames[watching], m.PicksPerSecond / 1e6);
            std::fflush(stdout);
        }
    }
    const double base = Median(rates[Nothing]);
    std::printf("\nmedians over %d rounds of %d s (redraw every %s):\n", rounds, measureSeconds,
                animate ? "100 ms" : "2 s");
    for (int k = 0; k < CaseCount; ++k) {
        const double median = Median(rates[k]);
        std::printf("  %-18s %6.3f M picks/s  %5.1f %%\n", CaseNames[k], median / 1e6, 100.0 * median / base);
    }
    std::printf("recording: %lld frames written, %lld dropped for a full queue\n", (long long)frames, (long long)dropped);
    return 0;
}
