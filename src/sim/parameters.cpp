#include "sim/parameters.h"

#include <algorithm>
#include <cmath>

#include "sim/regulation.h"
#include "sim/world.h"

namespace qv {

namespace {

void SetEnergyAndReproductionDefaults(Parameters& p) {
    p.MutationMode = 1;
    p.ExtraMutations = 2;
    p.SsfGenetic = 0;      p.SsfDefault = 1;
    p.BcomGenetic = 0;     p.BcomDefault = 1;
    p.ContextGenetic = 0;  p.ContextDefault = 1;
    p.GtColGenetic = 0;    p.GtColDefault = 1;
    p.BuddingOn = 0;
    p.MatingOn = 1;
    p.FightProportional = 1;
    p.Reserved2 = 1;
    p.SpvrMode = 0;
    p.SpvrFixed = 3;
    p.AdaptiveTax = 0;
    p.MateNeedsOwnEnergy = 1;
    p.MateNeedsPartnerEnergy = 1;
    p.FightYieldWhenWeak = 1;
    p.FightYieldToStronger = 0;
    p.EnergyThreshold = 2048;
    p.Reserved3 = 2048;
    p.ShareAmount = 200;
    p.ShareGenetic = 1;
    p.RestGain = 200;
    p.MoveCost = 70;
    p.FightAmount = 200;
    p.EnergyTax = 100;
}

void SetBoostAndNurseryDefaults(Parameters& p) {
    p.BoostBase = 5;
    p.BoostAmplitude = 0;
    p.BoostPattern = 0;
    p.NurseryOn = 1;
    p.NurseryStartPercent = 10;
    p.NurseryLength = 100000;
    p.NurseryMoveLength = 20000;
    p.NurseryBoost = 10;
    p.FightDeath = 1;
    p.StarveDeath = 1;
}

void SetRemainingDefaults(Parameters& p) {
    p.InitialFightLimit = DefaultFightLimit;
    p.FarAliensRelated = 0;
    p.AlienRules = 1;
    p.AlienSwapRule = 1;
    p.AlienSwapNeedsPregnancy = 0;
    p.KillBeyondRadiusOnly = 0;
    p.KillRadius = 137;
    p.StraightGenetic = 1;
    p.StraightFixed = 2;
    p.HDiffOn = 0;
    p.CentralOuter = 1;
    p.CentralInner = 0;
    p.Reserved4 = 270;
    p.Reserved5 = 1000;
    p.FightLimitRegulation = 1;
    p.FightLimitMax = 245;
    p.FightLimitMin = 160;
    p.FightLimitGain = 100;
    p.ViscosityOn = 1;
    p.ViscosityScale = 1000;
    p.MinColourRadiusOn = 1;
    p.MinColourRadius = 55;
    p.LifespanOn = 1;
    p.Lifespan = 2000;
    p.LifespanIndex = 7;
    p.HormoneOn = 0;
    p.GenderOn = 0;
    p.NoMoves = 0;
}

}  // namespace

void SetDefaultParameters(World& w) {
    SetEnergyAndReproductionDefaults(w.P);
    RebuildTaxTable(w);
    SetBoostAndNurseryDefaults(w.P);
    NurseryUpdate(w);
    w.P.SpeciesRadiusSq = 3249;   // 57 squared
    w.P.FightLimitSq = FightLimitSqOf(DefaultFightLimit);
    w.P.FarAlienSq = 160000;      // 400 squared
    SetRemainingDefaults(w.P);
    ApplySettings(w);
}

void ApplySettings(World& w) {
    // Out-of-range indices from a file are clamped for the lookup only.
    const int32_t index = std::clamp<int32_t>(w.P.LifespanIndex, 0, int32_t(LifespanTable.size()) - 1);
    w.P.Lifespan = LifespanTable[size_t(index)];
    w.D.ViscosityMoveCost = w.P.MoveCost;
    w.D.EnergyTaxNow = w.P.EnergyTax;
    w.D.NurseryBoostNow = 0;
    w.D.ColourDrift = uint32_t(std::sqrt(double(w.P.SpeciesRadiusSq)));
    w.D.KillRadiusSq = int32_t(uint32_t(w.P.KillRadius) * uint32_t(w.P.KillRadius));
}

}  // namespace qv
