#pragma once
// Ctrl+C (SIGINT) and SIGTERM during quilvane-cli run. The first one asks
// the run to end at the next time-step boundary, so that what was reached
// is saved; a second one before the save begins abandons the run at once
// (exit 128 + the signal) without touching the target. Once the save has
// begun, signals wait until it is done: no temporary file is left behind.
namespace qv::cli {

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

// "SIGINT" or "SIGTERM".
const char* SignalName(int signal);

}  // namespace qv::cli
