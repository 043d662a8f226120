#pragma once
// The entry points of the action step's variants, one file each
// (action_step_scalar.cpp, action_step_sse4.cpp, action_step_avx2.cpp),
// each built with its own instruction set. Only action_step.cpp calls
// them, and only for a variant the processor runs.
#include <cstdint>

namespace qv {

struct World;
struct RandomState;

void MakePicksScalar(World& w, RandomState& rnd, uint32_t count);
void ActBiotScalar(World& w, RandomState& rnd, int32_t a);
void MakePicksSse4(World& w, RandomState& rnd, uint32_t count);
void ActBiotSse4(World& w, RandomState& rnd, int32_t a);
void MakePicksAvx2(World& w, RandomState& rnd, uint32_t count);
void ActBiotAvx2(World& w, RandomState& rnd, int32_t a);

}  // namespace qv
