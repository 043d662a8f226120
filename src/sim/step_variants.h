#pragma once
// The entry points of the action step's variants, one file each
// (action_step_scalar.cpp, action_step_sse4.cpp, action_step_avx2.cpp,
// action_step_wasm.cpp),
// each built with its own instruction set. Only action_step.cpp calls
// them, and only for a variant the processor runs.
#include <cstdint>

namespace qv {

struct World;
struct RandomState;
struct StepStream;
struct Tile;

void MakePicksScalar(World& w, StepStream s, uint32_t count);
void MakeTilePicksScalar(World& w, StepStream s, const Tile& t, uint32_t count);
void ActBiotScalar(World& w, StepStream s, int32_t a);
void MakePicksSse4(World& w, StepStream s, uint32_t count);
void MakeTilePicksSse4(World& w, StepStream s, const Tile& t, uint32_t count);
void ActBiotSse4(World& w, StepStream s, int32_t a);
void MakePicksAvx2(World& w, StepStream s, uint32_t count);
void MakeTilePicksAvx2(World& w, StepStream s, const Tile& t, uint32_t count);
void ActBiotAvx2(World& w, StepStream s, int32_t a);
void MakePicksWasm(World& w, StepStream s, uint32_t count);
void MakeTilePicksWasm(World& w, StepStream s, const Tile& t, uint32_t count);
void ActBiotWasm(World& w, StepStream s, int32_t a);

}  // namespace qv
