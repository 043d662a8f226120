#pragma once
// The cells summed for the time-step end on every thread of a phase pool
// (EndTimeStepFrom in scheduler.h): columns in chunks claimed through a
// counter, each thread into sums of its own, added up afterwards (sums of
// integers: neither the order nor the threads change them).
#include <vector>

#include "sim/regulation.h"

namespace qv {

class PhasePool;

class PoolSummer {
public:
    explicit PoolSummer(PhasePool& pool);

    // A CellSummer; self is the PoolSummer.
    static void Sum(const World& w, const SumsWanted& wanted, CellSums& sums, void* self);

private:
    void SumAll(const World& w, const SumsWanted& wanted, CellSums& sums);

    PhasePool& pool_;
    std::vector<CellSums> parts_;  // by thread
};

}  // namespace qv
