// Every use of the worker and of the surface's view in the saver lives
// here, so that the rest of the program sees only SaverEngine.
#include "saver/saver_engine.h"

#include <filesystem>

#include "render/image_renderer.h"
#include "sim/engine.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "sim/random.h"
#include "sim/scheduler.h"
#include "sim/worker.h"
#include "sim/world.h"
#include "store/allocation.h"
#include "store/config_file.h"
#include "store/resize.h"

namespace qv::saver {

namespace {

// A program state of the given size with the default parameters, as the
// desktop program has it before its first surface; null without memory.
std::unique_ptr<World> EmptyWorld(int32_t columns, int32_t rows, int32_t biotSize) {
    return MakeWorld(columns, rows, biotSize).World;
}

}  // namespace

std::string LastSurfaceNamedBy(const std::string& configPath) {
    // Only the settings are wanted: a World without cells, so that the read
    // has no per-cell map to rebuild.
    World settings;
    SurfaceView view;
    if (ReadConfigFile(settings, view, configPath).Failed) return {};
    const std::string& last = view.Settings.LastSurfacePath;
    if (last.empty()) return {};
    // The desktop program names files relative to its working folder, the
    // folder the configuration file lies in.
    const std::filesystem::path path(last);
    if (path.is_absolute()) return last;
    return (std::filesystem::path(configPath).parent_path() / path).lexically_normal().string();
}

SaverEngine::SaverEngine() = default;

SaverEngine::~SaverEngine() { Stop(); }

StoreResult SaverEngine::Load(const std::string& path) {
    hasSurface_ = false;
    // The loader replaces this default surface by the file's, as at start-up.
    w_ = EmptyWorld(ResizePreset[0].Columns, ResizePreset[0].Rows, ResizePreset[0].BiotSize);
    if (!w_) return StoreResult().Fail("Not Enough Memory !!");
    ApplyDefaultView(s_.View, w_->P);
    StoreResult result = LoadSurfaceFile(*w_, s_.View, path, 0);
    if (result.Failed && result.Message.empty()) result.Message = "cannot be opened";
    hasSurface_ = !result.Failed;
    return result;
}

bool SaverEngine::CreateFresh(const FreshSurfaceSize& size, uint32_t seed) {
    w_ = EmptyWorld(size.Columns, size.Rows, size.BiotSize);
    hasSurface_ = w_ != nullptr;
    if (!hasSurface_) return false;
    ApplyDefaultView(s_.View, w_->P);
    Seed(w_->MainRandom, seed);
    InitialiseSurface(*w_, InitGroupsOf64, s_.View.SelectedGenome);
    ResetViewForNewPopulation(s_.View);
    return true;
}

bool SaverEngine::HasSurface() const { return hasSurface_; }
int32_t SaverEngine::Columns() const { return w_->Columns; }
int32_t SaverEngine::Rows() const { return w_->Rows; }
int32_t SaverEngine::Clock() const { return w_->Clock; }

void SaverEngine::ChooseDisplay(int mode) {
    BuildPalette(s_);
    // A load makes the cell in slot 0 the selected biot; the mask colour is its colour.
    s_.MaskColour = s_.View.SelectedGenome[GenomeWord::Colour];
    SelectDisplayMode(s_, mode);
    s_.KeyShown = false;
    InvalidateShownColours(s_);
}

void SaverEngine::RunStepsNow(uint64_t steps, uint32_t seed) {
    Seed(w_->WorkerRandom, seed);
    RunControl control;
    control.Running.store(true);
    RunLimits limits;
    limits.MaxSteps = steps;
    RunSteps(*w_, control, limits);
}

void SaverEngine::Start(std::optional<uint32_t> seed, bool exact) {
    if (!worker_) {
        worker_ = std::make_unique<Worker>(*w_);
        worker_->SetRest(resting_);
    }
    if (seed) Seed(w_->WorkerRandom, *seed);
    // A screen-filling surface needs every core to look alive; one too small
    // for tiles runs the exact engine all the same.
    worker_->SetEngine(exact ? Engine::Exact : Engine::Tiled, DefaultTiledThreads());
    worker_->SetBudget(budget_);
    worker_->Start(seed ? Reseed::KeepSeed : Reseed::FromTime);
}

void SaverEngine::SetBudget(int percent) {
    budget_ = percent;
    if (worker_) worker_->SetBudget(percent);
}

void SaverEngine::SetResting(bool on) {
    resting_ = on;
    if (worker_) worker_->SetRest(on);
}

void SaverEngine::Stop() {
    if (worker_) worker_->Terminate();
    worker_.reset();
}

const QImage& SaverEngine::Redraw(int32_t cellPixels) {
    const WorkerHold hold(worker_.get());
    // The renderer paints BiotSize pixels a cell and starts a new picture,
    // every cell painted, when the size no longer matches.
    w_->BiotSize = cellPixels;
    s_.SimulationRunning = worker_ && worker_->IsRunning();
    RedrawSurface(*w_, s_, picture_, key_);
    return picture_;
}

}  // namespace qv::saver
