// The threaded build's run control (QV_WEB_THREADS): the surface runs on a
// worker thread of the engine's own (sim/worker.h), as in the desktop
// program, and the page's script holds and releases it. A held run
// rests between two action steps and goes on from there, so a run held
// at any moments makes the same picks as one without a hold; the tiled
// engine's helpers are threads of the same module (SharedArrayBuffer).
#include <emscripten/emscripten.h>

#include <memory>

#include "sim/worker.h"
#include "web_world.h"

using qv::web::WebWorld;

extern "C" {

// Makes the worker thread and starts its run held: it takes no step until
// qv_thread_release. The random source goes on from where qv_seed left it.
EMSCRIPTEN_KEEPALIVE void qv_thread_start(WebWorld* w, int engine, int threads) {
    w->Thread = std::make_unique<qv::Worker>(*w->W);
    w->Thread->SetEngine(engine == 1 ? qv::Engine::Tiled : qv::Engine::Exact, threads < 1 ? 1 : threads);
    w->Thread->Pause();
    w->Thread->Start(qv::Reseed::KeepSeed);
}

EMSCRIPTEN_KEEPALIVE void qv_thread_release(WebWorld* w) { w->Thread->Resume(); }

// Returns once the run rests between two action steps; the surface may
// then be read, drawn and saved.
EMSCRIPTEN_KEEPALIVE void qv_thread_hold(WebWorld* w) { w->Thread->Pause(); }

EMSCRIPTEN_KEEPALIVE void qv_thread_end(WebWorld* w) { w->Thread.reset(); }

}  // extern "C"
