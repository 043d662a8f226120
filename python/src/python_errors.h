#pragma once
// The store's results as Python exceptions, with the messages the programs
// give: a file that cannot be opened is an OSError of the kind its reason
// names (FileNotFoundError, PermissionError, IsADirectoryError), a file
// that is not a surface a ValueError, missing memory a MemoryError.
#include <string>

#include "store/store_result.h"

namespace qv::python {

// Raises the exception for a failed read or load of the file at path.
[[noreturn]] void RaiseLoadFailure(const StoreResult& result, const std::string& path);

// Raises OSError for a failed save to path: "path: reason".
[[noreturn]] void RaiseSaveFailure(const StoreResult& result, const std::string& path);

// Each notice of a successful operation as a UserWarning, "path: notice".
void WarnNotices(const StoreResult& result, const std::string& path);

// Raises ValueError "name must be from low to high".
[[noreturn]] void RaiseOutOfRange(const std::string& name, long long low, long long high);

}  // namespace qv::python
