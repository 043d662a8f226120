#include "charts/round_ticks.h"

#include <algorithm>
#include <cmath>

namespace qv::charts {

RoundScale RoundTicks(double low, double high, int mostTicks) {
    mostTicks = std::max(2, mostTicks);
    if (!(high > low)) high = low + 1;
    const double span = high - low;
    const double rough = span / mostTicks;
    // The smallest of 1, 2, 5 x 10^n not below the rough step.
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough * (1 - 1e-9)) break;
    }
    // Rounding may still leave one step too many: take the next round one.
    RoundScale scale;
    for (;;) {
        scale.Low = std::floor(low / step + 1e-9) * step;
        scale.High = std::ceil(high / step - 1e-9) * step;
        if (std::lround((scale.High - scale.Low) / step) <= mostTicks) break;
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        step *= mantissa < 1.5 ? 2.0 : mantissa < 3 ? 2.5 : 2.0;
    }
    scale.Step = step;
    scale.Decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    return scale;
}

}  // namespace qv::charts
