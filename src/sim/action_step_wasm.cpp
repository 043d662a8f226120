// The action step with 128-bit WebAssembly SIMD: the one body over the
// primitives of step_wasm.h, built with -msimd128 (src/sim/CMakeLists.txt)
// into the WebAssembly build only.
#include "sim/step_wasm.h"

#include "sim/action_step_body.h"
#include "sim/step_variants.h"

namespace qv {

void MakePicksWasm(World& w, StepStream s, uint32_t count) { MakePicksOver<WasmStep>(w, s, count); }

void MakeTilePicksWasm(World& w, StepStream s, const Tile& t, uint32_t count) {
    MakeTilePicksOver<WasmStep>(w, s, t, count);
}

void ActBiotWasm(World& w, StepStream s, int32_t a) { ActOnceOver<WasmStep>(w, s, a); }

}  // namespace qv
