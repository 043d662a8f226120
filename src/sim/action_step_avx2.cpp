// The action step with AVX2, BMI1, BMI2 and POPCNT: the one body over the
// primitives of step_avx2.h, built with those instruction sets
// (src/sim/CMakeLists.txt) and run only where the processor has them.
#include "sim/step_avx2.h"

#include "sim/action_step_body.h"
#include "sim/step_variants.h"

namespace qv {

void MakePicksAvx2(World& w, StepStream s, uint32_t count) { MakePicksOver<Avx2Step>(w, s, count); }

void MakeTilePicksAvx2(World& w, StepStream s, const Tile& t, uint32_t count) {
    MakeTilePicksOver<Avx2Step>(w, s, t, count);
}

void ActBiotAvx2(World& w, StepStream s, int32_t a) { ActOnceOver<Avx2Step>(w, s, a); }

}  // namespace qv
