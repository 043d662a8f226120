#pragma once
// The statistics of a surface at a time-step boundary: what quilvane-cli
// run --stats writes as a CSV row and what the program's statistics window
// draws, computed in one place so the two always agree.
#include <array>
#include <cstdint>
#include <string>

#include "sim/colour.h"
#include "sim/world.h"

namespace qv {

// One record is 360 bytes, most of them the 64 class counts, which let the
// species chart follow any class over time.
struct StepStatistics {
    int32_t Clock = 0;
    uint32_t Living = 0;
    uint32_t Pregnant = 0;
    double MeanEnergyPercent = 0.0;  // over the living cells, of 4095
    uint32_t ColourClassesOf10 = 0;  // classes holding at least 10 living cells
    uint32_t FightLimit = 0;
    int32_t EnergyTax = 0;
    int32_t MoveCost = 0;
    int32_t HormoneGap = 0;
    std::array<uint32_t, EventCodeCount> Events{};  // cells showing each event code
    std::array<uint32_t, ClassCount> ClassCells{};  // living cells of each colour class
};

// One pass over the cells; reads the World only.
StepStatistics TakeStatistics(const World& w);

// The CSV header line and one row, each ending in a newline. The columns
// are the fields above in order, the events under their names and then
// the 64 class counts as class_0 .. class_63 (the class index B*16+G*4+R
// of ColourClass), last so that the older columns keep their places.
std::string StatisticsCsvHeader();
std::string StatisticsCsvRow(const StepStatistics& s);

}  // namespace qv
