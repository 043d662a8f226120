#pragma once
// Full screen and the fitted view of the main window.
//
// Full screen hides the button strip, the status bar and, after a moment
// without motion, the cursor. The fitted view draws each cell at the
// largest whole number of device pixels that shows the whole surface: a
// view scale only, the surface and its stored biot size stay as they are.
// It is in force in full screen and, as a remembered option, in the
// maximised window; a key switches between it and the biot size in force.
#include <QObject>
#include <QPoint>
#include <QSize>

class QTimer;

namespace qv::app {

class MainWindow;

// Device pixels per cell that fit columns x rows cells into area (device
// pixels); at least 1, so a surface larger than the area is shown cut
// rather than not at all.
int FittedCellPixels(QSize area, int columns, int rows);

class FullScreenView : public QObject {
    Q_OBJECT
public:
    explicit FullScreenView(MainWindow& form);

    bool IsOn() const;
    void Enter();
    void Leave();
    void Toggle();

    // Between the fitted view and the biot size in force, for the present
    // state: full screen, or the maximised window (remembered).
    void ToggleFit();
    bool FitsInFullScreen() const { return fitFullScreen_; }
    // "Fill the Maximised Window", remembered; and whether the maximised
    // window fits now (F changes that for the present showing only).
    bool FitsMaximised() const { return fitMaximised_; }
    bool FitsMaximisedNow() const { return fitMaximisedNow_; }
    void SetFitMaximised(bool on);
    // A first run fills its maximised window, unless the user chose before.
    void FitMaximisedOnFirstRun();
    // Device pixels per cell of the present view; 0 for the biot size.
    int CellPixels() const;
    // As the desktop's background the window is shown as in full screen
    // (fitted, no strip, no status bar) without being in that state.
    void SetDesktop(bool on);

    // The cursor hides after this long without motion in full screen.
    static constexpr int CursorIdleMs = 2000;

signals:
    // The fitted view or the window's state changed: the picture is placed
    // again.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowChrome(bool on);
    void WatchCursor();

    MainWindow& form_;
    QTimer* cursorTimer_;
    QPoint lastCursor_;
    int stillMs_ = 0;
    bool wasMaximised_ = false;
    bool fitFullScreen_ = true;
    bool fitMaximised_ = false;
    bool fitMaximisedNow_ = false;
    bool chromeShown_ = true;
    bool desktop_ = false;
};

}  // namespace qv::app
