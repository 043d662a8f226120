#pragma once
// The budget and rest settings, kept with QSettings under the desktop
// program's organisation and name, so that the screensaver reads what the
// program's » menu chose. Never in "TEMP20.QVC" or a surface file.
#include <QSettings>
#include <memory>

namespace qv::rest {

// The desktop program's settings file, whichever program opens it.
std::unique_ptr<QSettings> OpenSharedSettings();

inline constexpr const char* WindowBudgetKey = "budget/window";          // the ordinary window
inline constexpr const char* UnattendedBudgetKey = "budget/unattended";  // background and screensaver
inline constexpr const char* RestOnBatteryKey = "rest/onBattery";

// The budget in percent of a core: unlimited for the window, half a core
// unattended, until the user chooses; a stored value out of range is
// brought within it.
int StoredBudget(bool unattended);
void StoreBudget(bool unattended, int percent);
// "Rest on Battery": off until chosen.
bool StoredRestOnBattery();
void StoreRestOnBattery(bool on);

}  // namespace qv::rest
