#include "cli/interrupt.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <iterator>

#include "store/temporaries_in_writing.h"

namespace qv::cli {

namespace {

constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(Handled)] {};
struct sigaction previousPipe {};

// Lock-free atomics: the handler may touch nothing else. The handler can
// run on any thread, so the first signal is claimed in one word: its time
// in monotonic milliseconds above its number (0 until a signal came).
std::atomic<int64_t> first{0};
std::atomic<bool> saving{false};

constexpr char EndingLine[] =
    "quilvane-cli: ending the run at the next time step and saving it (a signal a second or more from now abandons it)\n";
constexpr char SavingLine[] = "quilvane-cli: the surface is being saved; the program ends when it is\n";
constexpr char AbandonLine[] = "quilvane-cli: run abandoned, nothing saved\n";

int64_t Claim(int64_t milliseconds, int signal) { return milliseconds << 8 | signal; }
int64_t MillisecondsOf(int64_t claim) { return claim >> 8; }
int SignalOf(int64_t claim) { return int(claim & 0xFF); }

// clock_gettime is async-signal-safe.
int64_t MonotonicMilliseconds() {
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

template <size_t N>
void Say(const char (&line)[N]) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, N - 1);
}

void OnSignal(int signal) {
    const int64_t now = MonotonicMilliseconds();
    int64_t earlier = 0;
    if (first.compare_exchange_strong(earlier, Claim(now, signal))) {
        saving.load() ? Say(SavingLine) : Say(EndingLine);
        return;
    }
    if (saving.load() || now - MillisecondsOf(earlier) < SecondSignalGap.count()) return;
    // unlink, write and _exit are safe in a handler; the target is untouched.
    RemoveTemporariesInWriting();
    Say(AbandonLine);
    ::_exit(128 + signal);
}

// Removes what is being written, then takes the signal's own action, so
// the program ends as it would have without the handler.
void EndOnSignal(int signal) {
    RemoveTemporariesInWriting();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void RemoveTemporariesOnSignals() {
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : Handled) sigaddset(&action.sa_mask, s);
    for (const int s : Handled) ::sigaction(s, &action, nullptr);
}

RunInterrupts::RunInterrupts() {
    first.store(0);
    saving.store(false);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : Handled) sigaddset(&action.sa_mask, s);  // one handler at a time on a thread
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Handled); ++i) ::sigaction(Handled[i], &action, &previous[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previousPipe);
}

RunInterrupts::~RunInterrupts() {
    for (size_t i = 0; i < std::size(Handled); ++i) ::sigaction(Handled[i], &previous[i], nullptr);
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
}

bool RunInterrupts::Requested() const { return first.load() != 0; }
int RunInterrupts::Signal() const { return SignalOf(first.load()); }
void RunInterrupts::SaveBegins() { saving.store(true); }

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace qv::cli
