/*
 * Builds one line of status text from values already held in the surface, picked by mode, and
 * changes nothing. Each case formats its own line and returns it.
 */
#include "app/status_summary.h"

#include <algorithm>
#include <cmath>

#include "sim/world.h"

namespace qv::app {

QString SummaryLine(int mode, const World& w, const std::string& surfaceFile) {
    const Derived& d = w.D;
    switch (mode) {
        case 0: return QString::asprintf("File:        %s", surfaceFile.c_str());
        case 1: {
            QString line = QString::asprintf("Nursery:     Energy Tax %3d, Move Cost %3d, Boost %2d",
                                             d.EnergyTaxNow, d.NurseryMoveCost, d.NurseryBoostNow);
            if (w.P.HormoneOn && w.P.HDiffOn) line += QString::asprintf(", HDiff %d", d.HDiff);
            return line;
        }
        // Both divisions of precision round down: a Congestion of 300 shows 10000 / 300 = 33, and
        // a FightLimitSq of 150 has the root 12.24 and shows 12.
        case 2: {
            // A Congestion of 0 (no activity counted at all) reads as the
            // highest level rather than dividing by zero.
            const uint32_t level = 10000u / std::max<uint32_t>(d.Congestion, 1u);
            const int fightLimit = int(std::sqrt(double(w.P.FightLimitSq)));
            return QString::asprintf("Congestion: Activity Level %3u, Fight Limit %3d", level, fightLimit);
        }
        // Mode 3 lands here, and so does a mode out of range, so a line is always returned.
        default:
            return QString::asprintf("Viscosity:    Move Cost %2d / %2d", d.ViscosityMoveCost, d.NurseryMoveCost);
    }
}

}  // namespace qv::app
