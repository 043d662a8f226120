#include "saver/frame_loop.h"

#include <QCoreApplication>

#include "sim/cpu_budget.h"

namespace qv::saver {

FrameLoop::FrameLoop(SaverEngine& engine, PictureTarget& target, int64_t delayMicroseconds, bool showFps,
                     int budgetPercent)
    : engine_(engine), target_(target), showFps_(showFps), delayNs_(delayMicroseconds * 1000),
      budget_(budgetPercent) {
    // Timers count whole milliseconds; a delay under one still yields
    // between frames, so signals and window events are seen.
    timer_.setInterval(int(delayMicroseconds / 1000));
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FrameLoop::ShowFrame);
}

void FrameLoop::Begin() {
    ShowFrame();
    timer_.start();
}

void FrameLoop::ShowFrame() {
    if (!target_.Refresh()) {
        timer_.stop();
        QCoreApplication::quit();
        return;
    }
    const QSize size = target_.DeviceSize();
    // Resting, the picture stands still: the window is still looked at, so
    // that the saver ends with it, but nothing is painted.
    if (size.isEmpty() || engine_.Resting()) return;
    const PictureFit fit = FitPicture(size.width(), size.height(), engine_.Columns(), engine_.Rows());
    const int64_t cpu = ThreadCpuNs();
    const QImage& picture = engine_.Redraw(fit.CellPixels);
    if (showFps_) fps_.CountFrame();
    target_.Show(picture, fit, showFps_ ? fps_.Text() : QString());
    // A large picture at a small budget: fewer frames, not less simulation.
    timer_.setInterval(int(RedrawIntervalNs(delayNs_, ThreadCpuNs() - cpu, budget_) / 1'000'000));
}

}  // namespace qv::saver
