// Reading a reference surface and writing it again must give back the same
// bytes in every field a load keeps: the header's size and clock, the parameter block and the cells.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/surface_file.h"
#include "store_fixture.h"

namespace qv {
namespace {

using namespace qv::testing;

// Block offsets a load does not carry through unchanged: the pan (not taken
// back), DisplayInterval, ContinueLast, Animate, WindowMaximised and
// SurfaceReady (window settings), FightLimitSq (every load runs one step of
// its regulation) and the path and notes texts.
bool KeptByALoad(size_t blockOffset) {
    const std::pair<size_t, size_t> skipped[] = {{20, 28}, {48, 52}, {62, 63}, {82, 83},
                                                 {104, 108}, {134, 136}, {191, 996}};
    for (auto [from, to] : skipped)
        if (blockOffset >= from && blockOffset < to) return false;
    return true;
}

TEST(ReferenceFiles, ReadAndWrittenAgainGiveTheSameBytes) {
    const std::filesystem::path folder = QV_VECTORS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "no reference surfaces at " << folder;
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".qvf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<uint8_t> original = FileBytes(entry.path().string());
        World w = MakeMarkedWorld(8, 8);
        SurfaceView v;
        const StoreResult r = LoadSurfaceFile(w, v, entry.path().string(), 0);
        ASSERT_FALSE(r.Failed) << r.Message;
        const std::vector<uint8_t> again = EncodeSurfaceImage(w, v, {});
        ASSERT_EQ(again.size(), original.size());
        for (size_t at : {4u, 8u, 12u, 24u}) EXPECT_EQ(WordAt(again, at), WordAt(original, at)) << "header " << at;
        for (size_t k = 0; k < 996; ++k) {
            if (!KeptByALoad(k)) continue;
            ASSERT_EQ(again[28 + k], original[28 + k]) << "block offset " << k;
        }
        // The boost map, the last array, is rebuilt from the parameters by
        // every load; the hand-made input files hold another.
        const size_t boostMapAt = original.size() - 4 * size_t(w.Columns) * size_t(w.Rows);
        for (size_t at = 1024; at < boostMapAt; at += 4)
            ASSERT_EQ(WordAt(again, at), WordAt(original, at)) << "cell data at " << at;
        ++compared;
    }
    EXPECT_EQ(compared, 8) << "reference surfaces read from " << folder;
}

}  // namespace
}  // namespace qv
