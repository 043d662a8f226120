#include "cli/parameter_listing.h"

namespace qv::cli {

namespace {

// Unary plus promotes the one-byte flags so they print as numbers.
#define QV_PARAMETER(name) {#name, [](const Parameters& p) { return std::to_string(+p.name); }}

struct NamedParameter {
    const char* Name;
    std::string (*Value)(const Parameters&);
};

const NamedParameter AllParameters[] = {
    QV_PARAMETER(RestGain), QV_PARAMETER(MoveCost), QV_PARAMETER(FightAmount), QV_PARAMETER(FightProportional),
    QV_PARAMETER(ShareAmount), QV_PARAMETER(ShareGenetic), QV_PARAMETER(EnergyTax), QV_PARAMETER(AdaptiveTax),
    QV_PARAMETER(EnergyThreshold), QV_PARAMETER(BoostPattern), QV_PARAMETER(BoostAmplitude),
    QV_PARAMETER(BoostBase), QV_PARAMETER(NurseryOn), QV_PARAMETER(NurseryStartPercent),
    QV_PARAMETER(NurseryLength), QV_PARAMETER(NurseryMoveLength), QV_PARAMETER(NurseryBoost),
    QV_PARAMETER(MatingOn), QV_PARAMETER(BuddingOn), QV_PARAMETER(GenderOn), QV_PARAMETER(MateNeedsOwnEnergy),
    QV_PARAMETER(MateNeedsPartnerEnergy), QV_PARAMETER(MutationMode), QV_PARAMETER(ExtraMutations),
    QV_PARAMETER(SpvrMode), QV_PARAMETER(SpvrFixed), QV_PARAMETER(LifespanOn), QV_PARAMETER(Lifespan),
    QV_PARAMETER(LifespanIndex), QV_PARAMETER(SpeciesRadiusSq), QV_PARAMETER(FightLimitSq),
    QV_PARAMETER(InitialFightLimit), QV_PARAMETER(FarAlienSq), QV_PARAMETER(FarAliensRelated),
    QV_PARAMETER(AlienRules), QV_PARAMETER(AlienSwapRule), QV_PARAMETER(AlienSwapNeedsPregnancy),
    QV_PARAMETER(FightYieldWhenWeak), QV_PARAMETER(FightYieldToStronger), QV_PARAMETER(FightDeath),
    QV_PARAMETER(StarveDeath), QV_PARAMETER(KillBeyondRadiusOnly), QV_PARAMETER(KillRadius),
    QV_PARAMETER(StraightGenetic), QV_PARAMETER(StraightFixed), QV_PARAMETER(HormoneOn), QV_PARAMETER(HDiffOn),
    QV_PARAMETER(CentralOuter), QV_PARAMETER(CentralInner), QV_PARAMETER(NoMoves), QV_PARAMETER(SsfGenetic),
    QV_PARAMETER(SsfDefault), QV_PARAMETER(BcomGenetic), QV_PARAMETER(BcomDefault), QV_PARAMETER(ContextGenetic),
    QV_PARAMETER(ContextDefault), QV_PARAMETER(GtColGenetic), QV_PARAMETER(GtColDefault),
    QV_PARAMETER(FightLimitRegulation), QV_PARAMETER(FightLimitMax), QV_PARAMETER(FightLimitMin),
    QV_PARAMETER(FightLimitGain), QV_PARAMETER(ViscosityOn), QV_PARAMETER(ViscosityScale),
    QV_PARAMETER(MinColourRadiusOn), QV_PARAMETER(MinColourRadius), QV_PARAMETER(Reserved1),
    QV_PARAMETER(Reserved2), QV_PARAMETER(Reserved3), QV_PARAMETER(Reserved4), QV_PARAMETER(Reserved5),
    QV_PARAMETER(Reserved6),
};

#undef QV_PARAMETER

}  // namespace

void ListParameters(const World& w, const SurfaceView& v,
                    const std::function<void(const char*, const std::string&)>& out) {
    for (const NamedParameter& p : AllParameters) out(p.Name, p.Value(w.P));
    const StoredSettings& s = v.Settings;
    out("DisplayInterval", std::to_string(s.DisplayInterval));
    out("ContinueLast", std::to_string(+s.ContinueLast));
    out("Animate", std::to_string(+s.Animate));
    out("WindowMaximised", std::to_string(+s.WindowMaximised));
    out("SurfaceReady", std::to_string(+s.SurfaceReady));
    out("LastSurfacePath", '"' + s.LastSurfacePath + '"');
    out("SurfaceNotes", '"' + s.SurfaceNotes + '"');
}

}  // namespace qv::cli
