#pragma once
// The statistics of a whole run for the charts, in bounded memory. Every
// time step is kept until MaxPoints records are held. From then on the
// newest MaxPoints/2 steps stay at full detail, and the steps before them
// are kept at an even spacing over the whole run: every stride-th step
// from the first, the stride doubling whenever that older part would grow
// beyond MaxPoints/4 records. So the recent past is exact and the distant
// past evenly sampled (MaxPoints/8 to MaxPoints/4 records across it),
// however long the run. The first record of the run is always kept.
//
// Bound: MaxPoints records of sizeof(StepStatistics) = 360 bytes, 4096 x
// 360 = 1.4 MiB, however long the run (a million steps included); the
// vector's capacity never exceeds MaxPoints records either.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/surface_statistics.h"

namespace qv {

class StatisticsHistory {
public:
    static constexpr size_t MaxPoints = 4096;

    StatisticsHistory() { points_.reserve(MaxPoints); }
    void Add(const StepStatistics& s);
    void Clear();
    const std::vector<StepStatistics>& Points() const { return points_; }

    // The kept records as CSV, with the header and rows of run --stats.
    std::string CsvText() const;

private:
    void MakeRoom();

    // points_ holds the older part, the records of steps 0, stride_,
    // 2 * stride_, ... before recentStart_ (counting the records added),
    // then every record from recentStart_ on.
    std::vector<StepStatistics> points_;
    size_t olderCount_ = 0;
    uint64_t stride_ = 1;
    uint64_t recentStart_ = 0;
    uint64_t added_ = 0;
};

}  // namespace qv
