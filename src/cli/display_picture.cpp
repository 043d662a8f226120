/*
 * Draws one display of a World into two images, the surface and its key, and checks the names that
 * choose what is shown. DrawDisplay puts the requested biot size into the world, has
 * DrawAtBiotSize turn the choice into DisplaySettings and draw from them, and then puts the old
 * size back. OneOfNames and the drawing both resolve names through ParseName, so a wrong name
 * gives the same message in either place.
 */
#include "cli/display_picture.h"

#include "cli/arguments.h"
#include "cli/cli_common.h"
#include "picture/display_settings.h"
#include "picture/name_lookup.h"
#include "render/genome_panel.h"
#include "render/image_renderer.h"
#include "sim/world.h"

namespace qv::cli {

namespace {

int ParseName(const std::string& option, const std::string& name, int count, NameOf nameOf) {
    const int index = IndexOfName(name, count, nameOf);
    if (index < 0) throw UsageError(option + " must be one of " + NameList(count, nameOf));
    return index;
}

// "C,R" to a column and a row inside the surface.
void ParseCell(const std::string& text, const World& w, int32_t& column, int32_t& row) {
    ParseCellPosition("--select", text, column, row);
    // Both bounds are exclusive: on a 177 x 113 surface the last cell is 176,112.
    if (column >= w.Columns || row >= w.Rows)
        throw UsageError("--select " + text + " lies outside the " + std::to_string(w.Columns) + " x " +
                         std::to_string(w.Rows) + " surface");
}

// A click on the cell where it is drawn under the present pan.
void ClickCell(const World& w, DisplaySettings& s, int32_t column, int32_t row) {
    // The pan wraps at the edges: with 177 columns and a pan of 10, column 170 is drawn at (170 +
    // 10) % 177 = 3, which at biot size 4 starts at pixel 12.
    const int32_t x = (column + s.View.PanColumns) % w.Columns, y = (row + s.View.PanRows) % w.Rows;
    SelectBiot(w, s, x * w.BiotSize, y * w.BiotSize);
}

DisplayPictures DrawAtBiotSize(const World& w, const SurfaceView& view, const DisplayChoice& c) {
    DisplaySettings s;
    s.View = view;
    s.ColourMode = ParseName("--colour-mode", c.ColourMode, ColourModeCount, ColourModeName);
    BuildPalette(s);
    s.ExtraOption = ParseName("--extra", c.Extra, ExtraOptionCount, ExtraOptionName);
    s.DeadVisible = c.DeadVisible;
    // A load makes the cell in slot 0 the selected biot.
    s.MaskColour = s.View.SelectedGenome[GenomeWord::Colour];
    SelectDisplayMode(s, ParseName("--mode", c.Mode, DisplayModeCount, DisplayModeName));
    if (!c.Select.empty()) {
        int32_t column = 0, row = 0;
        ParseCell(c.Select, w, column, row);
        ClickCell(w, s, column, row);
    }
    if (c.Mask) s.MaskOn = true;
    s.KeyShown = c.Key;
    InvalidateShownColours(s);

    DisplayPictures p{CreateSurfaceImage(w), CreateKeyImage()};
    RedrawSurface(w, s, p.Surface, p.Key);
    return p;
}

}  // namespace

CLI::Validator OneOfNames(const std::string& option, int count, NameOf nameOf) {
    return CLI::Validator(
        [option, count, nameOf](std::string& text) -> std::string {
            // A wrong name leaves by the throw, and the empty string tells CLI11 that the value is
            // accepted. The text stays as typed, so the drawing looks the name up again.
            ParseName(option, text, count, nameOf);
            return {};
        },
        "NAME");
}

DisplayPictures DrawDisplay(World& w, const SurfaceView& view, const DisplayChoice& c) {
    const int32_t ownBiotSize = w.BiotSize;
    // This comes before the drawing because the images are created from w.
    if (c.BiotSize != 0) w.BiotSize = c.BiotSize;
    try {
        DisplayPictures p = DrawAtBiotSize(w, view, c);
        w.BiotSize = ownBiotSize;
        return p;
    } catch (...) {
        w.BiotSize = ownBiotSize;
        throw;
    }
}

}  // namespace qv::cli
