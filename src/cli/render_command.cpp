// quilvane-cli render: loads a surface as Load Entire does and writes the
// picture of one display (and optionally its key) as the desktop program
// would show it. --select clicks a cell, --mask ticks "Mask".
#include "cli/render_command.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cctype>
#include <memory>
#include <string>

#include "cli/cli_common.h"
#include "cli/engine_options.h"
#include "render/display_settings.h"
#include "render/genome_panel.h"
#include "render/gui_application.h"
#include "render/key_legend.h"
#include "render/renderer.h"
#include "sim/random.h"
#include "sim/engine.h"
#include "sim/world.h"

namespace qv::cli {

namespace {

struct RenderOptions {
    std::string File;
    std::string Mode = "Species";
    std::string Extra = "BCOM";
    int32_t BiotSize = 0;  // 0: as the file says
    std::string Key;
    std::string Select;
    bool Mask = false;
    bool DeadVisible = false;
    std::string ColourMode = "Colour";
    uint64_t Steps = 0;
    int64_t Seed = -1;
    std::string Out;
    EngineOptions Engine;
};

std::string Folded(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Index of the name among count names (blanks and case ignored), or -1.
int IndexOfName(const std::string& name, int count, const char* (*nameOf)(int)) {
    for (int i = 0; i < count; ++i)
        if (Folded(nameOf(i)) == Folded(name)) return i;
    return -1;
}

std::string NameList(int count, const char* (*nameOf)(int)) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        std::string name = nameOf(i);
        name.erase(name.find_last_not_of(' ') + 1);
        list += (i ? ", " : "") + name;
    }
    return list;
}

const char* ColourModeName(int mode) {
    static const char* const names[] = {"Monochrome", "Cool", "Colour"};
    return names[mode];
}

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
void ClickCell(World& w, DisplaySettings& s, int32_t column, int32_t row) {
    const int32_t x = (column + w.PanColumns) % w.Columns, y = (row + w.PanRows) % w.Rows;
    SelectBiot(w, s, x * w.BiotSize, y * w.BiotSize);
}

// "PNG" or "BMP" by the picture's extension.
const char* PictureFormat(const std::string& path) {
    const std::string folded = Folded(path);
    if (folded.size() > 4 && folded.ends_with(".png")) return "PNG";
    if (folded.size() > 4 && folded.ends_with(".bmp")) return "BMP";
    throw Failure(path + ": the picture must end in .png or .bmp");
}

void WritePicture(const QImage& image, const std::string& path) {
    if (!image.save(QString::fromStdString(path), PictureFormat(path))) throw Failure(path + ": cannot be written");
}

// Event codes and output flags are not kept in surface files: a few steps
// after loading give the Events and BCOM displays something to show.
void RunBeforeDrawing(World& w, const RenderOptions& o) {
    if (o.Steps == 0) return;
    Seed(w.WorkerRandom, SeedOrTime(o.Seed));
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    limits.MaxSteps = o.Steps;
    RunEngine(w, control, ChosenEngine(o.Engine, w), limits);
}

void RunRender(const RenderOptions& o) {
    PictureFormat(o.Out);
    if (!o.Key.empty()) PictureFormat(o.Key);
    EnsureGuiApplication();
    std::unique_ptr<World> w = LoadWorld(o.File);
    RunBeforeDrawing(*w, o);
    if (o.BiotSize != 0) w->BiotSize = o.BiotSize;

    DisplaySettings s;
    s.ColourMode = ParseName(o.ColourMode, 3, ColourModeName, "colour mode");
    BuildPalette(*w, s);
    s.ExtraOption = ParseName(o.Extra, ExtraOptionCount, ExtraOptionName, "extra option");
    s.DeadVisible = o.DeadVisible;
    // A load makes the cell in slot 0 the selected biot.
    s.MaskColour = w->SelectedGenome[1];
    SelectDisplayMode(*w, s, ParseName(o.Mode, DisplayModeCount, DisplayModeName, "display mode"));
    if (!o.Select.empty()) {
        int32_t column = 0, row = 0;
        ParseCell(o.Select, *w, column, row);
        ClickCell(*w, s, column, row);
    }
    if (o.Mask) s.MaskOn = true;
    s.KeyShown = !o.Key.empty();
    InvalidateShownColours(*w);

    QImage surface = CreateSurfaceImage(*w);
    QImage key = CreateKeyImage();
    RedrawSurface(*w, s, surface, key);
    WritePicture(surface, o.Out);
    if (!o.Key.empty()) WritePicture(key, o.Key);
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* render = app.add_subcommand("render", "Draw one display of a surface file (and its key) to a picture");
    render->add_option("file", options->File, "Surface file (.qvf)")->required();
    render->add_option("--mode", options->Mode, "Display: " + NameList(DisplayModeCount, DisplayModeName))->required();
    render->add_option("--extra", options->Extra, "Extra display option: " + NameList(ExtraOptionCount, ExtraOptionName));
    render->add_option("--biot-size", options->BiotSize, "Pixels per cell edge (default: the file's)")
        ->check(CLI::Range(1, 20));
    render->add_option("--key", options->Key, "Also write the key legend to this .png or .bmp");
    render->add_option("--select", options->Select, "Select the biot at COLUMN,ROW as a click would");
    render->add_flag("--mask", options->Mask, "Tick \"Mask\": hide cells far from the selected biot's colour");
    render->add_flag("--dead-visible", options->DeadVisible, "Draw dead cells (\"Dead Visible\")");
    render->add_option("--colour-mode", options->ColourMode, "Monochrome, Cool or Colour");
    render->add_option("--steps", options->Steps, "Run this many time steps after loading, before drawing");
    render->add_option("--seed", options->Seed, "Seed of the worker's random source for --steps (default: the time)")
        ->check(CLI::Range(int64_t(0), int64_t(4294967295)));
    render->add_option("--out", options->Out, "Picture to write (.png or .bmp)")->required();
    AddEngineOptions(render, options->Engine);
    render->callback([options] { RunRender(*options); });
}

}  // namespace qv::cli
