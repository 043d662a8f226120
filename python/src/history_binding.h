#pragma once
// quilvane.History: a run's history (.qvh) opened for reading.
#include <pybind11/pybind11.h>

namespace qv::python {

void BindHistory(pybind11::module_& m);

}  // namespace qv::python
