/*
 * Turns a Python path argument into a std::string through os.fspath, whose bytes results it
 * refuses with TypeError.
 */
#include "path_text.h"

namespace qv::python {

namespace py = pybind11;

std::string PathText(const py::object& path) {
    const py::object text = py::module_::import("os").attr("fspath")(path);
    if (!py::isinstance<py::str>(text)) throw py::type_error("the path must be a str or an os.PathLike of str");
    return text.cast<std::string>();
}

}  // namespace qv::python
