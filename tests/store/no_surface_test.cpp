// After a start-up whose allocation failed there are no per-cell arrays.
// Every whole-surface operation must then refuse or allocate, never write
// into arrays that are not there.
#include <gtest/gtest.h>

#include <functional>

#include "store/config_file.h"
#include "store/mix_file.h"
#include "store/resize.h"
#include "store/surface_file.h"
#include "store_fixture.h"
#include "world_compare.h"

namespace qv {
namespace {

using namespace qv::testing;

World WorldWithoutArrays() {
    World w = MakeMarkedWorld(8, 6);
    FreeSurface(w);
    return w;
}

TEST(NoSurface, OperationsThatNeedTheArraysRefuseAndChangeNothing) {
    World file = MakeMarkedWorld(8, 6);
    const std::vector<uint8_t> image = EncodeSurfaceImage(file, {});
    TempFolder folder;
    struct Op {
        const char* Name;
        std::function<bool(World&)> Run;  // true when it reported a failure
    };
    const Op ops[] = {
        {"CommitPan", [](World& w) { return !CommitPan(w); }},
        {"mix", [&](World& w) { return MixSurfaceBytes(w, image, false).Failed; }},
        {"resize", [](World& w) { return ResizeSurface(w, 12, 0).Failed; }},
        {"save", [&](World& w) { return SaveSurfaceFile(w, folder.File("x.qvf"), {}).Failed; }},
    };
    for (const Op& op : ops) {
        World w = WorldWithoutArrays();
        if (std::string(op.Name) == "CommitPan") w.PanColumns = 1;
        const World before = w;
        EXPECT_TRUE(op.Run(w)) << op.Name;
        EXPECT_EQ(FirstDifference(w, before), "") << op.Name;
    }
}

TEST(NoSurface, LoadOfTheSameSizeAllocatesTheArrays) {
    World file = MakeMarkedWorld(8, 6);
    file.Clock = 99;
    World w = WorldWithoutArrays();
    const StoreResult r = LoadSurfaceBytes(w, EncodeSurfaceImage(file, {}), 0);
    ASSERT_FALSE(r.Failed) << r.Message;
    ASSERT_EQ(w.CellSlots(), size_t(w.SlotCount));
    EXPECT_EQ(w.Clock, 99);
    EXPECT_EQ(w.GenomeOf(w.SlotAt(7, 5))[3], MarkWord(7, 5, 3));
}

TEST(NoSurface, ConfigReadTakesTheBlockWithoutABoostMap) {
    World source = MakeMarkedWorld(8, 6);
    source.P.RestGain = 432;
    World w = WorldWithoutArrays();
    EXPECT_EQ(ReadConfigBytes(w, EncodeConfigFile(source, 0, 0)).Status, ConfigStatus::Read);
    EXPECT_EQ(w.P.RestGain, 432);
    EXPECT_TRUE(w.BoostMap.empty());
}

}  // namespace
}  // namespace qv
