#pragma once
// The options dialog's species colour commands: the engine's rewrites of
// the colours (sim/species_colours.h) and what the display and the notes
// follow them with. The caller keeps the worker paused and redraws
// afterwards.
#include <string>

#include "picture/display_settings.h"
#include "sim/species_colours.h"

namespace qv {

struct World;

// "Reset Species Colours Only": RecolourSpeciesBlocks, then appends
// "\r\nSpecies Colours Reset at T %d" to the view's surface notes and
// returns that line.
std::string ResetSpeciesColours(World& w, SurfaceView& v);

// FlipSurfaceColours, and the same flip of the view's SelectedGenome and of
// the mask colour; then selects the Species display (mask off, every cell
// marked). The caller redraws and switches the display window's radio group.
void FlipSpeciesColours(World& w, DisplaySettings& s, int kind);

// "Dark": FlipSpeciesColours with the DarkeningFlip. Returns the kind
// flipped, or -1 when none was.
int DarkFlip(World& w, DisplaySettings& s);

}  // namespace qv
