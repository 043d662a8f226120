#include "sim/colour.h"

#include <algorithm>
#include <cmath>

#include "sim/arith.h"
#include "sim/random.h"
#include "sim/world.h"

namespace qv {

namespace {
// Colour changes never carry a species colour beyond this squared distance
// from grey (radius 137).
constexpr int32_t OuterRadiusSq = 18769;
}  // namespace

uint32_t ColourDistance(const World& w, int32_t a, int32_t b) {
    return ColourWordDistance(w.GenomeOf(a)[GenomeWord::Colour], w.GenomeOf(b)[GenomeWord::Colour]);
}

bool NotAlienAt(const World& w, uint32_t distance) {
    return NotAlienAt(w.P.FightLimitSq, w.P.FarAliensRelated, w.P.FarAlienSq, distance);
}

int32_t RadiusDiff(const World& w, int32_t a, int32_t b) {
    return GreyDistanceSq(w.GenomeOf(b)[GenomeWord::Colour]) - GreyDistanceSq(w.GenomeOf(a)[GenomeWord::Colour]);
}

void ColourJitter(const World& w, RandomState& rnd, uint32_t* g, int32_t amp) {
    const uint32_t n = uint32_t(2 * amp + 1);
    int32_t blue = int32_t(BlueOf(g[GenomeWord::Colour])) + (int32_t(Draw(rnd, n)) - amp);
    int32_t green = int32_t(GreenOf(g[GenomeWord::Colour])) + (int32_t(Draw(rnd, n)) - amp);
    int32_t red = int32_t(RedOf(g[GenomeWord::Colour])) + (int32_t(Draw(rnd, n)) - amp);

    int32_t db = blue - 128, dg = green - 128, dr = red - 128;
    // 64-bit: a large drift amplitude from a file must not overflow the sum
    const int64_t q = int64_t(db) * db + int64_t(dg) * dg + int64_t(dr) * dr;
    const int64_t minSq = int64_t(w.P.MinColourRadius) * w.P.MinColourRadius;
    double scale = 0.0;
    if (q > OuterRadiusSq)
        scale = std::sqrt(double(OuterRadiusSq) / double(q));
    else if (w.P.MinColourRadiusOn && q < minSq && q > 0)  // grey itself has no direction: left as it is
        scale = std::sqrt(double(minSq) / double(q));
    if (scale != 0.0) {
        // A huge minimum radius from a file saturates the product at the
        // int32 limits; adding the grey point then wraps, as every sum of
        // the step does, and the clamps below settle the result.
        blue = WrapAdd(TruncToInt(db * scale), 128);
        green = WrapAdd(TruncToInt(dg * scale), 128);
        red = WrapAdd(TruncToInt(dr * scale), 128);
    }
    blue = std::clamp(blue, 0, 255);
    green = std::clamp(green, 0, 255);
    red = std::clamp(red, 0, 255);
    g[GenomeWord::Colour] = uint32_t(blue) * 65536u + uint32_t(green) * 256u + uint32_t(red);
}

}  // namespace qv
