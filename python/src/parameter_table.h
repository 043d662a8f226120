#pragma once
// The simulation parameters by the names quilvane-cli info lists, each with
// the range Python may set it to, all as the engine's ParameterFieldList
// gives them, and "FightLimit", the Fight Limit as the program shows it
// (the root of FightLimitSq).
#include <cstdint>
#include <string>
#include <vector>

#include "sim/parameter_list.h"
#include "sim/world.h"
#include "store/surface_view.h"

namespace qv::python {

// The names, in the order of quilvane-cli info, "FightLimit" last.
const std::vector<std::string>& ParameterNames();

// Whether name is a parameter; the others raise KeyError.
bool IsParameter(const std::string& name);

ValueRange RangeOf(const std::string& name);

int64_t ParameterValue(const World& w, const std::string& name);

// Sets a parameter, then brings what follows from the parameters up to
// date as a load of a file holding the new value does (the settings, the
// boost map, the nursery, the mask threshold and the Age display's scale).
// Raises ValueError naming the parameter and its range when value is
// outside it.
void SetParameter(World& w, SurfaceView& v, const std::string& name, int64_t value);

}  // namespace qv::python
