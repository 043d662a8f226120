#include "web_world.h"

#include <algorithm>

#include "picture/name_lookup.h"
#include "picture/renderer.h"
#include "sim/action_step.h"
#include "sim/engine.h"
#include "sim/initialise.h"
#include "sim/random.h"
#include "sim/surface_statistics.h"
#include "store/allocation.h"
#include "store/surface_file.h"
#include "store/surface_image.h"

namespace qv::web {

namespace {

// The surface quilvane-cli starts from before a file replaces it.
constexpr int32_t DefaultColumns = 177, DefaultRows = 113, DefaultBiotSize = 4;

WebWorldResult Fresh(int32_t columns, int32_t rows, int32_t biotSize) {
    WebWorldResult made;
    MadeWorld world = MakeWorld(columns, rows, biotSize);
    if (world.Result.Failed) {
        made.Error = world.Result.MessageWithDetail();
        return made;
    }
    made.World = std::make_unique<WebWorld>();
    made.World->W = std::move(world.World);
    ApplyDefaultView(made.World->View, made.World->W->P);
    return made;
}

// The display settings of quilvane-cli render for the chosen names; "" or
// the message naming the name that is none of the choices.
std::string ChooseDisplay(WebWorld& w, const std::string& mode, const std::string& extra) {
    const int modeIndex = IndexOfName(mode, DisplayModeCount, DisplayModeName);
    if (modeIndex < 0) return "mode must be one of " + NameList(DisplayModeCount, DisplayModeName);
    // The genome panel is text and lines drawn by the desktop program's
    // painter, which the web build does not have.
    if (modeIndex == ModeBiots) return "mode Biots is drawn by the desktop program only";
    const int extraIndex = IndexOfName(extra, ExtraOptionCount, ExtraOptionName);
    if (extraIndex < 0) return "extra must be one of " + NameList(ExtraOptionCount, ExtraOptionName);
    DisplaySettings& s = w.Display;
    s = DisplaySettings{};
    s.View = w.View;
    s.ColourMode = ColourColour;
    BuildPalette(s);
    s.ExtraOption = extraIndex;
    // A load makes the cell in slot 0 the selected biot.
    s.MaskColour = s.View.SelectedGenome[GenomeWord::Colour];
    SelectDisplayMode(s, modeIndex);
    InvalidateShownColours(s);
    return {};
}

}  // namespace

WebWorldResult LoadWorld(std::span<const uint8_t> bytes) {
    WebWorldResult loaded = Fresh(DefaultColumns, DefaultRows, DefaultBiotSize);
    if (!loaded.World) return loaded;
    const StoreResult result = LoadSurfaceBytes(*loaded.World->W, loaded.World->View, bytes, 0);
    if (result.Failed) {
        loaded.Error = result.MessageWithDetail();
        loaded.World.reset();
    }
    return loaded;
}

WebWorldResult CreateWorld(int32_t columns, int32_t rows, int mode, uint32_t seed, int32_t biotSize) {
    WebWorldResult made = Fresh(columns, rows, biotSize);
    if (!made.World) return made;
    WebWorld& w = *made.World;
    Seed(w.W->MainRandom, seed);
    InitialiseSurface(*w.W, mode, w.View.SelectedGenome);
    ResetViewForNewPopulation(w.View);
    w.LoadBeforeRun = true;
    return made;
}

namespace {

// A made surface runs as run runs the file init writes: loaded from it
// first, which sets up what a file does not carry (the fight limit in
// force, among others) as every load does.
void LoadIfMade(WebWorld& w) {
    if (!w.LoadBeforeRun) return;
    WebWorldResult loaded = LoadWorld(EncodeSurfaceImage(*w.W, w.View, WindowInfo{}));
    if (!loaded.World) return;  // its own bytes: never refused
    w.W = std::move(loaded.World->W);
    w.View = loaded.World->View;
    w.LoadBeforeRun = false;
}

}  // namespace

void SeedWorld(WebWorld& w, uint32_t seed) {
    LoadIfMade(w);
    Seed(w.W->WorkerRandom, seed);
    w.Continued = ContinuedRun{};
}

std::string RunWorld(WebWorld& w, uint64_t steps, uint64_t picks, uint32_t seed, Engine engine, int threads) {
    if ((steps == 0) == (picks == 0)) return "give either steps or picks";
    if (picks != 0 && engine == Engine::Tiled) return "picks needs the exact engine";
    SeedWorld(w, seed);
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    limits.MaxSteps = steps;
    limits.MaxPicks = picks;
    RunEngine(*w.W, control, EngineChoice{engine, std::max(threads, 1)}, limits);
    return {};
}

uint64_t ContinueWorld(WebWorld& w, uint64_t picks) {
    World& world = *w.W;
    const uint64_t stepPicks = uint64_t(std::max(world.CellCount, 0)) + 1;
    // The exact scheduler's loop (RunSteps), with the unfinished step and
    // the periodic tasks kept from one slice to the next: a run in slices
    // makes the same picks as one run without a break.
    ContinuedRun& run = w.Continued;
    uint64_t made = 0;
    while (made < picks) {
        const uint64_t batch = std::min<uint64_t>({256, stepPicks - run.PickedInStep, picks - made});
        MakePicks(world, uint32_t(batch));
        made += batch;
        run.PickedInStep += batch;
        if (run.PickedInStep == stepPicks) {
            run.PickedInStep = 0;
            EndTimeStep(world, run.Cycles);
        }
    }
    return made;
}

std::vector<uint8_t> SaveWorld(WebWorld& w) {
    // A save commits the pan, as the programs' Save does.
    CommitPan(*w.W, w.View);
    return EncodeSurfaceImage(*w.W, w.View, WindowInfo{});
}

std::string RenderWorld(WebWorld& w, const std::string& mode, const std::string& extra, int32_t biotSize) {
    if (biotSize < 0 || biotSize > 20) return "biotSize must be from 1 to 20";
    if (std::string error = ChooseDisplay(w, mode, extra); !error.empty()) return error;
    World& world = *w.W;
    const int32_t ownBiotSize = world.BiotSize;
    if (biotSize != 0) world.BiotSize = biotSize;
    w.PictureWidth = std::max(SurfacePixelWidth(world), 1);
    w.PictureHeight = std::max(SurfacePixelHeight(world), 1);
    w.Pixels.assign(size_t(w.PictureWidth) * size_t(w.PictureHeight), PixelOf(0));
    PaintSurface(world, w.Display, PixelBuffer{w.Pixels.data(), w.PictureWidth, w.PictureHeight, w.PictureWidth});
    world.BiotSize = ownBiotSize;
    return {};
}

std::string StatisticsRow(const WebWorld& w) {
    std::string row = StatisticsCsvRow(TakeStatistics(*w.W));
    if (!row.empty() && row.back() == '\n') row.pop_back();
    return row;
}

}  // namespace qv::web
