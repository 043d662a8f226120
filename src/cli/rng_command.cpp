// quilvane-cli rng: the first results of the random source after a seed.
#include <iostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "sim/random.h"

namespace qv::cli {

void AddRngCommand(CLI::App& app) {
    // Shared, because the parser writes to both values after this function has returned; the
    // callback holds them until it runs.
    auto seed = std::make_shared<uint32_t>(0);
    auto count = std::make_shared<uint64_t>(0);
    CLI::App* cmd = app.add_subcommand("rng", "Print COUNT results of the random source after seeding it with SEED");
    cmd->add_option("SEED", *seed, "Seed, 0 to 4294967295")->required()->check(Between("SEED", 0, 4294967295LL));
    cmd->add_option("COUNT", *count, "How many results")->required()->check(Between("COUNT", 0, INT64_MAX));
    cmd->callback([seed, count] {
        RandomState state;
        // Seeded once, before the loop: each result carries on from the state the last one left,
        // so a larger COUNT lengthens the list. A COUNT of 0 prints nothing.
        Seed(state, *seed);
        for (uint64_t i = 0; i < *count; ++i) std::cout << Next(state) << '\n';
    });
}

}  // namespace qv::cli
