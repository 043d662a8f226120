#include "cli/display_picture.h"

#include <stdexcept>

#include "cli/cli_common.h"
#include "picture/display_settings.h"
#include "picture/name_lookup.h"
#include "render/genome_panel.h"
#include "render/image_renderer.h"
#include "sim/world.h"

namespace qv::cli {

namespace {

int ParseName(const std::string& name, int count, const char* (*nameOf)(int), const char* what) {
    const int index = IndexOfName(name, count, nameOf);
    if (index < 0) throw Failure("unknown " + std::string(what) + " \"" + name + "\" (one of " + NameList(count, nameOf) + ")");
    return index;
}

// "C,R" to a column and a row inside the surface.
void ParseCell(const std::string& text, const World& w, int32_t& column, int32_t& row) {
    const size_t comma = text.find(',');
    try {
        if (comma == std::string::npos) throw std::invalid_argument("no comma");
        size_t used = 0;
        column = std::stoi(text.substr(0, comma), &used);
        if (used != comma) throw std::invalid_argument("column");
        const std::string rowText = text.substr(comma + 1);
        row = std::stoi(rowText, &used);
        if (used != rowText.size()) throw std::invalid_argument("row");
    } catch (const std::exception&) {
        throw Failure("--select wants COLUMN,ROW, not \"" + text + "\"");
    }
    if (column < 0 || column >= w.Columns || row < 0 || row >= w.Rows)
        throw Failure("--select " + text + " lies outside the " + std::to_string(w.Columns) + " x " +
                      std::to_string(w.Rows) + " surface");
}

// A click on the cell where it is drawn under the present pan.
void ClickCell(const World& w, DisplaySettings& s, int32_t column, int32_t row) {
    const int32_t x = (column + s.View.PanColumns) % w.Columns, y = (row + s.View.PanRows) % w.Rows;
    SelectBiot(w, s, x * w.BiotSize, y * w.BiotSize);
}

DisplayPictures DrawAtBiotSize(const World& w, const SurfaceView& view, const DisplayChoice& c) {
    DisplaySettings s;
    s.View = view;
    s.ColourMode = ParseName(c.ColourMode, ColourModeCount, ColourModeName, "colour mode");
    BuildPalette(s);
    s.ExtraOption = ParseName(c.Extra, ExtraOptionCount, ExtraOptionName, "extra option");
    s.DeadVisible = c.DeadVisible;
    // A load makes the cell in slot 0 the selected biot.
    s.MaskColour = s.View.SelectedGenome[GenomeWord::Colour];
    SelectDisplayMode(s, ParseName(c.Mode, DisplayModeCount, DisplayModeName, "display mode"));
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

void CheckDisplayNames(const DisplayChoice& c) {
    ParseName(c.ColourMode, ColourModeCount, ColourModeName, "colour mode");
    ParseName(c.Extra, ExtraOptionCount, ExtraOptionName, "extra option");
    ParseName(c.Mode, DisplayModeCount, DisplayModeName, "display mode");
}

DisplayPictures DrawDisplay(World& w, const SurfaceView& view, const DisplayChoice& c) {
    const int32_t ownBiotSize = w.BiotSize;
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
