/*
 * Declares the options that pick the engine and turns their parsed values into an EngineChoice for
 * one surface; the options are bound to the fields of the caller's EngineOptions, which must
 * therefore outlive the parse.
 */
#include "cli/engine_options.h"

#include <cstdio>

#include "cli/arguments.h"

#include "sim/world.h"

namespace qv::cli {

void AddEngineOptions(CLI::App* cmd, EngineOptions& o) {
    cmd->add_option("--engine", o.Engine,
                    "exact (the default) or tiled (every core, results of its own)")
        ->check(CLI::IsMember({"exact", "tiled"}));
    cmd->add_option("--threads", o.Threads,
                    "Threads of the tiled engine at most (default: the processors it may run on less one; "
                    "fewer while other work keeps processors busy); changes only the speed")
        ->check(Between("--threads", 1, 1024));
}

EngineChoice ChosenEngine(const EngineOptions& o, const World& w) {
    EngineChoice choice;
    // After a parse the IsMember check has let through only the two names; any name EngineNamed
    // does not know falls back to the exact engine.
    choice.Kind = EngineNamed(o.Engine).value_or(Engine::Exact);
    choice.Threads = o.Threads;
    const std::string notice = EngineNotice(choice, w.Columns, w.Rows);
    if (!notice.empty()) std::fprintf(stderr, "%s\n", notice.c_str());
    return choice;
}

}  // namespace qv::cli
