#include "sim/engine.h"

#include <thread>

#include "sim/phase_pool.h"
#include "sim/tiled_scheduler.h"
#include "sim/world.h"

namespace qv {

int DefaultTiledThreads() {
    const int hardware = int(std::thread::hardware_concurrency());
    return hardware > 1 ? hardware - 1 : 1;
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
    const std::optional<Tiling> tiling = TilingFor(choice, w.Columns, w.Rows);
    if (!tiling || w.CellCount <= 0) return RunSteps(w, control, limits, hook, hookContext);
    PhasePool pool(choice.Threads);
    return RunTiled(w, control, *tiling, pool, limits, hook, hookContext);
}

}  // namespace qv
