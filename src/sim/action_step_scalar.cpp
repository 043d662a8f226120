// The action step in plain C++: the reference the other variants are
// compared with, and the step of processors without SSE4. Built for the
// build's baseline (plain x86-64: POPCNT is a library call here).
#include "sim/step_scalar.h"

#include "sim/action_step_body.h"
#include "sim/step_variants.h"

namespace qv {

void MakePicksScalar(World& w, StepStream s, uint32_t count) { MakePicksOver<ScalarStep>(w, s, count); }

void MakeTilePicksScalar(World& w, StepStream s, const Tile& t, uint32_t count) {
    MakeTilePicksOver<ScalarStep>(w, s, t, count);
}

void ActBiotScalar(World& w, StepStream s, int32_t a) { ActOnceOver<ScalarStep>(w, s, a); }

}  // namespace qv
