// The main window's surface commands: initialise, load, mix, save,
// auto-save, continue, resize, help and snapshot, each shown as it ends.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <QTimer>

#include "app/app_seams.h"
#include "app/busy_scope.h"
#include "app/display_options_window.h"
#include "app/load_options_dialog.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app/widgets.h"
#include "app/window_placement.h"
#include "render/image_renderer.h"
#include "sim/initialise.h"
#include "store/resize.h"

namespace qv::app {

namespace {

int32_t ClockOf(Session& session) {
    const Session::Held held(session);
    return held.world().Clock;
}

}  // namespace

void MainWindow::ShowStoreResult(const StoreResult& result) {
    for (const std::string& notice : result.Notices) ShowMessage(this, QString::fromStdString(notice));
    if (result.HasMessage())
        ShowMessage(this, QString::fromStdString(result.Message), QString::fromStdString(result.Detail));
}

WindowInfo MainWindow::PlacementForSave() const { return WindowInfo{OuterHeight(), OuterWidth(), isMaximized()}; }

void MainWindow::ApplyDefaults() {
    session_.ApplyDefaults(options_->MaskAliensInly());
    options_->SetInitMode(InitGroupsOf64);
    SyncControlsWithSettings();
}

void MainWindow::SyncControlsWithSettings() {
    options_->ShowSettings();
    display_->SetAnimateChecked(session_.view().Settings.Animate != 0);
}

void MainWindow::InitialiseSurface(int mode) {
    {
        const Session::Held held(session_);
        session_.Initialise(mode);
        emit populationReplaced();
    }
    const SurfaceSize size = session_.Size();
    SetStatus(0, "");
    SetStatus(1, " T 0");
    SetStatus(3, QString::asprintf(" %d x %d  P%d", size.Columns, size.Rows, size.BiotSize));
    display_->SetAnimateChecked(false);
    DisplaySettings& s = session_.display();
    s.RelatedRange = 560;
    ShowEnergyStatus();
    s.MaskOn = false;
    display_->SetMaskChecked(false);
    display_->HideMaskSwatch();
    display_->SelectMode(ModeSpecies);
    InvalidateShownColours(s);
    Redraw();
    options_->SetNotesText("");
}

// Re-Initialize: a new population of the same size in the chosen mode,
// with every default but for "All Same as Selected".
void MainWindow::Reinitialise(int mode) {
    StopIfRunning();
    const SurfaceSize size = session_.Size();
    const BusyScope busy(*statusBar_, QString("Initializing %1 x %2 ...").arg(size.Columns).arg(size.Rows));
    if (mode != InitAllSameSelected) {
        ApplyDefaults();
        options_->SetInitMode(mode);
    }
    InitialiseSurface(mode);
    Redraw();
    SetStatus(1, "T 0");
}

void MainWindow::ShowLoadOptions() {
    StopIfRunning();
    EnableDisplayControls(false);
    PlaceAmongWindows(load_, *this);
    load_->show();
    load_->raise();
    EnableDisplayControls(true);
    options_->hide();
}

void MainWindow::ShowFittedSurface(bool geometryChanged) {
    if (geometryChanged) {
        // Resized where it stands, not hidden and shown again: hiding
        // blanked the screen and let the window manager place the window
        // anew; only a window now larger than the screen is pulled back.
        const PositionKeeper keeper(options_);
        FitViewToSurface();
        PlaceOnScreen(this, pos());
        options_->ShowResizePreset(ResizePresetForColumns(session_.Size().Columns));
        keeper.Restore();
        options_->raise();
    }
    if (session_.view().Settings.WindowMaximised) showMaximized();
}

bool MainWindow::LoadEntire(const std::string& path) {
    StopIfRunning();
    StoreResult result;
    {
        const BusyScope busy(*statusBar_, QString("Loading %1 ...").arg(QString::fromStdString(path)));
        result = session_.LoadEntire(path);
    }
    ShowStoreResult(result);
    if (result.Failed) {
        // A refused load changes no name and no status text; what was
        // refused and why is in the message box's detail, and in the status
        // bar where the refused file was the one to continue.
        EnableDisplayControls(true);
        return false;
    }
    ShowFittedSurface(result.GeometryChanged);
    ShowReadSurface();
    const QString loaded = QString::fromStdString(session_.Files().LoadDialogFile);
    SetStatus(0, loaded);
    SetStatus(1, QString::asprintf("T %d", ClockOf(session_)));
    SyncControlsWithSettings();
    options_->SetNotesText(QString::fromStdString(session_.view().Settings.SurfaceNotes));
    display_->ResetPanPositions();
    session_.TakeLoadedSelection();
    display_->SetMaskSwatchColour(session_.display().MaskColour);
    EnableDisplayControls(true);
    emit populationReplaced();
    emit surfaceFileTaken(loaded);
    return true;
}

// After a load or a mix: the energy status, the display interval, the
// Species display without pan, and a full repaint.
void MainWindow::ShowReadSurface() {
    ShowEnergyStatus();
    options_->ApplyDisplayInterval();
    display_->SelectMode(ModeSpecies);
    session_.view().PanColumns = 0;
    session_.view().PanRows = 0;
    InvalidateShownColours(session_.display());
    Redraw();
}

void MainWindow::onMixRequested(const QString& path, bool quarter) {
    StopIfRunning();
    // The pan is folded into the cells first: the mixed half lands where
    // the picture shows it.
    const StoreResult pan = session_.CommitPan();
    if (pan.HasMessage()) ShowMessage(load_, QString::fromStdString(pan.Message));
    MixFile(path.toStdString(), quarter);
}

bool MainWindow::MixFile(const std::string& path, bool quarter) {
    StopIfRunning();
    StoreResult result;
    {
        const BusyScope busy(*statusBar_, QString("Mixing %1 ...").arg(QString::fromStdString(path)));
        result = session_.Mix(path, quarter);
    }
    ShowStoreResult(result);
    if (result.Failed) {
        EnableDisplayControls(true);
        return false;
    }
    if (session_.view().Settings.WindowMaximised) showMaximized();
    ShowReadSurface();
    SetStatus(1, QString::asprintf("T %d", ClockOf(session_)));
    display_->ResetPanPositions();
    options_->SetNotesText(QString::fromStdString(session_.view().Settings.SurfaceNotes));
    return true;
}

void MainWindow::Save() {
    StopIfRunning();
    const FileDialogRequest request{"Save Surface", SurfaceFileFilter, "qvf",
                                    SurfaceDialogStart(session_.Files().SaveDialogFile), true};
    const std::string path = ChooseFile(this, request).toStdString();
    if (path.empty()) return;
    const StoreResult result = session_.Save(path, PlacementForSave());
    for (const std::string& notice : result.Notices) ShowMessage(this, QString::fromStdString(notice));
    if (result.Failed) {
        // Nothing names the file that was not written: status, dialogs and
        // the continued path keep the surface file in use.
        ShowMessage(this, QString("%1\n%2").arg(QString::fromStdString(path), QString::fromStdString(result.Message)));
        return;
    }
    SetStatus(0, QString::fromStdString(path));
    emit surfaceFileTaken(QString::fromStdString(path));
}

void MainWindow::onAutoSaveDue() {
    displayTimer_->stop();
    const AutoSaveResult saved = session_.AutoSave(PlacementForSave());
    displayTimer_->start();
    if (saved.Result.Failed) {
        SetStatus(0, QString::fromStdString(saved.Result.MessageWithDetail()));
        return;
    }
    SetStatus(0, QString("%1  auto-saved %2")
                     .arg(QString::fromStdString(saved.Target), QTime::currentTime().toString("HH:mm:ss")));
}

// The continued file was refused (or could not be read): the status bar
// goes on saying which file was refused and why.
void MainWindow::onContinueDue() {
    // No surface was saved yet to continue from (a first close before any
    // save): said in words, and the run waits stopped.
    const std::string& continued = session_.Files().SurfaceFile;
    if (!QFileInfo::exists(QString::fromStdString(continued))) {
        SetStatus(0, QString("Nothing to continue yet: %1 has not been saved")
                         .arg(QString::fromStdString(continued)));
        session_.FallBackToTemporaryFile();
        return;
    }
    if (LoadEntire(session_.Files().SurfaceFile) && session_.worker()) {
        options_->hide();
        session_.Start(Reseed::KeepSeed);
        SetRunningLook(true);
        SetStatus(0, QString::fromStdString(session_.Files().SurfaceFolder));
        displayTimer_->start();
        if (session_.view().Settings.WindowMaximised) showMaximized();
        return;
    }
    if (!session_.LastRefusal().empty()) SetStatus(0, QString::fromStdString(session_.LastRefusal()));
    session_.FallBackToTemporaryFile();
}

void MainWindow::ResizeSurface(int preset) {
    StopIfRunning();
    const PositionKeeper keeper(options_);
    EnableDisplayControls(false);
    StoreResult result;
    {
        // Said before the window hides, while the status bar still shows.
        const BusyScope busy(*statusBar_, "Resizing the surface ...");
        hide();
        result = session_.Resize(preset);
    }
    if (result.Failed) {
        // The size and the arrays are as they were: show them again.
        show();
        ShowStoreResult(result);
        EnableDisplayControls(true);
        return;
    }
    ShowStoreResult(result);
    options_->ShowBiotSize(session_.Size().BiotSize);
    FitViewToSurface();
    show();
    EnableDisplayControls(true);
    options_->show();
    keeper.Restore();
    options_->raise();
    options_->activateWindow();
}

// The biot size changes the picture only: the surface keeps its cells.
void MainWindow::ResizeBiots(int size) {
    StopIfRunning();
    if (size == session_.Size().BiotSize) return;
    displayTimer_->stop();
    hide();
    session_.SetBiotSize(size);
    FitViewToSurface();
    show();
    Redraw();
    displayTimer_->start();
}

bool MainWindow::StartHelpViewer(const QString& helpFile) {
    // The viewer stands beside the windows on show, where there is room.
    QStringList arguments{helpFile};
    for (const QRect& frame : ShownFrames(Windows()))
        arguments << "--avoid"
                  << QString("%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    // The viewer beside the program first, then the one on the search path.
    const QStringList viewers = {QCoreApplication::applicationDirPath() + "/quilvane-help", "quilvane-help"};
    for (const QString& viewer : viewers)
        if (StartChild(viewer, arguments, QDir::currentPath(), this)) return true;
    return false;
}

// The help files are in the working folder; the folder the user was in
// becomes the surface folder and is current again afterwards.
void MainWindow::ShowHelp() {
    displayTimer_->stop();
    session_.SetSurfaceFolder(QDir::currentPath().toStdString());
    QDir::setCurrent(QString::fromStdString(session_.Files().WorkingFolder));
    if (!StartHelpViewer("QUILVANE.HLP")) ShowMessage(this, "Help file QUILVANE.HLP not found");
    QDir::setCurrent(QString::fromStdString(session_.Files().SurfaceFolder));
    displayTimer_->start();
}

void MainWindow::SaveSnapshot() {
    StopIfRunning();
    const FileDialogRequest request{"Save Image as Bitmap", "Bitmap File (*.bmp)", "bmp", QDir::homePath(), true};
    const QString path = ChooseFile(this, request);
    if (path.isEmpty()) return;
    const char* format = path.endsWith(".png", Qt::CaseInsensitive) ? "PNG" : "BMP";
    if (!surfaceImage_.save(path, format)) ShowMessage(this, QString("Cannot create %1").arg(path));
}

}  // namespace qv::app
