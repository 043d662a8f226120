/*
 * Reads, checks and writes the engine's parameters by name for the Python side. Names are looked
 * up in ParameterFieldList, whose entries carry the range, getter and setter; one more name,
 * FightLimit, has no storage of its own and is worked out from FightLimitSq. A write passes the
 * range check first, then sets the field, then brings everything derived from the parameters up to
 * date.
 */
#include "parameter_table.h"

#include <pybind11/pybind11.h>

#include "python_errors.h"
#include "sim/parameter_list.h"
#include "sim/parameters.h"
#include "sim/regulation.h"

namespace qv::python {

namespace {

// The Fight Limit as shown: its square is what the rules compare, so its
// range is the roots of FightLimitSq's.
const char* const FightLimitName = "FightLimit";

const ParameterField& FightLimitSqField() {
    static constexpr const ParameterField& field = ParameterFieldNamed("FightLimitSq");
    return field;
}

// The casts need both ends of the square's range to fit an unsigned 32-bit number.
ValueRange FightLimitRange() {
    const ValueRange square = FightLimitSqField().Block.Range;
    return {FightLimitOf(uint32_t(square.Min)), FightLimitOf(uint32_t(square.Max))};
}

// Gives null for an unknown name. The public functions test for FightLimit before they come here.
const ParameterField* Find(const std::string& name) {
    for (const ParameterField& f : ParameterFieldList)
        if (name == f.Block.Name) return &f;
    return nullptr;
}

const ParameterField& Named(const std::string& name) {
    const ParameterField* f = Find(name);
    if (!f) throw pybind11::key_error("no parameter is named " + name);
    return *f;
}

// What a load does after the block is read, for a block that changed.
void FollowTheParameters(World& w, SurfaceView& v) {
    // All of these run whichever parameter was set, so even a single write rebuilds the boost map.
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
        for (const ParameterField& f : ParameterFieldList) all.emplace_back(f.Block.Name);
        all.emplace_back(FightLimitName);
        return all;
    }();
    return names;
}

bool IsParameter(const std::string& name) { return name == FightLimitName || Find(name); }

ValueRange RangeOf(const std::string& name) {
    return name == FightLimitName ? FightLimitRange() : Named(name).Block.Range;
}

int64_t ParameterValue(const World& w, const std::string& name) {
    if (name == FightLimitName) return FightLimitOf(w.P.FightLimitSq);
    return Named(name).Get(w.P);
}

void SetParameter(World& w, SurfaceView& v, const std::string& name, int64_t value) {
    const ValueRange range = RangeOf(name);
    // An unknown name has already raised KeyError in RangeOf, and a value outside the range ends
    // here, so a refused call leaves world and view untouched.
    if (value < range.Min || value > range.Max) RaiseOutOfRange(name, range.Min, range.Max);
    if (name == FightLimitName)
        FightLimitSqField().Set(w.P, FightLimitSqOf(uint32_t(value)));
    else
        Named(name).Set(w.P, value);
    FollowTheParameters(w, v);
}

}  // namespace qv::python
