/*
 * Rewrites the species colour in genome word 1, either afresh per block or by flipping channels.
 * DarkFlip sums the channels over the real cells and hands at most one flip to FlipSpeciesColours,
 * which applies FlipColourWord to each place that must keep matching: genomes, embryos, the
 * selected genome and the mask colour.
 */
#include "render/colour_commands.h"

#include <cstdio>

#include "sim/colour.h"
#include "sim/random.h"
#include "sim/world.h"

namespace qv {

namespace {

// Clearing the low three bits of column and row gives the block's first cell: column 10, row 13
// leads to column 8, row 8.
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
        // The two-channel flips are quarter turns: blue 10, green 20 becomes blue 20, green 245,
        // and four turns restore the word. The single-channel flips below undo themselves when
        // repeated.
        case FlipBG: b2 = g; g2 = 255 - b; break;
        case FlipGR: g2 = r; r2 = 255 - g; break;
        case FlipRB: b2 = 255 - r; r2 = b; break;
        case FlipB: b2 = 255 - b; break;
        case FlipG: g2 = 255 - g; break;
        case FlipR: r2 = 255 - r; break;
        default: break;
    }
    return (b2 << 16) | (g2 << 8) | r2;
}

std::string ResetSpeciesColours(World& w, SurfaceView& v) {
    // Every slot, spare ones included, in increasing order: a block's leader
    // always has the smaller index, so it is coloured before its followers.
    const int32_t slotCount = w.Columns * w.Stride;
    for (int32_t slot = 0; slot < slotCount; ++slot) {
        uint32_t* genome = w.GenomeOf(slot);
        const int32_t leader = BlockLeader(w, slot);
        if (leader == slot) {
            genome[1] = Next(w.MainRandom) % (1u << 24);
            ColourJitter(w, w.MainRandom, genome, 0);
        } else {
            // Copies the leader's finished colour, after its jitter, so the whole block is
            // uniform.
            genome[1] = w.GenomeOf(leader)[1];
        }
    }
    char line[80];
    std::snprintf(line, sizeof line, "%c%cSpecies Colours Reset at T %d", 13, 10, w.Clock);
    v.Settings.SurfaceNotes += line;
    return line;
}

void FlipSpeciesColours(World& w, DisplaySettings& s, int kind) {
    ForEachRealCell(w, [&](int32_t slot) {
        uint32_t* genome = w.GenomeOf(slot);
        genome[1] = FlipColourWord(genome[1], kind);
        // The embryo words are touched only while the slot carries one.
        if (w.Pregnancy[size_t(slot)] != 0) {
            uint32_t* embryo = w.EmbryoOf(slot);
            embryo[1] = FlipColourWord(embryo[1], kind);
        }
    });
    s.View.SelectedGenome[1] = FlipColourWord(s.View.SelectedGenome[1], kind);
    // The mask follows the selected biot's colour, which has just turned too.
    s.MaskColour = FlipColourWord(s.MaskColour, kind);
    if (s.DisplayMode != ModeSpecies) SelectDisplayMode(s, ModeSpecies);
}

int DarkFlip(World& w, DisplaySettings& s) {
    uint64_t blue = 0, green = 0, red = 0;
    ForEachRealCell(w, [&](int32_t slot) {
        const uint32_t word = w.GenomeOf(slot)[1];
        blue += BlueOf(word);
        green += GreenOf(word);
        red += RedOf(word);
    });
    // Comparing sums with 130 times the cell count avoids a division: 100 x 100 cells give
    // 1300000. A flipped channel's mean falls below 125, so repeated calls move on to the next
    // bright channel and end with -1.
    const uint64_t limit = 130ull * uint64_t(w.Columns) * uint64_t(w.Rows);
    int kind = -1;
    if (blue > limit)
        kind = FlipB;
    else if (green > limit)
        kind = FlipG;
    else if (red > limit)
        kind = FlipR;
    if (kind >= 0) FlipSpeciesColours(w, s, kind);
    return kind;
}

}  // namespace qv
