// The boost map: energy added to the biot in each cell at every action,
// shaped by one of ten patterns.
#include <algorithm>
#include <cmath>

#include "sim/arith.h"
#include "sim/parameters.h"
#include "sim/world.h"

namespace qv {

namespace {

// Floor rather than truncation keeps negative input on the same rising ramp: -0.25 gives 0.75.
double Frac(double x) { return x - std::floor(x); }

struct BoostShape {
    int32_t A, h, q, q8, m, o, o8, R;
};

// Ridges with a period of a quarter of the surface; flat where a quarter is 0.
int32_t LatticeRidges(const BoostShape& s, int32_t i, int32_t j) {
    if (s.q == 0 || s.o == 0) return 0;
    const double q = s.q, o = s.o;
    // Each axis has a rising and a falling ramp, and the smallest sets f. With 64 columns, column
    // 8 gives 0 and so the full A whatever the row; -A needs both axes midway between ridges, as
    // at column 16.
    double f = std::min({Frac(double(s.h + i - s.q8) / q), Frac(double(2 * s.h + s.q8 - i) / q),
                         Frac(double(s.m + j - s.o8) / o), Frac(double(2 * s.m + s.o8 - j) / o)});
    return TruncToInt((1.0 - 4.0 * f) * s.A);
}

// Diagonal ridges; flat where a half is 0.
int32_t DiagonalRidges(const BoostShape& s, int32_t i, int32_t j) {
    if (s.h == 0 || s.m == 0) return 0;
    const double h = s.h, m = s.m;
    const double x1 = i / h, x2 = (2 * s.h - i) / h, y1 = j / m, y2 = (2 * s.m - j) / m;
    // x1 + x2 is 2, so opposite sums mirror each other and f stays near 0.5 or below, which keeps
    // the result within -A..A.
    double f = std::min({Frac(x1 + y1), Frac(x2 + y1), Frac(x1 + y2), Frac(x2 + y2)});
    return TruncToInt((1.0 - 4.0 * f) * s.A);
}

int32_t SineWaves(const World& w, const BoostShape& s, int32_t i, int32_t j, double period) {
    return TruncToInt(s.A * std::sin(i * period / w.Columns) * std::sin(j * period / w.Rows));
}

// Widens before multiplying, so squared distances don't overflow 32 bits.
int64_t Sq(int64_t x) { return x * x; }

int32_t BoostAt(const World& w, const BoostShape& s, int32_t i, int32_t j) {
    const int32_t A = s.A, negA = WrapSub(0, A);
    switch (w.P.BoostPattern) {
        case 0: return 0;
        case 1: return LatticeRidges(s, i, j);
        case 2: return DiagonalRidges(s, i, j);
        // Strict: with 64 rows, row 32 still gets -A.
        case 3: return j > s.m ? A : negA;
        case 4: return Sq(i - s.h) + Sq(j - s.m) < s.R ? A : negA;
        case 5: return ((i > s.h) != (j > s.m)) ? A : negA;
        // Two discs on the diagonal, each with half the squared radius of pattern 4's.
        case 6: {
            const int64_t r2 = s.R / 2;
            const bool inFirst = Sq(i - s.q) + Sq(j - s.o) < r2;
            const bool inSecond = Sq(i - s.h - s.q) + Sq(j - s.m - s.o) < r2;
            return inFirst || inSecond ? A : negA;
        }
        case 7: return SineWaves(w, s, i, j, 6.2831853);
        case 8: return SineWaves(w, s, i, j, 12.56637);
        case 9: return SineWaves(w, s, i, j, 25.1327412);
        default: return negA;
    }
}

}  // namespace

// Needs the cell arrays already allocated for this surface, since the writes are unchecked. The
// map holds computed values, so a changed pattern, amplitude or base shows only after another
// call.
void BuildBoostMap(World& w) {
    BoostShape s{};
    s.A = w.P.BoostAmplitude;
    s.h = w.Columns / 2;
    s.q = s.h / 2;
    s.q8 = s.q / 2;
    s.m = w.Rows / 2;
    s.o = s.m / 2;
    s.o8 = s.o / 2;
    // For 64 by 64 cells, q and o are 16 and R is 256, a radius of 16.
    s.R = (s.o * s.o + s.q * s.q) / 2;
    for (int32_t i = 0; i < w.Columns; ++i)
        for (int32_t j = 0; j < w.Rows; ++j)
            w.BoostMap[size_t(w.SlotAt(i, j))] = WrapAdd(BoostAt(w, s, i, j), w.P.BoostBase);
}

}  // namespace qv
