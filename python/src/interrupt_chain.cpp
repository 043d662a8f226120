#include "interrupt_chain.h"

namespace qv::python {

namespace {

// The chain in force and the handler it hands on to. Only the thread that
// holds the interpreter lock changes them, before and after a run; the
// signal handler only reads them.
std::atomic<InterruptChain*> current{nullptr};
struct sigaction handedOn {};
std::atomic<bool> requested{false};

void OnInterrupt(int signal, siginfo_t* info, void* context) {
    requested.store(true);
    if (handedOn.sa_flags & SA_SIGINFO)
        handedOn.sa_sigaction(signal, info, context);
    else
        handedOn.sa_handler(signal);
}

bool IsFunction(const struct sigaction& action) {
    if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

}  // namespace

InterruptChain::InterruptChain(bool mainThread) {
    if (!mainThread) return;
    struct sigaction present {};
    if (::sigaction(SIGINT, nullptr, &present) != 0 || !IsFunction(present)) return;
    if (current.load() == nullptr) {
        // The outermost run: hand on to the interpreter's handler.
        handedOn = present;
        requested.store(false);
        struct sigaction mine {};
        mine.sa_sigaction = OnInterrupt;
        mine.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&mine.sa_mask);
        if (::sigaction(SIGINT, &mine, &previous_) != 0) return;
    }
    // A run inside another's callback shares the outer chain.
    outer_ = current.exchange(this);
    chained_ = true;
}

InterruptChain::~InterruptChain() {
    if (!chained_) return;
    current.store(outer_);
    if (outer_ == nullptr) ::sigaction(SIGINT, &previous_, nullptr);
}

bool InterruptChain::Requested() const { return chained_ && requested.load(); }

}  // namespace qv::python
