#pragma once
// The renderer's cache of the colour last painted for each cell, indexed by
// slot, so that a redraw paints only the cells whose colour changed. It is
// the display's alone (the worker never touches it) and follows the
// surface's geometry: after a load, a resize or a mix that changes the size
// it is re-sized and every cell is painted again.
#include <cstdint>
#include <vector>

namespace qv {

struct World;

// Marks a cell that the next redraw must paint.
inline constexpr int32_t UnpaintedColour = 0x12345;

struct ShownColours {
    std::vector<int32_t> Colour;  // SlotCount entries once fitted
    int32_t Columns = 0;          // the geometry Colour was fitted to
    int32_t Rows = 0;
    int32_t SlotCount = 0;
};

// Marks every cell for repainting.
void MarkAllUnpainted(ShownColours& shown);

// Re-sizes the cache to w's geometry and marks every cell for repainting
// when the geometry differs from the one it was fitted to. True when it
// was re-sized.
bool FitShownColours(ShownColours& shown, const World& w);

}  // namespace qv
