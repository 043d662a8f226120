#include "app/engine_setting.h"

#include "app/app_settings.h"
#include "sim/engine.h"
#include "sim/worker.h"

namespace qv::app {

bool AllCoresWanted(bool byDefault) { return OpenSettings()->value(AllCoresKey, byDefault).toBool(); }

void RememberAllCores(bool on) { OpenSettings()->setValue(AllCoresKey, on); }

void ApplyAllCores(Worker& worker, bool on) {
    // A surface too small for tiles runs the exact engine all the same.
    worker.SetEngine(on ? Engine::Tiled : Engine::Exact, DefaultTiledThreads());
}

}  // namespace qv::app
