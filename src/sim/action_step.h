#pragma once
// One action of the living biot in slot a: death by age, senses, decision,
// then rest, move, fight or share, closed by tax, write-back and exhaustion.
#include <cstdint>

namespace qv {

struct World;

void ActBiot(World& w, int32_t a);

}  // namespace qv
