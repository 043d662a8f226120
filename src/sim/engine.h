#pragma once
// Which scheduler runs a surface: the exact one, the program's default and
// the one the reference surfaces check draw for draw, or the tiled one on
// several threads (tiled_scheduler.h). The choice changes the results,
// never the file format; the thread count changes only the speed.
#include <optional>
#include <string>

#include "sim/engine_choice.h"
#include "sim/scheduler.h"
#include "sim/tiling.h"

namespace qv {

// The processors this process may run on (its affinity mask, as taskset
// or a container sets it), else the hardware threads; at least 1.
int UsableProcessors();

// The usable processors less one (the desktop keeps one), at least 1.
int DefaultTiledThreads();

// "exact" or "tiled"; nothing for any other name.
std::optional<Engine> EngineNamed(const std::string& name);
const char* EngineName(Engine e);

// The tiling the choice runs with on a columns x rows surface: nothing for
// the exact engine, and nothing for a surface too small for tiles, which
// then runs the exact scheduler.
std::optional<Tiling> TilingFor(const EngineChoice& choice, int32_t columns, int32_t rows);

// What to tell the user when the tiled engine is asked for but the surface
// is too small for it; empty otherwise.
std::string EngineNotice(const EngineChoice& choice, int32_t columns, int32_t rows);

// Runs the chosen scheduler as RunSteps does (RunTiled ignores MaxPicks).
// A tiled run makes its threads here and ends them on return; each phase
// runs on as many of them as other work leaves processors free
// (PhasePool's followLoad).
RunResult RunEngine(World& w, RunControl& control, const EngineChoice& choice, const RunLimits& limits = {},
                    StepHook hook = nullptr, void* hookContext = nullptr);

}  // namespace qv
