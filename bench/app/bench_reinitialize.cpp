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
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app_fixture.h"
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
        qv::SurfaceView view;
        qv::ApplyDefaultView(view, qv::app::test::DefaultWorld()->P);
        qv::app::test::WriteDefaultConfig(folder_.path(), view);
        qv::app::testOnly_MessageBox = [](const QString&) {};
        qv::app::testOnly_ScreenSize = [] { return QSize(1920, 1080); };
        owned_ = std::make_unique<qv::app::MainWindow>();
        qv::app::MainWindow& form = *owned_;
        form.Create();
        form.show();
        form.Activate();
        qv::app::test::Control<QComboBox>(*form.options(), "ResizeComboBox").setCurrentIndex(LargestPreset);
        if (resized) Resize();
    }
    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    qv::app::MainWindow& Form() { return *owned_; }
    // ReSize Surface to the preset chosen.
    void Resize() { qv::app::test::Control<QPushButton>(*owned_->options(), "ResizeButton").click(); }
    // The cells of the surface.
    double Cells() {
        const qv::app::SurfaceSize size = owned_->session().Size();
        return double(size.Columns) * size.Rows;
    }
    ~LargeWindow() {
        owned_->Shutdown();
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
    state.counters["cells"] = window.Cells();
}

void BM_ReinitializeClick(benchmark::State& state) {
    LargeWindow window;
    TimeEach(state, window, [](qv::app::MainWindow& form) {
        qv::app::test::Control<QPushButton>(*form.options(), "RandButton").click();
    });
}

void BM_EngineInitialiseOnly(benchmark::State& state) {
    LargeWindow window;
    TimeEach(state, window, [](qv::app::MainWindow& form) {
        const qv::app::Session::Held held = form.session().Hold();
        qv::InitialiseSurface(held.world(), qv::InitGroupsOf64);
    });
}

void BM_FullRedrawOnly(benchmark::State& state) {
    LargeWindow window;
    TimeEach(state, window, [](qv::app::MainWindow& form) {
        qv::InvalidateShownColours(form.session().display());
        form.Redraw();
    });
}

void BM_ApplyDefaultsOnly(benchmark::State& state) {
    LargeWindow window;
    // The session's part of the defaults: the options dialog's controls
    // then only show them.
    TimeEach(state, window, [](qv::app::MainWindow& form) {
        form.session().ApplyDefaults(form.options()->MaskAliensInly());
    });
}

// The first click after the resize: the new arrays' pages are touched for
// the first time then.
// From the default surface to the largest preset, a new window each time.
void BM_ResizeToLargest(benchmark::State& state) {
    for (auto _ : state) {
        LargeWindow window(false);
        QElapsedTimer clock;
        clock.start();
        window.Resize();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["cells"] = window.Cells();
    }
}

// Load Entire of a saved largest-preset surface into a window of that size.
void BM_LoadLargest(benchmark::State& state) {
    LargeWindow window;
    const std::string path = window.Path("large.qvf").toStdString();
    window.Form().session().Save(path, qv::WindowInfo{});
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
