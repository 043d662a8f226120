#pragma once
// The lines the status bar's first panel cycles through on a click: the
// file in use, the nursery's costs, the congestion and the Fight Limit,
// and the viscosity's move cost.
#include <QString>
#include <string>

namespace qv {
struct World;
}

namespace qv::app {

inline constexpr int SummaryLineCount = 4;

// Line `mode` (0 to 3) for the surface w, read by the caller with the
// worker at rest; line 0 names surfaceFile and reads nothing of w.
QString SummaryLine(int mode, const World& w, const std::string& surfaceFile);

}  // namespace qv::app
