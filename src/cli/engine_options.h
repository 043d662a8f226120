#pragma once
// --engine exact|tiled and --threads N, for every command that runs steps.
#include <string>

#include <CLI/CLI.hpp>

#include "sim/engine.h"

namespace qv::cli {

struct EngineOptions {
    std::string Engine = "exact";
    int Threads = DefaultTiledThreads();
};

void AddEngineOptions(CLI::App* cmd, EngineOptions& o);

// The choice for this surface; says on stderr when the tiled engine was
// asked for and the surface is too small for it.
EngineChoice ChosenEngine(const EngineOptions& o, const World& w);

}  // namespace qv::cli
