// A run state to bytes and back: everything the next pick reads comes
// back, and bytes no run could have made are refused, saying why.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "store/run_state.h"
#include "store_fixture.h"
#include "world_compare.h"

namespace qv {
namespace {

using namespace qv::testing;

// A 9 x 7 world with values set by hand in its different kinds of state: clock, parameters,
// derived values, tax table, random generator, view and settings. A part that the encoding leaves
// out then comes back different. The two sides differ in length, so swapped columns and rows show
// as well.
struct Marked {
    World W = MakeMarkedWorld(9, 7);
    SurfaceView V;
    // The two counters run from 0 to 49 and from 0 to 4; the decoder refuses 50 and 5.
    StepCycles Cycles{17, 3};
    Marked() {
        W.Clock = 4321;
        W.P.FightLimitSq = 12345;
        W.D.SpvrNow = 7;
        W.D.Congestion = 9876;
        W.TaxTable[100] = -5;
        Seed(W.WorkerRandom, 99);
        V.PanColumns = 3;
        V.PanRows = 2;
        V.SelectedGenome[4] = 0xDEADBEEF;
        V.Settings.SurfaceNotes = std::string(2000, 'n');  // longer than a file keeps
        V.Settings.LastSurfacePath = "/a/b.qvf";
    }
};

TEST(RunState, ComesBackWhole) {
    const Marked m;
    const std::vector<uint8_t> raw = EncodeRunState(m.W, m.V, m.Cycles);
    std::vector<uint8_t> unpacked;
    // UnpackBytes is told the length to expect and fails on any other, so the raw size has to be
    // kept along with the packed bytes.
    ASSERT_FALSE(UnpackBytes(PackBytes(raw, KeyframeLevel), raw.size(), unpacked).Failed);
    EXPECT_EQ(unpacked, raw);
    RunState state;
    const StoreResult r = DecodeRunState(unpacked, state);
    ASSERT_FALSE(r.Failed) << r.MessageWithDetail();
    EXPECT_EQ(FirstDifference(*state.W, m.W), "");
    EXPECT_EQ(state.W->P.FightLimitSq, 12345u);  // regulated, so not in the block's comparison alone
    EXPECT_EQ(state.Cycles.Cycle50, 17);
    EXPECT_EQ(state.Cycles.Cycle5, 3);
    EXPECT_EQ(state.View.PanColumns, 3);
    EXPECT_EQ(state.View.PanRows, 2);
    EXPECT_EQ(state.View.SelectedGenome, m.V.SelectedGenome);
    EXPECT_EQ(state.View.Settings.SurfaceNotes, m.V.Settings.SurfaceNotes);
    EXPECT_EQ(state.View.Settings.LastSurfacePath, m.V.Settings.LastSurfacePath);
}

// Copies the four bytes in the machine's own order, with no demand on alignment. The offset must
// leave four bytes before the end of the vector.
void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// The bytes between the parameters' members are not the state: two
// worlds whose parameters match member for member encode alike, whatever
// their memory held between the members.
TEST(RunState, TheParametersPaddingIsNotStored) {
    const Marked m;
    auto other = std::make_unique<World>(m.W);
    // Fills the whole struct, gaps included, with a pattern; the macro below then restores each
    // listed member from the original. Afterwards the two worlds can differ just in the bytes
    // between members, and an encoder that copied the struct as a block would give different
    // output.
    std::memset(static_cast<void*>(&other->P), 0xA5, sizeof(Parameters));
#define QV_COPY_MEMBER(name, ...) other->P.name = m.W.P.name;
    QV_PARAMETER_FIELDS(QV_COPY_MEMBER)
#undef QV_COPY_MEMBER
    EXPECT_EQ(EncodeRunState(*other, m.V, m.Cycles), EncodeRunState(m.W, m.V, m.Cycles));
}

// Each case spoils either the world before encoding or the bytes after it; the unused function is
// null and skipped. Values such as an energy of 4096 pass through EncodeRunState, so it is the
// decoder that has to catch them.
TEST(RunState, BytesNoRunMadeAreRefused) {
    struct Case {
        const char* Name;
        std::function<void(Marked&)> Change;                 // before encoding
        std::function<void(std::vector<uint8_t>&)> Damage;   // after
        const char* Detail;
    };
    // Columns stand at offset 4 and rows at 8, the reverse of a surface file's header, where rows
    // come first. The two cycle counters are at 20 and 24.
    const Case cases[] = {
        {"signature", nullptr, [](auto& b) { b[1] = 'X'; }, "a keyframe without its signature"},
        {"no columns", nullptr, [](auto& b) { PutWord(b, 4, 0); }, "a keyframe of 0 x 7 cells, biot size 4: out of range"},
        {"too many rows", nullptr, [](auto& b) { PutWord(b, 8, 2049); }, "out of range"},
        {"cycle of 50", nullptr, [](auto& b) { PutWord(b, 20, 50); }, "periodic tasks are out of step"},
        {"cycle of 5", nullptr, [](auto& b) { PutWord(b, 24, 5); }, "periodic tasks are out of step"},
        {"one byte short", nullptr, [](auto& b) { b.pop_back(); }, "not the length its size gives"},
        {"energy 4096", [](Marked& m) { m.W.Energy[3] = 4096; }, nullptr, "a keyframe with an energy above 4095"},
        {"hormone 4096", [](Marked& m) { m.W.Hormone[0] = 4096; }, nullptr, "a hormone level above 4095"},
        {"event 14", [](Marked& m) { m.W.EventCode[5] = 14; }, nullptr, "an unknown event code"},
        {"alive 2", [](Marked& m) { m.W.Alive[5] = 2; }, nullptr, "a living flag other than 0 or 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Marked m;
        if (c.Change) c.Change(m);
        std::vector<uint8_t> raw = EncodeRunState(m.W, m.V, m.Cycles);
        if (c.Damage) c.Damage(raw);
        RunState state;
        const StoreResult r = DecodeRunState(raw, state);
        EXPECT_TRUE(r.Failed);
        EXPECT_EQ(r.Message, "Invalid History File");
        EXPECT_NE(r.Detail.find(c.Detail), std::string::npos) << r.Detail;
        // A refused state hands out no world at all, so a caller cannot go on with a half-decoded
        // one.
        EXPECT_EQ(state.W, nullptr);
    }
    // The boundary values themselves are a run's.
    Marked edge;
    // The largest values that are still accepted: one less than the refused ones in the table
    // above, for energy, event code and both cycle counters.
    edge.W.Energy[3] = 4095;
    edge.W.EventCode[5] = 13;
    RunState state;
    EXPECT_FALSE(DecodeRunState(EncodeRunState(edge.W, edge.V, {49, 4}), state).Failed);
}

TEST(RunState, DamagedPackedBytesAreRefused) {
    const Marked m;
    const std::vector<uint8_t> raw = EncodeRunState(m.W, m.V, m.Cycles);
    std::vector<uint8_t> packed = PackBytes(raw, KeyframeLevel);
    std::vector<uint8_t> out;
    // Undamaged bytes are refused too when the promised length is wrong, here by a single byte.
    EXPECT_TRUE(UnpackBytes(packed, raw.size() + 1, out).Failed);  // another length than promised
    // One byte in the middle is inverted and the last three are cut off, so the stream is both
    // altered and incomplete.
    packed[packed.size() / 2] ^= 0xFF;
    packed.resize(packed.size() - 3);
    EXPECT_TRUE(UnpackBytes(packed, raw.size(), out).Failed);
}

}  // namespace
}  // namespace qv
