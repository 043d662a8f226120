#pragma once
// The main window " Quilvane Surface Wallpaper": the button strip, the
// surface image and the status bar. It owns the surface, the worker, the
// display settings and the three other windows for the whole run.
//
// The worker and the window meet only through the worker's Start, Stop and
// its holds (sim/worker.h): the window reads the surface only while the
// worker rests.
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <string>

#include "app/save_targets.h"
#include "picture/display_settings.h"
#include "render/image_renderer.h"
#include "sim/worker.h"
#include "sim/world.h"
#include "store/surface_file.h"

class QToolButton;
class QFrame;

namespace qv::app {

class ClickPanel;
class ExtraMenu;
class FullScreenView;
class IdleInhibit;
class ImageView;
class Recording;
class Shortcuts;
class StatusStrip;
class OptionsDialog;
class DisplayOptionsWindow;
class LoadOptionsDialog;

// The platform's window frame, which the fitted window sizes include: the
// client area is this much narrower and shorter than the window.
inline constexpr int FrameWidth = 8;
inline constexpr int FrameHeight = 31;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- the state every window works on
    // The World is the worker's while it runs; the display settings and
    // the view in them are the user-interface thread's alone.
    World& world() { return w_; }
    DisplaySettings& display() { return s_; }
    SurfaceView& view() { return s_.View; }
    Worker* worker() { return worker_.get(); }
    bool Running() const;
    // The tiled engine on every core but one (on) or the exact engine, from
    // the next Start.
    void UseAllCores(bool on);
    const Worker* worker() const { return worker_.get(); }
    bool SurfaceAllocated = false;
    bool Activated = false;
    bool AutoSaveOn = true;
    int SummaryMode = 0;
    int ScreenWidth = 0, ScreenHeight = 0;
    std::string WorkingFolder, SurfaceFolder, SurfaceFileName, TempFileName, MixFileName;
    std::string SaveDialogFileName, LoadDialogFileName;

    OptionsDialog* ConfigForm = nullptr;
    DisplayOptionsWindow* DispForm = nullptr;
    LoadOptionsDialog* LoadForm = nullptr;

    // The desktop around the described window: full screen and the fitted
    // view, the window-wide keys, and the menu button at the strip's end.
    FullScreenView* FullScreen = nullptr;
    Shortcuts* Keys = nullptr;
    ExtraMenu* Extras = nullptr;
    IdleInhibit* Awake = nullptr;
    Recording* Recorder = nullptr;  // the Record command, once the menu is built

    QTimer* DispTimer = nullptr;
    QTimer* RerunTimer = nullptr;
    QTimer* SaveTimer = nullptr;

    QImage& SurfaceBitmap() { return surfaceImage_; }
    QImage& KeyBitmap() { return keyImage_; }

    // --- lifecycle
    void FormCreate();
    void FormActivate();
    void FormResize();
    void LayOutClient();
    void ArrangeButtons();
    void TakeSurfaceFolder(const std::string& path);
    void FormDestroy();

    // --- run control and status
    void StartStopToggle();
    void StopIfRunning();
    void StartSpeedButtonClick() { StartStopToggle(); }
    void RunningPanelClick() { StartStopToggle(); }
    void Running2PanelClick() { StartStopToggle(); }
    void ConfigSpeedButtonClick();
    void DisplaySpeedButtonClick();
    void StatusBar1Click();
    void ShowSummary();
    QString SummaryLine() const;
    void SetStatus(int panel, const QString& text);
    QString Status(int panel) const;
    void SetRunningLook(bool running);
    void ShowRunningIcon(bool running);

    // --- drawing and view
    void RedrawSurface();
    void DispTimerTimer();
    void FitViewToSurface();
    void PlaceSurfaceImage();
    void ShowEnergyStatus();
    void SurfaceImageMouseDown(int x, int y);
    void SurfaceImageMouseUp();
    void EnableDisplayControls(bool on);
    int OuterWidth() const { return width() + FrameWidth; }
    int OuterHeight() const { return height() + FrameHeight; }
    void SetOuterSize(int width, int height);

    // --- surface commands
    void InitialiseSurface(int mode);
    void ApplyDefaults();
    void SyncControlsWithSettings();
    void LoadSpeedButtonClick();
    bool LoadEntire(const std::string& path);
    bool MixFile(const std::string& path, bool quarter);
    void SaveSpeedButtonClick();
    void SaveTimerTimer();
    void RerunTimerTimer();
    void ResizeButtonClick();
    void ResizeBiotsButtonClick();
    void SBHelpSpeedButtonClick();
    void SnapShotSpeedButtonClick();
    bool StartHelpViewer(const QString& helpFile);

    // Holds the worker at rest for as long as it lives, so the window can
    // read or change the surface while the simulation runs.
    class WorkerHold : public qv::WorkerHold {
    public:
        explicit WorkerHold(MainWindow& form) : qv::WorkerHold(form.worker_.get()) {}
    };

    // The controls, by their names.
    QFrame* Panel1 = nullptr;
    ClickPanel* RunningPanel = nullptr;
    ClickPanel* Running2Panel = nullptr;
    QToolButton* StartSpeedButton = nullptr;
    QToolButton* DisplaySpeedButton = nullptr;
    QToolButton* ConfigSpeedButton = nullptr;
    QToolButton* SBHelpSpeedButton = nullptr;
    QToolButton* SnapShotSpeedButton = nullptr;
    QToolButton* LoadSpeedButton = nullptr;
    QToolButton* SaveSpeedButton = nullptr;
    StatusStrip* StatusBar1 = nullptr;
    QFrame* ImagePanel = nullptr;
    ImageView* SurfaceImage = nullptr;

signals:
    // A surface file was loaded whole or saved under this name.
    void surfaceFileTaken(const QString& path);
    // A new population took the surface's place: Re-Initialize or a load.
    void populationReplaced();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void AfterRedraw(const RedrawResult& result);
    void ShowStoreResult(const StoreResult& result);
    WindowInfo PlacementForSave() const;
    void StartUpDecision();
    void FirstRun();
    void ShowFittedSurface(bool geometryChanged);
    void ShowReadSurface();

    void AfterRefusedContinue();
    std::string lastRefusal_;  // what the last refused load said, with the file and the reason

    World w_;
    DisplaySettings s_;
    SaveTargets saveTargets_;
    std::unique_ptr<Worker> worker_;
    QImage surfaceImage_;
    QImage keyImage_;
    bool activating_ = false;
    bool startAfterDefaults_ = false;
    bool destroyed_ = false;
};

}  // namespace qv::app
