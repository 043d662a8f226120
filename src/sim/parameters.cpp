#include "sim/parameters.h"

#include <algorithm>
#include <cmath>

#include "sim/parameter_list.h"
#include "sim/regulation.h"
#include "sim/world.h"

namespace qv {

void SetDefaultParameters(World& w) {
    for (const ParameterField& field : ParameterFieldList)
        if (field.Default.Given) field.Set(w.P, field.Default.Value);
    // The nursery's present values follow the defaults just set (it
    // rebuilds the tax table as well); the rest follows in ApplySettings.
    NurseryUpdate(w);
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
