// Threads without priorities of their own (the WebAssembly build): every
// thread runs at the page's or the process's.
#include "sim/thread_priority.h"

#include <thread>

namespace qv {

int ThisThreadNice() { return 0; }

void SetThisThreadNice(int) {}

std::vector<int> UsableProcessorList() {
    std::vector<int> list;
    for (int c = 0; c < int(std::thread::hardware_concurrency()); ++c) list.push_back(c);
    return list;
}

}  // namespace qv
