/*
 * Checks the 996-byte parameter block from both sides: where the writer puts fields, and what the
 * reader makes of them. Most tests fill a source world and view, turn them into bytes with Encode,
 * change bytes where needed, and read them into a fresh target. The view matters as much as the
 * world, since its settings travel in the block and its Version1File and MaskAliensInly steer the
 * read, so both must be set before the call. Other tests cover replaced zeros, derived values,
 * text fields at their full length and input that is too short.
 */
#include "store/parameter_block.h"

#include <gtest/gtest.h>

#include "store_fixture.h"
#include "world_compare.h"

namespace qv {
namespace {

using testing::WordAt;

// Every parameter gets a value of its own, so a field written to the wrong
// place or read from the wrong place shows.
void SetDistinctParameters(World& w, SurfaceView& v) {
    Parameters& p = w.P;
    int32_t next = 1000;
    // Values run 1007, 1014, 1021 and so on up to 1231. None is 0, which matters for
    // NurseryMoveLength and ViscosityScale: a stored 0 there is read as a default and would spoil
    // the round trip.
    auto n = [&] { return next += 7; };
    p.RestGain = n(); p.MoveCost = n(); p.FightAmount = n(); p.MutationMode = n();
    p.BoostPattern = n(); p.BoostAmplitude = n(); p.BoostBase = n(); p.EnergyTax = n(); p.Reserved3 = n();
    p.ShareAmount = n(); p.EnergyThreshold = n(); p.SpvrFixed = n(); p.NurseryStartPercent = n();
    p.NurseryLength = n(); p.NurseryBoost = n(); p.SpeciesRadiusSq = uint32_t(n());
    p.FightLimitSq = uint32_t(n()); p.FarAlienSq = uint32_t(n()); p.Reserved4 = n(); p.Reserved5 = n();
    p.FightLimitMax = uint32_t(n()); p.FightLimitMin = uint32_t(n()); p.InitialFightLimit = n();
    p.AlienSwapRule = uint32_t(n()); p.ExtraMutations = uint32_t(n()); p.Lifespan = n();
    p.LifespanIndex = n(); p.NurseryMoveLength = n(); p.ViscosityScale = uint32_t(n()); p.KillRadius = n();
    p.StraightFixed = uint32_t(n()); p.FightLimitGain = uint32_t(n()); p.MinColourRadius = n();
    // Flags can differ only as 1 and 0, so they alternate along the list: SsfDefault is 1,
    // BuddingOn 0, MatingOn 1. Two neighbours in the list that change places therefore show.
    uint8_t flag = 0;
    for (uint8_t* f : {&p.SsfDefault, &p.BuddingOn, &p.MatingOn, &p.FightProportional, &p.Reserved1,
                       &p.SsfGenetic, &p.BcomGenetic, &p.BcomDefault, &p.ContextGenetic, &p.ContextDefault,
                       &p.Reserved2, &p.AdaptiveTax, &p.SpvrMode, &p.MateNeedsOwnEnergy,
                       &p.MateNeedsPartnerEnergy, &p.FightYieldToStronger, &p.FightYieldWhenWeak,
                       &p.NurseryOn, &p.FightDeath, &p.StarveDeath, &p.KillBeyondRadiusOnly, &p.HormoneOn,
                       &p.FarAliensRelated, &p.FightLimitRegulation, &p.LifespanOn, &p.ViscosityOn,
                       &p.GenderOn, &p.ShareGenetic, &p.AlienSwapNeedsPregnancy, &p.AlienRules, &p.Reserved6,
                       &p.HDiffOn, &p.CentralOuter, &p.CentralInner, &p.StraightGenetic, &p.GtColDefault,
                       &p.GtColGenetic, &p.MinColourRadiusOn, &p.NoMoves})
        *f = uint8_t(++flag % 2);
    v.Settings.DisplayInterval = 9;
    v.Settings.ContinueLast = 1;
    v.Settings.Animate = 1;
    v.Settings.WindowMaximised = 1;
    v.Settings.SurfaceReady = 1;
    v.Settings.LastSurfacePath = "/home/someone/surfaces/reef.qvf";
    v.Settings.SurfaceNotes = "A reef\r\nsecond line";
}

// Starts from an empty vector each time, so offsets in the result count from the start of the
// block and its size is the block's size.
std::vector<uint8_t> Encode(const World& w, const SurfaceView& v) {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    WriteParameterBlock(w, v, out);
    return bytes;
}

World SmallWorld() { return testing::MakeMarkedWorld(8, 8); }

TEST(ParameterBlock, LayoutPlacesEveryFieldAtItsOffset) {
    World w = SmallWorld();
    SurfaceView v;
    SetDistinctParameters(w, v);
    // Different values for columns and rows show if the two pans change places.
    v.PanColumns = 3;
    v.PanRows = 5;
    const std::vector<uint8_t> b = Encode(w, v);
    ASSERT_EQ(b.size(), 996u);
    // Width is 4 for a little word or 1 for a flag byte. Flags stand between words, so many words
    // begin at offsets that are not multiples of four, such as ShareAmount at 66, and a struct
    // copied whole with normal alignment would not match.
    struct Field {
        size_t Offset;
        int Width;
        uint32_t Expected;
        const char* Name;
    };
    const Parameters& p = w.P;
    const Field fields[] = {
        {0, 4, uint32_t(p.RestGain), "RestGain"},
        {8, 4, uint32_t(p.FightAmount), "FightAmount"},
        {12, 4, 0, "always 0"},
        {16, 4, uint32_t(p.MutationMode), "MutationMode"},
        {20, 4, 3, "PanColumns"},
        {24, 4, 5, "PanRows"},
        {44, 4, uint32_t(p.Reserved3), "Reserved3"},
        {48, 4, 9, "DisplayInterval"},
        {52, 1, p.SsfDefault, "SsfDefault"},
        {62, 1, 1, "ContinueLast"},
        {65, 1, p.SpvrMode, "SpvrMode"},
        {66, 4, uint32_t(p.ShareAmount), "ShareAmount"},
        {74, 4, uint32_t(p.EnergyThreshold), "EnergyThreshold"},
        {82, 1, 1, "Animate"},
        {83, 4, uint32_t(p.NurseryStartPercent), "NurseryStartPercent"},
        {92, 4, uint32_t(p.NurseryBoost), "NurseryBoost"},
        {100, 4, p.SpeciesRadiusSq, "SpeciesRadiusSq"},
        {108, 4, p.FarAlienSq, "FarAlienSq"},
        {130, 4, uint32_t(p.InitialFightLimit), "InitialFightLimit"},
        {134, 1, 1, "WindowMaximised"},
        {135, 1, 1, "SurfaceReady"},
        {145, 4, uint32_t(p.Lifespan), "Lifespan"},
        {153, 4, uint32_t(p.NurseryMoveLength), "NurseryMoveLength"},
        {158, 4, p.ViscosityScale, "ViscosityScale"},
        {162, 1, p.GenderOn, "GenderOn"},
        {166, 1, p.Reserved6, "Reserved6"},
        {170, 4, uint32_t(p.KillRadius), "KillRadius"},
        {174, 4, p.StraightFixed, "StraightFixed"},
        {179, 4, p.FightLimitGain, "FightLimitGain"},
        {186, 4, uint32_t(p.MinColourRadius), "MinColourRadius"},
        {190, 1, p.NoMoves, "NoMoves"},
    };
    for (const Field& f : fields) {
        const uint32_t got = f.Width == 4 ? WordAt(b, f.Offset) : b[f.Offset];
        EXPECT_EQ(got, f.Expected) << f.Name << " at " << f.Offset;
    }
    // Reading these as C strings relies on the ending zero, which is there because both texts are
    // shorter than their fields. The path field runs from 191 to 483 and the notes from 484 to
    // 995.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[191])), v.Settings.LastSurfacePath);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[484])), v.Settings.SurfaceNotes);
}

TEST(ParameterBlock, RoundTripRestoresEveryParameterAndSetting) {
    World source = SmallWorld();
    SurfaceView sourceView;
    SetDistinctParameters(source, sourceView);
    const std::vector<uint8_t> b = Encode(source, sourceView);

    World target = SmallWorld();
    SurfaceView targetView;
    ByteReader in(b);
    ASSERT_FALSE(ReadParameterBlock(target, targetView, in).Failed);
    EXPECT_EQ(in.Position(), 996u);
    // Encoding the target again and comparing all the bytes also covers fields that the layout
    // table does not list, such as MoveCost.
    EXPECT_EQ(testing::BlockBytes(target, targetView), b);
    EXPECT_EQ(targetView.Settings.LastSurfacePath, sourceView.Settings.LastSurfacePath);
    EXPECT_EQ(targetView.Settings.SurfaceNotes, sourceView.Settings.SurfaceNotes);
    EXPECT_EQ(targetView.Settings.DisplayInterval, 9);
}

// The pan takes up its place in the block, but the reader passes over it, so the target's view
// keeps the pan it had, here 0.
TEST(ParameterBlock, PanIsWrittenButNotTakenBack) {
    World source = SmallWorld();
    SurfaceView sourceView;
    sourceView.PanColumns = 4;
    sourceView.PanRows = 6;
    const std::vector<uint8_t> b = Encode(source, sourceView);
    World target = SmallWorld();
    SurfaceView targetView;
    ByteReader in(b);
    ASSERT_FALSE(ReadParameterBlock(target, targetView, in).Failed);
    EXPECT_EQ(targetView.PanColumns, 0);
    EXPECT_EQ(targetView.PanRows, 0);
}

// A zero in either field does not survive the read: 100000 and 1000 take its place. Other fields
// have no such rule in these tests; NurseryOn, for one, is stored as 0 and acts as off.
TEST(ParameterBlock, ZeroNurseryMoveLengthAndViscosityScaleReadAsDefaults) {
    World source = SmallWorld();
    SurfaceView sourceView;
    source.P.NurseryMoveLength = 0;
    source.P.ViscosityScale = 0;
    const std::vector<uint8_t> b = Encode(source, sourceView);
    World target = SmallWorld();
    SurfaceView targetView;
    ByteReader in(b);
    ASSERT_FALSE(ReadParameterBlock(target, targetView, in).Failed);
    EXPECT_EQ(target.P.NurseryMoveLength, 100000);
    EXPECT_EQ(target.P.ViscosityScale, 1000u);
}

// Both rounds read the same bytes, so the choice comes from the target view alone: the threshold
// is FightLimitSq when MaskAliensInly is set and SpeciesRadiusSq when it is not. The flag must
// therefore be in place before the read.
TEST(ParameterBlock, MaskThresholdFollowsMaskAliensInly) {
    World source = SmallWorld();
    SurfaceView sourceView;
    source.P.FightLimitSq = 40000;
    source.P.SpeciesRadiusSq = 2500;
    const std::vector<uint8_t> b = Encode(source, sourceView);
    for (bool inly : {true, false}) {
        World target = SmallWorld();
        SurfaceView targetView;
        targetView.MaskAliensInly = inly;
        ByteReader in(b);
        ASSERT_FALSE(ReadParameterBlock(target, targetView, in).Failed);
        EXPECT_EQ(targetView.MaskThreshold, inly ? 40000u : 2500u);
    }
}

// The values in D are derived, so the read has to work them out again or the old ones would stay
// in force. With the nursery off they equal the plain settings: 321 for the tax and 77 for the
// move cost.
TEST(ParameterBlock, NurseryUpdateFollowsTheNewSettingsAndPresentClock) {
    World source = SmallWorld();
    SurfaceView sourceView;
    source.P.NurseryOn = 0;
    source.P.EnergyTax = 321;
    source.P.MoveCost = 77;
    const std::vector<uint8_t> b = Encode(source, sourceView);
    World target = SmallWorld();
    SurfaceView targetView;
    ByteReader in(b);
    ASSERT_FALSE(ReadParameterBlock(target, targetView, in).Failed);
    EXPECT_EQ(target.D.EnergyTaxNow, 321);
    EXPECT_EQ(target.D.NurseryMoveCost, 77);
}

TEST(ParameterBlock, NotesOfExactly512CharactersHaveNoEndingZero) {
    World source = SmallWorld();
    SurfaceView sourceView;
    sourceView.Settings.SurfaceNotes = std::string(512, 'n');
    std::vector<uint8_t> b = Encode(source, sourceView);
    ASSERT_EQ(b.size(), 996u);
    // The notes start at 484, and 484 + 512 = 996, so the last character fills the last byte. The
    // reader must stop at the end of the field and not look for a zero.
    EXPECT_EQ(b[995], uint8_t('n'));
    World target = SmallWorld();
    SurfaceView targetView;
    ByteReader in(b);
    ASSERT_FALSE(ReadParameterBlock(target, targetView, in).Failed);
    EXPECT_EQ(targetView.Settings.SurfaceNotes, std::string(512, 'n'));

    sourceView.Settings.SurfaceNotes = std::string(600, 'x');  // longer notes are cut, never overrun the block
    b = Encode(source, sourceView);
    ASSERT_EQ(b.size(), 996u);
    // The first reader already stands at the end of its block, so the new bytes need a reader of
    // their own.
    ByteReader in2(b);
    ASSERT_FALSE(ReadParameterBlock(target, targetView, in2).Failed);
    EXPECT_EQ(targetView.Settings.SurfaceNotes, std::string(512, 'x'));
}

TEST(ParameterBlock, OverlongPathIsCutAndKeepsItsEndingZero) {
    World source = SmallWorld();
    SurfaceView sourceView;
    sourceView.Settings.LastSurfacePath = std::string(400, 'p');
    sourceView.Settings.SurfaceNotes = "notes";
    const std::vector<uint8_t> b = Encode(source, sourceView);
    ASSERT_EQ(b.size(), 996u);
    // The path field has 293 bytes, 292 for characters and the last, at 483, for the zero. Without
    // that zero the path would run on into the notes at 484.
    EXPECT_EQ(b[191 + 292], 0);
    World target = SmallWorld();
    SurfaceView targetView;
    ByteReader in(b);
    ASSERT_FALSE(ReadParameterBlock(target, targetView, in).Failed);
    EXPECT_EQ(targetView.Settings.LastSurfacePath, std::string(292, 'p'));
    EXPECT_EQ(targetView.Settings.SurfaceNotes, "notes");
}

// A version-1 block: offsets 0..161 as in version 2, notes at 162, path at
// 674, and none of the seventeen later fields.
TEST(ParameterBlock, Version1BlockTakesNotesAndPathFromTheirOwnOffsets) {
    World source = SmallWorld();
    SurfaceView sourceView;
    SetDistinctParameters(source, sourceView);
    std::vector<uint8_t> b = Encode(source, sourceView);
    std::fill(b.begin() + 162, b.end(), uint8_t(0xEE));  // no version-2 tail may leak through
    const std::string notes = "old notes";
    const std::string path = "C:\\SURF\\OLD.QVF";
    std::copy(notes.begin(), notes.end(), b.begin() + 162);
    // The filler after the text is not zero, so the ending zero must be written by hand, or the
    // notes would run on through the filler.
    b[162 + notes.size()] = 0;
    std::copy(path.begin(), path.end(), b.begin() + 674);
    b[674 + path.size()] = 0;

    World target = SmallWorld();
    SurfaceView targetView;
    // The reader learns the layout from this flag in the view, so it must be set before the call.
    targetView.Settings.Version1File = 1;
    ByteReader in(b);
    ASSERT_FALSE(ReadParameterBlock(target, targetView, in).Failed);
    EXPECT_EQ(targetView.Settings.SurfaceNotes, notes);
    EXPECT_EQ(targetView.Settings.LastSurfacePath, path);
    const Parameters& p = target.P;
    EXPECT_EQ(p.RestGain, source.P.RestGain);
    // ViscosityScale at 158 to 161 is the last field that both layouts share. Its value here is
    // 1203, so a match cannot come from the default of 1000.
    EXPECT_EQ(p.ViscosityScale, source.P.ViscosityScale);
    // Fields that the older block lacks get fixed values, and not all of them are 0: ShareGenetic
    // and StraightGenetic are 1, KillRadius is 210. The source held 1210 for KillRadius, so a
    // value carried over from it would show.
    EXPECT_EQ(p.GenderOn, 0);
    EXPECT_EQ(p.ShareGenetic, 1);
    EXPECT_EQ(p.AlienSwapNeedsPregnancy, 0);
    EXPECT_EQ(p.AlienRules, 0);
    EXPECT_EQ(p.Reserved6, 0);
    EXPECT_EQ(p.HDiffOn, 0);
    EXPECT_EQ(p.CentralOuter, 0);
    EXPECT_EQ(p.CentralInner, 0);
    EXPECT_EQ(p.NoMoves, 0);
    EXPECT_EQ(p.KillRadius, 210);
    EXPECT_EQ(p.StraightFixed, 8u);
    EXPECT_EQ(p.StraightGenetic, 1);
    EXPECT_EQ(p.FightLimitGain, 100u);
    EXPECT_EQ(p.GtColDefault, 0);
    EXPECT_EQ(p.GtColGenetic, 0);
    EXPECT_EQ(p.MinColourRadiusOn, 0);
    EXPECT_EQ(p.MinColourRadius, 45);
}

// The older path field runs from 674 to the end of the block, 996 - 674 = 322 characters. The
// limit of 292 for newer paths must not be applied, and the reader must stop at the block's end
// when no zero comes.
TEST(ParameterBlock, Version1PathFieldIsReadWhole) {
    World source = SmallWorld();
    SurfaceView sourceView;
    std::vector<uint8_t> b = Encode(source, sourceView);
    std::fill(b.begin() + 674, b.end(), uint8_t('q'));  // 322 characters, no ending zero
    World target = SmallWorld();
    SurfaceView targetView;
    targetView.Settings.Version1File = 1;
    ByteReader in(b);
    ASSERT_FALSE(ReadParameterBlock(target, targetView, in).Failed);
    EXPECT_EQ(targetView.Settings.LastSurfacePath, std::string(322, 'q'));
}

TEST(ParameterBlock, ShortInputIsRefusedAndChangesNothing) {
    World source = SmallWorld();
    SurfaceView sourceView;
    SetDistinctParameters(source, sourceView);
    std::vector<uint8_t> b = Encode(source, sourceView);
    // One missing byte leaves 995, enough for nearly every field. The length must be checked
    // before the first field is stored, or the distinct source values would show up in the target.
    b.pop_back();
    World target = SmallWorld();
    SurfaceView targetView;
    const World before = target;
    const SurfaceView beforeView = targetView;
    ByteReader in(b);
    EXPECT_EQ(ReadParameterBlock(target, targetView, in).Message, "Invalid File");
    EXPECT_EQ(testing::FirstDifference(target, targetView, before, beforeView), "");
}

}  // namespace
}  // namespace qv
