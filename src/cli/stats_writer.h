#pragma once
// The CSV statistics of a headless run, a row every K time steps, to a file
// or, for "-", to standard output.
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

#include "sim/world.h"

namespace qv::cli {

class StatsWriter {
public:
    StatsWriter(const std::string& path, uint64_t every);
    void AfterStep(const World& w, uint64_t stepsDone);
    void Close();

private:
    std::string path_;
    std::ofstream file_;
    std::ostream& out_;  // the file, or standard output for "-"
    uint64_t every_;
};

}  // namespace qv::cli
