#include "sim/engine.h"

#include "sim/phase_pool.h"
#include "sim/thread_priority.h"
#include "sim/tiled_scheduler.h"
#include "sim/world.h"

namespace qv {

int UsableProcessors() {
    const int usable = int(UsableProcessorList().size());
    return usable > 0 ? usable : 1;
}

int DefaultTiledThreads() {
    const int usable = UsableProcessors();
    return usable > 1 ? usable - 1 : 1;
}

std::optional<Engine> EngineNamed(const std::string& name) {
    if (name == "exact") return Engine::Exact;
    if (name == "tiled") return Engine::Tiled;
    return std::nullopt;
}

const char* EngineName(Engine e) { return e == Engine::Tiled ? "tiled" : "exact"; }

std::optional<Tiling> TilingFor(const EngineChoice& choice, int32_t columns, int32_t rows) {
    if (choice.Kind != Engine::Tiled) return std::nullopt;
    return ChooseTiling(columns, rows);
}

std::string EngineNotice(const EngineChoice& choice, int32_t columns, int32_t rows) {
    if (choice.Kind != Engine::Tiled || ChooseTiling(columns, rows)) return {};
    return "the " + std::to_string(columns) + " x " + std::to_string(rows) +
           " surface is too small for tiles: the exact engine runs";
}

RunResult RunEngine(World& w, RunControl& control, const EngineChoice& choice, const RunLimits& limits,
                    StepHook hook, void* hookContext) {
    RunResult total;
    // A tiled run ends early when the surface changes size during a pause;
    // the rest of the run goes on over the new surface's tiling.
    while (control.Running.load()) {
        RunLimits left = limits;
        if (limits.MaxSteps) left.MaxSteps = limits.MaxSteps - total.Steps;
        if (left.MaxPicks) left.MaxPicks = limits.MaxPicks - total.Picks;
        const std::optional<Tiling> tiling = TilingFor(choice, w.Columns, w.Rows);
        const int32_t columns = w.Columns, rows = w.Rows;
        RunResult r;
        if (tiling && w.HasSurface()) {
            // the threads other work leaves free, so that a busy machine
            // never runs it slower than one thread would
            PhasePool pool(choice.Threads, true);
            r = RunTiled(w, control, *tiling, pool, left, hook, hookContext);
        } else {
            r = RunSteps(w, control, left, hook, hookContext);
        }
        total.Picks += r.Picks;
        total.Steps += r.Steps;
        if (!tiling || (w.Columns == columns && w.Rows == rows)) break;
        if (limits.MaxSteps && total.Steps >= limits.MaxSteps) break;
    }
    return total;
}

}  // namespace qv
