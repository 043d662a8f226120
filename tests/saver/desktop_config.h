#pragma once
// The configuration file the desktop program leaves in its working folder,
// naming the last surface; the tests' one place that writes it.
#include <filesystem>
#include <string>

#include "sim/parameters.h"
#include "sim/world.h"
#include "store/config_file.h"

namespace qv::test {

inline bool WriteDesktopConfiguration(const std::filesystem::path& folder, const std::string& lastSurface) {
    World w;
    SurfaceView v;
    SetDefaultParameters(w);
    ApplyDefaultView(v, w.P);
    v.Settings.LastSurfacePath = lastSurface;
    return !WriteConfigFile(w, v, folder.string(), 600, 800).Failed;
}

}  // namespace qv::test
