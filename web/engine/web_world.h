#pragma once
// One surface of the JavaScript module: the World, its view and the
// display settings of the pictures drawn of it, with the operations the
// module offers. Each does what the same quilvane-cli command does, through
// the same calls, so the bytes and the pixels are the programs'. Failures
// come back as the programs' message texts, never as exceptions.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "picture/display_settings.h"
#include "sim/engine_choice.h"
#include "sim/scheduler.h"
#include "sim/worker.h"
#include "sim/world.h"
#include "store/surface_view.h"

namespace qv::web {

// Where an unfinished time step of the page's run stands between two of
// its slices (ContinueWorld).
struct ContinuedRun {
    StepCycles Cycles;
    uint64_t PickedInStep = 0;
};

struct WebWorld {
    std::unique_ptr<World> W;
    SurfaceView View;
    DisplaySettings Display;
    std::vector<uint32_t> Pixels;  // the last picture, 0xFFRRGGBB, Width x Height
    int32_t PictureWidth = 0, PictureHeight = 0;
    ContinuedRun Continued;
    bool LoadBeforeRun = false;  // made, not loaded: SeedWorld loads it first
    // The threaded build's worker thread (engine_thread.cpp), while it
    // runs the surface; it goes before the World it runs.
    std::unique_ptr<Worker> Thread;
};

// A made or loaded surface, or the message that says why there is none.
struct WebWorldResult {
    std::unique_ptr<WebWorld> World;
    std::string Error;
};

// quilvane-cli init --mode mode --seed seed --size COLUMNSxROWS, with the
// biot size given. Its first seeding (and so its first run) loads it from
// the file init writes, as quilvane-cli run would.
WebWorldResult CreateWorld(int32_t columns, int32_t rows, int mode, uint32_t seed, int32_t biotSize);

// Load Entire of a .qvf's bytes; a refused file gives the readers' message.
WebWorldResult LoadWorld(std::span<const uint8_t> bytes);

// quilvane-cli run: seeds the worker's random source with seed, then runs
// steps time steps, or picks picks (exact engine only). Returns "" or the
// message of the refusal.
std::string RunWorld(WebWorld& w, uint64_t steps, uint64_t picks, uint32_t seed, Engine engine, int threads);

// Goes on with the exact engine's run for picks picks, from where the last
// call left it (a time step may end within a call or between two): the
// slices of the page's run, which together make the same picks as one
// run. Returns the picks made.
uint64_t ContinueWorld(WebWorld& w, uint64_t picks);

// Seeds the worker's random source (Start with a seed); a run in slices
// starts afresh from there.
void SeedWorld(WebWorld& w, uint32_t seed);

// The .qvf bytes Save writes.
std::vector<uint8_t> SaveWorld(WebWorld& w);

// Draws the display as quilvane-cli render --mode --extra --biot-size
// (0: the file's) draws it into w.Pixels. Returns "" or the message naming
// the bad choice.
std::string RenderWorld(WebWorld& w, const std::string& mode, const std::string& extra, int32_t biotSize);

// The statistics row of run --stats for the surface now, without its newline.
std::string StatisticsRow(const WebWorld& w);

}  // namespace qv::web
