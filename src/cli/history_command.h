#pragma once
// The commands over a run's history (.qvh): at, and info's listing.
#include <string>

#include <CLI/CLI.hpp>

namespace qv::cli {

void AddAtCommand(CLI::App& app);

// Whether path holds a history rather than a surface (its signature).
bool IsHistoryFile(const std::string& path);
// info H.qvh: the segments, their clock ranges, seeds, engines, keyframes and bytes.
void PrintHistoryInfo(const std::string& path);

}  // namespace qv::cli
