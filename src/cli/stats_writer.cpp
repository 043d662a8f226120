#include "cli/stats_writer.h"

#include <iostream>

#include "cli/cli_common.h"
#include "cli/standard_streams.h"
#include "sim/surface_statistics.h"

namespace qv::cli {

StatsWriter::StatsWriter(const std::string& path, uint64_t every)
    : path_(path), out_(IsStandardStream(path) ? std::cout : file_), every_(every) {
    if (!IsStandardStream(path)) file_.open(path);
    if (!out_) throw Failure(path + ": cannot be written");
    out_ << StatisticsCsvHeader();
}

void StatsWriter::AfterStep(const World& w, uint64_t stepsDone) {
    if (stepsDone % every_ != 0) return;
    out_ << StatisticsCsvRow(TakeStatistics(w));
}

void StatsWriter::Close() {
    if (IsStandardStream(path_))
        out_.flush();
    else
        file_.close();
    if (out_.fail()) throw Failure(path_ + ": writing the statistics failed");
}

}  // namespace qv::cli
