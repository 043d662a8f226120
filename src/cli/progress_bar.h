#pragma once
// Progress on stderr with the rate in picks per second and the time left:
// a bar redrawn in place on a terminal, a plain line every few seconds
// anywhere else (a log file has no use for carriage returns).
#include <chrono>
#include <cstdint>

namespace qv::cli {

class ProgressBar {
public:
    ProgressBar(uint64_t totalSteps, uint64_t picksPerStep);
    void Update(uint64_t stepsDone, int force);
    void Finish();

private:
    uint64_t total_;
    uint64_t picksPerStep_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    uint64_t done_ = 0;
    bool terminal_;
};

}  // namespace qv::cli
