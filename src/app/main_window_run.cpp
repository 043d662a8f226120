// The main window's run control, timers, status bar, redraws, view layout
// and mouse handling.
#include <QDir>
#include <QStyle>
#include <QToolButton>
#include <cmath>

#include "app/app_seams.h"
#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/full_screen.h"
#include "app/recording.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "render/genome_panel.h"
#include "render/image_renderer.h"

namespace qv::app {

bool MainWindow::Running() const { return worker_ && worker_->IsRunning(); }

void MainWindow::SetRunningLook(bool running) {
    const QColor colour = running ? QColor(0xFF, 0xFF, 0x00) : QColor(Qt::black);
    RunningPanel->SetColour(colour);
    Running2Panel->SetColour(colour);
    StartSpeedButton->setText(running ? "Stop" : "Start");
    ShowRunningIcon(running);
}

// A pause sign while running, the play sign while stopped.
void MainWindow::ShowRunningIcon(bool running) {
    StartSpeedButton->setIcon(style()->standardIcon(running ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void MainWindow::StartStopToggle() {
    if (Running()) {
        // Stop returns once the worker rests outside the run.
        worker_->Stop();
        SetRunningLook(false);
        if (Recorder) Recorder->End();
    } else if (SurfaceAllocated && worker_) {
        {
            // The first redraw of the run shows the surface as it starts:
            // the worker goes on only once the hold ends.
            WorkerHold hold(*this);
            worker_->Start(ConfigForm->SameSeedOnRun() ? Reseed::FixedSeed : Reseed::FromTime);
            RunningPanel->SetColour(QColor(0xFF, 0xFF, 0x00));
            Running2Panel->SetColour(QColor(0xFF, 0xFF, 0x00));
            RedrawSurface();
        }
        StartSpeedButton->setText("Stop");
        ShowRunningIcon(true);
    }
}

void MainWindow::StopIfRunning() {
    if (Running()) StartStopToggle();
}

void MainWindow::ConfigSpeedButtonClick() {
    StopIfRunning();
    ConfigForm->show();
    ConfigForm->raise();
}

void MainWindow::DisplaySpeedButtonClick() {
    s_.KeyShown = true;
    RedrawSurface();
    // Brought back from minimised too: without a taskbar it is lost there.
    DispForm->setWindowState(DispForm->windowState() & ~Qt::WindowMinimized);
    DispForm->show();
    DispForm->raise();
    DispForm->activateWindow();
}

void MainWindow::StatusBar1Click() {
    SummaryMode = (SummaryMode + 1) % 4;
    ShowSummary();
}

QString MainWindow::SummaryLine() const {
    const Derived& d = w_.D;
    switch (SummaryMode) {
        case 0: return QString::asprintf("File:        %s", SurfaceFileName.c_str());
        case 1: {
            QString line = QString::asprintf("Nursery:     Energy Tax %3d, Move Cost %3d, Boost %2d",
                                             d.EnergyTaxNow, d.NurseryMoveCost, d.NurseryBoostNow);
            if (w_.P.HormoneOn && w_.P.HDiffOn) line += QString::asprintf(", HDiff %d", d.HDiff);
            return line;
        }
        case 2: {
            // A Congestion of 0 (no activity counted at all) reads as the
            // highest level rather than dividing by zero.
            const uint32_t level = 10000u / std::max<uint32_t>(d.Congestion, 1u);
            const int fightLimit = int(std::sqrt(double(w_.P.FightLimitSq)));
            return QString::asprintf("Congestion: Activity Level %3u, Fight Limit %3d", level, fightLimit);
        }
        default:
            return QString::asprintf("Viscosity:    Move Cost %2d / %2d", d.ViscosityMoveCost, d.NurseryMoveCost);
    }
}

void MainWindow::ShowSummary() { SetStatus(0, SummaryLine()); }
void MainWindow::SetStatus(int panel, const QString& text) { StatusBar1->SetText(panel, text); }
QString MainWindow::Status(int panel) const { return StatusBar1->Text(panel); }

void MainWindow::RedrawSurface() {
    if (!SurfaceAllocated) return;
    WorkerHold hold(*this);
    s_.SimulationRunning = Running();
    s_.Minimised = isMinimized();
    AfterRedraw(qv::RedrawSurface(w_, s_, surfaceImage_, keyImage_));
}

void MainWindow::DispTimerTimer() {
    if (!Running()) return;
    WorkerHold hold(*this);
    s_.SimulationRunning = true;
    s_.Minimised = isMinimized();
    AfterRedraw(TimerRedraw(w_, s_, surfaceImage_, keyImage_, s_.View.Settings.Animate != 0));
}

void MainWindow::AfterRedraw(const RedrawResult& result) {
    if (!result.Drawn) return;
    SetStatus(1, QString::fromStdString(result.ClockText));
    SetStatus(2, QString::fromStdString(result.EnergyText));
    if (result.KeyDrawn && DispForm) {
        DispForm->SetKeyTitle(QString::fromStdString(result.KeyTitle));
        DispForm->RefreshKey();
    }
    if (SurfaceImage->Image() != &surfaceImage_ || SurfaceImage->size() != SurfaceImage->ShownSize()) {
        SurfaceImage->SetImage(&surfaceImage_);
        PlaceSurfaceImage();
    }
    SurfaceImage->update();
    ShowSummary();
    if (Recorder) Recorder->PictureDrawn(surfaceImage_);
}

void MainWindow::FitViewToSurface() {
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const int pictureWidth = w_.Columns * w_.BiotSize, pictureHeight = w_.Rows * w_.BiotSize;
    const int width = std::max(pictureWidth + 12, 172), height = pictureHeight + 82;
    SetOuterSize(width, height);
    surfaceImage_ = CreateSurfaceImage(w_);
    SurfaceImage->SetImage(&surfaceImage_);
    PlaceSurfaceImage();
    SetStatus(3, QString::asprintf(" %d x %d  P%d", w_.Columns, w_.Rows, w_.BiotSize));
    const QSize screen = DesktopSize();
    ScreenWidth = screen.width();
    ScreenHeight = screen.height();
    if (windowHandle()) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        if (ScreenWidth - 20 <= width && width <= ScreenWidth + 20 && ScreenHeight - 40 <= height &&
            height <= ScreenHeight + 40)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (pictureWidth > ScreenWidth + 20 || pictureHeight > ScreenHeight)
        ShowMessage(this, "Not all Surface will be Visible!");
    InvalidateShownColours(s_);
    RedrawSurface();
    ConfigForm->show();
    ConfigForm->raise();
}

void MainWindow::PlaceSurfaceImage() {
    int pictureWidth = w_.Columns * w_.BiotSize, pictureHeight = w_.Rows * w_.BiotSize;
    // The fitted view scales the picture as it is shown, not as it is drawn.
    const int cellPixels = FullScreen ? FullScreen->CellPixels() : 0;
    if (cellPixels > 0 || cellPixels != SurfaceImage->CellDevicePixels())
        SurfaceImage->SetCellScale(cellPixels, w_.BiotSize);
    if (cellPixels > 0) {
        pictureWidth = SurfaceImage->width();
        pictureHeight = SurfaceImage->height();
    }
    SurfaceImage->move((ImagePanel->width() - pictureWidth) / 2, (ImagePanel->height() - pictureHeight) / 2);
}

void MainWindow::ShowEnergyStatus() {
    if (!SurfaceAllocated) return;
    WorkerHold hold(*this);
    SetStatus(2, QString::fromStdString(EnergyStatusText(w_)));
}

void MainWindow::SurfaceImageMouseDown(int x, int y) {
    if (!SurfaceAllocated || x < 0 || y < 0) return;
    SelectionResult selection;
    {
        WorkerHold hold(*this);
        selection = SelectBiot(w_, s_, x, y);
    }
    DispForm->ShowMaskSwatch(s_.MaskColour);
    if (selection.MaskSwitchedOn) DispForm->SetMaskChecked(true);
}

void MainWindow::SurfaceImageMouseUp() { RedrawSurface(); }

void MainWindow::EnableDisplayControls(bool on) {
    if (on)
        DispTimer->start();
    else
        DispTimer->stop();
    RunningPanel->setEnabled(on);
    Running2Panel->setEnabled(on);
    DispForm->EnableControls(on);
}

}  // namespace qv::app
