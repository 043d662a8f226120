/*
 * Flips, measures and renews the species colours, held in the genome word Colour. The flips and
 * the darkening choice cover the real cells only, whereas block recolouring takes every slot in
 * index order and draws from MainRandom at each block's leader. DarkeningFlip changes nothing: it
 * returns a kind for FlipSurfaceColours.
 */
#include "sim/species_colours.h"

#include "sim/colour.h"
#include "sim/genome_words.h"
#include "sim/random.h"
#include "sim/world.h"

namespace qv {

namespace {

// Clears the low three bits of column and row: with RowShift 10 and RowMask 1023, slot 10253
// (column 10, row 13) gives 8200 (column 8, row 8).
int32_t BlockLeader(const World& w, int32_t slot) {
    const int32_t row = slot & w.RowMask, column = slot >> w.RowShift;
    return ((column & ~7) << w.RowShift) + (row & ~7);
}

template <typename Visit>
void ForEachRealCell(const World& w, Visit visit) {
    for (int32_t column = 0; column < w.Columns; ++column)
        for (int32_t row = 0; row < w.Rows; ++row) visit(w.SlotAt(column, row));
}

}  // namespace

uint32_t FlipColourWord(uint32_t word, int kind) {
    const uint32_t b = BlueOf(word), g = GreenOf(word), r = RedOf(word);
    uint32_t b2 = b, g2 = g, r2 = r;
    switch (kind) {
        // A swap also inverts one side, so two invert both channels and four restore them: blue
        // 10, green 200 becomes 200, 245, then 245, 55.
        case FlipBG: b2 = g; g2 = 255 - b; break;
        case FlipGR: g2 = r; r2 = 255 - g; break;
        case FlipRB: b2 = 255 - r; r2 = b; break;
        case FlipB: b2 = 255 - b; break;
        case FlipG: g2 = 255 - g; break;
        case FlipR: r2 = 255 - r; break;
        // Another kind, such as -1, keeps the three channels, yet bits 24..31 are still cleared.
        default: break;
    }
    return (b2 << 16) | (g2 << 8) | r2;
}

void FlipSurfaceColours(World& w, int kind) {
    ForEachRealCell(w, [&](int32_t slot) {
        uint32_t* genome = w.GenomeOf(slot);
        genome[GenomeWord::Colour] = FlipColourWord(genome[GenomeWord::Colour], kind);
        if (w.Pregnancy[size_t(slot)] != 0) {
            uint32_t* embryo = w.EmbryoOf(slot);
            embryo[GenomeWord::Colour] = FlipColourWord(embryo[GenomeWord::Colour], kind);
        }
    });
}

int DarkeningFlip(const World& w) {
    uint64_t blue = 0, green = 0, red = 0;
    ForEachRealCell(w, [&](int32_t slot) {
        const uint32_t word = w.GenomeOf(slot)[GenomeWord::Colour];
        blue += BlueOf(word);
        green += GreenOf(word);
        red += RedOf(word);
    });
    // A channel averaging above 130 averages below 125 once inverted, so it is not chosen again.
    const uint64_t limit = 130ull * uint64_t(w.Columns) * uint64_t(w.Rows);
    if (blue > limit) return FlipB;
    if (green > limit) return FlipG;
    if (red > limit) return FlipR;
    return -1;
}

void RecolourSpeciesBlocks(World& w) {
    // Every slot in increasing order: a block's leader always has the
    // smaller index, so it is coloured before its followers.
    const int32_t slotCount = w.Columns * w.Stride;
    for (int32_t slot = 0; slot < slotCount; ++slot) {
        uint32_t* genome = w.GenomeOf(slot);
        const int32_t leader = BlockLeader(w, slot);
        if (leader == slot) {
            genome[GenomeWord::Colour] = Next(w.MainRandom) % (1u << 24);
            ColourJitter(w, w.MainRandom, genome, 0);
        } else {
            genome[GenomeWord::Colour] = w.GenomeOf(leader)[GenomeWord::Colour];
        }
    }
}

}  // namespace qv
