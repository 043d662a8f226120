#include "rest/rest_reasons.h"

#include "sim/cpu_budget.h"

namespace qv::rest {

QString RestText(unsigned reasons, int budgetPercent) {
    // The most lasting reason first: a covered background stays covered
    // when the screen is unlocked.
    if (reasons & Covered) return "Resting: covered";
    if (reasons & Locked) return "Resting: screen locked";
    if (reasons & Blanked) return "Resting: screen blanked";
    if (reasons & OnBattery) return "Resting: on battery";
    if (budgetPercent == UnlimitedBudget) return {};
    return QString("Budget %1 % of a core").arg(budgetPercent);
}

}  // namespace qv::rest
