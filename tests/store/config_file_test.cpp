/*
 * Checks how settings are saved at shutdown and read back at the next start. Two helpers build a
 * surface and a view with known values; the tests encode them to bytes or write them to a folder,
 * then read them into a separate world. Refused reads are compared with copies taken beforehand,
 * since a failed read must leave both world and view as they were.
 */
#include "store/config_file.h"

#include <gtest/gtest.h>

#include "store_fixture.h"
#include "world_compare.h"

namespace qv {
namespace {

using namespace qv::testing;

World ShutdownWorld() {
    World w = MakeMarkedWorld(8, 6);
    w.Clock = 5555;
    w.P.RestGain = 321;
    w.P.BoostPattern = 3;
    // The read test works out its boost map and tax table figures from this amplitude and the tax
    // below, so change them together.
    w.P.BoostAmplitude = 10;
    w.P.EnergyTax = 400;
    w.P.NurseryOn = 0;
    return w;
}

SurfaceView ShutdownView() {
    SurfaceView v;
    v.PanColumns = 3;
    v.PanRows = 2;
    v.Settings.DisplayInterval = 7;
    v.Settings.ContinueLast = 1;
    v.Settings.WindowMaximised = 1;
    v.Settings.LastSurfacePath = "/surfaces/last.qvf";
    v.Settings.SurfaceNotes = "notes at shutdown";
    return v;
}

TEST(ConfigFile, LayoutIsHeaderThenVersion2BlockWithThePanAsItStands) {
    const World w = ShutdownWorld();
    const SurfaceView v = ShutdownView();
    const std::vector<uint8_t> b = EncodeConfigFile(w, v, 700, 900);
    ASSERT_EQ(b.size(), 1024u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "QVDH");
    // Rows come before columns: the 8 x 6 surface gives 6 here and 8 in the next word.
    EXPECT_EQ(WordAt(b, 4), 6u);
    EXPECT_EQ(WordAt(b, 8), 8u);
    EXPECT_EQ(WordAt(b, 12), 4u);
    EXPECT_EQ(WordAt(b, 16), 700u);
    EXPECT_EQ(WordAt(b, 20), 900u);
    EXPECT_EQ(WordAt(b, 24), 5555u);
    // The settings block starts at byte 28, after the signature and six 4-byte words, so its
    // offsets are written as 28 + n.
    EXPECT_EQ(WordAt(b, 28 + 12), 0u);
    EXPECT_EQ(WordAt(b, 28 + 20), 3u);
    EXPECT_EQ(WordAt(b, 28 + 24), 2u);
    // Read as a C string, so the path must be stored with a terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[28 + 191])), "/surfaces/last.qvf");
}

TEST(ConfigFile, WrittenFileReadsBackTheBlock) {
    TempFolder folder;
    World source = ShutdownWorld();
    SurfaceView sourceView = ShutdownView();
    // The writer is given only the folder and chooses the name itself; opening TEMP20.QVC below
    // pins that name.
    ASSERT_FALSE(WriteConfigFile(source, sourceView, folder.Path(), 700, 900).Failed);

    World target = MakeMarkedWorld(8, 6);
    SurfaceView targetView;
    targetView.Settings.Version1File = 1;  // a configuration file is always version 2
    const StoreResult r = ReadConfigFile(target, targetView, folder.File("TEMP20.QVC"));
    ASSERT_FALSE(r.Failed);
    EXPECT_EQ(r.Message, "");
    EXPECT_EQ(target.P.RestGain, 321);
    EXPECT_EQ(targetView.Settings.DisplayInterval, 7);
    EXPECT_EQ(targetView.Settings.ContinueLast, 1);
    EXPECT_EQ(targetView.Settings.WindowMaximised, 1);
    EXPECT_EQ(targetView.Settings.LastSurfacePath, "/surfaces/last.qvf");
    EXPECT_EQ(targetView.Settings.SurfaceNotes, "notes at shutdown");
    EXPECT_EQ(target.Clock, 0) << "the header words are skipped";
    // The file holds a pan of 3 columns, but reading does not bring it back.
    EXPECT_EQ(targetView.PanColumns, 0);
    // The tax table and the boost map follow the block just read.
    EXPECT_EQ(target.TaxTable[4095], int32_t(400.0 * 4095 * 4095 / 16777216.0));
    // Amplitude 10 swings the boost either side of 5: 5 - 10 = -5 in the first row and 5 + 10 = 15
    // in the last.
    EXPECT_EQ(target.BoostMap[size_t(target.SlotAt(0, 0))], -5);
    EXPECT_EQ(target.BoostMap[size_t(target.SlotAt(0, 5))], 15);
}

TEST(ConfigFile, OnlyByteTwoOfTheSignatureIsTested) {
    const std::vector<uint8_t> good = EncodeConfigFile(ShutdownWorld(), ShutdownView(), 0, 0);
    // The third character must be a capital D; the other three may be anything, as abDc shows.
    const std::pair<const char*, bool> cases[] = {
        {"QVDH", true}, {"abDc", true}, {"QV2H", false}, {"QVFH", false}, {"QVdH", false}};
    for (auto [signature, accepted] : cases) {
        std::vector<uint8_t> b = good;
        std::copy(signature, signature + 4, b.begin());
        World w = MakeMarkedWorld(8, 6);
        SurfaceView v;
        const World before = w;
        const SurfaceView beforeView = v;
        const StoreResult r = ReadConfigBytes(w, v, b);
        EXPECT_EQ(!r.Failed, accepted) << signature;
        if (!accepted) {
            EXPECT_TRUE(r.HasMessage());
            EXPECT_EQ(r.Message, "Invalid File");
            EXPECT_EQ(FirstDifference(w, v, before, beforeView), "") << signature;
        }
    }
}

TEST(ConfigFile, TruncatedFileIsRefusedAndChangesNothing) {
    const std::vector<uint8_t> good = EncodeConfigFile(ShutdownWorld(), ShutdownView(), 0, 0);
    // Lengths 0 and 2 end before the tested signature byte, 3 just after it, 28 after the header,
    // and 1023 is one byte short of a whole file.
    for (size_t length : {size_t(0), size_t(2), size_t(3), size_t(28), size_t(1023)}) {
        const std::vector<uint8_t> b(good.begin(), good.begin() + std::ptrdiff_t(length));
        World w = MakeMarkedWorld(8, 6);
        SurfaceView v;
        const World before = w;
        const SurfaceView beforeView = v;
        const StoreResult r = ReadConfigBytes(w, v, b);
        EXPECT_TRUE(r.Failed && !r.CannotOpen) << length;
        EXPECT_EQ(r.Message, "Invalid File");
        EXPECT_EQ(FirstDifference(w, v, before, beforeView), "") << length;
    }
}

TEST(ConfigFile, MissingFileIsAFirstRun) {
    World w = MakeMarkedWorld(8, 6);
    SurfaceView v;
    const World before = w;
    const SurfaceView beforeView = v;
    const StoreResult r = ReadConfigFile(w, v, "/nonexistent-qv/TEMP20.QVC");
    EXPECT_TRUE(r.Failed);
    // CannotOpen without a message lets a caller tell an absent file from a damaged one, which
    // reports Invalid File.
    EXPECT_TRUE(r.CannotOpen);
    EXPECT_FALSE(r.HasMessage());
    EXPECT_EQ(FirstDifference(w, v, before, beforeView), "");
}

}  // namespace
}  // namespace qv
