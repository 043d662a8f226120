#pragma once
// Why an unattended run rests (steps and redraws nothing), and the one line
// that tells the user: the status bar and the tray icon's tooltip show it.
#include <QString>

namespace qv::rest {

// A set of reasons; a run rests while any is present.
enum RestReason : unsigned {
    NoReason = 0,
    Covered = 1u << 0,    // other windows cover all of the background
    Locked = 1u << 1,     // the session's screen is locked
    Blanked = 1u << 2,    // the session's screensaver runs, or the screen is off
    OnBattery = 1u << 3,  // on battery, with "Rest on Battery" chosen
};

// "Resting: covered" and its kin for the first reason present, else the
// budget in force ("Budget 50 % of a core"), else nothing (no budget).
QString RestText(unsigned reasons, int budgetPercent);

}  // namespace qv::rest
