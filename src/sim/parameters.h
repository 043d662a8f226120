#pragma once
// The global simulation parameters and the values derived from them.
// Most have no control in the options dialog: they take their defaults from
// SetDefaultParameters and change only when a parameter block is read.
#include <array>
#include <cmath>
#include <cstdint>

#include "sim/parameter_fields.h"

namespace qv {

struct World;

// The Fight Limit a new surface starts with (InitialFightLimit's default).
inline constexpr int32_t DefaultFightLimit = 165;

// The Fight Limit is kept squared (FightLimitSq), as the colour distances
// it is compared with are. The limit itself, as shown and regulated, is
// the square root truncated: FightLimitSq never exceeds 2^32 - 1, so the
// root fits in 16 bits and the conversion is exact.
inline uint32_t FightLimitOf(uint32_t fightLimitSq) { return uint32_t(std::sqrt(double(fightLimitSq))); }
inline constexpr uint32_t FightLimitSqOf(uint32_t fightLimit) { return fightLimit * fightLimit; }

// One member for each row of QV_PARAMETER_FIELDS, in its order.
struct Parameters {
#define QV_PARAMETER_MEMBER(name, type, offset, fallback, version1, range) type name = 0;
    QV_PARAMETER_FIELDS(QV_PARAMETER_MEMBER)
#undef QV_PARAMETER_MEMBER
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

// Restores every default of QV_PARAMETER_FIELDS (the two Kept fields keep
// their values), then the values that follow from them: the nursery's
// present tax, costs and boost, the tax table, the lifespan and the derived
// radii.
void SetDefaultParameters(World& w);

// Brings the dependent values in line with the parameters.
void ApplySettings(World& w);

// Fills BoostMap from BoostPattern, BoostAmplitude and BoostBase.
void BuildBoostMap(World& w);

}  // namespace qv
