#pragma once
// The inspector: selecting the biot under a pixel, and the "Biot Genetic
// Pattern" panel that the Biots display draws over the surface image.
#include <QImage>
#include <array>
#include <cstdint>
#include <string>

#include "picture/display_settings.h"

namespace qv {

struct World;

inline constexpr int GenomePanelRows = 35;

// The genome word (GenomeWord) shown in row i: rows 0-2 words 0-2, row 3
// word 32, rows 4-16 words 3-15, row 17 word 31, rows 18-19 words 33-34,
// rows 20-34 words 16-30; -1 for a row outside the panel.
int GenomeRowWord(int row);
// Top y of row i's boxes: 12*i + 6 plus 2 for each group boundary passed.
int GenomeRowTop(int row);
// Left x of bit box j (j = 0 is bit 31).
int GenomeBoxLeft(int box);
const char* GenomeRowLeftLabel(int row);   // "" where the row has none
const char* GenomeRowRightLabel(int row);

// The three figures of the panel.
std::string EMateText(const uint32_t* genome);  // "EMATE %4d"
std::string EBudText(const uint32_t* genome);   // "EBUD  %4d"
std::string OnesText(const uint32_t* genome);   // "Ones %5.1f%"

// Draws the pattern of the genome (words 0..34). Clears the whole image to
// black when `clearWholeImage`, otherwise only (30,0)-(650,460).
void DrawGenomePanel(QImage& surface, const uint32_t* genome, bool clearWholeImage);

// Slot of the cell drawn at image pixel (x, y) under the view's pan offsets.
int32_t SlotAtPixel(const World& w, const SurfaceView& v, int32_t x, int32_t y);

struct SelectionResult {
    int32_t Slot = 0;
    bool MaskSwitchedOn = false;  // the caller checks "Mask" (which redraws)
};

// A mouse button down over the surface image: copies words 0..34 of the
// cell's genome into the view's SelectedGenome, makes its colour the mask
// colour, marks the related range stale and every cell for repainting, and
// switches the mask on outside the Biots and Related displays.
SelectionResult SelectBiot(const World& w, DisplaySettings& s, int32_t x, int32_t y);

}  // namespace qv
