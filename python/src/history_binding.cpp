// quilvane.History(path): the segments of a history and the surface at
// any clock it holds, restored as quilvane-cli at restores it.
#include "history_binding.h"

#include <climits>
#include <memory>
#include <string>

#include <pybind11/stl.h>

#include "interrupt_chain.h"
#include "path_text.h"
#include "python_errors.h"
#include "sim/engine.h"
#include "store/history_replay.h"
#include "store/history_writer.h"
#include "store/messages.h"
#include "world_handle.h"

namespace qv::python {

namespace py = pybind11;
using namespace py::literals;

namespace {

// Everything the Python History object answers from. The history is read once, when the object is
// made; afterwards Path serves only for display and for the front of error messages.
struct HistoryHandle {
    std::string Path;
    RunHistory History;
    std::optional<std::string> Damage;  // the notice naming the first damaged record
};

std::unique_ptr<HistoryHandle> OpenHistory(const py::object& path) {
    auto handle = std::make_unique<HistoryHandle>();
    handle->Path = PathText(path);
    const StoreResult read = ReadRunHistory(handle->Path, handle->History);
    if (read.Failed) RaiseLoadFailure(read, handle->Path);
    // Only the first notice is kept, with the path in front of it. A history read without notices
    // leaves Damage empty, which Python sees as None.
    if (!read.Notices.empty()) handle->Damage = handle->Path + ": " + read.Notices.front();
    WarnNotices(read, handle->Path);
    return handle;
}

// Asks Python's own threading module, so the caller must hold the interpreter lock. WorldAt
// therefore calls it before it lets the lock go.
bool OnMainThread() {
    const py::module_ threading = py::module_::import("threading");
    return threading.attr("current_thread")().is(threading.attr("main_thread")());
}

// The state at clock, replayed without the interpreter lock; Ctrl+C ends
// the replay with KeyboardInterrupt.
std::unique_ptr<WorldHandle> WorldAt(const HistoryHandle& h, int64_t clock) {
    RunState state;
    StoreResult restored;
    {
        // The order of these two objects matters. The chain changes state shared by the whole
        // process, which is allowed only under the interpreter lock. Made first, it is set up
        // before the lock is released; destroyed last, it is taken down after the lock is held
        // again.
        InterruptChain interrupts(OnMainThread());
        py::gil_scoped_release unlocked;
        // The callback runs without the lock, so it must not touch any Python object. It reads
        // only the chain's flag, and returning false ends the replay.
        restored = RestoreAt(h.History, clock, state, [&interrupts](uint64_t, uint64_t) {
            return !interrupts.Requested();
        });
    }
    // Python's handler has only noted the signal; this call runs what it stands for, normally
    // raising KeyboardInterrupt. It comes before the look at restored so that an interrupt wins
    // over whatever a stopped replay reports. If the user's own handler returns without raising,
    // the result below is judged as usual.
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    // Lack of memory is told apart by its message alone and becomes MemoryError; any other failure
    // falls through to ValueError.
    if (restored.Failed && restored.Message == MsgNoMemory) {
        PyErr_SetString(PyExc_MemoryError, (h.Path + ": " + restored.MessageWithDetail()).c_str());
        throw py::error_already_set();
    }
    if (restored.Failed) throw py::value_error(h.Path + ": " + restored.MessageWithDetail());
    return std::make_unique<WorldHandle>(std::move(state.W), std::move(state.View));
}

// Both arms are made py::object because the conditional operator needs one common type. The value
// is ignored when has is false.
py::object OrNone(bool has, int64_t value) { return has ? py::object(py::int_(value)) : py::object(py::none()); }

// One dict a segment, the fields of quilvane.Segment.
py::list SegmentRows(const HistoryHandle& h) {
    py::list rows;
    // NoSegment as the parent and a negative seed number both mean there is none and become None,
    // so a seed number of 0 is still shown as 0. The random state is given in either case, as a
    // (low, high) pair.
    for (const Segment& s : h.History.Segments())
        rows.append(py::dict("id"_a = s.Id, "parent"_a = OrNone(s.Parent != NoSegment, s.Parent),
                             "first_clock"_a = s.FirstClock, "last_clock"_a = s.LastClock(),
                             "seed"_a = OrNone(s.SeedNumber >= 0, s.SeedNumber),
                             "random_state"_a = py::make_tuple(s.Seed.Low, s.Seed.High),
                             "engine"_a = EngineName(s.Engine.Kind), "keyframes"_a = s.Keyframes.size(),
                             "bytes"_a = s.Bytes()));
    return rows;
}

std::string Describe(const HistoryHandle& h) {
    const std::string range = h.History.RangeText();
    return "<quilvane.History " + h.Path + ", " + std::to_string(h.History.Segments().size()) + " segments, " +
           (range.empty() ? std::string("no whole keyframe") : range) + ">";
}

const char* const HistoryDoc = R"(A run's history (.qvh), as quilvane-cli run --history writes it.

History(path) reads the whole file. A damaged or cut history is served as
far as it is intact, with a UserWarning (and .damage) naming its first
damaged record, as quilvane-cli says it. A file that cannot be opened
raises FileNotFoundError, PermissionError or IsADirectoryError, one that
is no history ValueError, with the programs' messages.)";

const char* const AtDoc = R"(The surface as it stood when the clock first read clock, as a new World.

Replayed from the nearest keyframe before it with the segment's engine,
without the interpreter lock; saved, it gives the very bytes `quilvane-cli
at HISTORY --clock CLOCK` writes (the stored path of the last surface
aside). A clock the history does not hold raises ValueError naming the
clocks it holds; Ctrl+C ends the replay with KeyboardInterrupt.)";

}  // namespace

void BindHistory(py::module_& m) {
    py::class_<HistoryHandle> history(m, "History", HistoryDoc);
    // Makes the class show itself under the public package instead of the compiled module _engine.
    history.attr("__module__") = "quilvane";
    history.def(py::init(&OpenHistory), "path"_a);
    history.def("at", &WorldAt, "clock"_a, AtDoc);
    history.def_property_readonly("path", [](const HistoryHandle& h) { return h.Path; }, "The file it was read from.");
    // The optional is converted by pybind11/stl.h; without that include, reading this property
    // would fail at run time.
    history.def_property_readonly("damage", [](const HistoryHandle& h) { return h.Damage; },
                                  "The notice naming the first damaged record, or None for a whole file.");
    history.def_property_readonly("bytes", [](const HistoryHandle& h) { return h.History.Bytes(); },
                                  "The bytes of its keyframes, packed.");
    history.def("_segments", &SegmentRows);
    history.def("__repr__", &Describe);
}

}  // namespace qv::python
