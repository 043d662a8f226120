// The compiled part of the quilvane package: the engine, its files and its
// pictures. The package (quilvane/__init__.py) adds the mappings, the
// sweeps and the tables on top.
#include <pybind11/pybind11.h>

#include "history_binding.h"
#include "world_binding.h"

PYBIND11_MODULE(_engine, m) {
    m.doc() = "The Quilvane Surface engine, its surface files, its histories and its pictures.";
    qv::python::BindWorld(m);
    qv::python::BindHistory(m);
}
