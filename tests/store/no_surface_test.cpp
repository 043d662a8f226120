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
    SurfaceView fileView;
    const std::vector<uint8_t> image = EncodeSurfaceImage(file, fileView, {});
    TempFolder folder;
    struct Op {
        const char* Name;
        std::function<StoreResult(World&, SurfaceView&)> Run;
    };
    // The lambdas for mix and save hold image and folder by reference, so both are declared before
    // the table and outlive it.
    const Op ops[] = {
        {"CommitPan", [](World& w, SurfaceView& v) { return CommitPan(w, v); }},
        {"mix", [&](World& w, SurfaceView& v) { return MixSurfaceBytes(w, v, image, false); }},
        {"resize", [](World& w, SurfaceView& v) { return ResizeSurface(w, v, 12, 0); }},
        {"save", [&](World& w, SurfaceView& v) { return SaveSurfaceFile(w, v, folder.File("x.qvf"), {}); }},
    };
    for (const Op& op : ops) {
        World w = WorldWithoutArrays();
        SurfaceView v;
        // CommitPan needs a pan to carry out. It is set before beforeView is copied, so that it
        // does not count as a change made by the operation.
        if (std::string(op.Name) == "CommitPan") v.PanColumns = 1;
        const World before = w;
        const SurfaceView beforeView = v;
        const StoreResult r = op.Run(w, v);
        // A failure flag alone would not do: the result must also carry a text that can be shown.
        EXPECT_TRUE(r.HasMessage()) << op.Name << ": a failure with a message to show";
        EXPECT_FALSE(r.Message.empty()) << op.Name;
        EXPECT_EQ(FirstDifference(w, v, before, beforeView), "") << op.Name;
    }
}

// The image has the same 8 by 6 size that the world was built with. A load that decided by size
// alone whether to allocate could find nothing to do and then have no arrays to fill, so it must
// also look at whether they exist.
TEST(NoSurface, LoadOfTheSameSizeAllocatesTheArrays) {
    World file = MakeMarkedWorld(8, 6);
    SurfaceView fileView;
    file.Clock = 99;
    World w = WorldWithoutArrays();
    SurfaceView v;
    const StoreResult r = LoadSurfaceBytes(w, v, EncodeSurfaceImage(file, fileView, {}), 0);
    ASSERT_FALSE(r.Failed) << r.Message;
    ASSERT_TRUE(w.HasSurface());
    EXPECT_EQ(w.Clock, 99);
    EXPECT_EQ(w.GenomeOf(w.SlotAt(7, 5))[3], MarkWord(7, 5, 3));
}

// Parameters need no per-cell storage, so the read succeeds without arrays. BoostMap holds a value
// per cell and must stay empty here, even though new parameters have arrived.
TEST(NoSurface, ConfigReadTakesTheBlockWithoutABoostMap) {
    World source = MakeMarkedWorld(8, 6);
    SurfaceView sourceView;
    source.P.RestGain = 432;
    World w = WorldWithoutArrays();
    SurfaceView v;
    EXPECT_FALSE(ReadConfigBytes(w, v, EncodeConfigFile(source, sourceView, 0, 0)).Failed);
    EXPECT_EQ(w.P.RestGain, 432);
    EXPECT_TRUE(w.BoostMap.empty());
}

}  // namespace
}  // namespace qv
