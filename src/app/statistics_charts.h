#pragma once
// The charts of the statistics window, built from the kept history: each
// a QChart over the clock, drawn with Qt Charts.
#include <QString>
#include <array>
#include <vector>

#include "sim/colour.h"
#include "sim/surface_statistics.h"

class QChart;

namespace qv::app {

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
// The ten most numerous classes as stacked areas, each in its class colour.
QChart* SpeciesChart(const std::vector<StepStatistics>& points);

}  // namespace qv::app
