#pragma once
// File names as Python gives them: a str or an os.PathLike of str.
#include <string>

#include <pybind11/pybind11.h>

namespace qv::python {

// The file name path gives; raises TypeError for anything else.
std::string PathText(const pybind11::object& path);

}  // namespace qv::python
