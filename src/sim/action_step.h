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

// The same step built for each instruction set; all give the same results.
// The tests run each one available on this machine; a variant the
// processor lacks must not be asked for.
enum class StepVariant { Scalar, Sse4, Avx2 };
bool StepVariantAvailable(StepVariant v);
void ActBiotWith(StepVariant v, World& w, int32_t a);
void MakePicksWith(StepVariant v, World& w, uint32_t count);

}  // namespace qv
