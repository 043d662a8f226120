/*
 * Keeps the painted-colour cache matched to the world's geometry, so that stale entries never
 * suppress a needed repaint.
 */
#include "picture/shown_colours.h"

#include <algorithm>

#include "sim/world.h"

namespace qv {

void MarkAllUnpainted(ShownColours& shown) {
    std::fill(shown.Colour.begin(), shown.Colour.end(), UnpaintedColour);
}

bool FitShownColours(ShownColours& shown, const World& w) {
    if (shown.Columns == w.Columns && shown.Rows == w.Rows && shown.SlotCount == w.SlotCount &&
        shown.Colour.size() == size_t(w.SlotCount))
        return false;
    // Old entries are overwritten too: a slot may stand elsewhere in the new geometry.
    shown.Colour.assign(size_t(std::max(w.SlotCount, 0)), UnpaintedColour);
    shown.Columns = w.Columns;
    shown.Rows = w.Rows;
    shown.SlotCount = w.SlotCount;
    return true;
}

}  // namespace qv
