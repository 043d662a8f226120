#pragma once
// Whole-surface tasks that adjust the running conditions between time steps:
// the nursery ramps, the energy tax table, and the hormone and event
// feedback loops. Each is one pass over the real cells or over 4096 entries.
#include <array>
#include <cstdint>

#include "sim/world.h"

namespace qv {

void NurseryUpdate(World& w);
void RebuildTaxTable(World& w);
void RebuildTaxTableAdaptive(World& w);
// Energy and hormone summed over the real cells.
struct CellTotals {
    int64_t Energy = 0;
    int64_t Hormone = 0;
};
CellTotals SumCellTotals(const World& w);

// Stores SumCellTotals in D.TotalEnergy and D.TotalHormone.
void ComputeTotals(World& w);
void HormoneStatistics(World& w);
void EventStatistics(World& w);

// Counts of each event code over the real cells (for statistics output).
std::array<uint32_t, EventCodeCount> CountEventCodes(const World& w);

}  // namespace qv
