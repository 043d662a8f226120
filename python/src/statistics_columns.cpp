#include "statistics_columns.h"

#include <cstdlib>
#include <string>

#include <pybind11/numpy.h>

namespace qv::python {

namespace py = pybind11;

namespace {

// The fields of one CSV line; the names and the values are taken from the
// one place that writes the CSV, so the two cannot drift apart.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    const size_t end = line.find_last_not_of("\r\n") + 1;
    while (start <= end) {
        const size_t comma = std::min(line.find(',', start), end);
        out.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

bool IsDecimal(const std::string& value) { return value.find('.') != std::string::npos; }

// The header's names as a CSV reader gives them: the event names are
// quoted there.
std::vector<std::string> ColumnNames() {
    std::vector<std::string> names = Fields(StatisticsCsvHeader());
    for (std::string& name : names)
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    return names;
}

}  // namespace

py::dict StatisticsDict(const StepStatistics& s) {
    const std::vector<std::string> names = ColumnNames();
    const std::vector<std::string> values = Fields(StatisticsCsvRow(s));
    py::dict out;
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        const char* text = values[i].c_str();
        if (IsDecimal(values[i]))
            out[names[i].c_str()] = std::strtod(text, nullptr);
        else
            out[names[i].c_str()] = std::strtoll(text, nullptr, 10);
    }
    return out;
}

py::dict StatisticsColumns(const std::vector<StepStatistics>& rows) {
    const std::vector<std::string> names = ColumnNames();
    // The kind of each column follows the row of a default record.
    const std::vector<std::string> kinds = Fields(StatisticsCsvRow(StepStatistics{}));
    std::vector<py::array_t<int64_t>> integers(names.size());
    std::vector<py::array_t<double>> decimals(names.size());
    for (size_t c = 0; c < names.size(); ++c) {
        if (IsDecimal(kinds[c]))
            decimals[c] = py::array_t<double>(py::ssize_t(rows.size()));
        else
            integers[c] = py::array_t<int64_t>(py::ssize_t(rows.size()));
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string> values = Fields(StatisticsCsvRow(rows[r]));
        for (size_t c = 0; c < names.size(); ++c) {
            if (IsDecimal(kinds[c]))
                decimals[c].mutable_at(py::ssize_t(r)) = std::strtod(values[c].c_str(), nullptr);
            else
                integers[c].mutable_at(py::ssize_t(r)) = std::strtoll(values[c].c_str(), nullptr, 10);
        }
    }
    py::dict out;
    for (size_t c = 0; c < names.size(); ++c) {
        if (IsDecimal(kinds[c]))
            out[names[c].c_str()] = decimals[c];
        else
            out[names[c].c_str()] = integers[c];
    }
    return out;
}

}  // namespace qv::python
