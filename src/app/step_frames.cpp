#include "app/step_frames.h"

#include "render/image_renderer.h"
#include "sim/world.h"
#include "video/encoding_thread.h"

namespace qv::app {

namespace {

// The window's choices as the worker draws them: never minimised, the
// key left out (the video shows the surface alone), every cell painted on
// the first frame after a change.
void PrepareLook(DisplaySettings& look) {
    look.KeyShown = false;
    look.Minimised = false;
    look.SimulationRunning = true;
    InvalidateShownColours(look);
}

}  // namespace

StepFrames::StepFrames(int everySteps, QSize size, const DisplaySettings& look, video::EncodingThread& encoder)
    : everySteps_(everySteps), size_(size), encoder_(encoder), look_(look) {
    PrepareLook(look_);
    key_ = CreateKeyImage();
}

void StepFrames::AtStepEnd(World& w, void* self) {
    auto* frames = static_cast<StepFrames*>(self);
    // The clock may have wrapped below zero on a surface that came with
    // the largest one: the remainder is taken of its unsigned value.
    if (uint32_t(w.Clock) % uint32_t(frames->everySteps_) == 0) frames->Take(w);
}

void StepFrames::SetLook(const DisplaySettings& look) {
    std::lock_guard lock(lookMutex_);
    pendingLook_ = look;
    lookChanged_ = true;
}

void StepFrames::Take(const World& w) {
    // A surface of another size ends the recording on the window's side;
    // until then its steps are not drawn.
    if (QSize(w.Columns * w.BiotSize, w.Rows * w.BiotSize) != size_) return;
    {
        std::lock_guard lock(lookMutex_);
        if (lookChanged_) {
            look_ = pendingLook_;
            PrepareLook(look_);
            lookChanged_ = false;
        }
    }
    RedrawSurface(w, look_, surface_, key_);
    if (encoder_.OfferWaiting(surface_)) taken_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace qv::app
