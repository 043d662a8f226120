#pragma once
// quilvane-cli graph: draws the statistics window's charts from a CSV of
// run --stats into one picture.
#include <CLI/CLI.hpp>

namespace qv::cli {

void AddGraphCommand(CLI::App& app);

}  // namespace qv::cli
