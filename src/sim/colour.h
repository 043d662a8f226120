#pragma once
// Colour comparison and colour drift. A biot's species is its colour
// (genome word 1, 0x00BBGGRR); species are clusters of nearby colours.
#include <cstdint>

namespace qv {

struct World;
struct RandomState;

inline uint32_t RedOf(uint32_t c) { return c & 0xFF; }
inline uint32_t GreenOf(uint32_t c) { return (c >> 8) & 0xFF; }
inline uint32_t BlueOf(uint32_t c) { return (c >> 16) & 0xFF; }

// Squared distance between two colour words in red-green-blue space.
inline uint32_t ColourWordDistance(uint32_t a, uint32_t b) {
    int32_t db = int32_t(BlueOf(b)) - int32_t(BlueOf(a));
    int32_t dg = int32_t(GreenOf(b)) - int32_t(GreenOf(a));
    int32_t dr = int32_t(RedOf(b)) - int32_t(RedOf(a));
    return uint32_t(db * db + dg * dg + dr * dr);
}

// Squared distance of a colour word from grey (128, 128, 128).
inline int32_t GreyDistanceSq(uint32_t c) {
    int32_t db = int32_t(BlueOf(c)) - 128, dg = int32_t(GreenOf(c)) - 128,
            dr = int32_t(RedOf(c)) - 128;
    return db * db + dg * dg + dr * dr;
}

// The 64 colour classes: the top two bits of each channel, B*16 + G*4 + R
// (each channel div 64). The Species key and the population summaries
// count cells by class.
inline constexpr int ClassCount = 64;
inline uint32_t ColourClass(uint32_t word1) {
    return (BlueOf(word1) / 64) * 16 + (GreenOf(word1) / 64) * 4 + RedOf(word1) / 64;
}

// Squared colour distance between the biots in slots a and b.
uint32_t ColourDistance(const World& w, int32_t a, int32_t b);

// Whether a distance counts as "not alien": below FightLimitSq, or far
// enough to count as related again when FarAliensRelated is set.
inline bool NotAlienAt(uint32_t fightLimitSq, bool farAliensRelated, uint32_t farAlienSq, uint32_t distance) {
    return distance < fightLimitSq || (farAliensRelated && distance >= farAlienSq);
}
bool NotAlienAt(const World& w, uint32_t distance);

// Grey distance of b's colour minus that of a's: positive when b is the
// more saturated colour.
int32_t RadiusDiff(const World& w, int32_t a, int32_t b);

// Moves word 1 of genome g by up to amp per component (three draws, blue,
// green, red) and pulls it back into the shell around grey.
void ColourJitter(const World& w, RandomState& rnd, uint32_t* g, int32_t amp);

}  // namespace qv
