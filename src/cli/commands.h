#pragma once
// The subcommands of quilvane-cli, each in a file of its own.
#include <CLI/CLI.hpp>

namespace qv::cli {

void AddInitCommand(CLI::App& app);
void AddRunCommand(CLI::App& app);
void AddInfoCommand(CLI::App& app);
void AddRngCommand(CLI::App& app);

}  // namespace qv::cli
