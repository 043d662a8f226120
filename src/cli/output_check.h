#pragma once
// Checks made before a long run starts, so that its work is not lost at the
// end for want of a place to put it.
#include <string>

namespace qv::cli {

// Throws Failure (naming the option and the path) when a file cannot be
// written at path: its folder missing or not writable, or the file itself
// read-only. Symbolic links are followed, as the save follows them. A
// surface must go to a regular file; the statistics may go to a device or
// a pipe (/dev/stdout). "-" is standard output: refused for a surface when
// it is a terminal.
void CheckCanWrite(const std::string& option, const std::string& path, bool regularOnly = true);

}  // namespace qv::cli
