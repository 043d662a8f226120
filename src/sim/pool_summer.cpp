/*
 * Clears one set of partial sums per pool thread, lets the threads fill them, then adds them to
 * the caller's sums, which are not cleared here.
 */
#include "sim/pool_summer.h"

#include <algorithm>
#include <atomic>

#include "sim/phase_pool.h"
#include "sim/world.h"

namespace qv {

namespace {

constexpr int32_t ChunkColumns = 8;

}  // namespace

PoolSummer::PoolSummer(PhasePool& pool) : pool_(pool), parts_(size_t(pool.Threads())) {}

void PoolSummer::Sum(const World& w, const SumsWanted& wanted, CellSums& sums, void* self) {
    static_cast<PoolSummer*>(self)->SumAll(w, wanted, sums);
}

void PoolSummer::SumAll(const World& w, const SumsWanted& wanted, CellSums& sums) {
    // Every part is cleared, not only those about to be used: the pool may run fewer threads this
    // time, and the last loop adds them all.
    for (CellSums& part : parts_) {
        part.Totals = {};
        if (wanted.Hormones) part.Hormones.fill(0);
        part.Events.fill(0);
    }
    std::atomic<int32_t> next{0};
    auto job = [&](int thread) {
        for (int32_t c = next.fetch_add(ChunkColumns); c < w.Columns; c = next.fetch_add(ChunkColumns))
            AddCellSums(w, c, std::min(c + ChunkColumns, w.Columns), wanted, parts_[size_t(thread)]);
    };
    pool_.Run(job);
    for (const CellSums& part : parts_) sums.Add(part, wanted);
}

}  // namespace qv
