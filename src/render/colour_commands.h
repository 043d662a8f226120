#pragma once
// The options dialog's species colour commands. They rewrite genome word 1
// on the surface; the caller keeps the worker paused and redraws afterwards.
#include <cstdint>
#include <string>

#include "picture/display_settings.h"

namespace qv {

struct World;

enum ColourFlip : int { FlipBG = 0, FlipGR = 1, FlipRB = 2, FlipB = 3, FlipG = 4, FlipR = 5 };

// The species colour word after one flip; bits 24..31 become 0.
uint32_t FlipColourWord(uint32_t word, int kind);

// "Reset Species Colours Only": one random colour (from MainRandom) per 8 x 8
// block aligned to multiples of 8. Appends "\r\nSpecies Colours Reset at T %d"
// to the view's surface notes and returns that line.
std::string ResetSpeciesColours(World& w, SurfaceView& v);

// Flips word 1 of every cell's genome, of every carried embryo and of the
// view's SelectedGenome, then selects the Species display (mask off, every cell
// marked). The caller redraws and switches the display window's radio group.
void FlipSpeciesColours(World& w, DisplaySettings& s, int kind);

// "Dark": flips the first of blue, green, red whose sum over all cells
// exceeds 130 per cell. Returns the kind flipped, or -1 when none was.
int DarkFlip(World& w, DisplaySettings& s);

}  // namespace qv
