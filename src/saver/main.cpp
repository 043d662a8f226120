// quilvane-saver: a Quilvane Surface evolving on a screensaver's window, on
// the root window or in a full-screen window of its own.
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "saver/foreign_window.h"
#include "saver/frame_loop.h"
#include "saver/own_window.h"
#include "saver/saver_engine.h"
#include "saver/saver_options.h"
#include "saver/stop_signals.h"
#include "saver/user_surface.h"
#include "rest/bus_watches.h"
#include "rest/rest_settings.h"
#include "store/printable_text.h"

namespace qv::saver {

namespace {

// Messages name files and quote what they hold: control bytes escaped.
int Fail(const std::string& message) {
    std::fprintf(stderr, "quilvane-saver: %s\n", Printable(message).c_str());
    return 1;
}

// The window --root means: the screensaver names its window in the
// environment; without one it is the root window (0).
bool RootTarget(uint32_t& window, std::string& error) {
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    window = 0;
    if (!named || !*named) return true;
    const std::optional<uint32_t> id = ParseWindowId(named);
    if (!id) {
        error = std::string("XSCREENSAVER_WINDOW holds no window id: \"") + named + "\"";
        return false;
    }
    window = *id;
    return true;
}

int Run(int argc, char** argv, const SaverOptions& options) {
    const bool foreign = options.Where != Target::OwnWindow;
    // On someone else's window the saver draws through its own X
    // connection; Qt then needs no window system, only its fonts.
    if (foreign) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    StopSignals stopSignals;

    std::unique_ptr<ForeignWindow> foreignWindow;
    std::unique_ptr<OwnWindow> ownWindow;
    PictureTarget* target = nullptr;
    QSize windowSize;
    if (foreign) {
        uint32_t window = options.WindowId;
        std::string error;
        if (options.Where == Target::Root && !RootTarget(window, error)) return Fail(error);
        foreignWindow = ForeignWindow::Open(window, error);
        if (!foreignWindow) return Fail(error);
        target = foreignWindow.get();
        windowSize = foreignWindow->DeviceSize();
    } else {
        ownWindow = std::make_unique<OwnWindow>();
        target = ownWindow.get();
        const QScreen* screen = QGuiApplication::primaryScreen();
        windowSize = screen ? screen->size() * screen->devicePixelRatio() : QSize(1280, 800);
    }

    const uint32_t seed = options.Seed >= 0 ? uint32_t(options.Seed) : uint32_t(std::time(nullptr));
    SaverEngine engine;
    std::string error;
    if (!TakeSurface(engine, options, windowSize, seed, error)) return Fail(error);
    engine.ChooseDisplay(options.DisplayMode);
    const int budget = options.CpuBudget.value_or(rest::StoredBudget(true));
    engine.SetBudget(budget);
    // The screensaver is what the session's lock and blanking report; only
    // the battery is a reason for it to rest, and only when chosen.
    rest::BusWatches power(false);
    power.SetRestOnBattery(options.RestOnBattery || rest::StoredRestOnBattery());
    QObject::connect(&power, &rest::BusWatches::changed, [&engine, &power] { engine.SetResting(power.Reasons() != 0); });
    if (options.Steps > 0)
        engine.RunStepsNow(options.Steps, seed);
    else
        engine.Start(options.Seed >= 0 ? std::optional<uint32_t>(seed) : std::nullopt, options.ExactEngine);
    const int32_t startClock = engine.Clock();
    const auto started = std::chrono::steady_clock::now();

    FrameLoop frames(engine, *target, options.DelayMicroseconds, options.ShowFps, budget);
    std::unique_ptr<QSocketNotifier> windowEvents;
    if (foreignWindow) {
        // A size change is followed at once, not at the next frame.
        windowEvents = std::make_unique<QSocketNotifier>(foreignWindow->SocketDescriptor(), QSocketNotifier::Read);
        QObject::connect(windowEvents.get(), &QSocketNotifier::activated, &frames, &FrameLoop::ShowFrame);
    }
    if (ownWindow) {
        // Without a window manager to honour the full-screen state, the
        // window covers the screen by its own geometry.
        if (QScreen* screen = QGuiApplication::primaryScreen()) ownWindow->setGeometry(screen->geometry());
        ownWindow->showFullScreen();
    }
    frames.Begin();
    const int status = app.exec();
    engine.Stop();
    if (options.ReportSteps)
        std::printf("quilvane-saver: %d time steps in %.2f s\n", engine.Clock() - startClock,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return status;
}

}  // namespace

}  // namespace qv::saver

int main(int argc, char** argv) {
    using namespace qv::saver;
    const ParseOutcome parsed = ParseSaverArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Options) {
        std::fputs(parsed.Text.c_str(), parsed.ExitCode == 0 ? stdout : stderr);
        return parsed.ExitCode;
    }
    return Run(argc, argv, *parsed.Options);
}
