#pragma once
// The CSV statistics of a headless run, a row every K time steps, to a file,
// a device, a FIFO or, for "-", to standard output.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "sim/world.h"

namespace qv::cli {

class StatsWriter {
public:
    // Opens path and writes the header. A FIFO is waited on until a reader
    // opens it, without blocking in open, so that stopWaiting (a signal
    // that asks the run to end) can end the wait; then nullptr comes back.
    // Throws Failure when path cannot be opened.
    static std::unique_ptr<StatsWriter> Open(const std::string& path, uint64_t every,
                                             const std::function<bool()>& stopWaiting);
    ~StatsWriter();
    StatsWriter(const StatsWriter&) = delete;
    StatsWriter& operator=(const StatsWriter&) = delete;

    void AfterStep(const World& w, uint64_t stepsDone);
    // Flushes and closes. Empty when every row reached the file; else what
    // failed, naming the file, and what became of it: a file the failure
    // left empty is removed, one with rows keeps them.
    std::string Close();

private:
    StatsWriter(std::string path, std::FILE* out, uint64_t every);
    void Put(const std::string& text);
    std::string path_;
    std::FILE* out_;  // the file, or stdout for "-"
    uint64_t every_;
    int error_ = 0;   // errno of the first failed write, 0 while none failed
};

}  // namespace qv::cli
