/*
 * Gives the engine its surface: a file named on the command line is final, while a remembered one
 * that fails to load gives way to a new population.
 */
#include "saver/user_surface.h"

#include <cstdio>
#include <cstdlib>

#include "store/config_file.h"
#include "store/printable_text.h"

namespace qv::saver {

std::string DesktopWorkingFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative path is passed over like an unset one; "/data" gives "/data/quilvane".
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/quilvane";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/quilvane";
}

bool TakeSurface(SaverEngine& engine, const SaverOptions& options, const QSize& window, uint32_t seed,
                 std::string& error) {
    if (!options.SurfacePath.empty()) {
        const StoreResult result = engine.Load(options.SurfacePath);
        if (!result.Failed) return true;
        error = options.SurfacePath + ": " + result.Message;
        return false;
    }
    const std::string last = LastSurfaceNamedBy(DesktopWorkingFolder() + "/" + ConfigFileName);
    // With no remembered surface the fresh one follows without a notice.
    if (!last.empty()) {
        const StoreResult result = engine.Load(last);
        if (!result.Failed) return true;
        // The name comes from the desktop program's configuration file.
        std::fprintf(stderr, "quilvane-saver: %s: %s; showing a fresh surface\n", Printable(last).c_str(),
                     result.Message.c_str());
    }
    // The window, the biot size and the seed matter only here; loading takes none of them.
    if (engine.CreateFresh(FitFreshSurface(window.width(), window.height(), options.BiotSize), seed)) return true;
    error = "Not Enough Memory !!";
    return false;
}

}  // namespace qv::saver
