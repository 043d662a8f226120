/*
 * Saves surfaces, loads them back and checks the bytes in between, for the present format and the
 * shorter version-1 one. Most tests build a marked source, turn it into bytes with SavedBytes and
 * load these into a target from PresentWorld and PresentView, whose own values show whether they
 * were replaced or kept. Loads that must be refused are checked against copies of world and view
 * made beforehand, since a refusal may not leave anything half changed. The last tests cover
 * CommitPan, which a save runs first so that the cell shown at the top left becomes the first one
 * in the file.
 */
#include "store/surface_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "store/allocation.h"
#include "store/byte_buffer.h"
#include "store/mix_file.h"
#include "store/parameter_block.h"
#include "store/surface_image.h"
#include "store_fixture.h"
#include "world_compare.h"

namespace qv {
namespace {

using namespace qv::testing;

// Header and block offsets of a surface file.
constexpr size_t BlockAt = 28;
// The 28 header bytes and a parameter block of 996 bytes end here. Version 2 goes on with a record
// of 35 words (140 bytes) for each cell and then seven arrays of one word a cell, 168 bytes a cell
// in all.
constexpr size_t CellsAt = 1024;

// Saving changes its arguments, as it commits the pan and stores the path in the settings, so
// neither can be const. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value. The bytes are read before the folder is removed on return.
std::vector<uint8_t> SavedBytes(World& w, SurfaceView& v, const WindowInfo& window = {}) {
    TempFolder folder;
    const std::string path = folder.File("s.qvf");
    const StoreResult saved = SaveSurfaceFile(w, v, path, window);
    EXPECT_FALSE(saved.Failed) << saved.Message;
    return FileBytes(path);
}

// A surface whose parameters differ from the defaults, so that a load that
// takes (or keeps) them shows.
World PresentWorld() {
    // 8 x 8 cells at biot size 4: a file of another size makes the load allocate new arrays, and
    // one of the same size does not.
    World w = MakeMarkedWorld(8, 8);
    w.Clock = 777;
    w.P.RestGain = 123;
    w.P.BoostBase = 9;
    return w;
}

SurfaceView PresentView() {
    SurfaceView v;
    v.Settings.SurfaceNotes = "present notes";
    v.Settings.LastSurfacePath = "/present.qvf";
    return v;
}

TEST(SurfaceFile, DefaultSurfaceHasItsKnownSizeAndLayout) {
    World w = MakeMarkedWorld(177, 113);
    SurfaceView v;
    w.Clock = 4321;
    v.PanColumns = 3;
    v.PanRows = 5;
    TempFolder folder;
    const std::string path = folder.File("default.qvf");
    const StoreResult saved = SaveSurfaceFile(w, v, path, WindowInfo{600, 800, true});
    ASSERT_FALSE(saved.Failed) << saved.Message;
    const std::vector<uint8_t> b = FileBytes(path);

    // 1024 + 20001 * 140 + 7 * 20001 * 4, where 20001 is 177 * 113.
    ASSERT_EQ(b.size(), 3361192u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "QV2H");
    // Rows come before columns in the header; the different lengths of the two sides would show a
    // swap.
    EXPECT_EQ(WordAt(b, 4), 113u);
    EXPECT_EQ(WordAt(b, 8), 177u);
    EXPECT_EQ(WordAt(b, 12), 4u);
    EXPECT_EQ(WordAt(b, 16), 600u);
    EXPECT_EQ(WordAt(b, 20), 800u);
    EXPECT_EQ(WordAt(b, 24), 4321u);
    // In the block: offset 12 always 0, and the pan was committed before writing.
    EXPECT_EQ(WordAt(b, BlockAt + 12), 0u);
    EXPECT_EQ(WordAt(b, BlockAt + 20), 0u);
    EXPECT_EQ(WordAt(b, BlockAt + 24), 0u);
    EXPECT_EQ(b[BlockAt + 134], 1) << "WindowMaximised refreshed from the window";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[BlockAt + 191])), path);
    // The save puts the path into the view's settings as well as into the block, so both have to
    // agree.
    EXPECT_EQ(v.Settings.LastSurfacePath, path);
    // The first record is the cell that was shown at the top left.
    EXPECT_EQ(WordAt(b, CellsAt), MarkWord(174, 108, 0));
    // Word 34 is the last one stored for a genome; the next four bytes already belong to the
    // following cell.
    EXPECT_EQ(WordAt(b, CellsAt + 34 * 4), MarkWord(174, 108, 34));
    // Record of file cell k = c * Rows + r; column 1 follows the 113 rows of column 0.
    EXPECT_EQ(WordAt(b, CellsAt + 113 * 140), MarkWord(175, 108, 0));
    // The seven arrays follow the records: Energy first, BoostMap last.
    const size_t arrays = CellsAt + 140 * 177 * 113;
    // With a pan of 3 columns and 5 rows, the first cell of the file is (177 - 3, 113 - 5) = (174,
    // 108). The arrays use the same cell order as the records.
    EXPECT_EQ(WordAt(b, arrays), MarkEnergy(174, 108));
    // Each array takes 20001 * 4 bytes, so this skips four of them to reach the birth stamps.
    EXPECT_EQ(WordAt(b, arrays + 4 * 20001 * 4), MarkStamp(174, 108));
    // Four bytes into the seventh array is the second cell, one row further down. Its mark is 174
    // - 109 = 65; the cast matters for cells whose row exceeds their column, as their marks are
    // negative.
    EXPECT_EQ(int32_t(WordAt(b, arrays + 6 * 20001 * 4 + 4)), MarkBoost(174, 109));
}

// Not everything comes back as it was. The file holds neither embryos nor event codes, and the
// loaded output flags and boost map do not take the source's marks, so the expected values below
// differ from the source in these places.
TEST(SurfaceFile, RoundTripReproducesTheStoredFields) {
    World source = MakeMarkedWorld(177, 113);
    SurfaceView sourceView;
    source.Clock = 4321;
    source.P.RestGain = 150;
    sourceView.Settings.SurfaceNotes = "round trip";
    const std::vector<uint8_t> b = SavedBytes(source, sourceView);

    World target = PresentWorld();
    SurfaceView targetView = PresentView();
    const StoreResult loaded = LoadSurfaceBytes(target, targetView, b, 0);
    ASSERT_FALSE(loaded.Failed) << loaded.Message;
    // The target goes from 8 x 8 to 177 x 113, which the caller learns through this flag.
    EXPECT_TRUE(loaded.GeometryChanged);
    EXPECT_TRUE(loaded.Notices.empty());
    ASSERT_EQ(target.Columns, 177);
    ASSERT_EQ(target.Rows, 113);
    EXPECT_EQ(target.BiotSize, 4);
    // 177 columns of 128 slots, more than the 20001 cells, so some slots belong to no cell.
    EXPECT_EQ(target.SlotCount, 22656);
    EXPECT_EQ(target.Clock, 4321);
    EXPECT_EQ(target.P.RestGain, 150);
    EXPECT_EQ(targetView.Settings.SurfaceNotes, "round trip");
    EXPECT_EQ(targetView.Settings.Version1File, 0);
    for (int32_t c = 0; c < 177; ++c)
        for (int32_t r = 0; r < 113; ++r) {
            const int32_t s = target.SlotAt(c, r);
            const size_t i = size_t(s);
            const uint32_t* g = target.GenomeOf(s);
            const uint32_t* e = target.EmbryoOf(s);
            for (int k = 0; k < GenomeWords; ++k) {
                ASSERT_EQ(g[k], k < 35 ? MarkWord(c, r, k) : 0u) << c << "," << r << " word " << k;
                // A pregnant cell gets a copy of its own genome as embryo and any other cell gets
                // zeros. Cell (1, 1) has pregnancy mark 1 and receives the copy; cell (1, 3) has 3
                // % 3 = 0 and does not. The source's embryos had the top bit flipped, so they
                // could not pass for this copy.
                const uint32_t embryo = k < 35 && MarkPregnancy(c, r) > 0 ? MarkWord(c, r, k) : 0u;
                ASSERT_EQ(e[k], embryo) << c << "," << r << " embryo word " << k;
            }
            ASSERT_EQ(target.Energy[i], MarkEnergy(c, r));
            ASSERT_EQ(target.Hormone[i], MarkHormone(c, r));
            ASSERT_EQ(target.Alive[i], MarkAlive(c, r));
            ASSERT_EQ(target.MutationRate[i], MarkRate(c, r));
            ASSERT_EQ(target.BirthStamp[i], MarkStamp(c, r));
            ASSERT_EQ(target.Pregnancy[i], MarkPregnancy(c, r));
            // The source had flags set in about half of its cells; after a load they start at 0.
            ASSERT_EQ(target.OutputFlag[i], 0u);
            ASSERT_EQ(target.BoostMap[i], 5) << "rebuilt from the flat default pattern";
        }
    // A load also selects the genome of the cell at the origin, replacing what the view had
    // selected before.
    for (int k = 0; k < 35; ++k) EXPECT_EQ(targetView.SelectedGenome[size_t(k)], MarkWord(0, 0, k));
    EXPECT_EQ(targetView.PanColumns, 0);
    EXPECT_EQ(targetView.PanRows, 0);
}

// File and target are both 8 x 8 with the same biot size, so the target's arrays stay in use. What
// the file stores is overwritten in them, and what it lacks, such as the event codes, keeps its
// value.
TEST(SurfaceFile, LoadOfThePresentSizeKeepsTheArrays) {
    World source = MakeMarkedWorld(8, 8);
    SurfaceView sourceView;
    // Makes one energy differ from the marks that both worlds share, so that its arrival proves
    // that the file was read.
    source.Energy[0] = 1;
    const std::vector<uint8_t> b = SavedBytes(source, sourceView);
    World target = PresentWorld();
    SurfaceView targetView = PresentView();
    const StoreResult loaded = LoadSurfaceBytes(target, targetView, b, 0);
    ASSERT_FALSE(loaded.Failed);
    EXPECT_FALSE(loaded.GeometryChanged);
    EXPECT_EQ(target.Energy[0], 1u);
    EXPECT_EQ(target.EventCode[size_t(target.SlotAt(3, 2))], MarkEvent(3, 2)) << "event codes are not stored";
}

TEST(SurfaceFile, PanCommittedBySaveLoadsWithTheShownTopLeftAtOrigin) {
    World source = MakeMarkedWorld(7, 5);
    SurfaceView sourceView;
    sourceView.PanColumns = 2;
    sourceView.PanRows = 4;
    const std::vector<uint8_t> b = SavedBytes(source, sourceView);
    World target = PresentWorld();
    SurfaceView targetView = PresentView();
    ASSERT_FALSE(LoadSurfaceBytes(target, targetView, b, 0).Failed);
    // The pan of 2 columns and 4 rows showed cell (7 - 2, 5 - 4) = (5, 1) at the top left, and the
    // file starts with it. The old origin has moved to (2, 4) accordingly.
    EXPECT_EQ(target.GenomeOf(target.SlotAt(0, 0))[0], MarkWord(5, 1, 0));
    EXPECT_EQ(target.GenomeOf(target.SlotAt(2, 4))[0], MarkWord(0, 0, 0));
}

TEST(SurfaceFile, OnlyByteTwoOfTheSignatureIsTested) {
    World source = MakeMarkedWorld(6, 4);
    SurfaceView sourceView;
    const std::vector<uint8_t> saved = SavedBytes(source, sourceView);
    // The bytes of a file as long as its version's layout gives for 6 x 4
    // cells (a version-1 tag on the version-2 length is a damaged one).
    struct Case {
        const char* Signature;
        bool Version1;
        bool Loads;
    };
    // The third character decides: 2 is the present version, F is version 1 and anything else is
    // refused, whatever stands around it. In the third entry the literal is split because an
    // unbroken one would read the zero and the 2 after it as a single octal escape.
    const Case cases[] = {
        {"QV2H", false, true}, {"xy2z", false, true}, {"\0\0" "2\0", false, true}, {"ABFD", true, true},
        {"QV3H", false, false}, {"QVDH", false, false}, {"2F\0F", false, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = saved;
        // Length is checked against the version. For 24 cells, version 2 needs 1024 + 168 * 24 =
        // 5056 bytes and version 1 needs 1024 + 148 * 24 = 4576, so the saved bytes are cut for
        // the version-1 tag.
        b.resize(size_t(SurfaceFileBytes(6, 4, c.Version1)));
        // Copies four characters by count, since some of the signatures contain zero bytes and
        // would end early as strings.
        std::copy(c.Signature, c.Signature + 4, b.begin());
        World target = PresentWorld();
        SurfaceView targetView = PresentView();
        const World before = target;
        const SurfaceView beforeView = targetView;
        const StoreResult r = LoadSurfaceBytes(target, targetView, b, 0);
        EXPECT_EQ(!r.Failed, c.Loads) << c.Signature;
        if (c.Loads) {
            EXPECT_EQ(targetView.Settings.Version1File, c.Version1 ? 1 : 0) << c.Signature;
        } else {
            EXPECT_EQ(r.Message, "Invalid QVF File");
            EXPECT_EQ(FirstDifference(target, targetView, before, beforeView), "") << c.Signature;
        }
    }
}

// A hand-built version-1 file of 3 columns and 2 rows.
std::vector<uint8_t> Version1File(const std::vector<uint32_t>& combined) {
    World scratch = MakeMarkedWorld(3, 2);
    SurfaceView scratchView;
    std::vector<uint8_t> b;
    ByteWriter out(b);
    for (char ch : {'Q', 'V', 'F', 'H'}) out.PutU8(uint8_t(ch));
    // Rows, columns, biot size, two words for the window and the clock, in the order of the
    // version-2 header.
    for (uint32_t v : {2u, 3u, 4u, 300u, 400u, 55u}) out.PutU32(v);
    std::vector<uint8_t> block;
    ByteWriter blockOut(block);
    WriteParameterBlock(scratch, scratchView, blockOut);
    // Version 1 shares just the first 162 bytes of the block. The two texts that follow have fixed
    // widths, and 162 + 512 + 322 gives the same 996 bytes, so the cells start at 1024 here too.
    block.resize(162);
    ByteWriter tail(block);
    tail.PutText("version one notes", 512);
    tail.PutText("C:\\OLD\\V1.QVF", 322);
    out.PutBytes(block);
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t r = 0; r < 2; ++r)
            for (int k = 0; k < 31; ++k) out.PutU32(MarkWord(c, r, k) + 1);
    // Six arrays follow instead of seven: the fourth holds mutation rate and birth stamp together
    // in one word. The others get 100 * a + k, which names both the array and the cell.
    for (int a = 0; a < 6; ++a)
        for (size_t k = 0; k < 6; ++k) out.PutU32(a == 3 ? combined[k] : uint32_t(100 * a + k));
    return b;
}

TEST(SurfaceFile, Version1FileReadsShortRecordsAndCombinedWords) {
    const std::vector<uint32_t> combined = {16u * 100123u + 5u, 9u, 15u, 16u, 0u, 0xFFFFFFFFu};
    const std::vector<uint8_t> b = Version1File(combined);
    // 31 record words and 6 array words make 37 * 4 = 148 bytes a cell.
    ASSERT_EQ(b.size(), 1024u + 148u * 6u);

    // The same 3 x 2 size as the file, so the arrays are kept and the old birth stamps can be seen
    // wherever the file brings none.
    World target = MakeMarkedWorld(3, 2);
    SurfaceView targetView;
    const StoreResult r = LoadSurfaceBytes(target, targetView, b, 0);
    ASSERT_FALSE(r.Failed) << r.Message;
    EXPECT_FALSE(r.GeometryChanged);
    EXPECT_EQ(targetView.Settings.Version1File, 1);
    EXPECT_EQ(target.Clock, 55);
    EXPECT_EQ(targetView.Settings.SurfaceNotes, "version one notes");
    EXPECT_EQ(targetView.Settings.LastSurfacePath, "C:\\OLD\\V1.QVF");
    EXPECT_EQ(target.P.KillRadius, 210);
    EXPECT_EQ(target.P.MinColourRadius, 45);
    EXPECT_EQ(target.P.AlienRules, 0);
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t r2 = 0; r2 < 2; ++r2) {
            const uint32_t* g = target.GenomeOf(target.SlotAt(c, r2));
            // Words 31 to 34 are not in the file and must be cleared, or the target's previous
            // genome would show through.
            for (int k = 0; k < 35; ++k) EXPECT_EQ(g[k], k < 31 ? MarkWord(c, r2, k) + 1 : 0u);
            // Position of the cell in the file: column by column, two rows each.
            const size_t k = size_t(c * 2 + r2);
            EXPECT_EQ(target.Energy[size_t(target.SlotAt(c, r2))], 0u + k);
            EXPECT_EQ(target.Pregnancy[size_t(target.SlotAt(c, r2))], 400u + k);
        }
    // Outcome for one cell each, in file order. A word above 15 is 16 * stamp + rate and gets
    // split. A word up to 15 is a plain rate and leaves the stamp as it was, so the smallest word
    // that is split is 16, giving stamp 1 and rate 0.
    struct Expect {
        int32_t c, r;
        uint32_t Rate, Stamp;
    };
    const Expect expects[] = {
        {0, 0, 5, 100123},                  // 16 * 100123 + 5
        {0, 1, 9, MarkStamp(0, 1)},         // 9: unchanged, the old stamp stays
        {1, 0, 15, MarkStamp(1, 0)},        // 15: still a plain rate
        {1, 1, 0, 1},                       // 16: stamp 1, rate 0
        {2, 0, 0, MarkStamp(2, 0)},         // 0
        {2, 1, 15, 0x0FFFFFFFu},            // every bit set
    };
    for (const Expect& e : expects) {
        const size_t s = size_t(target.SlotAt(e.c, e.r));
        EXPECT_EQ(target.MutationRate[s], e.Rate) << e.c << "," << e.r;
        EXPECT_EQ(target.BirthStamp[s], e.Stamp) << e.c << "," << e.r;
    }
}

// Calls the splitting step by itself, without a file. It works in place: the combined words stand
// in MutationRate beforehand, and just those above 15 change both arrays.
TEST(SurfaceFile, UnpackBirthStampsSplitsOnlyWordsAbove15) {
    World w = MakeMarkedWorld(2, 2);
    SurfaceView v;
    const uint32_t words[] = {16u * 100123u + 5u, 9u, 15u, 16u * 7u};
    // k / 2 is the column and k % 2 the row, so the four words go to (0, 0), (0, 1), (1, 0) and
    // (1, 1).
    for (int k = 0; k < 4; ++k) w.MutationRate[size_t(w.SlotAt(k / 2, k % 2))] = words[k];
    UnpackBirthStamps(w);
    const uint32_t rates[] = {5, 9, 15, 0};
    const uint32_t stamps[] = {100123, MarkStamp(0, 1), MarkStamp(1, 0), 7};
    for (int k = 0; k < 4; ++k) {
        const size_t s = size_t(w.SlotAt(k / 2, k % 2));
        EXPECT_EQ(w.MutationRate[s], rates[k]);
        EXPECT_EQ(w.BirthStamp[s], stamps[k]);
    }
}

// One way to spoil a good file, with the screen width to load it for and the message that must
// come back. Spoil works on a copy, so the cases do not affect each other.
struct Refusal {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Spoil;
    int32_t ScreenWidth;
    const char* Message;
};

// A file of 6 columns by 4 rows, spoiled in one way each.
std::vector<Refusal> Refusals() {
    // The inner function captures offset and value by copy, because it is called long after
    // setWord has returned.
    auto setWord = [](size_t at, uint32_t v) { return [=](std::vector<uint8_t>& b) { SetWordAt(b, at, v); }; };
    // The size fields must be checked before anything is computed from them. 65536 * 65536 is 0 in
    // 32 bits, so a wrapped product would ask for no cell data and the file would seem long
    // enough. With 5 rows, 30 cells need 6064 bytes and the file has 5056. The last case leaves
    // the bytes alone: 6 columns do not fit a screen 5 pixels wide even at biot size 1.
    return {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, 0, "Invalid QVF File"},
        {"two bytes", [](std::vector<uint8_t>& b) { b.resize(2); }, 0, "Invalid QVF File"},
        {"signature only", [](std::vector<uint8_t>& b) { b.resize(4); }, 0, "Invalid QVF File"},
        {"bad signature", [](std::vector<uint8_t>& b) { b[2] = '3'; }, 0, "Invalid QVF File"},
        {"header and block only", [](std::vector<uint8_t>& b) { b.resize(1024); }, 0, "Invalid QVF File"},
        {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }, 0, "Invalid QVF File"},
        {"version-1 tag, one byte short of version 1",
         [](std::vector<uint8_t>& b) { b[2] = 'F'; b.resize(1024 + 148 * 24 - 1); }, 0, "Invalid QVF File"},
        {"more rows than the file holds", setWord(4, 5), 0, "Invalid QVF File"},
        {"rows 0", setWord(4, 0), 0, "Invalid QVF File"},
        {"columns 0", setWord(8, 0), 0, "Invalid QVF File"},
        {"rows 2049", setWord(4, 2049), 0, "Invalid QVF File"},
        {"columns enormous", setWord(8, 0xFFFFFFFFu), 0, "Invalid QVF File"},
        {"rows times columns wraps", [](std::vector<uint8_t>& b) { SetWordAt(b, 4, 65536); SetWordAt(b, 8, 65536); }, 0,
         "Invalid QVF File"},
        {"biot size 0", setWord(12, 0), 0, "Invalid QVF File"},
        {"biot size 21", setWord(12, 21), 0, "Invalid QVF File"},
        {"too big for the screen", [](std::vector<uint8_t>&) {}, 5, "Too Big to fit Screen"},
    };
}

TEST(SurfaceFile, RefusedFilesLeaveTheWorldUnchanged) {
    World source = MakeMarkedWorld(6, 4);
    SurfaceView sourceView;
    // Clock and parameters of the file differ from the target's, so a load that took them before
    // finding the fault would be noticed.
    source.Clock = 99999;
    source.P.RestGain = 1;
    const std::vector<uint8_t> good = SavedBytes(source, sourceView);
    for (const Refusal& refusal : Refusals()) {
        std::vector<uint8_t> b = good;
        refusal.Spoil(b);
        World target = PresentWorld();
        SurfaceView targetView = PresentView();
        const World before = target;
        const SurfaceView beforeView = targetView;
        const StoreResult r = LoadSurfaceBytes(target, targetView, b, refusal.ScreenWidth);
        EXPECT_TRUE(r.Failed) << refusal.Name;
        EXPECT_EQ(r.Message, refusal.Message) << refusal.Name;
        EXPECT_EQ(FirstDifference(target, targetView, before, beforeView), "") << refusal.Name;
    }
}

TEST(SurfaceFile, TooWideSurfaceOnA1024ScreenKeepsClockAndParameters) {
    // At biot size 1 there is nothing left to reduce, and 1268 pixels exceed 1024, so the load has
    // to be refused.
    World source = MakeMarkedWorld(1268, 2, 1);
    SurfaceView sourceView;
    source.Clock = 31337;
    const std::vector<uint8_t> b = SavedBytes(source, sourceView);
    World target = PresentWorld();
    SurfaceView targetView = PresentView();
    const World before = target;
    const SurfaceView beforeView = targetView;
    const StoreResult r = LoadSurfaceBytes(target, targetView, b, 1024);
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Message, "Too Big to fit Screen");
    EXPECT_EQ(FirstDifference(target, targetView, before, beforeView), "");
    // The refusal depends on the header, which also holds the clock 31337; the present 777 must
    // still be there.
    EXPECT_EQ(target.Clock, 777);
}

TEST(SurfaceFile, TooWideBiotSizeIsReducedToFitTheScreen) {
    World source = MakeMarkedWorld(394, 3, 4);
    SurfaceView sourceView;
    const std::vector<uint8_t> b = SavedBytes(source, sourceView);
    World target = PresentWorld();
    SurfaceView targetView = PresentView();
    const StoreResult r = LoadSurfaceBytes(target, targetView, b, 1280);
    ASSERT_FALSE(r.Failed) << r.Message;
    ASSERT_EQ(r.Notices.size(), 1u);
    EXPECT_EQ(r.Notices[0], "Biot Size reduced to fit Screen");
    // 394 * 4 = 1576 pixels are too many for 1280, while 394 * 3 = 1182 fit. The cells are all
    // kept and just their size on the screen shrinks, which counts as a change of geometry.
    EXPECT_EQ(target.BiotSize, 3);
    EXPECT_EQ(target.Columns, 394);
    EXPECT_TRUE(r.GeometryChanged);
}

TEST(SurfaceFile, MissingMemoryForTheNewSizeKeepsThePresentSurface) {
    World source = MakeMarkedWorld(6, 4);
    SurfaceView sourceView;
    const std::vector<uint8_t> b = SavedBytes(source, sourceView);
    World target = PresentWorld();
    SurfaceView targetView = PresentView();
    const World before = target;
    const SurfaceView beforeView = targetView;
    // The file is 6 x 4 and the target 8 x 8, so new arrays are needed and their request is the
    // one that fails. With equal sizes the arrays would be kept.
    testOnly_FailAllocationNumber = 1;
    const StoreResult r = LoadSurfaceBytes(target, targetView, b, 0);
    testOnly_FailAllocationNumber = 0;
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Message, "Not Enough Memory !!");
    EXPECT_EQ(FirstDifference(target, targetView, before, beforeView), "");
}

TEST(SurfaceFile, EnergiesAndHormonesFromAFileAreClamped) {
    World source = MakeMarkedWorld(6, 4);
    SurfaceView sourceView;
    std::vector<uint8_t> b = SavedBytes(source, sourceView);
    const size_t arrays = CellsAt + 140 * 24;
    // 5000 comes back as 4095, the upper limit. The hormone below has every bit set and also
    // becomes 4095, so the value is limited as an unsigned number; taken as signed it would be -1.
    SetWordAt(b, arrays, 5000);                      // Energy of cell (0, 0)
    SetWordAt(b, arrays + 24 * 4 + 4, 0xFFFFFFFFu);  // Hormone of cell (0, 1)
    World target = PresentWorld();
    SurfaceView targetView = PresentView();
    ASSERT_FALSE(LoadSurfaceBytes(target, targetView, b, 0).Failed);
    EXPECT_EQ(target.Energy[size_t(target.SlotAt(0, 0))], 4095u);
    EXPECT_EQ(target.Hormone[size_t(target.SlotAt(0, 1))], 4095u);
}

TEST(SurfaceFile, FileThatCannotBeOpenedFailsSilently) {
    World target = PresentWorld();
    SurfaceView targetView = PresentView();
    const World before = target;
    const SurfaceView beforeView = targetView;
    const StoreResult r = LoadSurfaceFile(target, targetView, "/nonexistent/folder/none.qvf", 0);
    EXPECT_TRUE(r.Failed);
    EXPECT_TRUE(r.CannotOpen);
    // A caller that shows messages must look at Failed or CannotOpen to notice this case, as there
    // is no text to show.
    EXPECT_FALSE(r.HasMessage()) << "the dialog that chose it has said enough";
    EXPECT_EQ(r.Message, "");
    EXPECT_EQ(FirstDifference(target, targetView, before, beforeView), "");
}

TEST(SurfaceFile, BytesBeyondWhatTheHeaderPromisesAreIgnored) {
    World source = MakeMarkedWorld(6, 4);
    SurfaceView sourceView;
    source.Clock = 43;
    TempFolder folder;
    ASSERT_FALSE(SaveSurfaceFile(source, sourceView, folder.File("long.qvf"), {}).Failed);
    std::vector<uint8_t> b = FileBytes(folder.File("long.qvf"));
    // The length check asks for enough bytes and not for an exact number, so a longer file still
    // loads. The extra bytes have every bit set, which would stand out if they reached an array.
    b.insert(b.end(), 100000, uint8_t(0xFF));
    PutFileBytes(folder.File("long.qvf"), b);
    World target = PresentWorld();
    SurfaceView targetView = PresentView();
    ASSERT_FALSE(LoadSurfaceFile(target, targetView, folder.File("long.qvf"), 0).Failed);
    EXPECT_EQ(target.Clock, 43);
    // The last cell of the surface, where a read past the proper end would show first. Its value
    // is the one that a load rebuilds and not the mark 5 - 3 = 2 of the source.
    EXPECT_EQ(target.BoostMap[size_t(target.SlotAt(5, 3))], 5);
}

// The plain way through the disk; the other tests mostly hand the bytes over directly.
TEST(SurfaceFile, LoadSurfaceFileReadsFromDisk) {
    World source = MakeMarkedWorld(6, 4);
    SurfaceView sourceView;
    source.Clock = 42;
    TempFolder folder;
    ASSERT_FALSE(SaveSurfaceFile(source, sourceView, folder.File("a.qvf"), {}).Failed);
    World target = PresentWorld();
    SurfaceView targetView = PresentView();
    ASSERT_FALSE(LoadSurfaceFile(target, targetView, folder.File("a.qvf"), 0).Failed);
    EXPECT_EQ(target.Clock, 42);
    EXPECT_EQ(targetView.Settings.LastSurfacePath, folder.File("a.qvf"));
}

TEST(CommitPan, MovesTheShownTopLeftCellToTheOrigin) {
    World w = MakeMarkedWorld(7, 5);
    SurfaceView v;
    v.PanColumns = 2;
    v.PanRows = 3;
    ASSERT_FALSE(CommitPan(w, v).Failed);
    EXPECT_EQ(v.PanColumns, 0);
    EXPECT_EQ(v.PanRows, 0);
    for (int32_t c = 0; c < 7; ++c)
        for (int32_t r = 0; r < 5; ++r) {
            // The cell that moves to (c, r). Adding the size first keeps the left side from going
            // negative, for which % would give a negative result: column 0 comes from (0 + 7 - 2)
            // % 7 = 5.
            const int32_t fc = (c + 7 - 2) % 7, fr = (r + 5 - 3) % 5;
            const int32_t s = w.SlotAt(c, r);
            const size_t i = size_t(s);
            for (int k = 0; k < GenomeWords; ++k) {
                ASSERT_EQ(w.GenomeOf(s)[k], k < 35 ? MarkWord(fc, fr, k) : SpareMark(s, k));
                ASSERT_EQ(w.EmbryoOf(s)[k], k < 35 ? MarkWord(fc, fr, k) ^ 0x80000000u : SpareMark(s, k));
            }
            // Each of the one-word arrays has to move along with the genomes, including those that
            // no file stores, or a cell would end up with the state of another.
            EXPECT_EQ(w.Energy[i], MarkEnergy(fc, fr));
            EXPECT_EQ(w.Hormone[i], MarkHormone(fc, fr));
            EXPECT_EQ(w.MutationRate[i], MarkRate(fc, fr));
            EXPECT_EQ(w.BirthStamp[i], MarkStamp(fc, fr));
            EXPECT_EQ(w.OutputFlag[i], MarkOutput(fc, fr));
            EXPECT_EQ(w.Alive[i], MarkAlive(fc, fr));
            EXPECT_EQ(w.EventCode[i], MarkEvent(fc, fr));
            EXPECT_EQ(w.Pregnancy[i], MarkPregnancy(fc, fr));
            EXPECT_EQ(w.BoostMap[i], MarkBoost(fc, fr));
        }
    // The top-left cell shown before the commit was (Columns - 2, Rows - 3).
    EXPECT_EQ(w.GenomeOf(w.SlotAt(0, 0))[0], MarkWord(5, 2, 0));
}

TEST(CommitPan, MissingScratchMemoryChangesNothing) {
    World w = MakeMarkedWorld(7, 5);
    SurfaceView v;
    v.PanColumns = 2;
    v.PanRows = 3;
    const World before = w;
    const SurfaceView beforeView = v;
    testOnly_FailAllocationNumber = 1;  // the scratch copy, the commit's one request
    // The failure is reported to the caller, who decides what it means: a resize and a save both
    // turn it into a notice and go on.
    EXPECT_EQ(CommitPan(w, v).Message, MsgNoMemory);
    testOnly_FailAllocationNumber = 0;
    EXPECT_EQ(FirstDifference(w, v, before, beforeView), "");
}

// A pan that cannot be committed does not stop the save. The file then holds the cells in their
// unmoved order together with the pan itself, so the first record is cell (0, 0) and not the shown
// (5, 0).
TEST(SurfaceFile, SaveGoesOnWhenThePanCannotBeCommitted) {
    World w = MakeMarkedWorld(7, 5);
    SurfaceView v;
    v.PanColumns = 2;
    TempFolder folder;
    testOnly_FailAllocationNumber = 1;
    const StoreResult r = SaveSurfaceFile(w, v, folder.File("p.qvf"), {});
    testOnly_FailAllocationNumber = 0;
    EXPECT_FALSE(r.Failed);
    ASSERT_EQ(r.Notices.size(), 1u);
    EXPECT_EQ(r.Notices[0], "Not Enough Memory !!");
    const std::vector<uint8_t> b = FileBytes(folder.File("p.qvf"));
    EXPECT_EQ(WordAt(b, BlockAt + 20), 2u) << "the pan stands as it was";
    EXPECT_EQ(WordAt(b, CellsAt), MarkWord(0, 0, 0));
}

}  // namespace
}  // namespace qv
