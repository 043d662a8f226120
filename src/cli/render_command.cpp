// quilvane-cli render: loads a surface as Load Entire does and writes the
// picture of one display (and optionally its key) as the desktop program
// would show it. --select clicks a cell, --mask ticks "Mask".
#include "cli/render_command.h"

#include <QImage>
#include <memory>
#include <string>

#include "cli/arguments.h"
#include "cli/cli_common.h"
#include "cli/display_picture.h"
#include "cli/engine_options.h"
#include "cli/output_check.h"
#include "cli/picture_output.h"
#include "cli/standard_streams.h"
#include "picture/display_settings.h"
#include "picture/name_lookup.h"
#include "render/gui_application.h"
#include "sim/engine.h"
#include "sim/random.h"
#include "sim/world.h"

namespace qv::cli {

namespace {

// The initial values stand for options that are not given. Seed's -1 lies outside the range --seed
// accepts, so it can only mean that no seed was named.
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

// "PNG" or "BMP" by the picture's extension; standard output gets PNG.
const char* PictureFormat(const std::string& option, const std::string& path) {
    if (IsStandardStream(path)) return "PNG";
    const std::string folded = Folded(path);
    // More than four characters are needed, so that something stands before the extension: "a.png"
    // passes and a bare ".png" is refused.
    if (folded.size() > 4 && folded.ends_with(".png")) return "PNG";
    if (folded.size() > 4 && folded.ends_with(".bmp")) return "BMP";
    throw UsageError(option + " " + path + ": the picture must end in .png or .bmp");
}

// The option's name serves only the message for a wrong extension; the format is chosen again from
// the path, by the same rule as in the check before the run.
void WritePicture(const QImage& image, const std::string& option, const std::string& path) {
    WritePictureBytes(EncodedPicture(image, PictureFormat(option, path), path), path);
}

// Event codes and output flags are not kept in surface files: a few steps
// after loading give the Events and BCOM displays something to show.
void RunBeforeDrawing(World& w, const RenderOptions& o) {
    // Without steps the world is drawn just as it was loaded, and its random source is not seeded.
    if (o.Steps == 0) return;
    Seed(w.WorkerRandom, SeedOrTime(o.Seed));
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    // The step limit is the one bound set here; the control's flag was switched on above and this
    // function does not clear it.
    limits.MaxSteps = o.Steps;
    RunEngine(w, control, ChosenEngine(o.Engine, w), limits);
}

// Everything the pictures will need is checked before the surface is
// loaded and run.
void CheckPictureTargets(const RenderOptions& o) {
    // Called for its exception alone: a wrong extension ends the command here and not after a long
    // run.
    PictureFormat("--out", o.Out);
    if (!o.Key.empty()) PictureFormat("--key", o.Key);
    // PictureFormat accepts "-" for the key as well, so it has to be refused separately. An empty
    // key, meaning none is wanted, passes.
    if (IsStandardStream(o.Key)) throw CLI::ValidationError("--key", "the key cannot go to standard output");
    CheckCanWrite("--out", o.Out);
    // Done before the surface is loaded and run, ahead of anything those steps might print.
    if (IsStandardStream(o.Out)) ReserveStandardOutput();
    if (!o.Key.empty()) CheckCanWrite("--key", o.Key);
}

// The order matters: the targets are checked while nothing has been spent yet, the GUI application
// exists before anything is drawn, and the steps are run before the one drawing call that yields
// both pictures, so that surface and key show the same state.
void RunRender(const RenderOptions& o) {
    CheckPictureTargets(o);
    EnsureGuiApplication();
    SurfaceView view;
    // Loading also fills view, which the drawing needs together with the world.
    std::unique_ptr<World> w = LoadWorld(o.File, view);
    RunBeforeDrawing(*w, o);
    // Filled by position, so the order must follow the fields of DisplayChoice; two swapped texts
    // or flags would still compile. The last value asks for the key to be drawn.
    const DisplayChoice choice{o.Mode, o.Extra, o.ColourMode, o.BiotSize, o.DeadVisible, o.Select, o.Mask, !o.Key.empty()};
    const DisplayPictures pictures = DrawDisplay(*w, view, choice);
    // The surface goes first: if the key then fails to be written, the surface picture is already
    // in place.
    WritePicture(pictures.Surface, "--out", o.Out);
    if (!o.Key.empty()) WritePicture(pictures.Key, "--key", o.Key);
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
    // The parser keeps references to these fields and fills them after this function has returned.
    // The callback's copy of the pointer keeps them alive until then.
    auto options = std::make_shared<RenderOptions>();
    CLI::App* render = app.add_subcommand("render", "Draw one display of a surface file (and its key) to a picture");
    render->add_option("file", options->File, "Surface file (.qvf), or - for standard input")
        ->required()
        ->check(ExistingFileOrStandardInput());
    render->add_option("--mode", options->Mode, "Display: " + NameList(DisplayModeCount, DisplayModeName))
        ->required()
        ->check(OneOfNames("--mode", DisplayModeCount, DisplayModeName));
    render->add_option("--extra", options->Extra, "Extra display option: " + NameList(ExtraOptionCount, ExtraOptionName))
        ->check(OneOfNames("--extra", ExtraOptionCount, ExtraOptionName));
    // 0 is not accepted here, so the file's own size is had by leaving the option out.
    render->add_option("--biot-size", options->BiotSize, "Pixels per cell edge (default: the file's)")
        ->check(Between("--biot-size", 1, 20));
    render->add_option("--key", options->Key, "Also write the key legend to this .png or .bmp");
    render->add_option("--select", options->Select, "Select the biot at COLUMN,ROW as a click would")
        ->check(CellPosition("--select"));
    render->add_flag("--mask", options->Mask, "Tick \"Mask\": hide cells far from the selected biot's colour");
    render->add_flag("--dead-visible", options->DeadVisible, "Draw dead cells (\"Dead Visible\")");
    render->add_option("--colour-mode", options->ColourMode, "Monochrome, Cool or Colour")
        ->check(OneOfNames("--colour-mode", ColourModeCount, ColourModeName));
    render->add_option("--steps", options->Steps, "Run this many time steps after loading, before drawing")
        ->check(Between("--steps", 0, INT32_MAX));
    // The upper bound is the largest 32-bit unsigned value.
    render->add_option("--seed", options->Seed, "Seed of the worker's random source for --steps (default: the time)")
        ->check(Between("--seed", 0, 4294967295LL));
    render->add_option("-o,--out", options->Out, "Picture to write (.png or .bmp), or - for PNG on standard output")
        ->required();
    AddEngineOptions(render, options->Engine);
    render->callback([options] { RunRender(*options); });
}

}  // namespace qv::cli
