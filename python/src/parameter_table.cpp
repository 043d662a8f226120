#include "parameter_table.h"

#include <pybind11/pybind11.h>

#include "python_errors.h"
#include "sim/parameters.h"
#include "sim/regulation.h"

namespace qv::python {

namespace {

// One stored parameter: how to read and write it, and its range. The
// ranges hold every value the rules give a meaning to; what a file may
// carry beyond them is still read and shown as it is.
struct NamedParameter {
    const char* Name;
    int64_t (*Get)(const Parameters&);
    void (*Set)(Parameters&, int64_t);
    ParameterRange Range;
};

constexpr int64_t Int32Max = INT32_MAX;
constexpr int64_t UInt32Max = UINT32_MAX;
constexpr ParameterRange Flag{0, 1};
constexpr ParameterRange Byte{0, 255};
constexpr ParameterRange Level{0, 4095};      // energies and amounts on the 0..4095 scale
constexpr ParameterRange Steps{1, Int32Max};  // lengths in time steps
constexpr ParameterRange Count{0, Int32Max};
constexpr ParameterRange Word{0, UInt32Max};

#define QV_PARAMETER(name, range)                                                            \
    NamedParameter {                                                                         \
        #name, [](const Parameters& p) { return int64_t(p.name); },                          \
            [](Parameters& p, int64_t v) { p.name = static_cast<decltype(p.name)>(v); }, range \
    }

const NamedParameter AllParameters[] = {
    QV_PARAMETER(RestGain, Level), QV_PARAMETER(MoveCost, Level), QV_PARAMETER(FightAmount, Level),
    QV_PARAMETER(FightProportional, Flag), QV_PARAMETER(ShareAmount, Level), QV_PARAMETER(ShareGenetic, Flag),
    QV_PARAMETER(EnergyTax, Level), QV_PARAMETER(AdaptiveTax, Flag), QV_PARAMETER(EnergyThreshold, Level),
    QV_PARAMETER(BoostPattern, (ParameterRange{0, 8})), QV_PARAMETER(BoostAmplitude, Level),
    QV_PARAMETER(BoostBase, Level), QV_PARAMETER(NurseryOn, Flag),
    QV_PARAMETER(NurseryStartPercent, (ParameterRange{0, 100})), QV_PARAMETER(NurseryLength, Steps),
    QV_PARAMETER(NurseryMoveLength, Steps), QV_PARAMETER(NurseryBoost, Level), QV_PARAMETER(MatingOn, Flag),
    QV_PARAMETER(BuddingOn, Flag), QV_PARAMETER(GenderOn, Flag), QV_PARAMETER(MateNeedsOwnEnergy, Flag),
    QV_PARAMETER(MateNeedsPartnerEnergy, Flag), QV_PARAMETER(MutationMode, (ParameterRange{0, 2})),
    QV_PARAMETER(ExtraMutations, (ParameterRange{0, 2})), QV_PARAMETER(SpvrMode, (ParameterRange{0, 2})),
    QV_PARAMETER(SpvrFixed, (ParameterRange{0, 15})), QV_PARAMETER(LifespanOn, Flag),
    QV_PARAMETER(Lifespan, Steps), QV_PARAMETER(LifespanIndex, (ParameterRange{0, int64_t(LifespanTable.size()) - 1})),
    QV_PARAMETER(SpeciesRadiusSq, Word), QV_PARAMETER(FightLimitSq, Word),
    QV_PARAMETER(InitialFightLimit, (ParameterRange{0, 65535})), QV_PARAMETER(FarAlienSq, Word),
    QV_PARAMETER(FarAliensRelated, Flag), QV_PARAMETER(AlienRules, Flag),
    QV_PARAMETER(AlienSwapRule, (ParameterRange{0, 4})), QV_PARAMETER(AlienSwapNeedsPregnancy, Flag),
    QV_PARAMETER(FightYieldWhenWeak, Flag), QV_PARAMETER(FightYieldToStronger, Flag),
    QV_PARAMETER(FightDeath, Flag), QV_PARAMETER(StarveDeath, Flag), QV_PARAMETER(KillBeyondRadiusOnly, Flag),
    QV_PARAMETER(KillRadius, (ParameterRange{0, 65535})), QV_PARAMETER(StraightGenetic, Flag),
    QV_PARAMETER(StraightFixed, (ParameterRange{0, 8})), QV_PARAMETER(HormoneOn, Flag),
    QV_PARAMETER(HDiffOn, Flag), QV_PARAMETER(CentralOuter, Flag), QV_PARAMETER(CentralInner, Flag),
    QV_PARAMETER(NoMoves, Flag), QV_PARAMETER(SsfGenetic, Flag), QV_PARAMETER(SsfDefault, Flag),
    QV_PARAMETER(BcomGenetic, Flag), QV_PARAMETER(BcomDefault, Flag), QV_PARAMETER(ContextGenetic, Flag),
    QV_PARAMETER(ContextDefault, Flag), QV_PARAMETER(GtColGenetic, Flag), QV_PARAMETER(GtColDefault, Flag),
    QV_PARAMETER(FightLimitRegulation, Flag), QV_PARAMETER(FightLimitMax, (ParameterRange{0, 65535})),
    QV_PARAMETER(FightLimitMin, (ParameterRange{0, 65535})), QV_PARAMETER(FightLimitGain, (ParameterRange{0, 10000})),
    QV_PARAMETER(ViscosityOn, Flag), QV_PARAMETER(ViscosityScale, (ParameterRange{1, 1000000})),
    QV_PARAMETER(MinColourRadiusOn, Flag), QV_PARAMETER(MinColourRadius, (ParameterRange{0, 65535})),
    QV_PARAMETER(Reserved1, Byte), QV_PARAMETER(Reserved2, Byte), QV_PARAMETER(Reserved3, Count),
    QV_PARAMETER(Reserved4, Count), QV_PARAMETER(Reserved5, Count), QV_PARAMETER(Reserved6, Byte),
};

#undef QV_PARAMETER

// The Fight Limit as shown: its square is what the rules compare.
const char* const FightLimitName = "FightLimit";
constexpr ParameterRange FightLimitRange{0, 65535};

const NamedParameter* Find(const std::string& name) {
    for (const NamedParameter& p : AllParameters)
        if (name == p.Name) return &p;
    return nullptr;
}

const NamedParameter& Named(const std::string& name) {
    const NamedParameter* p = Find(name);
    if (!p) throw pybind11::key_error("no parameter is named " + name);
    return *p;
}

// What a load does after the block is read, for a block that changed.
void FollowTheParameters(World& w, SurfaceView& v) {
    ApplySettings(w);
    FollowLifespan(v, w.P);
    BuildBoostMap(w);
    NurseryUpdate(w);
    RefreshMaskThreshold(v, w.P);
}

}  // namespace

const std::vector<std::string>& ParameterNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const NamedParameter& p : AllParameters) all.emplace_back(p.Name);
        all.emplace_back(FightLimitName);
        return all;
    }();
    return names;
}

bool IsParameter(const std::string& name) { return name == FightLimitName || Find(name); }

ParameterRange RangeOf(const std::string& name) {
    return name == FightLimitName ? FightLimitRange : Named(name).Range;
}

int64_t ParameterValue(const World& w, const std::string& name) {
    if (name == FightLimitName) return FightLimitOf(w.P.FightLimitSq);
    return Named(name).Get(w.P);
}

void SetParameter(World& w, SurfaceView& v, const std::string& name, int64_t value) {
    const ParameterRange range = RangeOf(name);
    if (value < range.Low || value > range.High) RaiseOutOfRange(name, range.Low, range.High);
    if (name == FightLimitName)
        w.P.FightLimitSq = FightLimitSqOf(uint32_t(value));
    else
        Named(name).Set(w.P, value);
    FollowTheParameters(w, v);
}

}  // namespace qv::python
