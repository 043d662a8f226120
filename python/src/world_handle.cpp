/*
 * Keeps one World behind an atomic state. View(), UseIdle() and Close() all pass through Use(), so
 * a closed or running world is refused in one place before anything touches it.
 */
#include "world_handle.h"

#include <pybind11/pybind11.h>

namespace qv::python {

namespace py = pybind11;

WorldHandle::WorldHandle(std::unique_ptr<World> world, SurfaceView view)
    : world_(std::move(world)), view_(std::move(view)) {}

WorldHandle::~WorldHandle() = default;

World& WorldHandle::Use() {
    if (!world_) throw py::value_error("the world is closed");
    if (state_.load() == WorldState::Running)
        throw std::runtime_error("the world is running in another thread");
    return *world_;
}

SurfaceView& WorldHandle::View() {
    Use();
    return view_;
}

World& WorldHandle::UseIdle(const char* what) {
    World& w = Use();
    if (state_.load() != WorldState::Idle)
        throw std::runtime_error(std::string(what) + " is not possible while the world runs");
    return w;
}

void WorldHandle::Close() {
    // A second close() ends here quietly, where Use() would throw.
    if (!world_) return;
    UseIdle("close()");
    if (viewsTaken_)
        retained_ = std::move(world_);
    else
        world_.reset();
}

bool WorldHandle::BeginRun() {
    // Test and change are one atomic step: of two threads asking together, one gets true.
    WorldState idle = WorldState::Idle;
    return state_.compare_exchange_strong(idle, WorldState::Running);
}

}  // namespace qv::python
