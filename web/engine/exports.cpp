// The C functions the JavaScript module (web/quilvane.mjs) calls: thin
// calls into web_world.h over a handle, with bytes and texts in the
// module's memory. A function that fails returns 0 and leaves its message
// for qv_error; texts and bytes returned stay valid until the next call.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/action_step.h"
#include "sim/surface_statistics.h"
#include "web_world.h"

using qv::web::WebWorld;

namespace {

std::string lastError;
std::string lastText;
std::vector<uint8_t> lastBytes;

WebWorld* Handed(qv::web::WebWorldResult made) {
    lastError = made.Error;
    return made.World.release();
}

bool Succeeded(std::string error) {
    lastError = std::move(error);
    return lastError.empty();
}

const char* Text(std::string text) {
    lastText = std::move(text);
    return lastText.c_str();
}

qv::Engine EngineOf(int engine) { return engine == 1 ? qv::Engine::Tiled : qv::Engine::Exact; }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* qv_error() { return lastError.c_str(); }

EMSCRIPTEN_KEEPALIVE WebWorld* qv_create(int32_t columns, int32_t rows, int mode, uint32_t seed, int32_t biotSize) {
    return Handed(qv::web::CreateWorld(columns, rows, mode, seed, biotSize));
}

EMSCRIPTEN_KEEPALIVE WebWorld* qv_load(const uint8_t* bytes, uint32_t size) {
    return Handed(qv::web::LoadWorld({bytes, size}));
}

EMSCRIPTEN_KEEPALIVE void qv_free(WebWorld* w) {
    if (w) w->Thread.reset();
    delete w;
}

// Counts arrive as doubles: JavaScript numbers hold every count up to 2^53.
EMSCRIPTEN_KEEPALIVE int qv_run(WebWorld* w, double steps, double picks, uint32_t seed, int engine, int threads) {
    return Succeeded(qv::web::RunWorld(*w, uint64_t(steps), uint64_t(picks), seed, EngineOf(engine), threads));
}

EMSCRIPTEN_KEEPALIVE void qv_seed(WebWorld* w, uint32_t seed) { qv::web::SeedWorld(*w, seed); }

EMSCRIPTEN_KEEPALIVE double qv_continue(WebWorld* w, double picks) {
    return double(qv::web::ContinueWorld(*w, uint64_t(picks)));
}

// Picks with one named step variant ("scalar", "wasm"), for the benchmarks;
// 0 when this build lacks the variant.
EMSCRIPTEN_KEEPALIVE int qv_picks_with(WebWorld* w, const char* variant, uint32_t picks) {
    for (qv::StepVariant v : qv::AllStepVariants) {
        if (std::string(qv::StepVariantName(v)) != variant || !qv::StepVariantAvailable(v)) continue;
        qv::MakePicksWith(v, *w->W, picks);
        return 1;
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* qv_save(WebWorld* w) {
    lastBytes = qv::web::SaveWorld(*w);
    return lastBytes.data();
}

EMSCRIPTEN_KEEPALIVE uint32_t qv_saved_size() { return uint32_t(lastBytes.size()); }

EMSCRIPTEN_KEEPALIVE const uint32_t* qv_render(WebWorld* w, const char* mode, const char* extra, int32_t biotSize) {
    if (!Succeeded(qv::web::RenderWorld(*w, mode, extra, biotSize))) return nullptr;
    return w->Pixels.data();
}

EMSCRIPTEN_KEEPALIVE int32_t qv_picture_width(const WebWorld* w) { return w->PictureWidth; }
EMSCRIPTEN_KEEPALIVE int32_t qv_picture_height(const WebWorld* w) { return w->PictureHeight; }

// The histogram of the last picture: cells per display value 0..256.
EMSCRIPTEN_KEEPALIVE const uint32_t* qv_histogram(const WebWorld* w) { return w->Display.Histogram.Counts.data(); }

// The colours of display values 0..256 in the last picture, 0x00BBGGRR.
EMSCRIPTEN_KEEPALIVE const uint32_t* qv_palette(const WebWorld* w) { return w->Display.Colours.Palette.data(); }

EMSCRIPTEN_KEEPALIVE const char* qv_statistics_header() {
    std::string header = qv::StatisticsCsvHeader();
    if (!header.empty() && header.back() == '\n') header.pop_back();
    return Text(std::move(header));
}

EMSCRIPTEN_KEEPALIVE const char* qv_statistics(const WebWorld* w) { return Text(qv::web::StatisticsRow(*w)); }

EMSCRIPTEN_KEEPALIVE int32_t qv_clock(const WebWorld* w) { return w->W->Clock; }
EMSCRIPTEN_KEEPALIVE int32_t qv_columns(const WebWorld* w) { return w->W->Columns; }
EMSCRIPTEN_KEEPALIVE int32_t qv_rows(const WebWorld* w) { return w->W->Rows; }
EMSCRIPTEN_KEEPALIVE int32_t qv_biot_size(const WebWorld* w) { return w->W->BiotSize; }

// The step variant the engine runs now ("" while it is still timing them).
EMSCRIPTEN_KEEPALIVE const char* qv_step_variant() {
    const auto v = qv::ChosenStepVariant();
    return v ? qv::StepVariantName(*v) : "";
}

}  // extern "C"
