// quilvane-cli init: a fresh surface, as the options dialog's Re-Initialize
// makes it, saved to a file.
#include "cli/commands.h"

#include <iostream>

#include "cli/arguments.h"
#include "cli/cli_common.h"
#include "cli/output_check.h"
#include "cli/standard_streams.h"
#include "sim/initialise.h"
#include "store/resize.h"

namespace qv::cli {

namespace {

// Seed and Preset of -1 and an empty Size mean that the option was not given; the range checks
// start at 0, so -1 cannot come from the command line.
struct InitOptions {
    int Mode = 0;
    int64_t Seed = -1;
    std::string Size;
    int Preset = -1;
    std::string Out;
};

void RunInit(const InitOptions& o) {
    // With --size only the columns and rows change and the biot size stays 4; a preset replaces
    // all three.
    int32_t columns = 177, rows = 113, biotSize = 4;
    if (!o.Size.empty()) ParseSurfaceSize(o.Size, columns, rows);
    CheckCanWrite("--out", o.Out);
    if (IsStandardStream(o.Out)) ReserveStandardOutput();
    if (o.Preset >= 0) {
        // The option's check keeps Preset within 0 to 17, so the index is not tested again here.
        const ResizePresetRow& item = ResizePreset[size_t(o.Preset)];
        columns = item.Columns;
        rows = item.Rows;
        biotSize = item.BiotSize;
    }
    SurfaceView view;
    auto w = FreshWorld(columns, rows, biotSize, view);
    // Seeded before the surface is filled, so that the filling starts from the chosen random
    // state.
    Seed(w->MainRandom, SeedOrTime(o.Seed));
    InitialiseSurface(*w, o.Mode, view.SelectedGenome);
    // InitialiseSurface is given the view's selected genome, so the view is reset only after that
    // call.
    ResetViewForNewPopulation(view);
    SaveWorld(*w, view, o.Out);
}

}  // namespace

void AddInitCommand(CLI::App& app) {
    auto o = std::make_shared<InitOptions>();
    CLI::App* cmd = app.add_subcommand("init", "Seed a new surface and save it");
    cmd->add_option("--mode", o->Mode,
                    "Initialisation mode: 0 Groups of 64, 1 Random 10% 1 90% 0, 2 Random 50% 1 50% 0, "
                    "3 All Same Random Biot, 4 All Same as Selected (an all-zero genome)")
        ->check(Between("--mode", 0, 4));
    // The upper limit is 2^32 - 1; the 64-bit field holds that whole range and still leaves -1
    // free as the mark for no seed.
    cmd->add_option("--seed", o->Seed, "Seed of the random source (default: the time in seconds, printed)")
        ->check(Between("--seed", 0, 4294967295LL));
    auto* size = cmd->add_option("--size", o->Size, "Surface size in cells, COLSxROWS (default 177x113, biot size 4)");
    cmd->add_option("--preset", o->Preset, "An item 0-17 of the resize table: its columns, rows and biot size")
        ->check(Between("--preset", 0, 17))
        ->excludes(size);
    cmd->add_option("-o,--out", o->Out, "The surface file to write, or - for standard output")->required()->check(NamesAFile("--out"));
    cmd->callback([o] { RunInit(*o); });
}

}  // namespace qv::cli
