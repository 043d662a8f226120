#pragma once
// Checks made before a long run starts, so that its work is not lost at the
// end for want of a place to put it.
#include <string>

namespace qv::cli {

// Throws Failure (naming the option and the path) when a file cannot be
// written at path, as the store's CheckWriteTarget finds it: a link loop,
// its folder missing or not writable, the file itself read-only, or a name
// too long for the temporary file. Symbolic links are followed, as the
// save follows them. A surface or a picture must go to a regular file,
// through a temporary one; the statistics may go to a device or a pipe
// (/dev/stdout). "-" is standard output: refused for a surface or a
// picture when it is a terminal.
void CheckCanWrite(const std::string& option, const std::string& path, bool regularOnly = true);

}  // namespace qv::cli
