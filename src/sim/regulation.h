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

// The same tasks from sums taken elsewhere (EndTimeStepFrom in
// scheduler.h): the totals, the hormone levels' histogram (levels above
// 4095 counted as 4095) and the event counts over the real cells.
using HormoneHistogram = std::array<uint32_t, 4096>;
void RebuildTaxTableAdaptive(World& w, const CellTotals& totals);
void HormoneStatistics(World& w, const HormoneHistogram& histogram);
void EventStatistics(World& w, const std::array<uint32_t, EventCodeCount>& counts);

// What the tasks of one time-step end read from the cells, and the sums
// of it over some of the columns.
struct SumsWanted {
    bool Totals = false;
    bool Hormones = false;
    bool Events = false;
    bool Any() const { return Totals || Hormones || Events; }
};
struct CellSums {
    CellTotals Totals;
    HormoneHistogram Hormones{};
    std::array<uint32_t, EventCodeCount> Events{};
    void Add(const CellSums& other, const SumsWanted& wanted);
};
// Adds the real cells of columns [first, end) to sums, what wanted asks for.
void AddCellSums(const World& w, int32_t first, int32_t end, const SumsWanted& wanted, CellSums& sums);

}  // namespace qv
