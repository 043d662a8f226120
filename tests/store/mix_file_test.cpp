/*
 * Mixes encoded surface images into a marked world and checks cell by cell what was overwritten
 * and with what. FileWorld builds the file side, ImageOf turns it into bytes, and the mix writes
 * them into a world that was copied beforehand. ExpectedSource works out the mapping apart from
 * the tested code, and ExpectMixed holds each cell against that file cell or against the copy. The
 * copy must be made before the mix, since kept cells and event codes can be judged only by it.
 * Other tests cover notes, clocks, the older record layout, refused input and clamping.
 */
#include "store/mix_file.h"

#include <gtest/gtest.h>

#include "store/surface_file.h"
#include "store_fixture.h"
#include "world_compare.h"

namespace qv {
namespace {

using namespace qv::testing;

std::vector<uint8_t> ImageOf(const World& w, const SurfaceView& v = SurfaceView{}) {
    return EncodeSurfaceImage(w, v, {});
}

// For every cell of the present surface: the file cell it must hold after a
// mix, or (-1, -1) when it must keep its own.
struct Source {
    int32_t Column = -1, Row = -1;
};

Source ExpectedSource(const World& w, int32_t fileColumns, int32_t fileRows, bool quarter, int32_t c,
                      int32_t r) {
    // Integer division leaves the middle column of an odd width outside the region: 177 / 2 = 88,
    // so the region starts at column 89. An even width of 20 gives 10, and the region starts at
    // 11.
    const int32_t half = w.Columns / 2;
    const int32_t rows = quarter ? w.Rows / 2 : w.Rows;
    if (c <= half || r >= rows) return {};
    // Taking off half + 1 puts file column 0 on the first region column, and the remainders repeat
    // a file that is smaller than the region. Of 177 columns, c = 176 gives 87; row 64 of a 64-row
    // file is row 0 again.
    return {(c - half - 1) % fileColumns, r % fileRows};
}

// File cells are marked with 1000 added to the column, so that they can be
// told from the present surface's own cells.
constexpr int32_t FileMark = 1000;

World FileWorld(int32_t columns, int32_t rows) {
    World f = MakeMarkedWorld(columns, rows);
    SurfaceView fView;
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            // Only genome words get FileMark. The other arrays keep the plain marks of their
            // column and row, so ExpectMixed adds FileMark for genome words alone.
            uint32_t* g = f.GenomeOf(f.SlotAt(c, r));
            for (int k = 0; k < GenomeWords; ++k) g[k] = MarkWord(c + FileMark, r, k);
        }
    return f;
}

// stampShift is the present clock minus the file's, modulo 2^32, and 0 when the two agree. A
// failed ASSERT leaves this helper only; the calling test goes on.
void ExpectMixed(const World& before, const World& after, int32_t fileColumns, int32_t fileRows, bool quarter,
                 uint32_t stampShift) {
    for (int32_t c = 0; c < after.Columns; ++c)
        for (int32_t r = 0; r < after.Rows; ++r) {
            const Source src = ExpectedSource(after, fileColumns, fileRows, quarter, c, r);
            const int32_t s = after.SlotAt(c, r);
            const size_t i = size_t(s);
            const uint32_t* g = after.GenomeOf(s);
            if (src.Column < 0) {
                ASSERT_EQ(g[0], MarkWord(c, r, 0)) << "unchanged cell " << c << "," << r;
                ASSERT_EQ(after.Energy[i], before.Energy[i]);
                ASSERT_EQ(after.BirthStamp[i], before.BirthStamp[i]);
                ASSERT_EQ(after.OutputFlag[i], before.OutputFlag[i]);
                continue;
            }
            const int32_t fc = src.Column, fr = src.Row;
            for (int k = 0; k < 35; ++k) ASSERT_EQ(g[k], MarkWord(fc + FileMark, fr, k)) << c << "," << r;
            ASSERT_EQ(after.Energy[i], MarkEnergy(fc, fr));
            ASSERT_EQ(after.Hormone[i], MarkHormone(fc, fr));
            ASSERT_EQ(after.Alive[i], MarkAlive(fc, fr));
            ASSERT_EQ(after.MutationRate[i], MarkRate(fc, fr));
            ASSERT_EQ(after.Pregnancy[i], MarkPregnancy(fc, fr));
            ASSERT_EQ(after.BoostMap[i], MarkBoost(fc, fr));
            ASSERT_EQ(after.BirthStamp[i], MarkStamp(fc, fr) + stampShift);
            ASSERT_EQ(after.OutputFlag[i], 0u);
            ASSERT_EQ(after.EventCode[i], before.EventCode[i]) << "event codes are not stored";
            // FileWorld does not touch the embryos, so an embryo that begins with the marked word
            // must have been filled from the file's genome. A cell that is not pregnant gets 0.
            const uint32_t embryo0 = MarkPregnancy(fc, fr) > 0 ? MarkWord(fc + FileMark, fr, 0) : 0u;
            ASSERT_EQ(after.EmbryoOf(s)[0], embryo0);
        }
}

struct MixCase {
    const char* Name;
    int32_t Columns, Rows;          // present surface
    int32_t FileColumns, FileRows;  // mixed file
    bool Quarter;
};

// The sizes sit at the edges of the mapping. In 20 columns a 30-column file fills columns 11 to 19
// from its columns 0 to 8, and the rest is dropped. In 4 columns only column 3 belongs to the
// region. With 1 column half is 0 and no column lies past it, yet the mix must still succeed.
TEST(MixFile, FileCellsLandInTheRightPartRepeatedOrCut) {
    const MixCase cases[] = {
        {"96x64 half into 177x113", 177, 113, 96, 64, false},
        {"96x64 quarter into 177x113", 177, 113, 96, 64, true},
        {"larger file is cut", 20, 10, 30, 15, false},
        {"4-column surface", 4, 6, 3, 3, false},
        {"1-column surface has no region", 1, 5, 3, 3, false},
    };
    for (const MixCase& mc : cases) {
        SCOPED_TRACE(mc.Name);
        World file = FileWorld(mc.FileColumns, mc.FileRows);
        SurfaceView fileView;
        World w = MakeMarkedWorld(mc.Columns, mc.Rows);
        SurfaceView v;
        const World before = w;
        const SurfaceView beforeView = v;
        const StoreResult r = MixSurfaceBytes(w, v, ImageOf(file), mc.Quarter);
        ASSERT_FALSE(r.Failed) << r.Message;
        EXPECT_FALSE(r.GeometryChanged);
        ExpectMixed(before, w, mc.FileColumns, mc.FileRows, mc.Quarter, 0);
    }
}

TEST(MixFile, RegionOf96x64Into177x113CellByCell) {
    World file = FileWorld(96, 64);
    SurfaceView fileView;
    World w = MakeMarkedWorld(177, 113);
    SurfaceView v;
    ASSERT_FALSE(MixSurfaceBytes(w, v, ImageOf(file), false).Failed);
    auto fileCell = [&](int32_t c, int32_t r) {
        // The first genome word is enough to tell where a cell came from. A cell that was not
        // mixed would give a negative column here.
        const uint32_t w0 = w.GenomeOf(w.SlotAt(c, r))[0];
        return std::pair(MarkColumn(w0) - FileMark, MarkRow(w0));
    };
    EXPECT_EQ(fileCell(89, 0), std::pair(0, 0));
    EXPECT_EQ(fileCell(176, 63), std::pair(87, 63));
    EXPECT_EQ(fileCell(176, 64), std::pair(87, 0));
    EXPECT_EQ(fileCell(100, 112), std::pair(11, 48));
    EXPECT_EQ(MarkColumn(w.GenomeOf(w.SlotAt(88, 5))[0]), 88) << "the middle column stays";

    World quarter = MakeMarkedWorld(177, 113);
    SurfaceView quarterView;
    ASSERT_FALSE(MixSurfaceBytes(quarter, quarterView, ImageOf(file), true).Failed);
    // Half of 113 rows is 56, so row 55 is the last one mixed. Column 120 takes file column 120 -
    // 89 = 31.
    EXPECT_EQ(MarkColumn(quarter.GenomeOf(quarter.SlotAt(120, 55))[0]), 1000 + 31);
    EXPECT_EQ(MarkColumn(quarter.GenomeOf(quarter.SlotAt(120, 56))[0]), 120) << "rows from 56 stay";
}

TEST(MixFile, ClockAndParametersStayAndBirthStampsKeepTheAge) {
    World file = FileWorld(10, 6);
    SurfaceView fileView;
    file.Clock = 5000;
    file.P.RestGain = 1;
    fileView.Settings.LastSurfacePath = "/file/path.qvf";
    World w = MakeMarkedWorld(12, 6);
    SurfaceView v;
    w.Clock = 20000;
    w.P.RestGain = 222;
    v.PanColumns = 0;
    v.Settings.SurfaceNotes = "own notes";
    v.Settings.LastSurfacePath = "/own.qvf";
    const World before = w;
    const SurfaceView beforeView = v;
    ASSERT_FALSE(MixSurfaceBytes(w, v, ImageOf(file), false).Failed);
    EXPECT_EQ(w.Clock, 20000);
    EXPECT_EQ(w.P.RestGain, 222);
    EXPECT_EQ(v.Settings.LastSurfacePath, "/own.qvf");
    ExpectMixed(before, w, 10, 6, false, 15000);
    // Age = Clock + 100000 - BirthStamp is what it was in the file.
    const size_t s = size_t(w.SlotAt(7, 2));
    // The mix adds 20000 - 5000 = 15000 to the stamp, which cancels the later clock. Column 7 is
    // the first region column of 12, so the cell comes from file cell (0, 2).
    EXPECT_EQ(uint32_t(w.Clock) + 100000u - w.BirthStamp[s], uint32_t(file.Clock) + 100000u - MarkStamp(0, 2));
    EXPECT_EQ(v.Settings.SurfaceNotes, "own notes\r\nMix Half at T 20000");

    ASSERT_FALSE(MixSurfaceBytes(w, v, ImageOf(file), true).Failed);
    EXPECT_EQ(v.Settings.SurfaceNotes, "own notes\r\nMix Half at T 20000\r\nMix Quarter at T 20000");
}

TEST(MixFile, LaterFileMovesBirthStampsBackWithWrapping) {
    World file = FileWorld(4, 4);
    SurfaceView fileView;
    file.Clock = 2000000000;
    World w = MakeMarkedWorld(6, 4);
    SurfaceView v;
    w.Clock = -2000000000;
    const World before = w;
    const SurfaceView beforeView = v;
    ASSERT_FALSE(MixSurfaceBytes(w, v, ImageOf(file), false).Failed);
    // The difference of 4000000000 does not fit a signed 32-bit integer, so it is taken unsigned.
    // Moving stamps back by it equals adding 294967296 modulo 2^32.
    const uint32_t delta = uint32_t(2000000000) - uint32_t(-2000000000);
    ExpectMixed(before, w, 4, 4, false, 0u - delta);
}

TEST(MixFile, Version1FileMixesShortRecordsAndCombinedWords) {
    World file = FileWorld(3, 2);
    SurfaceView fileView;
    std::vector<uint8_t> v2 = ImageOf(file);
    // Rebuild the same cells in the version-1 layout: 31-word records and the
    // combined word in place of the rate and the stamp.
    std::vector<uint8_t> v1(v2.begin(), v2.begin() + 1024);
    v1[2] = 'F';
    ByteWriter out(v1);
    for (size_t k = 0; k < 6; ++k)
        for (int i = 0; i < 31; ++i) out.PutU32(WordAt(v2, 1024 + (k * 35 + size_t(i)) * 4));
    const size_t arrays = 1024 + 140 * 6;
    auto arrayWord = [&](int a, size_t k) { return WordAt(v2, arrays + (size_t(a) * 6 + k) * 4); };
    for (int a : {0, 1, 2}) for (size_t k = 0; k < 6; ++k) out.PutU32(arrayWord(a, k));
    // The low four bits hold the rate and the bits above them the stamp: for k = 3, 70003 * 16 + 3
    // splits back into 3 and 70003.
    for (size_t k = 0; k < 6; ++k) out.PutU32(uint32_t(70000 + k) * 16u + 3u);
    for (int a : {5, 6}) for (size_t k = 0; k < 6; ++k) out.PutU32(arrayWord(a, k));

    World w = MakeMarkedWorld(8, 2);
    SurfaceView v;
    ASSERT_FALSE(MixSurfaceBytes(w, v, v1, false).Failed);
    EXPECT_EQ(v.Settings.Version1File, 1);
    // The region of 8 columns starts at 5, so column 6 takes file column 1. Cells are stored
    // column by column, hence k = 1 * 2 + 1.
    const int32_t s = w.SlotAt(6, 1);  // file cell (1, 1), k = 3
    EXPECT_EQ(w.GenomeOf(s)[30], MarkWord(1 + FileMark, 1, 30));
    // The four words that a short record lacks must be cleared, or words of the cell that was
    // there before would remain in the new genome.
    for (int i = 31; i < 35; ++i) EXPECT_EQ(w.GenomeOf(s)[i], 0u);
    EXPECT_EQ(w.MutationRate[size_t(s)], 3u);
    EXPECT_EQ(w.BirthStamp[size_t(s)], 70003u);
    EXPECT_EQ(w.MutationRate[size_t(w.SlotAt(1, 1))], MarkRate(1, 1)) << "outside the region";
    EXPECT_EQ(w.BirthStamp[size_t(w.SlotAt(1, 1))], MarkStamp(1, 1));
}

TEST(MixFile, RefusedFilesLeaveTheWorldUnchanged) {
    World file = FileWorld(6, 4);
    SurfaceView fileView;
    const std::vector<uint8_t> good = ImageOf(file);
    // At and Word both 0 mean that no word is overwritten, so the length cases only cut the image.
    // Writing 0 at offset 4 still takes place, because At is not 0.
    struct Spoil {
        const char* Name;
        size_t Length;
        size_t At;
        uint32_t Word;
    };
    const Spoil spoils[] = {
        {"one byte short", good.size() - 1, 0, 0}, {"header only", 28, 0, 0},    {"empty", 0, 0, 0},
        {"rows 0", good.size(), 4, 0},             {"columns 4096", good.size(), 8, 4096},
        {"biot size 0", good.size(), 12, 0},       {"bad signature", good.size(), 0, 0x48335651},
    };
    for (const Spoil& sp : spoils) {
        std::vector<uint8_t> b(good.begin(), good.begin() + std::ptrdiff_t(sp.Length));
        if (sp.At != 0 || sp.Word != 0) SetWordAt(b, sp.At, sp.Word);
        World w = MakeMarkedWorld(10, 5);
        SurfaceView v;
        const World before = w;
        const SurfaceView beforeView = v;
        const StoreResult r = MixSurfaceBytes(w, v, b, false);
        EXPECT_TRUE(r.Failed) << sp.Name;
        EXPECT_EQ(r.Message, "Invalid QVF File") << sp.Name;
        EXPECT_EQ(FirstDifference(w, v, before, beforeView), "") << sp.Name;
    }
    World w = MakeMarkedWorld(10, 5);
    SurfaceView v;
    const World before = w;
    const SurfaceView beforeView = v;
    const StoreResult missing = MixSurfaceFile(w, v, "/nonexistent/qv.qvf", true);
    EXPECT_TRUE(missing.Failed);
    EXPECT_EQ(missing.Message, "");
    EXPECT_EQ(FirstDifference(w, v, before, beforeView), "");
}

TEST(MixFile, EnergiesAndHormonesAreClamped) {
    World file = FileWorld(2, 2);
    SurfaceView fileView;
    // 0x80000000 would be negative as a signed number and slip under an upper limit, so the clamp
    // has to treat it as unsigned. Column 4 is the first region column of 6 and takes file cell
    // (0, 0).
    file.Energy[0] = 70000;
    file.Hormone[0] = 0x80000000u;
    World w = MakeMarkedWorld(6, 2);
    SurfaceView v;
    ASSERT_FALSE(MixSurfaceBytes(w, v, ImageOf(file), false).Failed);
    const size_t s = size_t(w.SlotAt(4, 0));
    EXPECT_EQ(w.Energy[s], 4095u);
    EXPECT_EQ(w.Hormone[s], 4095u);
}

}  // namespace
}  // namespace qv
