#include "cli/interrupt.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace qv::cli {

namespace {

// Lock-free atomics: the handler may touch nothing else.
std::atomic<int> signalCount{0};
std::atomic<int> firstSignal{0};
std::atomic<bool> saving{false};
struct sigaction previousInt {}, previousTerm {};

constexpr const char AbandonLine[] = "quilvane-cli: run abandoned, nothing saved\n";

void OnSignal(int signal) {
    const int n = signalCount.fetch_add(1) + 1;
    if (n == 1) firstSignal.store(signal);
    if (n >= 2 && !saving.load()) {
        // write and _exit are safe in a handler; the target is untouched.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, AbandonLine, sizeof AbandonLine - 1);
        ::_exit(128 + signal);
    }
}

}  // namespace

RunInterrupts::RunInterrupts() {
    signalCount.store(0);
    firstSignal.store(0);
    saving.store(false);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);  // one handler at a time: the count and the first signal agree
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &previousInt);
    ::sigaction(SIGTERM, &action, &previousTerm);
}

RunInterrupts::~RunInterrupts() {
    ::sigaction(SIGINT, &previousInt, nullptr);
    ::sigaction(SIGTERM, &previousTerm, nullptr);
}

bool RunInterrupts::Requested() const { return signalCount.load() > 0; }
int RunInterrupts::Signal() const { return firstSignal.load(); }
void RunInterrupts::SaveBegins() { saving.store(true); }

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

}  // namespace qv::cli
