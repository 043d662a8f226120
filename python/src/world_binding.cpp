/*
 * Defines the Python class World, which makes, loads, saves and copies surfaces and hands runs,
 * pictures, statistics, parameters and cell views to the other bindings. NewWorld and LoadWorld
 * both start from FreshHandle and fill the world it made, while CopyWorld wraps a copied world and
 * view in a handle of its own. The handle ties together a World, its SurfaceView and the seed of
 * the last run. Methods reach the world through Use, or through UseIdle for saving and copying,
 * and failures come back as Python exceptions, notices as warnings.
 */
#include "world_binding.h"

#include <ctime>
#include <memory>

#include <pybind11/stl.h>

#include "cell_views.h"
#include "parameter_table.h"
#include "path_text.h"
#include "picture_binding.h"
#include "python_errors.h"
#include "run_binding.h"
#include "sim/initialise.h"
#include "sim/random.h"
#include "sim/surface_statistics.h"
#include "statistics_columns.h"
#include "store/allocation.h"
#include "store/surface_file.h"
#include "store/surface_image.h"
#include "world_handle.h"

namespace qv::python {

namespace py = pybind11;
using namespace py::literals;

namespace {

// The largest side quilvane-cli init makes, and its biot sizes.
constexpr int64_t MaxSide = 2048;
constexpr int64_t MaxBiotSize = 20;

// Returns value itself, with both bounds allowed, so that the check can stand inside a narrowing
// cast. The test is made on all 64 bits: columns=4294967297 raises here, where a bare cast to
// int32_t would give 1.
int64_t InRange(const char* name, int64_t value, int64_t low, int64_t high) {
    if (value < low || value > high) RaiseOutOfRange(name, low, high);
    return value;
}

// A fresh program state, as every command starts from one.
std::unique_ptr<WorldHandle> FreshHandle(int32_t columns, int32_t rows, int32_t biotSize) {
    MadeWorld made = MakeWorld(columns, rows, biotSize);
    if (made.Result.Failed) {
        // The Python error must be set first, since error_already_set picks up the pending one.
        // Whatever made MakeWorld fail is reported as a MemoryError.
        PyErr_SetString(PyExc_MemoryError, made.Result.MessageWithDetail().c_str());
        throw py::error_already_set();
    }
    SurfaceView view;
    // Needs the world's P, so it comes before the move below gives the world to the handle.
    ApplyDefaultView(view, made.World->P);
    return std::make_unique<WorldHandle>(std::move(made.World), std::move(view));
}

// Makes the world first and fills it afterwards. The sizes are checked before anything is
// allocated, mode and seed only after; if one of those is refused, the unique_ptr frees the world
// again.
std::unique_ptr<WorldHandle> NewWorld(int64_t columns, int64_t rows, int64_t mode, std::optional<int64_t> seed,
                                      int64_t biotSize) {
    auto handle = FreshHandle(int32_t(InRange("columns", columns, 1, MaxSide)),
                              int32_t(InRange("rows", rows, 1, MaxSide)),
                              int32_t(InRange("biot_size", biotSize, 1, MaxBiotSize)));
    // Only the check is wanted here, so the returned value is dropped.
    InRange("mode", mode, 0, 4);
    // A given seed must fit 32 bits, so -1 and 4294967296 raise; the clock's time is simply cut to
    // its low 32 bits.
    const uint32_t s = seed ? uint32_t(InRange("seed", *seed, 0, UINT32_MAX)) : uint32_t(std::time(nullptr));
    World& w = handle->Use();
    SurfaceView& view = handle->View();
    // This seed goes to MainRandom, whereas run() seeds WorkerRandom. LastSeed is not set, so the
    // seed property stays None until a run.
    Seed(w.MainRandom, s);
    // The selected genome is the one FreshHandle's default view holds, as no user has chosen
    // another yet; mode 4 is All Same as Selected.
    InitialiseSurface(w, int(mode), view.SelectedGenome);
    ResetViewForNewPopulation(view);
    return handle;
}

// Loads as quilvane-cli does: the whole file into a fresh program state,
// with no screen to fit.
std::unique_ptr<WorldHandle> LoadWorld(const py::object& path) {
    const std::string name = PathText(path);
    std::vector<uint8_t> bytes;
    const StoreResult read = ReadSurfaceFile(name, bytes);
    // An unreadable file ends the load here, before any world is made for it.
    if (read.Failed) RaiseLoadFailure(read, name);
    // The same size and biot size that World.new() takes by default.
    auto handle = FreshHandle(177, 113, 4);
    const StoreResult loaded = LoadSurfaceBytes(handle->Use(), handle->View(), bytes, 0);
    // A failed load throws the fresh handle away, so Python never gets a partly loaded world.
    if (loaded.Failed) RaiseLoadFailure(NamingTheFile(loaded, name), name);
    // Notices wait until both steps have succeeded, the reading's before the loading's. Where
    // Python's filters turn warnings into errors, WarnNotices throws and load() raises instead of
    // returning the world.
    WarnNotices(read, name);
    WarnNotices(loaded, name);
    return handle;
}

void SaveWorld(WorldHandle& handle, const py::object& path) {
    const std::string name = PathText(path);
    // The path is converted first, so a wrong type raises TypeError even when the world is closed
    // or running.
    World& w = handle.UseIdle("save()");
    const StoreResult result = SaveSurfaceFile(w, handle.View(), name, WindowInfo{});
    if (result.Failed) RaiseSaveFailure(result, name);
    // The file is already written at this point; a warning turned into an error makes save() raise
    // but does not undo the save.
    WarnNotices(result, name);
}

// Copies the World by its copy constructor, which takes the states of its random sources along
// with the cells. UseIdle guards the copy because a run in another thread changes the world while
// it would be read.
std::unique_ptr<WorldHandle> CopyWorld(WorldHandle& handle) {
    const World& w = handle.UseIdle("copy()");
    std::unique_ptr<World> copy;
    try {
        copy = std::make_unique<World>(w);
    } catch (const std::bad_alloc&) {
        // Sets Python's own MemoryError, which the throw below then carries out.
        PyErr_NoMemory();
        throw py::error_already_set();
    }
    auto result = std::make_unique<WorldHandle>(std::move(copy), handle.View());
    // The seed belongs to the handle and not to the World or the view, so it is carried over
    // separately; the copy reports the original's last run.
    result->LastSeed = handle.LastSeed;
    return result;
}

std::string Describe(WorldHandle& handle) {
    // Asked before Use, which raises for a closed world, so that printing one still works. An open
    // one reads like <quilvane.World 177 x 113, clock 0>.
    if (handle.Closed()) return "<quilvane.World, closed>";
    const World& w = handle.Use();
    return "<quilvane.World " + std::to_string(w.Columns) + " x " + std::to_string(w.Rows) + ", clock " +
           std::to_string(w.Clock) + ">";
}

const char* const WorldDoc = R"(One surface of cells and the biots on it, with its parameters.

Make one with World.new() or World.load(); it holds the engine's memory
until close() (or the end of a with block). Every method raises
ValueError once the world is closed, and RuntimeError while another
thread runs it.)";

// The ranges told here are enforced in RunWorld and have to change together with it: 2^31-1 is its
// INT32_MAX for steps, 2^32-1 its UINT32_MAX for seed.
const char* const RunDoc = R"(Runs the surface as `quilvane-cli run` does, with the GIL released.

Exactly one of steps (run until that many time steps are complete, 1 to
2^31-1) and picks (exactly that many picks, exact engine only). seed
seeds the worker's random source (0 to 2^32-1; the time in seconds when
None); the same file, seed and options give the same bytes as
`quilvane-cli run`. engine is "exact" (the reference) or "tiled" with
threads threads (default: the hardware threads less one); the tiled
engine gives one result for every thread count, and a surface too small
for tiles runs the exact engine with a RuntimeWarning.

every=K collects the statistics of every K-th step (the rows of
`run --stats --every K`) and returns them as a dict of NumPy columns
(quilvane.frame() makes a pandas DataFrame of it); without every the run
returns None. callback(world) is called after every time step, after that
step's row of the history, with the world stopped between two steps: it
may read the world and change its parameters and genomes, and returning
False ends the run there.

history=PATH writes the run's history as `quilvane-cli run --history`
does: a new .qvh file, or a new segment at the end of the history there
when its last state is this surface (the stored path of the last surface
aside), with a keyframe every keyframe_every time steps (default 500).
Any other existing file is refused untouched with ValueError, before the
run; a history needs steps and no callback (a replay could not repeat
what a callback changes). quilvane.History(PATH) reads it.

Ctrl+C ends the run at the end of the time step in progress and raises
KeyboardInterrupt; the world is left as that step left it.)";

// The Biots display is left out of the list because SettingsFor refuses it. The range of biot_size
// is checked in RenderWorld.
const char* const RenderDoc = R"(One display of the surface as an RGB uint8 array, height x width x 3.

mode is a display of the display options window ("Species", "Events",
"Energy", "MutRate", "Pregnt", "Age", "Boost", "Related", "Alive",
"Hormone", "Gender" or "Extra"; blanks and case do not count), extra the
Extra display's option ("BCOM" when None), biot_size the pixels per cell
edge (1 to 20; the surface's own when None), colour_mode "Colour",
"Cool" or "Monochrome". The pixels equal those of `quilvane-cli render`
with the same options; no display is needed.)";

}  // namespace

void BindWorld(py::module_& m) {
    // The default holder of py::class_ is std::unique_ptr, so Python takes over the handles that
    // the factories return. No py::init is defined, which leaves World() itself raising TypeError.
    py::class_<WorldHandle> world(m, "World", WorldDoc);
    // Shown as the package's, where users find it.
    world.attr("__module__") = "quilvane";
    world.def_static("new", &NewWorld, "columns"_a = 177, "rows"_a = 113, "mode"_a = 0, "seed"_a = py::none(),
                     "biot_size"_a = 4,
                     R"(A new surface seeded as `quilvane-cli init` seeds it.

columns and rows 1 to 2048; mode 0 Groups of 64, 1 Random 10% 1 90% 0,
2 Random 50% 1 50% 0, 3 All Same Random Biot, 4 All Same as Selected;
seed 0 to 2^32-1 (the time in seconds when None); biot_size 1 to 20.)");
    world.def_static("load", &LoadWorld, "path"_a,
                     R"(The surface in a .qvf file (version 1 or 2), loaded as Load Entire loads it.

Raises FileNotFoundError, PermissionError or IsADirectoryError when the
file cannot be opened, ValueError with the program's message when it is
not a whole surface file, MemoryError when its surface does not fit in
memory. The reader's notices come as UserWarnings.)");
    world.def("save", &SaveWorld, "path"_a,
              R"(Saves as the program's Save does: through a temporary file renamed over
the target, so that a failed save leaves the old file as it was. Raises
OSError naming the file and the reason.)");
    world.def("copy", &CopyWorld, "An independent copy of the whole state.");
    world.def("close", &WorldHandle::Close,
              R"(Gives the engine's memory back; the world can no longer be used.
Views taken from w.cells keep the memory until the last of them is gone.)");
    // Bound without Use, so it can be read after close().
    world.def_property_readonly("closed", &WorldHandle::Closed, "Whether close() was called.");
    world.def("__enter__", [](py::object self) { return self; });
    // Returns None, so an exception raised inside the with block goes on to the caller after the
    // world is closed.
    world.def("__exit__", [](WorldHandle& h, py::args) { h.Close(); });
    world.def("__repr__", &Describe);
    world.def_property_readonly("clock", [](WorldHandle& h) { return h.Use().Clock; }, "Time steps since the surface began.");
    world.def_property_readonly("columns", [](WorldHandle& h) { return h.Use().Columns; }, "Cells across.");
    world.def_property_readonly("rows", [](WorldHandle& h) { return h.Use().Rows; }, "Cells down.");
    world.def_property_readonly("biot_size", [](WorldHandle& h) { return h.Use().BiotSize; }, "Pixels per cell edge.");
    // Use is called only for its checks; LastSeed would be readable without them.
    world.def_property_readonly("seed", [](WorldHandle& h) { h.Use(); return h.LastSeed; },
                                "The worker seed of the last run, or None before the first.");
    world.def("statistics", [](WorldHandle& h) { return StatisticsDict(TakeStatistics(h.Use())); },
              "The statistics of the surface as it stands: one row of `run --stats`, by its column names.");
    // Takes self as a Python object because RunWorld hands that same object to the callback.
    world.def("run",
              [](py::object self, std::optional<int64_t> steps, std::optional<int64_t> picks,
                 std::optional<int64_t> seed, std::string engine, std::optional<int64_t> threads,
                 std::optional<int64_t> every, py::object callback, py::object history,
                 std::optional<int64_t> keyframeEvery) {
                  // The values fill RunRequest by position, in the order its fields are declared.
                  // Steps, picks and seed share one type, so a swapped pair would compile without
                  // complaint.
                  return RunWorld(self, RunRequest{steps, picks, seed, std::move(engine), threads, every,
                                                   std::move(callback), std::move(history), keyframeEvery});
              },
              "steps"_a = py::none(), "picks"_a = py::none(), "seed"_a = py::none(), "engine"_a = "exact",
              "threads"_a = py::none(), "every"_a = py::none(), "callback"_a = py::none(), "history"_a = py::none(),
              "keyframe_every"_a = py::none(), RunDoc);
    world.def("render",
              [](WorldHandle& h, std::string mode, std::optional<std::string> extra, std::optional<int64_t> biotSize,
                 std::string colourMode, bool deadVisible) {
                  // Filled by position as well, so the order must stay that of RenderRequest's
                  // fields.
                  return RenderWorld(h, RenderRequest{std::move(mode), std::move(extra), biotSize,
                                                      std::move(colourMode), deadVisible});
              },
              "mode"_a = "Species", "extra"_a = py::none(), "biot_size"_a = py::none(), "colour_mode"_a = "Colour",
              "dead_visible"_a = false, RenderDoc);

    // The parts the Python side builds w.params and w.cells from.
    world.def_static("_parameter_names", &ParameterNames);
    world.def("_parameter", [](WorldHandle& h, const std::string& name) { return ParameterValue(h.Use(), name); });
    // Passes the view along with the world, since a new parameter value also brings the settings
    // that follow from it up to date.
    world.def("_set_parameter", [](WorldHandle& h, const std::string& name, int64_t value) {
        SetParameter(h.Use(), h.View(), name, value);
    });
    // Static, as the range depends on the name alone; Python gets the tuple (min, max), both ends
    // allowed.
    world.def_static("_parameter_range", [](const std::string& name) {
        const ValueRange r = RangeOf(name);
        return py::make_tuple(r.Min, r.Max);
    });
    world.def_static("_cell_names", &CellViewNames);
    world.def_static("_cell_writable", &CellViewWritable);
    world.def("_cell_view", [](py::object self, const std::string& name) { return CellView(self, name); });
    world.def("_cell_address", [](WorldHandle& h, const std::string& name) { return EngineAddress(h.Use(), name); });
}

}  // namespace qv::python
