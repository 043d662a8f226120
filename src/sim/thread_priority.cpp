/*
 * Reads and sets the calling thread's nice value through its kernel thread id, and lists the
 * processors it may run on.
 */
#include "sim/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace qv {

namespace {

// setpriority with PRIO_PROCESS and a thread id acts on that thread only.
id_t ThisThreadId() { return id_t(syscall(SYS_gettid)); }

}  // namespace

int ThisThreadNice() { return getpriority(PRIO_PROCESS, ThisThreadId()); }

void SetThisThreadNice(int nice) { setpriority(PRIO_PROCESS, ThisThreadId(), nice); }

std::vector<int> UsableProcessorList() {
    std::vector<int> list;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) list.push_back(c);
    // Reached when the affinity call fails; hardware_concurrency may itself return 0, so a caller
    // can still get an empty list.
    if (list.empty())
        for (int c = 0; c < int(std::thread::hardware_concurrency()); ++c) list.push_back(c);
    return list;
}

}  // namespace qv
