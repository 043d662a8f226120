#pragma once
// The saver's frames: every --delay microseconds the picture is fitted to
// the window's present size, repainted while the worker rests, and shown.
#include <QObject>
#include <QTimer>

#include "saver/fps_meter.h"
#include "saver/picture_target.h"
#include "saver/saver_engine.h"

namespace qv::saver {

class FrameLoop : public QObject {
public:
    // budgetPercent: the frames, on this thread, keep within their share
    // of the processor budget (sim/cpu_budget.h) by coming less often.
    FrameLoop(SaverEngine& engine, PictureTarget& target, int64_t delayMicroseconds, bool showFps,
              int budgetPercent = 0);
    void Begin();
    // Shows one frame now; quits the application once the window is gone.
    void ShowFrame();

private:
    SaverEngine& engine_;
    PictureTarget& target_;
    QTimer timer_;
    bool showFps_;
    int64_t delayNs_;
    int budget_;
    FpsMeter fps_;
};

}  // namespace qv::saver
