/*
 * Sets a state from a seed; seed 0 gives Low 1, the fresh state.
 */
#include "sim/random.h"

namespace qv {

void Seed(RandomState& state, uint32_t s) {
    state.Low = s * 22695477u + 1u;
    state.High = 0;
}

}  // namespace qv
