#pragma once
// The World class of the module: making, loading, saving, copying and
// closing surfaces, their state, parameters and statistics.
#include <pybind11/pybind11.h>

namespace qv::python {

void BindWorld(pybind11::module_& m);

}  // namespace qv::python
