#pragma once
// Arithmetic helpers that keep conversions and overflow defined.
#include <cmath>
#include <cstdint>
#include <limits>

namespace qv {

// Truncates toward zero and saturates at the int32 limits; NaN gives 0.
inline int32_t TruncToInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(x);
}

// The same for unsigned results.
inline uint32_t TruncToUnsigned(double x) {
    if (std::isnan(x) || x <= 0.0) return 0;
    if (x >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
    return uint32_t(x);
}

// 32-bit signed arithmetic that wraps instead of overflowing.
inline int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// Signed division truncating toward zero, defined for a zero divisor (0)
// and for INT_MIN / -1 (wraps).
inline int32_t SafeDiv(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return WrapSub(0, a);
    return a / b;
}

// value mod divisor in 0..divisor-1 for either sign of value, as a position
// on a surface that wraps round; 0 for a divisor that is not positive.
inline int32_t NonNegativeRemainder(int64_t value, int32_t divisor) {
    if (divisor <= 0) return 0;
    const int64_t r = value % divisor;
    return int32_t(r < 0 ? r + divisor : r);
}

}  // namespace qv
