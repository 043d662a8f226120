// The copy of the surface's picture into one output's buffer, which the
// Wayland background does for every output at every redraw: the default
// surface (177 x 113 cells of 4 pixels) at the cell sizes the layout gives
// a 1280 x 1024, a 1920 x 1080 and a 3840 x 2160 output. Method and
// results: bench/NOTES.md.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "picture/cell_copy.h"
#include "picture/screen_layout.h"

namespace {

constexpr int32_t Columns = 177, Rows = 113, Biot = 4;

void CopyToOutput(benchmark::State& state) {
    const qv::ScreenArea output{0, 0, int32_t(state.range(0)), int32_t(state.range(1))};
    const qv::ScreenPicture shown = qv::LayPictureOverScreens({output}, 0, qv::ScreenUse::Mirror, Columns, Rows)[0];
    std::vector<uint32_t> picture(size_t(Columns * Biot) * size_t(Rows * Biot));
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    std::vector<uint32_t> buffer(size_t(output.Width) * size_t(output.Height));
    const qv::PixelBuffer from{picture.data(), Columns * Biot, Rows * Biot, Columns * Biot};
    const qv::PixelBuffer to{buffer.data(), output.Width, output.Height, output.Width};
    for (auto _ : state) {
        qv::CopyCells(from, Biot, to, shown.CellPixels, shown.OriginX, shown.OriginY);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["cell"] = shown.CellPixels;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size() * 4));
}

}  // namespace

BENCHMARK(CopyToOutput)->Args({1280, 1024})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
