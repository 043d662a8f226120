#pragma once
#include <vector>

// What the system tells of the process's threads and processors.
//
// The nice value of the calling thread alone: the worker lowers its own so
// that the desktop stays responsive, and the tiled engine's helpers take
// the one of the thread that starts them. Linux gives each thread its own
// nice value through its thread id (thread_priority.cpp); a build for a
// system without per-thread priorities (the WebAssembly build) links
// thread_priority_none.cpp instead, where the threads keep the process's.
namespace qv {

// The calling thread's nice value (0 where threads have none of their own).
int ThisThreadNice();

// Sets the calling thread's nice value; a refusal (raising the priority
// without the right) leaves it as it was.
void SetThisThreadNice(int nice);

// The processors the process may run on (its affinity, as taskset sets
// it), by number; where the system has no affinity, all of them.
std::vector<int> UsableProcessorList();

}  // namespace qv
