#pragma once
// World.run: the engine's scheduler without the interpreter lock.
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

namespace qv::python {

struct RunRequest {
    std::optional<int64_t> Steps;
    std::optional<int64_t> Picks;
    std::optional<int64_t> Seed;
    std::string Engine = "exact";
    std::optional<int64_t> Threads;
    std::optional<int64_t> Every;
    pybind11::object Callback;
    pybind11::object History;  // a path, or None
    std::optional<int64_t> KeyframeEvery;
};

// Runs the Python World self as quilvane-cli run does; returns the history
// (a dict of NumPy columns) when Every is given, else None.
pybind11::object RunWorld(pybind11::object self, const RunRequest& request);

}  // namespace qv::python
