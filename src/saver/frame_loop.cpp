#include "saver/frame_loop.h"

#include <QCoreApplication>

namespace qv::saver {

FrameLoop::FrameLoop(SaverEngine& engine, PictureTarget& target, int64_t delayMicroseconds, bool showFps)
    : engine_(engine), target_(target), showFps_(showFps) {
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
    const QImage& picture = engine_.Redraw(fit.CellPixels);
    if (showFps_) fps_.CountFrame();
    target_.Show(picture, fit, showFps_ ? fps_.Text() : QString());
}

}  // namespace qv::saver
