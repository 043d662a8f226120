#pragma once
// The statistics of a whole run for the charts, in bounded memory. Every
// time step is kept until MaxPoints records are held; then the older half
// is thinned to every second record, so the recent past stays at full
// detail and the distant past grows coarser the older it is. The first
// record of the run is always kept.
//
// Bound: MaxPoints records of sizeof(StepStatistics) = 360 bytes, 4096 x
// 360 = 1.4 MiB, however long the run (a million steps included), plus the
// vector's spare capacity, which never exceeds MaxPoints records either.
#include <cstddef>
#include <string>
#include <vector>

#include "sim/surface_statistics.h"

namespace qv {

class StatisticsHistory {
public:
    static constexpr size_t MaxPoints = 4096;

    StatisticsHistory() { points_.reserve(MaxPoints); }
    void Add(const StepStatistics& s);
    void Clear() { points_.clear(); }
    const std::vector<StepStatistics>& Points() const { return points_; }

    // The kept records as CSV, with the header and rows of run --stats.
    std::string CsvText() const;

private:
    void ThinOlderHalf();
    std::vector<StepStatistics> points_;
};

}  // namespace qv
