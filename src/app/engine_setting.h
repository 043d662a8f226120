#pragma once
// "Use All Processor Cores": the tiled engine on the usable processors less
// one instead of the exact engine on one. Kept with QSettings; the session
// applies it at once, between two time steps of a run going on.
namespace qv {
class Worker;
}

namespace qv::app {

// What the user chose, or byDefault when they never chose (off for the
// window, on for the desktop's background).
bool AllCoresWanted(bool byDefault);
void RememberAllCores(bool on);

// Sets the worker's engine for its next run.
void ApplyAllCores(Worker& worker, bool on);

}  // namespace qv::app
