#include "store/parameter_block.h"

#include "sim/regulation.h"
#include "store/messages.h"

namespace qv {

namespace {

// Offsets 0 to 161: the same in both versions. The writer and the reader
// walk the fields in one order; the three skipped words (offsets 12, 20, 24)
// are handled by the callers of these two functions.
void WriteCommonHead(const World& w, const SurfaceView& v, ByteWriter& o) {
    const Parameters& p = w.P;
    o.PutI32(p.RestGain);
    o.PutI32(p.MoveCost);
    o.PutI32(p.FightAmount);
    o.PutI32(0);  // offset 12: always 0
    o.PutI32(p.MutationMode);
    o.PutI32(v.PanColumns);
    o.PutI32(v.PanRows);
    o.PutI32(p.BoostPattern);
    o.PutI32(p.BoostAmplitude);
    o.PutI32(p.BoostBase);
    o.PutI32(p.EnergyTax);
    o.PutI32(p.Reserved3);
    o.PutI32(v.Settings.DisplayInterval);
    o.PutU8(p.SsfDefault);
    o.PutU8(p.BuddingOn);
    o.PutU8(p.MatingOn);
    o.PutU8(p.FightProportional);
    o.PutU8(p.Reserved1);
    o.PutU8(p.SsfGenetic);
    o.PutU8(p.BcomGenetic);
    o.PutU8(p.BcomDefault);
    o.PutU8(p.ContextGenetic);
    o.PutU8(p.ContextDefault);
    o.PutU8(v.Settings.ContinueLast);
    o.PutU8(p.Reserved2);
    o.PutU8(p.AdaptiveTax);
    o.PutU8(p.SpvrMode);
    o.PutI32(p.ShareAmount);
    o.PutU8(p.MateNeedsOwnEnergy);
    o.PutU8(p.MateNeedsPartnerEnergy);
    o.PutU8(p.FightYieldToStronger);
    o.PutU8(p.FightYieldWhenWeak);
    o.PutI32(p.EnergyThreshold);
    o.PutI32(p.SpvrFixed);
    o.PutU8(v.Settings.Animate);
    o.PutI32(p.NurseryStartPercent);
    o.PutI32(p.NurseryLength);
    o.PutU8(p.NurseryOn);
    o.PutI32(p.NurseryBoost);
    o.PutU8(p.FightDeath);
    o.PutU8(p.StarveDeath);
    o.PutU8(p.KillBeyondRadiusOnly);
    o.PutU8(p.HormoneOn);
    o.PutU32(p.SpeciesRadiusSq);
    o.PutU32(p.FightLimitSq);
    o.PutU32(p.FarAlienSq);
    o.PutU8(p.FarAliensRelated);
    o.PutU8(p.FightLimitRegulation);
    o.PutI32(p.Reserved4);
    o.PutI32(p.Reserved5);
    o.PutU32(p.FightLimitMax);
    o.PutU32(p.FightLimitMin);
    o.PutI32(p.InitialFightLimit);
    o.PutU8(v.Settings.WindowMaximised);
    o.PutU8(v.Settings.SurfaceReady);
    o.PutU32(p.AlienSwapRule);
    o.PutU32(p.ExtraMutations);
    o.PutU8(p.LifespanOn);
    o.PutI32(p.Lifespan);
    o.PutI32(p.LifespanIndex);
    o.PutI32(p.NurseryMoveLength);
    o.PutU8(p.ViscosityOn);
    o.PutU32(p.ViscosityScale);
}

void ReadCommonHead(ByteReader& in, ParameterBlock& b) {
    Parameters& p = b.P;
    p.RestGain = in.GetI32();
    p.MoveCost = in.GetI32();
    p.FightAmount = in.GetI32();
    in.Skip(4);  // offset 12
    p.MutationMode = in.GetI32();
    in.Skip(8);  // the pan offsets are not taken back
    p.BoostPattern = in.GetI32();
    p.BoostAmplitude = in.GetI32();
    p.BoostBase = in.GetI32();
    p.EnergyTax = in.GetI32();
    p.Reserved3 = in.GetI32();
    b.DisplayInterval = in.GetI32();
    p.SsfDefault = in.GetU8();
    p.BuddingOn = in.GetU8();
    p.MatingOn = in.GetU8();
    p.FightProportional = in.GetU8();
    p.Reserved1 = in.GetU8();
    p.SsfGenetic = in.GetU8();
    p.BcomGenetic = in.GetU8();
    p.BcomDefault = in.GetU8();
    p.ContextGenetic = in.GetU8();
    p.ContextDefault = in.GetU8();
    b.ContinueLast = in.GetU8();
    p.Reserved2 = in.GetU8();
    p.AdaptiveTax = in.GetU8();
    p.SpvrMode = in.GetU8();
    p.ShareAmount = in.GetI32();
    p.MateNeedsOwnEnergy = in.GetU8();
    p.MateNeedsPartnerEnergy = in.GetU8();
    p.FightYieldToStronger = in.GetU8();
    p.FightYieldWhenWeak = in.GetU8();
    p.EnergyThreshold = in.GetI32();
    p.SpvrFixed = in.GetI32();
    b.Animate = in.GetU8();
    p.NurseryStartPercent = in.GetI32();
    p.NurseryLength = in.GetI32();
    p.NurseryOn = in.GetU8();
    p.NurseryBoost = in.GetI32();
    p.FightDeath = in.GetU8();
    p.StarveDeath = in.GetU8();
    p.KillBeyondRadiusOnly = in.GetU8();
    p.HormoneOn = in.GetU8();
    p.SpeciesRadiusSq = in.GetU32();
    p.FightLimitSq = in.GetU32();
    p.FarAlienSq = in.GetU32();
    p.FarAliensRelated = in.GetU8();
    p.FightLimitRegulation = in.GetU8();
    p.Reserved4 = in.GetI32();
    p.Reserved5 = in.GetI32();
    p.FightLimitMax = in.GetU32();
    p.FightLimitMin = in.GetU32();
    p.InitialFightLimit = in.GetI32();
    b.WindowMaximised = in.GetU8();
    b.SurfaceReady = in.GetU8();
    p.AlienSwapRule = in.GetU32();
    p.ExtraMutations = in.GetU32();
    p.LifespanOn = in.GetU8();
    p.Lifespan = in.GetI32();
    p.LifespanIndex = in.GetI32();
    p.NurseryMoveLength = in.GetI32();
    p.ViscosityOn = in.GetU8();
    p.ViscosityScale = in.GetU32();
}

// Offsets 162 to 190 of version 2: the fields that version 1 lacks.
void WriteVersion2Tail(const Parameters& p, ByteWriter& o) {
    o.PutU8(p.GenderOn);
    o.PutU8(p.ShareGenetic);
    o.PutU8(p.AlienSwapNeedsPregnancy);
    o.PutU8(p.AlienRules);
    o.PutU8(p.Reserved6);
    o.PutU8(p.HDiffOn);
    o.PutU8(p.CentralOuter);
    o.PutU8(p.CentralInner);
    o.PutI32(p.KillRadius);
    o.PutU32(p.StraightFixed);
    o.PutU8(p.StraightGenetic);
    o.PutU32(p.FightLimitGain);
    o.PutU8(p.GtColDefault);
    o.PutU8(p.GtColGenetic);
    o.PutU8(p.MinColourRadiusOn);
    o.PutI32(p.MinColourRadius);
    o.PutU8(p.NoMoves);
}

void ReadVersion2Tail(ByteReader& in, Parameters& p) {
    p.GenderOn = in.GetU8();
    p.ShareGenetic = in.GetU8();
    p.AlienSwapNeedsPregnancy = in.GetU8();
    p.AlienRules = in.GetU8();
    p.Reserved6 = in.GetU8();
    p.HDiffOn = in.GetU8();
    p.CentralOuter = in.GetU8();
    p.CentralInner = in.GetU8();
    p.KillRadius = in.GetI32();
    p.StraightFixed = in.GetU32();
    p.StraightGenetic = in.GetU8();
    p.FightLimitGain = in.GetU32();
    p.GtColDefault = in.GetU8();
    p.GtColGenetic = in.GetU8();
    p.MinColourRadiusOn = in.GetU8();
    p.MinColourRadius = in.GetI32();
    p.NoMoves = in.GetU8();
}

// The values a version-1 block gives the seventeen fields it does not hold.
void SetVersion1Tail(Parameters& p) {
    p.GenderOn = 0;
    p.ShareGenetic = 1;
    p.AlienSwapNeedsPregnancy = 0;
    p.AlienRules = 0;
    p.Reserved6 = 0;
    p.HDiffOn = 0;
    p.CentralOuter = 0;
    p.CentralInner = 0;
    p.NoMoves = 0;
    p.KillRadius = 210;
    p.StraightFixed = 8;
    p.StraightGenetic = 1;
    p.FightLimitGain = 100;
    p.GtColDefault = 0;
    p.GtColGenetic = 0;
    p.MinColourRadiusOn = 0;
    p.MinColourRadius = 45;
}

}  // namespace

void WriteParameterBlock(const World& w, const SurfaceView& v, ByteWriter& out) {
    WriteCommonHead(w, v, out);
    WriteVersion2Tail(w.P, out);
    // The path field keeps one byte for its ending zero.
    out.PutText(v.Settings.LastSurfacePath.substr(0, PathBytesVersion2 - 1), PathBytesVersion2);
    out.PutText(v.Settings.SurfaceNotes, NotesBytes);
}

ParameterBlock DecodeParameterBlock(std::span<const uint8_t, ParameterBlockBytes> bytes, bool version1) {
    ParameterBlock b;
    ByteReader in(bytes);
    ReadCommonHead(in, b);
    if (version1) {
        b.SurfaceNotes = in.GetText(NotesBytes);
        b.LastSurfacePath = in.GetText(PathBytesVersion1);
        SetVersion1Tail(b.P);
    } else {
        ReadVersion2Tail(in, b.P);
        b.LastSurfacePath = in.GetText(PathBytesVersion2);
        b.SurfaceNotes = in.GetText(NotesBytes);
    }
    return b;
}

void ApplyParameterBlock(World& w, SurfaceView& v, const ParameterBlock& b) {
    w.P = b.P;
    v.Settings.DisplayInterval = b.DisplayInterval;
    v.Settings.ContinueLast = b.ContinueLast;
    v.Settings.Animate = b.Animate;
    v.Settings.WindowMaximised = b.WindowMaximised;
    v.Settings.SurfaceReady = b.SurfaceReady;
    v.Settings.LastSurfacePath = b.LastSurfacePath;
    // The notes memo shows the stored text up to its first zero byte.
    v.Settings.SurfaceNotes = b.SurfaceNotes;
    // Blocks written before these two settings existed hold zeros there.
    if (w.P.NurseryMoveLength == 0) w.P.NurseryMoveLength = 100000;
    if (w.P.ViscosityScale == 0) w.P.ViscosityScale = 1000;
    RefreshMaskThreshold(v, w.P);
    NurseryUpdate(w);
}

StoreResult ReadParameterBlock(World& w, SurfaceView& v, ByteReader& in) {
    StoreResult result;
    if (in.Remaining() < ParameterBlockBytes) return result.Fail(MsgInvalidFile);
    const std::span<const uint8_t, ParameterBlockBytes> bytes(in.Rest().data(), ParameterBlockBytes);
    ApplyParameterBlock(w, v, DecodeParameterBlock(bytes, v.Settings.Version1File != 0));
    in.Skip(ParameterBlockBytes);
    return result;
}

}  // namespace qv
