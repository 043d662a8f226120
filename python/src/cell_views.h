#pragma once
// The per-cell arrays as NumPy arrays over the engine's own memory, shaped
// rows x columns, without a copy: each view's base is the Python world that
// owns the memory, so the memory outlives every view.
#include <cstdint>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace qv::python {

// The names of w.cells, in their order.
const std::vector<std::string>& CellViewNames();

// The view of one array; world is the Python World. Raises KeyError for a
// name that is not a cell array.
pybind11::array CellView(pybind11::object world, const std::string& name);

// Whether writes through the view of name are allowed.
bool CellViewWritable(const std::string& name);

}  // namespace qv::python

namespace qv {
struct World;
}

namespace qv::python {

// The address of the engine's entry for the first cell of the array name,
// read from the engine's own fields: what the tests compare a view's data
// pointer with.
uintptr_t EngineAddress(World& w, const std::string& name);

}  // namespace qv::python
