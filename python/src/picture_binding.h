#pragma once
// World.render: one display of the surface as an RGB array, painted by the
// picture core as quilvane-cli render paints it, with no display needed.
#include <optional>
#include <string>

#include <pybind11/numpy.h>

namespace qv::python {

class WorldHandle;

struct RenderRequest {
    std::string Mode = "Species";
    std::optional<std::string> Extra;  // the extra option of the Extra display, "BCOM" when not given
    std::optional<int64_t> BiotSize;   // pixels per cell edge; the surface's own when not given
    std::string ColourMode = "Colour";
    bool DeadVisible = false;
};

// A height x width x 3 uint8 array.
pybind11::array_t<uint8_t> RenderWorld(WorldHandle& handle, const RenderRequest& request);

}  // namespace qv::python
