#include <gtest/gtest.h>

#include <cstdint>

#include "sim/arith.h"

namespace qv {

// Pan offsets and clicked positions wrap round the surface whatever their
// sign; a surface without size must not divide by zero.
TEST(Arith, NonNegativeRemainderWrapsRoundTheSurface) {
    struct Case {
        int64_t value;
        int32_t divisor;
        int32_t expected;
    };
    const Case cases[] = {
        {5, 177, 5},
        {177, 177, 0},
        {180, 177, 3},
        {-1, 177, 176},
        {-177, 177, 0},
        {-178, 177, 176},
        {0, 1, 0},
        {-7, 1, 0},
        {4 * int64_t(INT32_MIN), 113, 81},  // beyond 32 bits
        {12, 0, 0},
        {12, -5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NonNegativeRemainder(c.value, c.divisor), c.expected) << c.value << " mod " << c.divisor;
}

}  // namespace qv
