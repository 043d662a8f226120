/*
 * Applies species colour rewrites to the world, then keeps the display settings and surface notes
 * in step with them; DarkFlip goes through FlipSpeciesColours, so both share one follow-up.
 */
#include "picture/colour_commands.h"

#include <cstdio>

#include "sim/genome_words.h"
#include "sim/world.h"

namespace qv {

std::string ResetSpeciesColours(World& w, SurfaceView& v) {
    RecolourSpeciesBlocks(w);
    char line[80];
    // Codes 13 and 10 are the carriage return and line feed that start the note on its own line.
    std::snprintf(line, sizeof line, "%c%cSpecies Colours Reset at T %d", 13, 10, w.Clock);
    v.Settings.SurfaceNotes += line;
    return line;
}

void FlipSpeciesColours(World& w, DisplaySettings& s, int kind) {
    FlipSurfaceColours(w, kind);
    uint32_t& selected = s.View.SelectedGenome[GenomeWord::Colour];
    selected = FlipColourWord(selected, kind);
    // The mask follows the selected biot's colour, which has just turned too.
    s.MaskColour = FlipColourWord(s.MaskColour, kind);
    if (s.DisplayMode != ModeSpecies) SelectDisplayMode(s, ModeSpecies);
}

int DarkFlip(World& w, DisplaySettings& s) {
    const int kind = DarkeningFlip(w);
    if (kind >= 0) FlipSpeciesColours(w, s, kind);
    return kind;
}

}  // namespace qv
