#pragma once
// SIGINT (Ctrl+C), SIGTERM and SIGHUP (a closed terminal, a dropped ssh
// session) during quilvane-cli run. The first one asks the run to end at
// the next time-step boundary, so that what was reached is saved, and says
// so on stderr. A second one abandons the run at once (exit 128 + the
// signal) without touching the target, removing the temporary files being
// written; it counts only when it comes a clear interval after the first
// (SecondSignalGap): one sender's burst, such as timeout's signal to the
// program and then to its process group, is one request. Once the save
// has begun, signals wait until it is done: no temporary file is left
// behind. SIGPIPE is ignored meanwhile, so a reader that goes away is a
// failed write, reported, rather than the end of the run.
#include <chrono>

namespace qv::cli {

// How long after the first signal another one still belongs to it.
inline constexpr std::chrono::milliseconds SecondSignalGap{1000};

class RunInterrupts {
public:
    RunInterrupts();   // installs the handlers
    ~RunInterrupts();  // puts the previous ones back
    RunInterrupts(const RunInterrupts&) = delete;
    RunInterrupts& operator=(const RunInterrupts&) = delete;

    // A first signal has arrived.
    bool Requested() const;
    // The first signal's number, 0 when none came.
    int Signal() const;
    // From here on no signal abandons the program.
    void SaveBegins();
};

// For the commands other than run: SIGINT, SIGTERM and SIGHUP still end
// the program as they would, but first remove the temporary files it is
// writing (a surface or a picture on its way), so that none is left behind.
void RemoveTemporariesOnSignals();

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* SignalName(int signal);

}  // namespace qv::cli
