// Runs one variant of the action step: which ones this build holds and this
// processor runs, and the calls into each (the variants themselves are in
// action_step_scalar.cpp, action_step_sse4.cpp, action_step_avx2.cpp and
// action_step_wasm.cpp).
#include "sim/action_step.h"

#include "sim/step_choice.h"
#include "sim/step_variants.h"
#include "sim/world.h"

namespace qv {

namespace {

// The vector variants are built on x86-64 only (src/sim/CMakeLists.txt
// defines QV_VECTOR_STEPS there).
#ifdef QV_VECTOR_STEPS
constexpr bool VectorStepsBuilt = true;
#else
// A constant rather than a macro test, so that StepVariantAvailable reads the same in every build.
// When false, it also short-circuits the processor query there.
constexpr bool VectorStepsBuilt = false;
#endif
// The WebAssembly build's vector variant (QV_WASM_STEP): a module with
// SIMD instructions loads only where the engine runs them, so a built
// variant is always available.
#ifdef QV_WASM_STEP
constexpr bool WasmStepBuilt = true;
#else
constexpr bool WasmStepBuilt = false;
#endif

// Tests each instruction set a variant is compiled with, not just the one it is named after,
// because the processor reports them separately.
bool ProcessorHas(StepVariant v) {
#ifdef QV_VECTOR_STEPS
    // Fills in the processor data that __builtin_cpu_supports reads. That matters if a step is
    // asked for before static constructors have run; repeating the call does no harm.
    __builtin_cpu_init();
    switch (v) {
        case StepVariant::Sse4: return __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("popcnt");
        case StepVariant::Avx2:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                   __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
        default: return true;
    }
#else
    return v == StepVariant::Scalar;
#endif
}

// A variant the processor lacks is replaced by the scalar one.
StepVariant Runnable(StepVariant v) { return StepVariantAvailable(v) ? v : StepVariant::Scalar; }

}  // namespace

// The strings are literals, so callers may keep the pointer. A value outside the enumeration is
// named "scalar".
const char* StepVariantName(StepVariant v) {
    switch (v) {
        case StepVariant::Sse4: return "sse4";
        case StepVariant::Avx2: return "avx2";
        case StepVariant::Wasm: return "wasm";
        default: return "scalar";
    }
}

// The processor is asked once, on the first call, and the answers are kept in statics whose
// initialization is thread-safe. Later calls only read them.
bool StepVariantAvailable(StepVariant v) {
    static const bool sse4 = VectorStepsBuilt && ProcessorHas(StepVariant::Sse4);
    static const bool avx2 = VectorStepsBuilt && ProcessorHas(StepVariant::Avx2);
    switch (v) {
        case StepVariant::Scalar: return true;
        case StepVariant::Sse4: return sse4;
        case StepVariant::Avx2: return avx2;
        case StepVariant::Wasm: return WasmStepBuilt;
    }
    // Reached only by a value outside the enumeration, which Runnable then turns into the scalar
    // step.
    return false;
}

// The stream holds references into w, so its draws and drift changes land in the world itself and
// it must not outlive w. Events and Next stay null.
StepStream WorkerStream(World& w) { return {w.WorkerRandom, w.D.SpvrNow}; }

// Runnable settles the variant before the switch. On a processor with SSE4 but no AVX2, asking for
// Avx2 gives Scalar, not Sse4.
void ActBiotWith(StepVariant v, World& w, RandomState& rnd, int32_t a) {
    const StepStream s{rnd, w.D.SpvrNow};
    switch (Runnable(v)) {
#ifdef QV_VECTOR_STEPS
        // The cases stand under the same macros as the availability constants, so a build never
        // refers to a step function it does not hold.
        case StepVariant::Avx2: return ActBiotAvx2(w, s, a);
        case StepVariant::Sse4: return ActBiotSse4(w, s, a);
#endif
#ifdef QV_WASM_STEP
        case StepVariant::Wasm: return ActBiotWasm(w, s, a);
#endif
        default: return ActBiotScalar(w, s, a);
    }
}

// The other MakePicksWith forms end here, after wrapping their random source in a stream.
void MakePicksWith(StepVariant v, World& w, StepStream s, uint32_t count) {
    switch (Runnable(v)) {
#ifdef QV_VECTOR_STEPS
        case StepVariant::Avx2: return MakePicksAvx2(w, s, count);
        case StepVariant::Sse4: return MakePicksSse4(w, s, count);
#endif
#ifdef QV_WASM_STEP
        case StepVariant::Wasm: return MakePicksWasm(w, s, count);
#endif
        default: return MakePicksScalar(w, s, count);
    }
}

// The stream is passed on whole, so the tile's Events and Next reach the variant along with its
// random source and drift.
void MakeTilePicksWith(StepVariant v, World& w, StepStream s, const Tile& t, uint32_t count) {
    switch (Runnable(v)) {
#ifdef QV_VECTOR_STEPS
        case StepVariant::Avx2: return MakeTilePicksAvx2(w, s, t, count);
        case StepVariant::Sse4: return MakeTilePicksSse4(w, s, t, count);
#endif
#ifdef QV_WASM_STEP
        case StepVariant::Wasm: return MakeTilePicksWasm(w, s, t, count);
#endif
        default: return MakeTilePicksScalar(w, s, t, count);
    }
}

// Whatever rnd is given, the drift exponent is the world's own, so separate random sources used
// this way still share one drift.
void MakePicksWith(StepVariant v, World& w, RandomState& rnd, uint32_t count) {
    MakePicksWith(v, w, StepStream{rnd, w.D.SpvrNow}, count);
}

void ActBiotWith(StepVariant v, World& w, int32_t a) { ActBiotWith(v, w, w.WorkerRandom, a); }

void MakePicksWith(StepVariant v, World& w, uint32_t count) { MakePicksWith(v, w, w.WorkerRandom, count); }

// A single action just takes the chooser's current variant, while MakePicks and MakeTilePicks
// below hand it the whole batch to run.
void ActBiot(World& w, RandomState& rnd, int32_t a) { ActBiotWith(TheStepChooser().Current(), w, rnd, a); }

void ActBiot(World& w, int32_t a) { ActBiot(w, w.WorkerRandom, a); }

void MakePicks(World& w, StepStream s, uint32_t count) { TheStepChooser().MakePicks(w, s, count); }

void MakePicks(World& w, RandomState& rnd, uint32_t count) { MakePicks(w, StepStream{rnd, w.D.SpvrNow}, count); }

void MakeTilePicks(World& w, StepStream s, const Tile& t, uint32_t count) {
    TheStepChooser().MakeTilePicks(w, s, t, count);
}

void MakePicks(World& w, uint32_t count) { MakePicks(w, w.WorkerRandom, count); }

std::optional<StepVariant> ChosenStepVariant() { return TheStepChooser().Chosen(); }

}  // namespace qv
