#pragma once
// Every stored parameter by its name, for quilvane-cli info.
#include <functional>
#include <string>

#include "sim/world.h"
#include "store/surface_view.h"

namespace qv::cli {

// Calls out(name, value) for every simulation parameter and stored setting.
void ListParameters(const World& w, const SurfaceView& v,
                    const std::function<void(const char*, const std::string&)>& out);

}  // namespace qv::cli
