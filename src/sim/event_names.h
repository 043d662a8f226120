#pragma once
// The name of each event code, as the key of the Events display and the
// statistics columns of quilvane-cli show it.
#include <array>

#include "sim/world.h"

namespace qv {

inline constexpr std::array<const char*, EventCodeCount> EventNames = {
    "Rest", "Swap", "Avoid", "Fight", "Share", "Mate", "Birth",
    "Kill", "Mutation", "Stuck", "1 Kill", "X Kill", "A Kill", "Death"};

}  // namespace qv
