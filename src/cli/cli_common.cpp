#include "cli/cli_common.h"

#include <array>
#include <ctime>
#include <iostream>

#include "sim/parameters.h"
#include "store/surface_file.h"
#include "store/surface_image.h"

namespace qv::cli {

std::unique_ptr<World> FreshWorld(int32_t columns, int32_t rows, int32_t biotSize) {
    auto w = std::make_unique<World>();
    w->Columns = columns;
    w->Rows = rows;
    w->BiotSize = biotSize;
    ComputeGeometry(*w);
    if (AllocateSurface(*w) != 0) throw Failure("Not Enough Memory !!");
    SetDefaultParameters(*w);
    return w;
}

std::vector<uint8_t> ReadSurfaceBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadSurfaceFileBytes(path, bytes)) throw Failure(path + ": cannot be opened");
    return bytes;
}

std::unique_ptr<World> LoadWorldFromBytes(const std::vector<uint8_t>& bytes, const std::string& label) {
    auto w = FreshWorld(177, 113, 4);
    const StoreResult result = LoadSurfaceBytes(*w, bytes, 0);
    if (result.Failed) throw Failure(label + ": " + result.Message);
    return w;
}

std::unique_ptr<World> LoadWorld(const std::string& path) { return LoadWorldFromBytes(ReadSurfaceBytes(path), path); }

void SaveWorld(World& w, const std::string& path) {
    const StoreResult result = SaveSurfaceFile(w, path, WindowInfo{});
    if (result.Failed) throw Failure(path + ": " + result.Message);
}

uint32_t SeedOrTime(int64_t given) {
    if (given >= 0) return uint32_t(given);
    const uint32_t seed = uint32_t(std::time(nullptr));
    std::cout << "seed " << seed << "\n";
    return seed;
}

SurfaceSummary Summarise(const World& w) {
    SurfaceSummary s;
    std::array<uint32_t, 64> classes{};
    uint64_t energy = 0;
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const size_t slot = size_t(w.SlotAt(c, r));
            if (!w.Alive[slot]) continue;
            ++s.Living;
            if (w.Pregnancy[slot]) ++s.Pregnant;
            energy += w.Energy[slot];
            const uint32_t colour = w.GenomeOf(int32_t(slot))[1];
            ++classes[((colour >> 22) & 3u) * 16 + ((colour >> 14) & 3u) * 4 + ((colour >> 6) & 3u)];
        }
    if (s.Living) s.MeanEnergyPercent = 100.0 * double(energy) / (double(s.Living) * 4095.0);
    for (uint32_t n : classes)
        if (n >= 10) ++s.ColourClassesOf10;
    return s;
}

}  // namespace qv::cli
