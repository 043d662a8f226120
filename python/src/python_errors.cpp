#include "python_errors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <pybind11/pybind11.h>

#include "store/messages.h"

namespace qv::python {

namespace py = pybind11;

namespace {

[[noreturn]] void Raise(PyObject* kind, const std::string& message) {
    PyErr_SetString(kind, message.c_str());
    throw py::error_already_set();
}

// The OSError subclass for a path that cannot be opened, found again from
// the file system: the store's result gives the reason only as text.
PyObject* OpenErrorKind(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? PyExc_FileNotFoundError
                                                 : errno == EACCES ? PyExc_PermissionError
                                                                   : PyExc_OSError;
    if (S_ISDIR(st.st_mode)) return PyExc_IsADirectoryError;
    return ::access(path.c_str(), R_OK) != 0 ? PyExc_PermissionError : PyExc_OSError;
}

}  // namespace

void RaiseLoadFailure(const StoreResult& result, const std::string& path) {
    // A folder is refused as a file that is no surface, but it is the
    // path's fault, not the file's.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        Raise(PyExc_IsADirectoryError, result.CannotOpen ? result.Detail : result.MessageWithDetail());
    if (result.CannotOpen)
        Raise(OpenErrorKind(path), result.Detail.empty() ? path + ": cannot be opened" : result.Detail);
    if (result.Message == MsgNoMemory) Raise(PyExc_MemoryError, result.MessageWithDetail());
    Raise(PyExc_ValueError, result.MessageWithDetail());
}

void RaiseSaveFailure(const StoreResult& result, const std::string& path) {
    const std::string message = (path.empty() ? "(no file name)" : path) + ": " + result.MessageWithDetail();
    if (result.Message == MsgNoMemory) Raise(PyExc_MemoryError, message);
    Raise(PyExc_OSError, message);
}

void WarnNotices(const StoreResult& result, const std::string& path) {
    for (const std::string& notice : result.Notices)
        if (PyErr_WarnEx(PyExc_UserWarning, (path + ": " + notice).c_str(), 2) != 0) throw py::error_already_set();
}

void RaiseOutOfRange(const std::string& name, long long low, long long high) {
    Raise(PyExc_ValueError, name + " must be from " + std::to_string(low) + " to " + std::to_string(high));
}

}  // namespace qv::python
