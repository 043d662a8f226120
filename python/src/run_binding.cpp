#include "run_binding.h"

#include <ctime>
#include <vector>

#include "interrupt_chain.h"
#include "path_text.h"
#include "python_errors.h"
#include "sim/engine.h"
#include "sim/random.h"
#include "sim/surface_statistics.h"
#include "statistics_columns.h"
#include "store/history_writer.h"
#include "world_handle.h"

namespace qv::python {

namespace py = pybind11;

namespace {

// What a run looks at after every time step. The statistics are taken
// without the interpreter lock; only the callback takes it.
struct StepObserver {
    WorldHandle* Handle = nullptr;
    RunControl* Control = nullptr;
    const InterruptChain* Interrupts = nullptr;
    PyObject* World = nullptr;
    PyObject* Callback = nullptr;  // or nullptr
    HistoryWriter* History = nullptr;  // or nullptr
    const SurfaceView* View = nullptr;
    uint64_t Every = 0;            // rows of statistics every Every steps; 0: none
    uint64_t Steps = 0;
    std::vector<StepStatistics> Rows;
    std::optional<py::error_already_set> Error;  // what the callback raised
};

// The callback with the lock held; a False result or an exception ends
// the run at this step.
void CallBack(StepObserver& o) {
    py::gil_scoped_acquire lock;
    o.Handle->EnterCallback();
    try {
        const py::object result = py::reinterpret_borrow<py::object>(o.Callback)(
            py::reinterpret_borrow<py::object>(o.World));
        if (result.ptr() == Py_False) o.Control->Running.store(false);
    } catch (py::error_already_set& e) {
        o.Error.emplace(std::move(e));
        o.Control->Running.store(false);
    }
    o.Handle->LeaveCallback();
}

void OnStepEnd(World& w, void* context) {
    auto& o = *static_cast<StepObserver*>(context);
    ++o.Steps;
    if (o.Every && o.Steps % o.Every == 0) o.Rows.push_back(TakeStatistics(w));
    if (o.History) o.History->AfterStep(w, *o.View, o.Steps);
    if (o.Callback) CallBack(o);
    // Stopping here ends the run on a time-step boundary.
    if (o.Interrupts->Requested()) o.Control->Running.store(false);
}

int64_t Checked(const char* name, const std::optional<int64_t>& value, int64_t low, int64_t high) {
    if (value && (*value < low || *value > high)) RaiseOutOfRange(name, low, high);
    return value.value_or(0);
}

// The engine choice the request names, checked as quilvane-cli checks it.
EngineChoice ChoiceOf(const RunRequest& r, const World& w) {
    const std::optional<Engine> kind = EngineNamed(r.Engine);
    if (!kind) throw py::value_error("engine must be \"exact\" or \"tiled\", not \"" + r.Engine + "\"");
    if (r.Picks && *kind == Engine::Tiled) throw py::value_error("picks needs engine=\"exact\"");
    EngineChoice choice;
    choice.Kind = *kind;
    choice.Threads = int(r.Threads ? Checked("threads", r.Threads, 1, 1024) : DefaultTiledThreads());
    const std::string notice = EngineNotice(choice, w.Columns, w.Rows);
    if (!notice.empty() && PyErr_WarnEx(PyExc_RuntimeWarning, notice.c_str(), 2) != 0) throw py::error_already_set();
    return choice;
}

bool OnMainThread() {
    const py::module_ threading = py::module_::import("threading");
    return threading.attr("current_thread")().is(threading.attr("main_thread")());
}

// The history a run writes, as run --history writes it: its refusals
// raised before the run, with the world as it was.
struct HistoryRequest {
    std::string Path;
    uint64_t Every = 0;
};

std::optional<HistoryRequest> HistoryOf(const RunRequest& r) {
    const uint64_t every = uint64_t(Checked("keyframe_every", r.KeyframeEvery, 1, INT32_MAX));
    if (r.History.is_none()) {
        if (r.KeyframeEvery) throw py::value_error("keyframe_every needs history");
        return std::nullopt;
    }
    if (r.Picks) throw py::value_error("history needs steps, not picks");
    // A segment is replayed from its keyframes alone: what a callback
    // changes between two steps would be missing from the replay.
    if (!r.Callback.is_none()) throw py::value_error("history cannot go with a callback, which may change the world");
    return HistoryRequest{PathText(r.History), every};
}

[[noreturn]] void RaiseHistoryFailure(const StoreResult& result, const std::string& path) {
    PyErr_SetString(result.CannotOpen ? PyExc_OSError : PyExc_ValueError, (path + ": " + result.Message).c_str());
    throw py::error_already_set();
}

// Opens the history for a run of the seeded world.
void OpenHistory(HistoryWriter& writer, const HistoryRequest& h, const World& w, const SurfaceView& view,
                 const EngineChoice& choice, uint32_t seed) {
    StoreResult opened;
    {
        py::gil_scoped_release unlocked;
        opened = writer.Open(h.Path, h.Every, MatchesWorld(w, view), w, view, choice, seed);
    }
    if (opened.Failed) RaiseHistoryFailure(opened, h.Path);
}

// Marks the world running for the lifetime of the guard.
struct RunningGuard {
    WorldHandle& Handle;
    ~RunningGuard() { Handle.EndRun(); }
};

}  // namespace

py::object RunWorld(py::object self, const RunRequest& r) {
    WorldHandle& handle = self.cast<WorldHandle&>();
    World& w = handle.UseIdle("run()");
    if (r.Steps.has_value() == r.Picks.has_value()) throw py::value_error("run() needs steps or picks, not both");
    RunLimits limits;
    limits.MaxSteps = uint64_t(Checked("steps", r.Steps, 1, INT32_MAX));
    limits.MaxPicks = uint64_t(Checked("picks", r.Picks, 1, INT64_MAX));
    const uint32_t seed = r.Seed ? uint32_t(Checked("seed", r.Seed, 0, UINT32_MAX)) : uint32_t(std::time(nullptr));
    const uint64_t every = uint64_t(Checked("every", r.Every, 1, INT32_MAX));
    if (!r.Callback.is_none() && !PyCallable_Check(r.Callback.ptr())) throw py::type_error("callback must be callable");
    const std::optional<HistoryRequest> history = HistoryOf(r);
    const EngineChoice choice = ChoiceOf(r, w);
    SurfaceView& view = handle.View();

    if (!handle.BeginRun()) throw std::runtime_error("run() is not possible while the world runs");
    RunningGuard running{handle};
    const RandomState unseeded = w.WorkerRandom;
    Seed(w.WorkerRandom, seed);
    HistoryWriter writer;
    if (history) {
        try {
            OpenHistory(writer, *history, w, view, choice, seed);
        } catch (...) {
            w.WorkerRandom = unseeded;  // a refused run leaves the world as it was
            throw;
        }
    }
    handle.LastSeed = seed;
    RunControl control;
    control.Running.store(true);
    InterruptChain interrupts(OnMainThread());
    StepObserver observer;
    observer.Handle = &handle;
    observer.Control = &control;
    observer.Interrupts = &interrupts;
    observer.World = self.ptr();
    observer.Callback = r.Callback.is_none() ? nullptr : r.Callback.ptr();
    observer.Every = every;
    observer.History = history ? &writer : nullptr;
    observer.View = &view;
    StoreResult written;
    {
        py::gil_scoped_release unlocked;
        const RunResult run = RunEngine(w, control, choice, limits, OnStepEnd, &observer);
        if (history) written = writer.Finish(w, *observer.View, run.Steps);
    }
    if (written.Failed) RaiseHistoryFailure(written, history->Path);
    if (observer.Error) throw std::move(*observer.Error);
    if (interrupts.Requested() && PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (!r.Every) return py::none();
    return StatisticsColumns(observer.Rows);
}

}  // namespace qv::python
