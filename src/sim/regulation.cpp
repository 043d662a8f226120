/*
 * Adjusts costs and limits to the state of the world: a start-up ramp sets tax, move cost and
 * boost, and statistics over the cells steer the fight limit and the viscosity move cost. Results
 * pass from step to step through w.D: NurseryUpdate reads the HormoneSpread that HormoneStatistics
 * left, and EventStatistics caps its cost with the NurseryMoveCost of the last NurseryUpdate. The
 * overloads taking ready totals or counts let the cells be summed elsewhere, as by AddCellSums
 * over separate column ranges.
 */
#include "sim/regulation.h"

#include <algorithm>
#include <cmath>

#include "sim/arith.h"
#include "sim/world.h"

namespace qv {

namespace {

// Calls f(slot) for every real cell, column by column.
template <typename F>
void ForEachCell(const World& w, F&& f) {
    // Columns start 1 << RowShift slots apart, so slots from Rows up to the next column are no
    // cells and are skipped.
    for (int32_t c = 0; c < w.Columns; ++c) {
        const int32_t base = c << w.RowShift;
        for (int32_t r = 0; r < w.Rows; ++r) f(base + r);
    }
}

// p = start + (100 - start) * clock / length; a zero length is a finished ramp.
// Every step wraps in 32 bits, so a start percent read from a file (any
// int32, INT_MIN included) gives a defined ramp.
int32_t RampPercent(int32_t start, int32_t clock, int32_t length) {
    if (length == 0) return 100;
    // Start 10 and length 100000 at clock 50000: 10 + 90 * 50000 / 100000 = 55. Nothing stops the
    // result at 100 once the clock passes the length.
    return WrapAdd(start, SafeDiv(WrapMul(WrapSub(100, start), clock), length));
}

}  // namespace

void NurseryUpdate(World& w) {
    const Parameters& p = w.P;
    Derived& d = w.D;
    // Added in 64 bits, so a length near the int32 maximum does not wrap to a negative window.
    const int64_t window = int64_t(p.NurseryLength) + 51;
    if (p.NurseryOn && int64_t(w.Clock) < window) {
        const int32_t taxPercent = RampPercent(p.NurseryStartPercent, w.Clock, p.NurseryLength);
        d.EnergyTaxNow = int32_t(uint32_t(taxPercent) * uint32_t(p.EnergyTax) / 100u);
        d.HDiff = w.Clock < 15000 ? int32_t(d.HormoneSpread * uint32_t(w.Clock) / 15000u)
                                  : int32_t(d.HormoneSpread);
        // Must follow the assignment of EnergyTaxNow, from which the table is built.
        RebuildTaxTable(w);
        // The move-cost percentage is capped at 100, the tax percentage is not.
        const int32_t movePercent =
            std::min<int32_t>(RampPercent(p.NurseryStartPercent, w.Clock, p.NurseryMoveLength), 100);
        d.NurseryMoveCost = int32_t(uint32_t(movePercent) * uint32_t(p.MoveCost) / 100u);
        // Falls linearly to 0 at the full length: a boost of 10 at clock 30000 of 100000 gives 10
        // - 3 = 7.
        d.NurseryBoostNow = p.NurseryLength == 0
                                ? 0
                                : WrapSub(p.NurseryBoost,
                                          SafeDiv(WrapMul(w.Clock, p.NurseryBoost), p.NurseryLength));
    } else {
        d.NurseryMoveCost = p.MoveCost;
        d.EnergyTaxNow = p.EnergyTax;
        RebuildTaxTable(w);
        d.NurseryBoostNow = 0;
        d.HDiff = int32_t(d.HormoneSpread);
    }
}

void RebuildTaxTable(World& w) {
    // The tax grows with the square of the energy: a rich biot pays far more.
    const double strength = double(w.D.EnergyTaxNow) * (1.0 / 16777216.0);
    // With a tax of 100, energy 2048 pays 25, while energies up to 409 come to less than 1 and pay
    // nothing.
    for (int e = 0; e < 4096; ++e) w.TaxTable[size_t(e)] = TruncToInt(strength * e * e);
}

void RebuildTaxTableAdaptive(World& w) {
    ComputeTotals(w);
    RebuildTaxTableAdaptive(w, CellTotals{w.D.TotalEnergy, w.D.TotalHormone});
}

// Also stores the totals in w.D. The factor f already holds the division by 2^24, so strength is
// the bare tax here; at a mean energy of 3276.8 the table equals the plain one but for rounding.
void RebuildTaxTableAdaptive(World& w, const CellTotals& totals) {
    w.D.TotalEnergy = totals.Energy;
    w.D.TotalHormone = totals.Hormone;
    // The plain table scaled by the mean energy relative to 80% of the
    // maximum (5497558138880 = 80 * 4096 * 2^24), rounded.
    const double f = double(w.D.TotalEnergy) * 100.0 /
                     (double(w.Columns) * 5497558138880.0 * double(w.Rows));
    const double strength = double(w.D.EnergyTaxNow);
    for (int e = 0; e < 4096; ++e)
        w.TaxTable[size_t(e)] = TruncToInt(strength * e * e * f + 0.5);
}

CellTotals SumCellTotals(const World& w) {
    CellTotals totals;
    ForEachCell(w, [&](int32_t s) {
        totals.Energy += w.Energy[size_t(s)];
        totals.Hormone += w.Hormone[size_t(s)];
    });
    return totals;
}

void ComputeTotals(World& w) {
    const CellTotals totals = SumCellTotals(w);
    w.D.TotalEnergy = totals.Energy;
    w.D.TotalHormone = totals.Hormone;
}

void HormoneStatistics(World& w) {
    HormoneHistogram histogram{};
    // Levels above 4095 count in the last bin, which keeps the index inside the histogram.
    ForEachCell(w, [&](int32_t s) { ++histogram[std::min<uint32_t>(w.Hormone[size_t(s)], 4095u)]; });
    HormoneStatistics(w, histogram);
}

void HormoneStatistics(World& w, const HormoneHistogram& histogram) {
    const double cells = double(w.Columns) * double(w.Rows);
    int64_t weighted = 0;
    for (int level = 0; level < 4096; ++level) weighted += int64_t(level) * histogram[size_t(level)];
    const double mean = double(weighted) / cells;
    double spread = 0.0;
    for (int level = 0; level < 4096; ++level) {
        const double dev = level - mean;
        spread += dev * dev * histogram[size_t(level)];
    }
    const double variance = spread / cells;
    // If half the cells hold 0 and half 200, the deviation is 100 and the spread 130.
    w.D.HormoneSpread = TruncToUnsigned(1.3 * std::sqrt(variance));
}

std::array<uint32_t, EventCodeCount> CountEventCodes(const World& w) {
    std::array<uint32_t, EventCodeCount> counts{};
    ForEachCell(w, [&](int32_t s) {
        const uint32_t code = w.EventCode[size_t(s)];
        if (code < counts.size()) ++counts[code];
    });
    return counts;
}

namespace {

// Moves the limit a tenth of the way to its target. From 165, a target of 840 gives (1485 + 840) /
// 10 = 232. The division truncates, so a target less than 10 above the limit leaves it unchanged,
// while one just below lowers it by 1.
void RegulateFightLimit(World& w, uint32_t r, bool rIsZero) {
    const Parameters& p = w.P;
    const uint32_t fl = FightLimitOf(p.FightLimitSq);
    uint32_t n;
    if (p.AlienRules && rIsZero) {
        // More than half the cells show "A Kill": the quotient is taken as
        // the largest value, which sends the limit to its maximum.
        n = p.FightLimitMax;
    } else {
        uint32_t target;
        if (p.AlienRules)
            target = TruncToUnsigned(std::sqrt(double(w.D.Congestion) / double(r)) * 4.2 * p.FightLimitGain);
        else
            target = TruncToUnsigned(double(w.D.Congestion * p.FightLimitGain) * 0.005);
        n = (9u * fl + target) / 10u;
    }
    n = std::min(n, p.FightLimitMax);
    // Applied last, so the minimum wins if the two bounds are crossed.
    n = std::max(n, p.FightLimitMin);
    w.P.FightLimitSq = FightLimitSqOf(n);
}

void RegulateViscosity(World& w, uint32_t moving, uint32_t cells) {
    const Parameters& p = w.P;
    if (!p.ViscosityOn) {
        w.D.ViscosityMoveCost = w.D.NurseryMoveCost;
        return;
    }
    // At scale 1000 the full MoveCost is reached when a tenth of the cells count as moving: of
    // 10000 cells, 500 give 70 * 500 * 10 / 10000 = 35.
    const uint32_t divisor = cells * p.ViscosityScale / 1000u;
    if (divisor == 0) return;  // keep the previous move cost
    int32_t cost = int32_t(uint32_t(p.MoveCost) * moving * 10u / divisor);
    if (cost > w.D.NurseryMoveCost) cost = w.D.NurseryMoveCost;
    w.D.ViscosityMoveCost = cost;
}

}  // namespace

void EventStatistics(World& w) { EventStatistics(w, CountEventCodes(w)); }

void EventStatistics(World& w, const std::array<uint32_t, EventCodeCount>& counts) {
    const uint32_t cells = uint32_t(w.Columns) * uint32_t(w.Rows);
    const uint32_t x = counts[EvXKill], y = counts[EvAKill];
    const uint32_t v = counts[EvSwap] + counts[EvAvoid];
    // Cells without the code for each cell with it, 100000 standing in when there are none. Set
    // before RegulateFightLimit, which reads it.
    w.D.Congestion = x == 0 ? 100000u : (cells - x) / x;
    const uint32_t r = y == 0 ? 100000u : (cells - y) / y;
    if (w.P.FightLimitRegulation) RegulateFightLimit(w, r, r == 0);
    RegulateViscosity(w, v, cells);
}

void CellSums::Add(const CellSums& other, const SumsWanted& wanted) {
    if (wanted.Totals) {
        Totals.Energy += other.Totals.Energy;
        Totals.Hormone += other.Totals.Hormone;
    }
    if (wanted.Hormones)
        for (size_t k = 0; k < Hormones.size(); ++k) Hormones[k] += other.Hormones[k];
    if (wanted.Events)
        for (size_t k = 0; k < Events.size(); ++k) Events[k] += other.Events[k];
}

// Adds columns first to end - 1 to sums without clearing them. The world is only read, so threads
// may take different ranges if each has its own sums.
void AddCellSums(const World& w, int32_t first, int32_t end, const SumsWanted& wanted, CellSums& sums) {
    for (int32_t c = first; c < end; ++c) {
        const int32_t base = c << w.RowShift;
        for (int32_t r = 0; r < w.Rows; ++r) {
            const size_t s = size_t(base + r);
            if (wanted.Totals) {
                sums.Totals.Energy += w.Energy[s];
                sums.Totals.Hormone += w.Hormone[s];
            }
            if (wanted.Hormones) ++sums.Hormones[std::min<uint32_t>(w.Hormone[s], 4095u)];
            if (wanted.Events)
                if (const uint32_t code = w.EventCode[s]; code < sums.Events.size()) ++sums.Events[code];
        }
    }
}

}  // namespace qv
