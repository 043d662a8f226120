#pragma once
// One action of the living biot in slot a: death by age, senses, decision,
// then rest, move, fight or share, closed by tax, write-back and exhaustion.
#include <cstdint>

namespace qv {

struct World;

void ActBiot(World& w, int32_t a);

// Makes count picks of the scheduler: uniform draws over the real cells,
// each living biot drawn acting. Nothing is drawn without a surface.
void MakePicks(World& w, uint32_t count);

// The instruction set the step runs with here: "avx2", "sse4" or "scalar".
const char* ActionStepVariant();

}  // namespace qv
