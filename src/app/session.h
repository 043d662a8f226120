#pragma once
// The surface the desktop program works on, and what goes with it: the
// World, the worker that runs it, the display settings, the names of the
// files it is loaded from and saved to, the auto-save and the continuing of
// the last surface at start-up. The windows show it and send it requests;
// none of them keeps a World or a worker of its own.
//
// While the worker runs it owns the World. The window's thread reaches the
// World only through a Held, which keeps the worker at rest between two
// action steps for as long as it lives; there is no other way in, so no
// handler can read or change the World unheld. The display settings, the
// view in them, the file names and the screen are the window's thread's
// alone: the worker never touches them.
#include <QObject>
#include <QSize>
#include <memory>
#include <string>

#include "app/save_targets.h"
#include "picture/display_settings.h"
#include "sim/worker.h"
#include "sim/world.h"
#include "store/store_result.h"
#include "store/surface_file.h"

class QTimer;

namespace qv {
struct RunState;
}

namespace qv::app {

class HistoryKeeper;

// The size of the surface in cells and the pixels of a cell.
struct SurfaceSize {
    int32_t Columns = 0;
    int32_t Rows = 0;
    int32_t BiotSize = 0;
    int PictureWidth() const { return Columns * BiotSize; }
    int PictureHeight() const { return Rows * BiotSize; }
};

// The files and folders a surface goes by in this run.
struct SurfaceFiles {
    std::string WorkingFolder;   // where the program started: "TEMP20.QVC" and the help files
    std::string SurfaceFolder;   // where the temporary surface file goes
    std::string TempFile;        // the temporary surface file, SurfaceFolder/TEMP.qvf
    std::string SurfaceFile;     // the file in use: the summary line names it, continuing loads it
    std::string LoadDialogFile;  // where the load dialog opens
    std::string SaveDialogFile;  // where the save dialog opens, and what the auto-save writes
    std::string MixFile;         // the file last mixed in
};

// What an auto-save wrote, or why it wrote nothing.
struct AutoSaveResult {
    std::string Target;
    StoreResult Result;
};

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);
    ~Session() override;

    // The World with the worker at rest, for as long as this lives. Holds
    // nest; without a worker (no surface) a hold does nothing.
    class Held {
    public:
        explicit Held(Session& session) : session_(session), hold_(session.worker_.get()) {}
        World& world() const { return session_.w_; }

    private:
        Session& session_;
        WorkerHold hold_;
    };
    Held Hold() { return Held(*this); }

    // --- creation and closing
    // The default surface, made by MakeWorld (its parameter defaults in
    // force), and its worker, the working folder and the temporary surface
    // file in it. Without the memory no
    // arrays, no worker and no names are left, and the result says so.
    StoreResult Create(const std::string& workingFolder);
    // Whether the World holds a surface (World::HasSurface), read under a hold.
    bool HasSurface();
    // The colour tables and the palette of the chosen colour mode.
    void SetUpColours(int colourMode, int extraOption);
    void SeedFromClock();
    // What the first run starts from: the auto-save on,
    // the key hidden, the dead hidden, the congestion at its start value.
    void PrepareFirstRun();
    // The boost map of the parameters in force, the related range to be
    // measured again.
    void RebuildBoostMap();
    // The timers stop and the worker rests from now on: nothing steps or
    // saves while the program closes.
    void Quiesce();
    // The worker ends before the arrays go, so it never sees them freed.
    void Free();

    // --- what the windows show
    DisplaySettings& display() { return s_; }
    SurfaceView& view() { return s_.View; }
    const SurfaceFiles& Files() const { return files_; }
    SurfaceSize Size();
    const Worker* worker() const { return worker_.get(); }
    // The screen the surface is fitted to; loads and resizes refuse or
    // shrink a surface that does not fit it.
    QSize Screen() const { return screen_; }
    void SetScreen(QSize size) { screen_ = size; }

    // --- run control
    bool Running() const;
    // Starts the run (it goes on once no hold keeps it) or ends it (returns
    // once the worker rests). Without a worker both do nothing.
    void Start(Reseed reseed);
    void Stop();
    // The tiled engine on every core but one (on) or the exact engine, at
    // once: a run going on changes engine between two time steps.
    void UseAllCores(bool on);
    // The processor budget in percent of one core (sim/cpu_budget.h), at
    // once; a tiled run takes the threads it needs at its next start.
    void SetBudget(int percent);
    int Budget() const { return budget_; }
    // While resting the worker makes no pick and the display timer draws
    // nothing; the run goes on from the pick it stood at. Resting is no
    // stop: Running() stays as it was, and a start made meanwhile waits.
    void SetResting(bool on);
    bool Resting() const { return resting_; }
    void SetStepHook(StepHook hook, void* context, int slot);

    // --- the run's history (history_keeper.h); null without a worker
    HistoryKeeper* history() { return history_.get(); }
    // Keeps a history from the next start on, or none (and forgets it).
    void KeepHistory(bool on);
    // The World was changed while the run may be going on (a recolouring):
    // the history begins a new segment at the next step's end.
    void NoteChangeWhileRunning();
    // Stops the run and puts a restored state in place of the surface:
    // its World, and its view. GeometryChanged says when to refit.
    StoreResult TakeRestoredState(RunState& state);

    // --- the surface; each wants the run stopped
    // A new population in mode; the view is reset for it and the temporary
    // file in the surface folder becomes the file in use.
    void Initialise(int mode);
    void ApplyDefaults(bool maskAliensInly);
    // A refused file changes no name; LastRefusal() says what and which.
    StoreResult LoadEntire(const std::string& path);
    const std::string& LastRefusal() const { return lastRefusal_; }
    // After a load has been shown: the mask takes the colour of the genome
    // the file brought for the inspector, and the related range is measured
    // from it.
    void TakeLoadedSelection();
    StoreResult CommitPan();
    StoreResult Mix(const std::string& path, bool quarter);
    // A failed save changes no name.
    StoreResult Save(const std::string& path, const WindowInfo& placement);
    StoreResult Resize(int preset);
    void SetBiotSize(int size);

    // --- folders
    // A file's path gives its folder, a folder's path is kept.
    void TakeSurfaceFolder(const std::string& path);
    void SetSurfaceFolder(const std::string& folder) { files_.SurfaceFolder = folder; }

    // --- start-up and the configuration file "TEMP20.QVC"
    StoreResult ReadConfiguration();
    // After the configuration was read: the folder it names, and the file
    // to continue when continuing is on (the continue timer stops when not).
    void TakeStartUpSettings();
    void CancelContinue();
    // The continued file was refused: the temporary file is the one in use.
    void FallBackToTemporaryFile();
    StoreResult WriteConfiguration(int outerHeight, int outerWidth);

    // --- auto-save
    bool AutoSaveOn() const { return autoSave_; }
    void SetAutoSaveOn(bool on) { autoSave_ = on; }
    void SetAutoSaveMinutes(int minutes);
    // Stops the run, saves to the auto-save's target (the temporary file
    // rather than a file this run neither loaded nor saved) and starts the
    // run again where it stood.
    AutoSaveResult AutoSave(const WindowInfo& placement);
    // At the program's close, with "Continue Last Surface on Startup"
    // ticked: the same save to the same target, so that the next start
    // continues from this moment. Nothing is written (an empty Target)
    // when continuing is off or there is no surface.
    AutoSaveResult SaveForContinuing(const WindowInfo& placement);

    // A test aims the saves at a file as a stored path would.
    void testOnly_SetSaveDialogFile(const std::string& path) { files_.SaveDialogFile = path; }

signals:
    // The surface and its notes are about to be written (a save, a mix,
    // the configuration): whoever edits the notes puts them in the view now.
    void notesWanted();
    // The auto-save's time has come while the run goes on.
    void autoSaveDue();
    // The last surface is to be continued now, from Files().SurfaceFile.
    void continueDue();

private:
    void OnSaveTimer();
    void OnContinueTimer();
    AutoSaveResult SaveToAutoSaveTarget(const WindowInfo& placement);

    World w_;
    DisplaySettings s_;
    std::unique_ptr<Worker> worker_;
    std::unique_ptr<HistoryKeeper> history_;
    SaveTargets saveTargets_;
    SurfaceFiles files_;
    std::string lastRefusal_;  // what the last refused load said, with the file and the reason
    QSize screen_;
    bool autoSave_ = true;
    int budget_ = 0;  // UnlimitedBudget
    bool resting_ = false;
    QTimer* continueTimer_;
    QTimer* saveTimer_;
};

// The folder a path names for the temporary surface file: the path's own
// folder for a file, the path itself for a folder, or `unchanged` for an
// empty path or one that does not begin as the working folder does. Only
// the last part of a path is taken for a file name, and only when it has a
// dot and is no folder on the disk.
std::string SurfaceFolderOf(const std::string& path, const std::string& workingFolder,
                            const std::string& unchanged);

}  // namespace qv::app
