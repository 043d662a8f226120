/*
 * Reads and writes the budget and battery settings, opening the shared settings anew for each
 * call, and clamps budgets on both reading and writing.
 */
#include "rest/rest_settings.h"

#include "sim/cpu_budget.h"

namespace qv::rest {

std::unique_ptr<QSettings> OpenSharedSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "quilvane", "quilvane");
}

int StoredBudget(bool unattended) {
    const char* key = unattended ? UnattendedBudgetKey : WindowBudgetKey;
    const int byDefault = unattended ? UnattendedBudgetDefault : UnlimitedBudget;
    // A stored value that is no number leaves this false, and the default is returned instead of
    // the 0 toInt gives.
    bool number = false;
    const int stored = OpenSharedSettings()->value(key, byDefault).toInt(&number);
    return number ? ClampBudget(stored) : byDefault;
}

void StoreBudget(bool unattended, int percent) {
    OpenSharedSettings()->setValue(unattended ? UnattendedBudgetKey : WindowBudgetKey, ClampBudget(percent));
}

bool StoredRestOnBattery() { return OpenSharedSettings()->value(RestOnBatteryKey, false).toBool(); }

void StoreRestOnBattery(bool on) { OpenSharedSettings()->setValue(RestOnBatteryKey, on); }

}  // namespace qv::rest
