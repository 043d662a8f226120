/*
 * Passes step records between two threads through a ring, governed by two counts that only grow:
 * their difference is the fill, their remainder by Capacity the place.
 */
#include "sim/statistics_handover.h"

namespace qv {

void StatisticsHandover::AtStepEnd(World& w, void* handover) {
    static_cast<StatisticsHandover*>(handover)->Offer(TakeStatistics(w));
}

void StatisticsHandover::Offer(const StepStatistics& s) {
    const uint64_t written = written_.load(std::memory_order_relaxed);
    // The acquire pairs with the release in TakeAll, so a place is reused only after its record
    // was copied out.
    if (written - read_.load(std::memory_order_acquire) >= Capacity) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    ring_[written % Capacity] = s;
    // The record is complete before the reader can see the new count.
    written_.store(written + 1, std::memory_order_release);
}

std::vector<StepStatistics> StatisticsHandover::TakeAll() {
    const uint64_t written = written_.load(std::memory_order_acquire);
    uint64_t read = read_.load(std::memory_order_relaxed);
    std::vector<StepStatistics> taken;
    taken.reserve(size_t(written - read));
    for (; read < written; ++read) taken.push_back(ring_[read % Capacity]);
    // Published after the copying, since this frees the places for Offer.
    read_.store(read, std::memory_order_release);
    return taken;
}

}  // namespace qv
