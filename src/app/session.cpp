// The session's creation and closing, its run control, the start-up's
// configuration file, the continuing of the last surface and the auto-save.
#include "app/session.h"

#include <QDir>
#include <QTimer>
#include <ctime>

#include "app/engine_setting.h"
#include "app/history_keeper.h"
#include "picture/colour_tables.h"
#include "sim/parameters.h"
#include "sim/random.h"
#include "store/allocation.h"
#include "store/config_file.h"
#include "store/run_state.h"

namespace qv::app {

namespace {

constexpr int ContinueMilliseconds = 1000;
constexpr int AutoSaveMilliseconds = 600000;  // ten minutes, as the options dialog starts

}  // namespace

Session::Session(QObject* parent)
    : QObject(parent), continueTimer_(new QTimer(this)), saveTimer_(new QTimer(this)) {
    setObjectName("Session");
    w_.Columns = 177;
    w_.Rows = 113;
    w_.BiotSize = 4;
    ComputeGeometry(w_);
    s_.View.Settings.ContinueLast = 0;
    // The continue timer waits for the configuration: until it is read,
    // continuing is off and each tick does nothing.
    continueTimer_->setObjectName("RerunTimer");
    continueTimer_->setInterval(ContinueMilliseconds);
    connect(continueTimer_, &QTimer::timeout, this, &Session::OnContinueTimer);
    saveTimer_->setObjectName("SaveTimer");
    saveTimer_->setInterval(AutoSaveMilliseconds);
    connect(saveTimer_, &QTimer::timeout, this, &Session::OnSaveTimer);
    continueTimer_->start();
    saveTimer_->start();
}

Session::~Session() { Free(); }

StoreResult Session::Create(const std::string& workingFolder) {
    MadeWorld made = MakeWorld(w_.Columns, w_.Rows, w_.BiotSize);
    if (made.Result.Failed) {
        FreeSurface(w_);
        return made.Result;
    }
    w_ = std::move(*made.World);
    worker_ = std::make_unique<Worker>(w_);
    KeepHistory(true);
    UseAllCores(AllCoresWanted(false));
    worker_->SetBudget(budget_);
    worker_->SetRest(resting_);
    files_.WorkingFolder = workingFolder;
    files_.SurfaceFolder = workingFolder;
    TakeSurfaceFolder(workingFolder);
    files_.TempFile = workingFolder + "/TEMP.qvf";
    files_.SaveDialogFile = files_.TempFile;
    files_.SurfaceFile = files_.TempFile;
    return {};
}

void Session::SetUpColours(int colourMode, int extraOption) {
    InitColourTables(s_.Colours);
    s_.ColourMode = colourMode;
    s_.ExtraOption = extraOption;
    BuildPalette(s_);
}

void Session::SeedFromClock() {
    const Held held(*this);
    Seed(w_.MainRandom, uint32_t(std::time(nullptr)));
}

void Session::PrepareFirstRun() {
    autoSave_ = true;
    s_.KeyShown = false;
    s_.DeadVisible = false;
    s_.View.Settings.WindowMaximised = 0;
    s_.KeyEveryRedraw = true;
    s_.View.Settings.Animate = 0;
    const Held held(*this);
    w_.D.Congestion = 10000;
    w_.D.HDiff = 0;
}

void Session::RebuildBoostMap() {
    {
        const Held held(*this);
        BuildBoostMap(w_);
    }
    s_.RelatedRangeStale = true;
}

void Session::Quiesce() {
    continueTimer_->stop();
    saveTimer_->stop();
    // Never resumed: the worker stays at rest until it ends.
    if (worker_) worker_->Pause();
}

void Session::Free() {
    worker_.reset();
    history_.reset();
    FreeSurface(w_);
}

bool Session::HasSurface() {
    const Held held(*this);
    return w_.HasSurface();
}

// The geometry changes only on this thread with the run stopped, but it is
// read under a hold all the same: one rule for every read of the World.
SurfaceSize Session::Size() {
    const Held held(*this);
    return {w_.Columns, w_.Rows, w_.BiotSize};
}

bool Session::Running() const { return worker_ && worker_->IsRunning(); }

void Session::Start(Reseed reseed) {
    if (!worker_) return;
    if (!worker_->IsRunning() && history_) {
        // The history must know the state the run starts from, the
        // worker's random state included: the reseed happens here.
        const Held held(*this);
        ApplyReseed(w_, reseed);
        history_->BeginSegment(w_, s_.View, worker_->EngineForNextRun());
        reseed = Reseed::KeepSeed;
    }
    worker_->Start(reseed);
}

void Session::Stop() {
    if (!worker_) return;
    const bool wasRunning = worker_->IsRunning();
    worker_->Stop();
    if (wasRunning && history_) history_->Ended();
}

void Session::KeepHistory(bool on) {
    if (!worker_ || on == bool(history_)) return;
    const Held held(*this);
    if (on) {
        history_ = std::make_unique<HistoryKeeper>(HistoryBudgetSetting());
        worker_->SetStepHook(&HistoryKeeper::AtStepEnd, history_.get(), 2);
    } else {
        worker_->SetStepHook(nullptr, nullptr, 2);
        history_.reset();
    }
}

void Session::NoteChangeWhileRunning() {
    if (history_ && Running()) history_->ChangedWhileRunning();
}

StoreResult Session::TakeRestoredState(RunState& state) {
    Stop();
    StoreResult result;
    const Held held(*this);
    result.GeometryChanged = state.W->Columns != w_.Columns || state.W->Rows != w_.Rows ||
                             state.W->BiotSize != w_.BiotSize;
    w_ = std::move(*state.W);
    s_.View = state.View;
    InvalidateShownColours(s_);
    return result;
}

void Session::UseAllCores(bool on) {
    if (!worker_) return;
    // A run going on stops between two time steps, takes the other engine
    // and goes on from that step, as after an auto-save.
    const bool running = Running();
    if (running) worker_->Stop();
    ApplyAllCores(*worker_, on);
    if (running) worker_->Start(Reseed::KeepSeed);
}

void Session::SetBudget(int percent) {
    budget_ = ClampBudget(percent);
    if (worker_) worker_->SetBudget(budget_);
}

void Session::SetResting(bool on) {
    resting_ = on;
    if (worker_) worker_->SetRest(on);
}

void Session::SetStepHook(StepHook hook, void* context, int slot) {
    if (!worker_) return;
    const Held held(*this);
    worker_->SetStepHook(hook, context, slot);
}

StoreResult Session::ReadConfiguration() {
    const Held held(*this);
    return ReadConfigFile(w_, s_.View, ConfigFileName);
}

void Session::TakeStartUpSettings() {
    const std::string& last = s_.View.Settings.LastSurfacePath;
    if (!s_.View.Settings.ContinueLast) {
        // An empty stored path would put the temporary surface file at the
        // root of the file system; the folder then stays as it is.
        if (!last.empty()) files_.SurfaceFolder = last;
        continueTimer_->stop();
    } else if (!last.empty()) {
        files_.SurfaceFolder = last;
        files_.SurfaceFile = last;
        files_.LoadDialogFile = last;
        files_.SaveDialogFile = last;
    }
}

void Session::CancelContinue() { continueTimer_->stop(); }

void Session::OnContinueTimer() {
    if (!s_.View.Settings.ContinueLast) return;
    continueTimer_->stop();
    emit continueDue();
}

// The surface in memory is not the refused file's: the saves go back to
// the temporary surface file.
void Session::FallBackToTemporaryFile() {
    files_.SurfaceFile = files_.TempFile;
    files_.SaveDialogFile = files_.TempFile;
}

StoreResult Session::WriteConfiguration(int outerHeight, int outerWidth) {
    QDir::setCurrent(QString::fromStdString(files_.WorkingFolder));
    emit notesWanted();
    const Held held(*this);
    return WriteConfigFile(w_, s_.View, files_.WorkingFolder, outerHeight, outerWidth);
}

void Session::SetAutoSaveMinutes(int minutes) { saveTimer_->setInterval(minutes * 60000); }

void Session::OnSaveTimer() {
    if (Running() && autoSave_) emit autoSaveDue();
}

AutoSaveResult Session::AutoSave(const WindowInfo& placement) {
    // A stop rather than a hold: the run after the save starts its
    // scheduler cycles afresh, as one continued from the saved file does.
    Stop();
    AutoSaveResult saved = SaveToAutoSaveTarget(placement);
    Start(Reseed::KeepSeed);
    return saved;
}

AutoSaveResult Session::SaveForContinuing(const WindowInfo& placement) {
    if (!s_.View.Settings.ContinueLast || !HasSurface()) return {};
    return SaveToAutoSaveTarget(placement);
}

AutoSaveResult Session::SaveToAutoSaveTarget(const WindowInfo& placement) {
    emit notesWanted();
    if (!saveTargets_.MayOverwrite(files_.SaveDialogFile, files_.TempFile)) {
        files_.SaveDialogFile = files_.TempFile;
        files_.SurfaceFile = files_.TempFile;
    }
    AutoSaveResult saved{files_.SaveDialogFile, {}};
    {
        const Held held(*this);
        saved.Result = SaveSurfaceFile(w_, s_.View, saved.Target, placement,
                                       saveTargets_.KeepPreviousFirst(saved.Target));
    }
    InvalidateShownColours(s_);
    if (!saved.Result.Failed) saveTargets_.Saved(saved.Target);
    return saved;
}

}  // namespace qv::app
