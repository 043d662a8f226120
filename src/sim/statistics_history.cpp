#include "sim/statistics_history.h"

namespace qv {

void StatisticsHistory::Add(const StepStatistics& s) {
    if (points_.size() >= MaxPoints) ThinOlderHalf();
    points_.push_back(s);
}

// Keeps records 0, 2, 4, ... of the older half and all of the newer one:
// the count drops to three quarters of MaxPoints.
void StatisticsHistory::ThinOlderHalf() {
    const size_t half = points_.size() / 2;
    size_t kept = 0;
    for (size_t i = 0; i < half; i += 2) points_[kept++] = points_[i];
    for (size_t i = half; i < points_.size(); ++i) points_[kept++] = points_[i];
    points_.resize(kept);
}

std::string StatisticsHistory::CsvText() const {
    std::string text = StatisticsCsvHeader();
    for (const StepStatistics& s : points_) text += StatisticsCsvRow(s);
    return text;
}

}  // namespace qv
