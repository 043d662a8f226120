#pragma once
// Ctrl+C while a run holds no interpreter lock. Python's own SIGINT
// handler only notes the signal for the interpreter, which looks at it
// when it runs Python code again; a run that released the lock would not
// see it until its end. For the length of a run this puts a handler in
// front of Python's that also raises a flag the run looks at after every
// time step, and hands the signal on to Python's, so that the interpreter
// raises KeyboardInterrupt (or calls the user's own handler) once the run
// has stopped.
#include <atomic>
#include <csignal>

namespace qv::python {

class InterruptChain {
public:
    // Chains in front of the present handler when it is a function (the
    // interpreter's, on its main thread); a SIGINT that is ignored or
    // kills stays as it is. Nothing is chained on other threads, where
    // Python never handles signals.
    explicit InterruptChain(bool mainThread);
    ~InterruptChain();
    InterruptChain(const InterruptChain&) = delete;
    InterruptChain& operator=(const InterruptChain&) = delete;

    // Whether a SIGINT came since this chain was made.
    bool Requested() const;

private:
    bool chained_ = false;
    struct sigaction previous_ {};
    InterruptChain* outer_ = nullptr;
};

}  // namespace qv::python
