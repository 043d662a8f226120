// How long Re-Initialize holds the window on the largest preset (1268 x 842
// at 1 pixel), the whole click and its parts: the engine's initialisation
// alone and one full redraw. The window shows a busy cursor and says what
// it does meanwhile; these figures say how long that lasts.
// Method and results: bench/README.md.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "app/app_seams.h"
#include "app/options_dialog.h"
#include "app/main_window.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "store/config_file.h"
#include "store/surface_file.h"
#include "widgets_bench_main.h"

namespace {

constexpr int LargestPreset = 17;

// A stopped window already resized to the largest preset, in a folder of
// its own, for as long as it lives.
class LargeWindow {
public:
    explicit LargeWindow(bool resized = true) {
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
        qv::World config;
        qv::ComputeGeometry(config);
        qv::SetDefaultParameters(config);
        qv::SurfaceView view;
        qv::ApplyDefaultView(view, config.P);
        qv::WriteConfigFile(config, view, folder_.path().toStdString(), 534, 720);
        qv::app::testOnly_MessageBox = [](const QString&) {};
        qv::app::testOnly_ScreenSize = [] { return QSize(1920, 1080); };
        owned_ = std::make_unique<qv::app::MainWindow>();
        qv::app::MainWindow& form = *owned_;
        form.FormCreate();
        form.show();
        form.FormActivate();
        form.ConfigForm->ResizeComboBox->setCurrentIndex(LargestPreset);
        if (resized) form.ResizeButtonClick();
    }
    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    qv::app::MainWindow& Form() { return *owned_; }
    ~LargeWindow() {
        owned_->FormDestroy();
        owned_.reset();
        qv::app::testOnly_MessageBox = nullptr;
        qv::app::testOnly_ScreenSize = nullptr;
        QDir::setCurrent(previous_);
    }

private:
    QTemporaryDir folder_;
    QString previous_;
    // Made once the screen is set: the window reads its size when made.
    std::unique_ptr<qv::app::MainWindow> owned_;

};

template <typename Work>
void TimeEach(benchmark::State& state, LargeWindow& window, Work work) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        work(window.Form());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["cells"] = double(window.Form().world().Columns) * window.Form().world().Rows;
}

void BM_ReinitializeClick(benchmark::State& state) {
    LargeWindow window;
    TimeEach(state, window, [](qv::app::MainWindow& form) { form.ConfigForm->RandButton->click(); });
}

void BM_EngineInitialiseOnly(benchmark::State& state) {
    LargeWindow window;
    TimeEach(state, window, [](qv::app::MainWindow& form) {
        qv::app::MainWindow::WorkerHold hold(form);
        qv::InitialiseSurface(form.world(), qv::InitGroupsOf64);
    });
}

void BM_FullRedrawOnly(benchmark::State& state) {
    LargeWindow window;
    TimeEach(state, window, [](qv::app::MainWindow& form) {
        {
            qv::app::MainWindow::WorkerHold hold(form);
            qv::InvalidateShownColours(form.display());
        }
        form.RedrawSurface();
    });
}

void BM_ApplyDefaultsOnly(benchmark::State& state) {
    LargeWindow window;
    TimeEach(state, window, [](qv::app::MainWindow& form) { form.ApplyDefaults(); });
}

// The first click after the resize: the new arrays' pages are touched for
// the first time then.
// From the default surface to the largest preset, a new window each time.
void BM_ResizeToLargest(benchmark::State& state) {
    for (auto _ : state) {
        LargeWindow window(false);
        QElapsedTimer clock;
        clock.start();
        window.Form().ResizeButtonClick();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["cells"] = double(window.Form().world().Columns) * window.Form().world().Rows;
    }
}

// Load Entire of a saved largest-preset surface into a window of that size.
void BM_LoadLargest(benchmark::State& state) {
    LargeWindow window;
    const std::string path = window.Path("large.qvf").toStdString();
    qv::SaveSurfaceFile(window.Form().world(), window.Form().view(), path, qv::WindowInfo{});
    TimeEach(state, window, [&path](qv::app::MainWindow& form) { form.LoadEntire(path); });
}

BENCHMARK(BM_ResizeToLargest)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargest)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReinitializeClick)
    ->Name("BM_FirstReinitializeClick")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReinitializeClick)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineInitialiseOnly)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawOnly)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyDefaultsOnly)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWindowBenchmarks(argc, argv); }
