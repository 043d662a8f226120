#pragma once
// The statistics of run --stats as Python values: one step's numbers as a
// dict and a run's history as NumPy columns, under the CSV's column names
// and with its values (the mean energy to one decimal, as the CSV has it).
#include <vector>

#include <pybind11/pybind11.h>

#include "sim/surface_statistics.h"

namespace qv::python {

pybind11::dict StatisticsDict(const StepStatistics& s);

// Columns of int64, and of float64 for the mean energy.
pybind11::dict StatisticsColumns(const std::vector<StepStatistics>& rows);

}  // namespace qv::python
