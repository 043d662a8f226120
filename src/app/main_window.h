#pragma once
// The main window " Quilvane Surface Wallpaper": the button strip, the
// surface's picture and the status bar, over the session it shows. It
// makes the three other windows and the parts around it (full screen, the
// keys, the » menu, the recording, keeping the screen awake) and runs the
// commands they ask for.
//
// The window never holds the World: it reads and changes it through the
// session, under the session's holds (app/session.h).
#include <QImage>
#include <QMainWindow>

#include "app/session.h"

class QFrame;
class QMenu;
class QTimer;
class QToolButton;

namespace qv {
struct RedrawResult;
}

namespace qv::app {

class ClickPanel;
class DisplayOptionsWindow;
class ExtraMenu;
class FullScreenView;
class IdleInhibit;
class ImageView;
class LoadOptionsDialog;
class OptionsDialog;
class Recording;
class RestKeeper;
class Shortcuts;
class StatisticsWindow;
class StatusStrip;
struct StatusNote;

// The platform's window frame, which the fitted window sizes include: the
// client area is this much narrower and shorter than the window.
inline constexpr int FrameWidth = 8;
inline constexpr int FrameHeight = 31;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- lifecycle
    // The other windows, the parts around this one, the surface and its
    // worker. Without the memory for the surface every command but Start
    // and Help stays out of reach.
    void Create();
    // The start-up, once, at the first activation: continue the last
    // surface, show the introduction on a first run, or wait stopped.
    void Activate();
    // Writes "TEMP20.QVC", finishes a recording, ends the worker and frees
    // the surface; once.
    void Shutdown();

    // --- what the window shows, and the windows and parts around it
    Session& session() { return session_; }
    OptionsDialog* options() const { return options_; }
    DisplayOptionsWindow* displayOptions() const { return display_; }
    LoadOptionsDialog* loadOptions() const { return load_; }
    StatisticsWindow* statistics() const { return statistics_; }
    // This window and the windows it made, for placing one among them.
    QList<const QWidget*> Windows() const;
    Shortcuts* keys() const { return keys_; }
    FullScreenView& fullScreen() const { return *fullScreen_; }
    IdleInhibit* awake() const { return awake_; }
    Recording* recorder() const { return recorder_; }
    RestKeeper* rest() const { return rest_; }

    // --- commands of the parts around the window
    void StartStop();
    // Starts the run from the surface as it stands, its random state kept:
    // the History window's "Go on" from a point gone back to.
    void GoOn();
    void ShowDisplayOptions();
    // Loads a surface file whole; false (after saying why) when refused.
    bool LoadEntire(const std::string& path);
    void Redraw();
    // How often the window redraws the surface while it runs.
    int RedrawMilliseconds();
    // A press on the picture at image pixel (x, y), from wherever the
    // picture is shown: selects the biot there.
    void SelectAt(int x, int y) { onSurfacePressed(x, y); }
    // The window closes round the surface's picture at its biot size, and
    // brings up the Surface Options unless told not to.
    void FitViewToSurface(bool withOptions = true);

    // --- the status bar and the picture
    void SetStatus(int panel, const QString& text);
    QString Status(int panel) const;
    void ShowStatusNote(const StatusNote& note);
    void HideStatusNote();
    const QImage& Picture() const { return surfaceImage_; }
    // The clock the surface stood at when Picture() was drawn.
    int64_t PictureClock() const { return pictureClock_; }
    // The image panel's inside, where the picture is centred.
    QSize PictureArea() const;
    // The strip and the status bar, shown in a window and hidden in full
    // screen and on the desktop.
    void ShowChrome(bool on);
    // The menu of the » button at the strip's end.
    void SetMoreMenu(QMenu* menu);
    int OuterWidth() const { return width() + FrameWidth; }
    int OuterHeight() const { return height() + FrameHeight; }

signals:
    // A surface file was loaded whole or saved under this name.
    void surfaceFileTaken(const QString& path);
    // A new population took the surface's place: Re-Initialize or a load.
    void populationReplaced();
    // Picture() was drawn again and shown.
    void pictureShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // main_window.cpp: the controls, the layout and the start-up.
    void BuildControls();
    void ConnectWindows();
    void ConnectKeys();
    void NameKeysInTooltips();
    void StartUpDecision();
    void FirstRun();
    void SetOuterSize(int width, int height);
    void LayOutClient();
    void AfterResize();
    void ArrangeButtons();

    // main_window_run.cpp: running, the status bar, redrawing, the mouse.
    void StopIfRunning();
    void SetRunningLook(bool running);
    void ShowRunningIcon(bool running);
    void ShowOptions();
    void onStatusBarClicked();
    void ShowSummary();
    QString SummaryText();
    bool IsOutOfSight() const;
    void onDisplayTimer();
    void AfterRedraw(const RedrawResult& result, int64_t clock);
    void ApplyDisplayInterval();
    void PlaceSurfaceImage();
    void ShowEnergyStatus();
    void onSurfacePressed(int x, int y);
    void EnableDisplayControls(bool on);

    // main_window_files.cpp: the surface commands.
    void InitialiseSurface(int mode);
    void ApplyDefaults();
    void SyncControlsWithSettings();
    void Reinitialise(int mode);
    void ShowLoadOptions();
    void onMixRequested(const QString& path, bool quarter);
    bool MixFile(const std::string& path, bool quarter);
    void ShowFittedSurface(bool geometryChanged);
    void ShowReadSurface();
    void Save();
    void onAutoSaveDue();
    void onContinueDue();
    void ResizeSurface(int preset);
    void ResizeBiots(int size);
    void ShowHelp();
    bool StartHelpViewer(const QString& helpFile);
    void SaveSnapshot();
    void ShowStoreResult(const StoreResult& result);
    WindowInfo PlacementForSave() const;

    Session session_;
    QImage surfaceImage_;
    int64_t pictureClock_ = 0;
    QImage keyImage_;
    int summaryMode_ = 0;  // which line the status bar's first panel shows
    bool activated_ = false;
    bool activating_ = false;
    bool startAfterDefaults_ = false;
    bool destroyed_ = false;

    OptionsDialog* options_ = nullptr;
    DisplayOptionsWindow* display_ = nullptr;
    LoadOptionsDialog* load_ = nullptr;
    StatisticsWindow* statistics_ = nullptr;
    FullScreenView* fullScreen_ = nullptr;
    Shortcuts* keys_ = nullptr;
    ExtraMenu* extras_ = nullptr;
    IdleInhibit* awake_ = nullptr;
    RestKeeper* rest_ = nullptr;
    Recording* recorder_ = nullptr;
    QTimer* displayTimer_ = nullptr;

    QFrame* strip_ = nullptr;
    ClickPanel* runningLeft_ = nullptr;
    ClickPanel* runningRight_ = nullptr;
    QToolButton* startStopButton_ = nullptr;
    QToolButton* displayButton_ = nullptr;
    QToolButton* optionsButton_ = nullptr;
    QToolButton* helpButton_ = nullptr;
    QToolButton* snapButton_ = nullptr;
    QToolButton* loadButton_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    QToolButton* moreButton_ = nullptr;
    StatusStrip* statusBar_ = nullptr;
    QFrame* imagePanel_ = nullptr;
    ImageView* surfaceView_ = nullptr;
};

}  // namespace qv::app
