// The main window's run control, status bar, redraws, picture placement
// and mouse.
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "app/app_seams.h"
#include "app/display_options_window.h"
#include "app/full_screen.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app/recording.h"
#include "app/rest_keeper.h"
#include "app/status_summary.h"
#include "app/widgets.h"
#include "app/window_placement.h"
#include "render/genome_panel.h"
#include "render/image_renderer.h"

namespace qv::app {

namespace {

// Turns button clicks, timer ticks and mouse presses into session calls and shows the outcome on
// the form. The direct redraw and the timer's redraw both take a Session::Held, refresh the run
// and out-of-sight flags in the display settings, draw into surfaceImage_ and keyImage_, and pass
// the result to AfterRedraw. From there it reaches the status panels, the key window, the picture
// view and the recorder. Holds nest: StartStop holds the session around Redraw, which holds it
// again, and so does SummaryText below that.
const QColor RunningColour(0xFF, 0xFF, 0x00);

}  // namespace

void MainWindow::SetRunningLook(bool running) {
    const QColor colour = running ? RunningColour : QColor(Qt::black);
    runningLeft_->SetColour(colour);
    runningRight_->SetColour(colour);
    startStopButton_->setText(running ? "Stop" : "Start");
    ShowRunningIcon(running);
}

// A pause sign while running, the play sign while stopped.
void MainWindow::ShowRunningIcon(bool running) {
    startStopButton_->setIcon(style()->standardIcon(running ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

// Toggles the run. When stopped without a surface or a worker it does nothing, and the button
// keeps its look.
void MainWindow::StartStop() {
    if (session_.Running()) {
        // Stop returns once the worker rests outside the run.
        session_.Stop();
        SetRunningLook(false);
        if (recorder_) recorder_->End();
    } else if (session_.HasSurface() && session_.worker()) {
        {
            // The first redraw of the run shows the surface as it starts:
            // the worker goes on only once the hold ends.
            const Session::Held held(session_);
            session_.Start(options_->SameSeedOnRun() ? Reseed::FixedSeed : Reseed::FromTime);
            runningLeft_->SetColour(RunningColour);
            runningRight_->SetColour(RunningColour);
            Redraw();
        }
        startStopButton_->setText("Stop");
        ShowRunningIcon(true);
    }
}

// Resumes with the seed kept, where StartStop picks one. A call during a run returns at once, and
// the display timer is started here, which StartStop does not do.
void MainWindow::GoOn() {
    if (session_.Running() || !session_.HasSurface() || !session_.worker()) return;
    session_.Start(Reseed::KeepSeed);
    SetRunningLook(true);
    displayTimer_->start();
}

// The check is needed because StartStop on a stopped session would start it. Going through
// StartStop also ends a recording and resets the button.
void MainWindow::StopIfRunning() {
    if (session_.Running()) StartStop();
}

void MainWindow::ShowOptions() {
    StopIfRunning();
    PlaceAmongWindows(options_, *this);
    options_->show();
    options_->raise();
}

void MainWindow::ShowDisplayOptions() {
    // Set before the redraw, so that this same redraw already sees the key as shown.
    session_.display().KeyShown = true;
    Redraw();
    // Brought back from minimised too: without a taskbar it is lost there.
    display_->setWindowState(display_->windowState() & ~Qt::WindowMinimized);
    PlaceAmongWindows(display_, *this);
    display_->show();
    display_->raise();
    display_->activateWindow();
}

void MainWindow::onStatusBarClicked() {
    // Wraps round: after the last mode, SummaryLineCount - 1, comes 0 again.
    summaryMode_ = (summaryMode_ + 1) % SummaryLineCount;
    ShowSummary();
}

QString MainWindow::SummaryText() {
    const Session::Held held(session_);
    return SummaryLine(summaryMode_, held.world(), session_.Files().SurfaceFile);
}

void MainWindow::ShowSummary() { SetStatus(0, SummaryText()); }
void MainWindow::SetStatus(int panel, const QString& text) { statusBar_->SetText(panel, text); }
QString MainWindow::Status(int panel) const { return statusBar_->Text(panel); }
void MainWindow::ShowStatusNote(const StatusNote& note) { statusBar_->ShowNote(note); }
void MainWindow::HideStatusNote() { statusBar_->HideNote(); }

void MainWindow::Redraw() {
    const Session::Held held(session_);
    if (!held.world().HasSurface()) return;
    DisplaySettings& s = session_.display();
    s.SimulationRunning = session_.Running();
    // Covered counts as minimised here, and the flag is worked out afresh for each redraw.
    s.Minimised = IsOutOfSight();
    AfterRedraw(RedrawSurface(held.world(), s, surfaceImage_, keyImage_), held.world().Clock);
}

// Minimised, or covered by other windows: a redraw would show nobody anything.
bool MainWindow::IsOutOfSight() const { return isMinimized() || (rest_ && rest_->Hidden()); }

void MainWindow::onDisplayTimer() {
    // Resting, nothing changes: a redraw would visit every cell for nothing.
    if (!session_.Running() || session_.Resting()) return;
    const Session::Held held(session_);
    DisplaySettings& s = session_.display();
    s.SimulationRunning = true;
    s.Minimised = IsOutOfSight();
    AfterRedraw(TimerRedraw(held.world(), s, surfaceImage_, keyImage_, s.View.Settings.Animate != 0),
                held.world().Clock);
}

void MainWindow::AfterRedraw(const RedrawResult& result, int64_t clock) {
    // With nothing drawn, the clock, the status texts and the recorder stay as they were and
    // pictureShown is not emitted.
    if (!result.Drawn) return;
    pictureClock_ = clock;
    SetStatus(1, QString::fromStdString(result.ClockText));
    SetStatus(2, QString::fromStdString(result.EnergyText));
    if (result.KeyDrawn && display_) {
        display_->SetKeyTitle(QString::fromStdString(result.KeyTitle));
        display_->RefreshKey();
    }
    // The address of surfaceImage_ stays the same when a new picture is assigned to it, so the
    // pointer test alone would not notice a change of size.
    if (surfaceView_->Image() != &surfaceImage_ || surfaceView_->size() != surfaceView_->ShownSize()) {
        surfaceView_->SetImage(&surfaceImage_);
        PlaceSurfaceImage();
    }
    surfaceView_->update();
    ShowSummary();
    if (recorder_) recorder_->PictureDrawn(surfaceImage_);
    emit pictureShown();
}

// The stored interval in seconds, or in tenths of a second while animating.
int MainWindow::RedrawMilliseconds() {
    const StoredSettings& settings = session_.view().Settings;
    // A stored interval of 2 gives 2000 ms, or 200 ms while animating.
    return settings.DisplayInterval * (settings.Animate ? 100 : 1000);
}

void MainWindow::ApplyDisplayInterval() { displayTimer_->setInterval(RedrawMilliseconds()); }

void MainWindow::FitViewToSurface(bool withOptions) {
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const SurfaceSize size = session_.Size();
    const int pictureWidth = size.PictureWidth(), pictureHeight = size.PictureHeight();
    // Leaves 12 pixels beside and 82 above and below the picture, with a least width of 172: a
    // picture 100 wide gives 172, one 200 wide gives 212.
    const int width = std::max(pictureWidth + 12, 172), height = pictureHeight + 82;
    SetOuterSize(width, height);
    {
        const Session::Held held(session_);
        surfaceImage_ = CreateSurfaceImage(held.world());
    }
    surfaceView_->SetImage(&surfaceImage_);
    PlaceSurfaceImage();
    SetStatus(3, QString::asprintf(" %d x %d  P%d", size.Columns, size.Rows, size.BiotSize));
    const QSize screen = DesktopSize();
    session_.SetScreen(screen);
    // There is no window handle until the native window exists, and maximising is left out until
    // then.
    if (windowHandle()) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        // A window about as large as the screen is maximised instead: on 1920 x 1080 that means a
        // width of 1900 to 1940 and a height of 1040 to 1120.
        if (screen.width() - 20 <= width && width <= screen.width() + 20 && screen.height() - 40 <= height &&
            height <= screen.height() + 40)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (pictureWidth > screen.width() + 20 || pictureHeight > screen.height())
        ShowMessage(this, "Not all Surface will be Visible!");
    // The image was replaced above, so the colours remembered as shown no longer describe it. This
    // has to come before the redraw.
    InvalidateShownColours(session_.display());
    Redraw();
    if (!withOptions) return;
    options_->show();
    options_->raise();
}

void MainWindow::PlaceSurfaceImage() {
    const SurfaceSize size = session_.Size();
    int pictureWidth = size.PictureWidth(), pictureHeight = size.PictureHeight();
    // The fitted view scales the picture as it is shown, not as it is drawn.
    const int cellPixels = fullScreen_ ? fullScreen_->CellPixels() : 0;
    // A fitted scale is set on each call, but a scale of 0 only once, when the view still has
    // another one from before.
    if (cellPixels > 0 || cellPixels != surfaceView_->CellDevicePixels())
        surfaceView_->SetCellScale(cellPixels, size.BiotSize);
    // Read after SetCellScale, because the scaled view's own size is the one to centre.
    if (cellPixels > 0) {
        pictureWidth = surfaceView_->width();
        pictureHeight = surfaceView_->height();
    }
    // A picture larger than the panel gets a negative offset and loses the same amount on both
    // sides: 500 in a panel of 400 starts at -50.
    surfaceView_->move((imagePanel_->width() - pictureWidth) / 2, (imagePanel_->height() - pictureHeight) / 2);
}

void MainWindow::ShowEnergyStatus() {
    const Session::Held held(session_);
    if (!held.world().HasSurface()) return;
    SetStatus(2, QString::fromStdString(EnergyStatusText(held.world())));
}

void MainWindow::onSurfacePressed(int x, int y) {
    if (!session_.HasSurface() || x < 0 || y < 0) return;
    SelectionResult selection;
    {
        const Session::Held held(session_);
        // The result is copied out of the hold, so the display window is updated after the worker
        // may go on.
        selection = SelectBiot(held.world(), session_.display(), x, y);
    }
    display_->ShowMaskSwatch(session_.display().MaskColour);
    if (selection.MaskSwitchedOn) display_->SetMaskChecked(true);
}

// Starting a timer that is already active begins its interval again.
void MainWindow::EnableDisplayControls(bool on) {
    if (on)
        displayTimer_->start();
    else
        displayTimer_->stop();
    runningLeft_->setEnabled(on);
    runningRight_->setEnabled(on);
    display_->EnableControls(on);
}

}  // namespace qv::app
