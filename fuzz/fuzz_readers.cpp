// Feeds arbitrary bytes to the three readers of the store against a small
// present surface: the whole-file surface reader, the mixing reader and the
// configuration reader. A refused input must leave the World exactly as it
// was; an accepted one must leave energies and hormones in range, and a
// loaded surface must read back the same after being written again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "store/config_file.h"
#include "store/mix_file.h"
#include "store/surface_file.h"
#include "store_fixture.h"
#include "world_compare.h"

namespace {

using qv::World;

const World& PresentWorld() {
    static const World base = [] {
        World w = qv::testing::MakeMarkedWorld(8, 8);
        w.Clock = 1234;
        w.Settings.SurfaceNotes = "present";
        return w;
    }();
    return base;
}

[[noreturn]] void Fail(const char* reader, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", reader, what.c_str());
    std::abort();
}

void ExpectUnchanged(const char* reader, const World& w) {
    const std::string difference = qv::testing::FirstDifference(w, PresentWorld());
    if (!difference.empty()) Fail(reader, "refused input changed " + difference);
}

void ExpectLevelsInRange(const char* reader, const World& w) {
    if (w.CellSlots() != size_t(w.SlotCount))
        Fail(reader, "arrays do not match the geometry");
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const size_t s = size_t(w.SlotAt(c, r));
            if (w.Energy[s] > 4095 || w.Hormone[s] > 4095) Fail(reader, "energy or hormone out of range");
        }
}

// Writing a loaded surface and loading it again gives the same World, apart
// from what the version-2 writer cannot carry (the version flag and the part
// of a version-1 path beyond the version-2 field) and the Fight Limit, which
// every load moves once more by its regulation step.
void ExpectReloadsTheSame(const World& loaded) {
    World written = loaded;
    const std::vector<uint8_t> image = qv::EncodeSurfaceImage(written, {});
    World again = PresentWorld();
    const qv::StoreResult r = qv::LoadSurfaceBytes(again, image, 0);
    if (r.Failed) Fail("reload", "written surface refused: " + r.Message);
    written.Settings.Version1File = 0;
    written.Settings.LastSurfacePath.resize(std::min<size_t>(written.Settings.LastSurfacePath.size(), 292));
    written.P.FightLimitSq = again.P.FightLimitSq;
    const std::string difference = qv::testing::FirstDifference(again, written);
    if (!difference.empty()) Fail("reload", "differs in " + difference);
}

void FuzzSurfaceReader(std::span<const uint8_t> bytes) {
    World w = PresentWorld();
    const int32_t screenWidth = bytes.size() % 2 == 0 ? 64 : 0;
    const qv::StoreResult r = qv::LoadSurfaceBytes(w, bytes, screenWidth);
    if (r.Failed) {
        if (r.Message.empty()) Fail("load", "refused without a message");
        ExpectUnchanged("load", w);
        return;
    }
    ExpectLevelsInRange("load", w);
    ExpectReloadsTheSame(w);
}

void FuzzMixReader(std::span<const uint8_t> bytes) {
    World w = PresentWorld();
    const qv::StoreResult r = qv::MixSurfaceBytes(w, bytes, bytes.size() % 3 == 0);
    if (r.Failed) {
        ExpectUnchanged("mix", w);
        return;
    }
    if (w.Columns != 8 || w.Rows != 8 || w.Clock != 1234) Fail("mix", "size or clock changed");
    ExpectLevelsInRange("mix", w);
}

void FuzzConfigReader(std::span<const uint8_t> bytes) {
    World w = PresentWorld();
    const qv::ConfigReadResult r = qv::ReadConfigBytes(w, bytes);
    if (r.Status != qv::ConfigStatus::Read) ExpectUnchanged("config", w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    FuzzSurfaceReader(bytes);
    FuzzMixReader(bytes);
    FuzzConfigReader(bytes);
    return 0;
}
