#pragma once
// The temporary files of replacing writes: named after their target and the
// writing process (".NAME.qvtmp-PID-XXXXXX" in the target's folder), so that
// one left behind by a process that was killed can be recognised and removed
// by the next save into that folder.
#include <string>

namespace qv {

// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);

// The mkstemp pattern of a temporary file for target, beside it.
std::string TemporaryPatternFor(const std::string& target);

// Removes the temporary files in folder whose writing process is gone.
// Those of living processes (a save under way elsewhere) stay. Returns how
// many were removed.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace qv
