#include "sim/statistics_history.h"

namespace qv {

void StatisticsHistory::Add(const StepStatistics& s) {
    if (points_.size() >= MaxPoints) MakeRoom();
    points_.push_back(s);
    ++added_;
}

void StatisticsHistory::Clear() {
    points_.clear();
    olderCount_ = 0;
    stride_ = 1;
    recentStart_ = 0;
    added_ = 0;
}

// The recent records beyond the newest MaxPoints/2 join the older part
// (those on its stride); while the older part holds more than
// MaxPoints/4, every second one of it goes and the stride doubles. One
// pass over the records; it leaves at least MaxPoints/4 free, so it runs
// at most once every MaxPoints/4 additions.
void StatisticsHistory::MakeRoom() {
    constexpr size_t recentKept = MaxPoints / 2, olderMost = MaxPoints / 4;
    const uint64_t newRecentStart = added_ - recentKept;
    // the older part after the demotion: every stride-th step before newRecentStart
    uint64_t stride = stride_;
    auto olderCountAt = [&](uint64_t s) { return size_t((newRecentStart + s - 1) / s); };
    while (olderCountAt(stride) > olderMost) stride *= 2;

    size_t kept = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
        // the step number of record i: the older part is on the old stride
        const uint64_t step = i < olderCount_ ? uint64_t(i) * stride_ : recentStart_ + (i - olderCount_);
        if (step >= newRecentStart || step % stride == 0) points_[kept++] = points_[i];
    }
    points_.resize(kept);
    olderCount_ = olderCountAt(stride);
    stride_ = stride;
    recentStart_ = newRecentStart;
}

std::string StatisticsHistory::CsvText() const {
    std::string text = StatisticsCsvHeader();
    for (const StepStatistics& s : points_) text += StatisticsCsvRow(s);
    return text;
}

}  // namespace qv
