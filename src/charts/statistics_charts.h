#pragma once
// The charts of the statistics window and of quilvane-cli graph, built
// from a run's records: each a QChart over the clock, drawn with Qt Charts.
#include <QString>
#include <array>
#include <vector>

#include "sim/colour.h"
#include "sim/surface_statistics.h"

class QChart;

namespace qv::charts {

// What an empty chart says in its plot, before the first time step.
inline constexpr const char* EmptyChartHint = "No time steps yet: press Start to run the surface";

// Living and pregnant cells; mean energy; colour classes of 10 or more;
// one line per event, in the Events key's colours; Fight Limit, energy
// tax, move cost and hormone gap.
QChart* PopulationChart(const std::vector<StepStatistics>& points);
QChart* EnergyChart(const std::vector<StepStatistics>& points);
QChart* DiversityChart(const std::vector<StepStatistics>& points);
QChart* EventsChart(const std::vector<StepStatistics>& points);
QChart* RegulationChart(const std::vector<StepStatistics>& points);

// The classes with the most cells summed over the points, most first.
std::vector<int> MostNumerousClasses(const std::vector<StepStatistics>& points, size_t count);
// The ten most numerous classes as stacked areas, each in its class colour,
// stacked in the order of the class numbers.
QChart* SpeciesChart(const std::vector<StepStatistics>& points);

// The charts in the order the window's tabs and the sheet of all charts
// show them, each with its short name.
struct ChartPage {
    const char* Name;
    QChart* (*Build)(const std::vector<StepStatistics>& points);
};
inline constexpr std::array<ChartPage, 6> ChartPages = {{{"Cells", PopulationChart},
                                                        {"Energy", EnergyChart},
                                                        {"Classes", DiversityChart},
                                                        {"Events", EventsChart},
                                                        {"Regulation", RegulationChart},
                                                        {"Species", SpeciesChart}}};

}  // namespace qv::charts
