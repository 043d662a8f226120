#pragma once
// One action of the living biot in slot a: death by age, senses, decision,
// then rest, move, fight or share, closed by tax, write-back and exhaustion.
#include <cstdint>
#include <optional>

namespace qv {

struct World;
struct RandomState;
struct Tile;

struct TileEvents;
class TileFootprint;

// What a run of action steps draws from and carries from one mutation to
// the next: the random source and the drift exponent SpvrNow. The exact
// scheduler runs one stream, the worker's (w.WorkerRandom, w.D.SpvrNow);
// the tiled scheduler one per tile (tiled_scheduler.h), with the tile's
// record of events (tile_events.h), which only MakeTilePicks fills, and
// the lines of the tile it runs next, which MakeTilePicks asks for a few a
// pick (tile_footprint.h).
struct StepStream {
    RandomState& Rnd;
    uint32_t& SpvrNow;
    TileEvents* Events = nullptr;
    const TileFootprint* Next = nullptr;
};
StepStream WorkerStream(World& w);

// The step draws from rnd; the forms without it draw from w.WorkerRandom.
// Both carry w.D.SpvrNow.
void ActBiot(World& w, int32_t a);
void ActBiot(World& w, RandomState& rnd, int32_t a);

// Makes count picks of the scheduler: uniform draws over the real cells,
// each living biot drawn acting. Nothing is drawn without a surface. The
// forms without a stream run the worker's stream, or rnd with w.D.SpvrNow.
void MakePicks(World& w, uint32_t count);
void MakePicks(World& w, RandomState& rnd, uint32_t count);
void MakePicks(World& w, StepStream s, uint32_t count);

// Makes count picks drawn uniformly over the cells of tile t (one draw
// each), each living biot drawn acting: the picks of the tiled scheduler.
// With s.Events, the codes written outside the tile are held back there
// instead of written, and the times of the tile's own writes and of its
// latest mutation are kept (tile_events.h). With s.Next, the lines it
// names are asked for over the picks.
void MakeTilePicks(World& w, StepStream s, const Tile& t, uint32_t count);

// The same step built for each instruction set; all give the same results.
// MakePicks and ActBiot run the one the environment's QUILVANE_STEP names
// (scalar, sse4, avx2 or wasm) or else the fastest in time on the first
// batches (step_choice.h). A variant the processor lacks is never run:
// asked for, the scalar step runs in its place. The x86-64 build holds
// the SSE4 and AVX2 variants, the WebAssembly build the wasm one.
enum class StepVariant { Scalar, Sse4, Avx2, Wasm };
inline constexpr StepVariant AllStepVariants[] = {StepVariant::Scalar, StepVariant::Sse4, StepVariant::Avx2,
                                                  StepVariant::Wasm};
const char* StepVariantName(StepVariant v);  // "scalar", "sse4", "avx2", "wasm"
bool StepVariantAvailable(StepVariant v);
void ActBiotWith(StepVariant v, World& w, int32_t a);
void ActBiotWith(StepVariant v, World& w, RandomState& rnd, int32_t a);
void MakePicksWith(StepVariant v, World& w, uint32_t count);
void MakePicksWith(StepVariant v, World& w, RandomState& rnd, uint32_t count);
void MakePicksWith(StepVariant v, World& w, StepStream s, uint32_t count);
void MakeTilePicksWith(StepVariant v, World& w, StepStream s, const Tile& t, uint32_t count);

// The variant MakePicks now runs: the forced one, or the fastest once the
// timing is over; nothing while the variants are still being timed.
std::optional<StepVariant> ChosenStepVariant();

}  // namespace qv
