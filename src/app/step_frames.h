#pragma once
// The frames of a recording paced by time steps: on the worker's thread, at
// the end of every time step whose clock is a multiple of N, the surface is
// drawn as the window shows it and handed to the encoding thread.
//
// The worker draws itself because only it holds the surface at exactly
// that clock; the window's display choices reach it as a copy taken after
// each of the window's redraws. The encoding thread's queue is waited on
// when full: every such clock is in the video, and a slow encoder slows
// the run rather than lose one.
#include <QImage>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "picture/display_settings.h"

namespace qv {
struct World;
}

namespace qv::video {
class EncodingThread;
}

namespace qv::app {

class StepFrames {
public:
    StepFrames(int everySteps, QSize size, const DisplaySettings& look, video::EncodingThread& encoder);

    // The worker's step hook (Worker::SetStepHook); self is a StepFrames.
    static void AtStepEnd(World& w, void* self);

    // The window's side: its display choices after a redraw of its own.
    void SetLook(const DisplaySettings& look);

    int64_t Taken() const { return taken_.load(std::memory_order_relaxed); }

private:
    void Take(const World& w);

    const int everySteps_;
    const QSize size_;
    video::EncodingThread& encoder_;
    // The worker's own copy of the display choices and its picture; the
    // window writes only pendingLook_, under lookMutex_.
    DisplaySettings look_;
    QImage surface_;
    QImage key_;
    std::mutex lookMutex_;
    DisplaySettings pendingLook_;
    bool lookChanged_ = false;
    std::atomic<int64_t> taken_{0};
};

}  // namespace qv::app
