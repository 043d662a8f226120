#pragma once
// The temporary files of replacing writes: named after their target and the
// writing process (".NAME.qvtmp-PID-XXXXXX" in the target's folder) and
// locked by their writer for as long as it writes, so that one left behind
// by a process that was killed can be recognised and removed by the next
// save into that folder, and one still being written never is.
//
// The lock is an open file description lock (F_OFD_SETLK): it belongs to
// the writer's open file, not to a process id, so it holds across PID
// namespaces (a writer in a container looks gone to kill(pid, 0)) and, as
// fcntl locks are, over NFS; it goes away when the writer's file is closed,
// however the writer ends.
#include <string>

namespace qv {

// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);

// The mkstemp pattern of a temporary file for target, beside it. A target
// whose name would make ".NAME.qvtmp-PID-XXXXXX" longer than a folder takes
// (255 bytes) gets ".START-HASH.qvtmp-PID-XXXXXX" instead: the start of its
// name and a hash of the whole, so every name a file may have can be saved.
std::string TemporaryPatternFor(const std::string& target);

// Creates the temporary file for target (mode 0600, close-on-exec) and
// takes its writer's lock. Returns the descriptor, which holds the lock
// until the last copy of it is closed, and sets name; or -1 with the reason
// in failure ("Permission denied").
int CreateTemporaryFor(const std::string& target, std::string& name, std::string& failure);

// Removes the temporary files in folder that nobody is writing: those whose
// lock can be taken. Files that are locked (a save under way, in this
// process, another one, another PID namespace or another host) stay, as do
// files of other users and anything that is not a regular file. Returns how
// many were removed.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace qv
