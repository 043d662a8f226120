#pragma once
// The choice of scheduler, as the worker and the command line hold it
// (engine.h runs it).
namespace qv {

enum class Engine { Exact, Tiled };

struct EngineChoice {
    Engine Kind = Engine::Exact;
    int Threads = 1;  // for Tiled; clamped to at least 1
};

}  // namespace qv
