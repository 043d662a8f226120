#pragma once
// The global simulation parameters and the values derived from them.
// Most have no control in the options dialog: they take their defaults from
// SetDefaultParameters and change only when a parameter block is read.
#include <array>
#include <cmath>
#include <cstdint>

namespace qv {

struct World;

struct Parameters {
    // Energy, costs and income.
    int32_t RestGain = 0;
    int32_t MoveCost = 0;
    int32_t FightAmount = 0;
    uint8_t FightProportional = 0;
    int32_t ShareAmount = 0;
    uint8_t ShareGenetic = 0;
    int32_t EnergyTax = 0;
    uint8_t AdaptiveTax = 0;
    int32_t EnergyThreshold = 0;
    int32_t BoostPattern = 0;
    int32_t BoostAmplitude = 0;
    int32_t BoostBase = 0;
    // Nursery.
    uint8_t NurseryOn = 0;
    int32_t NurseryStartPercent = 0;
    int32_t NurseryLength = 0;
    int32_t NurseryMoveLength = 0;
    int32_t NurseryBoost = 0;
    // Reproduction, ageing and mutation.
    uint8_t MatingOn = 0;
    uint8_t BuddingOn = 0;
    uint8_t GenderOn = 0;
    uint8_t MateNeedsOwnEnergy = 0;
    uint8_t MateNeedsPartnerEnergy = 0;
    int32_t MutationMode = 0;
    uint32_t ExtraMutations = 0;
    uint8_t SpvrMode = 0;
    int32_t SpvrFixed = 0;
    uint8_t LifespanOn = 0;
    int32_t Lifespan = 0;
    int32_t LifespanIndex = 0;
    // Species, fights and senses.
    uint32_t SpeciesRadiusSq = 0;
    uint32_t FightLimitSq = 0;  // regulated while running
    int32_t InitialFightLimit = 0;
    uint32_t FarAlienSq = 0;
    uint8_t FarAliensRelated = 0;
    uint8_t AlienRules = 0;
    uint32_t AlienSwapRule = 0;
    uint8_t AlienSwapNeedsPregnancy = 0;
    uint8_t FightYieldWhenWeak = 0;
    uint8_t FightYieldToStronger = 0;
    uint8_t FightDeath = 0;
    uint8_t StarveDeath = 0;
    uint8_t KillBeyondRadiusOnly = 0;
    int32_t KillRadius = 0;
    uint8_t StraightGenetic = 0;
    uint32_t StraightFixed = 0;
    uint8_t HormoneOn = 0;
    uint8_t HDiffOn = 0;
    uint8_t CentralOuter = 0;
    uint8_t CentralInner = 0;
    uint8_t NoMoves = 0;
    // Genetic switch pairs: the Genetic flag reads the genome's bit, else Default.
    uint8_t SsfGenetic = 0, SsfDefault = 0;
    uint8_t BcomGenetic = 0, BcomDefault = 0;
    uint8_t ContextGenetic = 0, ContextDefault = 0;
    uint8_t GtColGenetic = 0, GtColDefault = 0;
    // Regulation.
    uint8_t FightLimitRegulation = 0;
    uint32_t FightLimitMax = 0;
    uint32_t FightLimitMin = 0;
    uint32_t FightLimitGain = 0;
    uint8_t ViscosityOn = 0;
    uint32_t ViscosityScale = 0;
    // Colour.
    uint8_t MinColourRadiusOn = 0;
    int32_t MinColourRadius = 0;
    // Stored, but no part of the simulation.
    uint8_t Reserved1 = 0;
    uint8_t Reserved2 = 0;
    int32_t Reserved3 = 0;
    int32_t Reserved4 = 0;
    int32_t Reserved5 = 0;
    uint8_t Reserved6 = 0;
};

// Values computed by the regulation, never set by the user.
struct Derived {
    int32_t EnergyTaxNow = 0;
    int32_t NurseryMoveCost = 0;
    int32_t ViscosityMoveCost = 0;
    int32_t NurseryBoostNow = 0;
    uint32_t HormoneSpread = 0;
    int32_t HDiff = 0;
    uint32_t Congestion = 10000;
    uint32_t ColourDrift = 0;
    int32_t KillRadiusSq = 0;
    uint32_t SpvrNow = 0;
    int64_t TotalEnergy = 0;
    int64_t TotalHormone = 0;
};

// Energy steps indexed by a 4-bit genome field (EMATE, EBUD).
inline constexpr std::array<int32_t, 16> EnergyStepTable = {
    12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048};

// Lifespans in time steps, the items of the options dialog's lifespan list.
inline constexpr std::array<int32_t, 13> LifespanTable = {
    10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};

// The Fight Limit is kept squared (FightLimitSq), as the colour distances
// it is compared with are. The limit itself, as shown and regulated, is
// the square root truncated: FightLimitSq never exceeds 2^32 - 1, so the
// root fits in 16 bits and the conversion is exact.
inline uint32_t FightLimitOf(uint32_t fightLimitSq) { return uint32_t(std::sqrt(double(fightLimitSq))); }
inline constexpr uint32_t FightLimitSqOf(uint32_t fightLimit) { return fightLimit * fightLimit; }

// The Fight Limit a new surface starts with (InitialFightLimit's default).
inline constexpr int32_t DefaultFightLimit = 165;

// Restores every default, in a fixed order (each later step may
// override what an earlier one set).
void SetDefaultParameters(World& w);

// Brings the dependent values in line with the parameters.
void ApplySettings(World& w);

// Fills BoostMap from BoostPattern, BoostAmplitude and BoostBase.
void BuildBoostMap(World& w);

}  // namespace qv
