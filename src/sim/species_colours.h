#pragma once
// Rewrites of the species colours (genome word Colour) over a whole
// surface: the flips of the options dialog's colour buttons, the choice its
// "Dark" button makes, and new colours for 8 x 8 blocks. The caller keeps
// the worker at rest.
#include <cstdint>

namespace qv {

struct World;

enum ColourFlip : int { FlipBG = 0, FlipGR = 1, FlipRB = 2, FlipB = 3, FlipG = 4, FlipR = 5 };

// The species colour word after one flip; bits 24..31 become 0.
uint32_t FlipColourWord(uint32_t word, int kind);

// Flips the colour of every cell's genome and of every carried embryo.
void FlipSurfaceColours(World& w, int kind);

// The flip that "Dark" makes: the first of blue, green, red whose sum over
// all cells exceeds 130 per cell, or -1 when none does.
int DarkeningFlip(const World& w);

// One random colour (from MainRandom, jittered as a birth jitters it) for
// each 8 x 8 block aligned to multiples of 8, for every slot, spare ones
// included. Embryos keep theirs.
void RecolourSpeciesBlocks(World& w);

}  // namespace qv
