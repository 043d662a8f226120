#pragma once
// Which surface the saver shows: the one asked for, else the one the
// desktop program had last (named by the configuration file in the folder
// its launcher runs it in), else a fresh one made to fill the window.
#include <QSize>
#include <cstdint>
#include <string>

#include "saver/saver_engine.h"
#include "saver/saver_options.h"

namespace qv::saver {

// $XDG_DATA_HOME/quilvane, or ~/.local/share/quilvane when that is unset.
std::string DesktopWorkingFolder();

// Puts a surface into the engine. A --surface file that cannot be loaded is
// an error (false, with the message); the last surface that cannot is
// passed over for a fresh one, with a notice on stderr.
bool TakeSurface(SaverEngine& engine, const SaverOptions& options, const QSize& window, uint32_t seed,
                 std::string& error);

}  // namespace qv::saver
