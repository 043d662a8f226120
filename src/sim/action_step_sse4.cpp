// The action step with SSE4.2 and POPCNT: the one body over the
// primitives of step_sse4.h, built with those instruction sets
// (src/sim/CMakeLists.txt) and run only where the processor has them.
#include "sim/step_sse4.h"

#include "sim/action_step_body.h"
#include "sim/step_variants.h"

namespace qv {

void MakePicksSse4(World& w, StepStream s, uint32_t count) { MakePicksOver<Sse4Step>(w, s, count); }

void MakeTilePicksSse4(World& w, StepStream s, const Tile& t, uint32_t count) {
    MakeTilePicksOver<Sse4Step>(w, s, t, count);
}

void ActBiotSse4(World& w, StepStream s, int32_t a) { ActOnceOver<Sse4Step>(w, s, a); }

}  // namespace qv
