// Threads without priorities of their own (the WebAssembly build): every
// thread runs at the page's or the process's.
#include "sim/thread_priority.h"

namespace qv {

int ThisThreadNice() { return 0; }

void SetThisThreadNice(int) {}

}  // namespace qv
