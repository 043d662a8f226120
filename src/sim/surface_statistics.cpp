/*
 * Boils a World down to one StepStatistics record and turns such records into CSV text.
 * TakeStatistics fills the record; the header and the row are then built by separate functions.
 * Only their matching order ties a value to its column, so a field added to one must go into the
 * other at the same place.
 */
#include "sim/surface_statistics.h"

#include <cstdio>

#include "sim/event_names.h"

namespace qv {

// One pass reads each slot record once: the event counts come from the
// same loop as the living cells (CountEventCodes would be a second pass,
// and the worker pays for every pass at every step while statistics are
// collected).
StepStatistics TakeStatistics(const World& w) {
    StepStatistics s;
    s.Clock = w.Clock;
    uint64_t energy = 0;
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const size_t slot = size_t(w.SlotAt(c, r));
            // Counted before the Alive test, so cells without a living occupant add their event
            // code too; a code beyond the array is skipped.
            if (const uint32_t code = w.EventCode[slot]; code < s.Events.size()) ++s.Events[code];
            if (!w.Alive[slot]) continue;
            ++s.Living;
            if (w.Pregnancy[slot]) ++s.Pregnant;
            energy += w.Energy[slot];
            ++s.ClassCells[ColourClass(w.GenomeOf(int32_t(slot))[GenomeWord::Colour])];
        }
    // Two living cells with energies 4095 and 0 give 100 * 4095 / (2 * 4095) = 50; with none
    // living the mean stays 0 instead of dividing by zero.
    if (s.Living) s.MeanEnergyPercent = 100.0 * double(energy) / (double(s.Living) * 4095.0);
    for (uint32_t n : s.ClassCells)
        if (n >= 10) ++s.ColourClassesOf10;
    s.FightLimit = FightLimitOf(w.P.FightLimitSq);
    s.EnergyTax = w.D.EnergyTaxNow;
    s.MoveCost = w.D.ViscosityMoveCost;
    s.HormoneGap = w.D.HDiff;
    return s;
}

std::string StatisticsCsvHeader() {
    std::string header =
        "clock,living,pregnant,mean_energy_percent,colour_classes,fight_limit,energy_tax_now,"
        "viscosity_move_cost,hdiff";
    // The quotes keep a comma inside an event name from splitting its column.
    for (const char* name : EventNames) header += std::string(",\"") + name + '"';
    for (int c = 0; c < ClassCount; ++c) header += ",class_" + std::to_string(c);
    return header + '\n';
}

std::string StatisticsCsvRow(const StepStatistics& s) {
    char energy[32];
    std::snprintf(energy, sizeof energy, "%.1f", s.MeanEnergyPercent);
    std::string row = std::to_string(s.Clock) + ',' + std::to_string(s.Living) + ',' + std::to_string(s.Pregnant) +
                      ',' + energy + ',' + std::to_string(s.ColourClassesOf10) + ',' + std::to_string(s.FightLimit) +
                      ',' + std::to_string(s.EnergyTax) + ',' + std::to_string(s.MoveCost) + ',' +
                      std::to_string(s.HormoneGap);
    // Events before classes, as in the header.
    for (uint32_t n : s.Events) row += ',' + std::to_string(n);
    for (uint32_t n : s.ClassCells) row += ',' + std::to_string(n);
    return row + '\n';
}

}  // namespace qv
