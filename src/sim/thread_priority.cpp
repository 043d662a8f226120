#include "sim/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qv {

namespace {

// setpriority with PRIO_PROCESS and a thread id acts on that thread only.
id_t ThisThreadId() { return id_t(syscall(SYS_gettid)); }

}  // namespace

int ThisThreadNice() { return getpriority(PRIO_PROCESS, ThisThreadId()); }

void SetThisThreadNice(int nice) { setpriority(PRIO_PROCESS, ThisThreadId(), nice); }

}  // namespace qv
