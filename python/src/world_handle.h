#pragma once
// One surface as Python holds it: the World, the view the store reads and
// writes beside it, and the state that keeps Python's threads and a closed
// world apart from the engine.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "sim/world.h"
#include "store/surface_view.h"

namespace qv::python {

// Where a world stands. While Running, the run's thread owns the World and
// every other call on it is refused; InCallback is a run stopped between
// two time steps for its callback, when the World may be read and changed
// but not run, copied or closed.
enum class WorldState { Idle, Running, InCallback };

class WorldHandle {
public:
    WorldHandle(std::unique_ptr<World> world, SurfaceView view);
    ~WorldHandle();
    WorldHandle(const WorldHandle&) = delete;
    WorldHandle& operator=(const WorldHandle&) = delete;

    // The World to read or change; raises ValueError once closed and
    // RuntimeError while another thread runs it.
    World& Use();
    SurfaceView& View();
    // The same, for what may only happen while nothing runs (run, copy,
    // close, save); raises RuntimeError while a run or its callback is on.
    World& UseIdle(const char* what);

    bool Closed() const { return !world_; }
    // Gives the World's memory back. When views of the cells were handed
    // out it stays until this handle is gone: the views keep the handle's
    // Python object alive, so they never see freed memory.
    void Close();

    // Called when a NumPy view of the cells is handed out.
    void NoteViewTaken() { viewsTaken_ = true; }

    // The run's state changes, each by the thread that runs.
    bool BeginRun();  // false when the world is not idle
    void EndRun() { state_.store(WorldState::Idle); }
    void EnterCallback() { state_.store(WorldState::InCallback); }
    void LeaveCallback() { state_.store(WorldState::Running); }

    // The worker seed the last run used.
    std::optional<uint32_t> LastSeed;

private:
    std::unique_ptr<World> world_;
    std::unique_ptr<World> retained_;  // a closed world's memory, kept for its views
    SurfaceView view_;
    bool viewsTaken_ = false;
    std::atomic<WorldState> state_{WorldState::Idle};
};

}  // namespace qv::python
