// The main window's surface commands: initialise, load, mix, save,
// auto-save, continue, resize, help and snapshot.
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <QToolButton>

#include "app/app_seams.h"
#include "app/busy_scope.h"
#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/load_options_dialog.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "app/window_placement.h"
#include "render/image_renderer.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "store/mix_file.h"
#include "store/resize.h"

namespace qv::app {

void MainWindow::ShowStoreResult(const StoreResult& result) {
    for (const std::string& notice : result.Notices) ShowMessage(this, QString::fromStdString(notice));
    if (result.HasMessage())
        ShowMessage(this, QString::fromStdString(result.Message), QString::fromStdString(result.Detail));
}

WindowInfo MainWindow::PlacementForSave() const {
    return WindowInfo{OuterHeight(), OuterWidth(), isMaximized()};
}

void MainWindow::ApplyDefaults() {
    {
        WorkerHold hold(*this);
        s_.View.MaskAliensInly = ConfigForm->MMCheckBox->isChecked();
        SetDefaultParameters(w_);
        ApplyDefaultView(s_.View, w_.P);
    }
    ConfigForm->SetInitMode(InitGroupsOf64);
    SyncControlsWithSettings();
}

void MainWindow::SyncControlsWithSettings() {
    ConfigForm->ResizeUpDown->setValue(w_.BiotSize);
    ConfigForm->DispTimerIntervalUpDown->setValue(s_.View.Settings.DisplayInterval);
    ConfigForm->RerunLastCheckBox->setChecked(s_.View.Settings.ContinueLast != 0);
    DispForm->SetAnimateChecked(s_.View.Settings.Animate != 0);
    if (w_.P.LifespanOn && w_.P.LifespanIndex >= 0 && w_.P.LifespanIndex < int(LifespanTable.size()))
        ConfigForm->LifespanComboBox->setCurrentIndex(w_.P.LifespanIndex);
}

void MainWindow::InitialiseSurface(int mode) {
    {
        WorkerHold hold(*this);
        qv::InitialiseSurface(w_, mode, s_.View.SelectedGenome);
        ResetViewForNewPopulation(s_.View);
        emit populationReplaced();
    }
    SetStatus(0, "");
    SetStatus(1, " T 0");
    SetStatus(3, QString::asprintf(" %d x %d  P%d", w_.Columns, w_.Rows, w_.BiotSize));
    TakeSurfaceFolder(SurfaceFolder);
    TempFileName = SurfaceFolder + "/TEMP.qvf";
    SurfaceFileName = TempFileName;
    SaveDialogFileName = TempFileName;
    DispForm->SetAnimateChecked(false);
    s_.RelatedRange = 560;
    ShowEnergyStatus();
    s_.MaskOn = false;
    DispForm->SetMaskChecked(false);
    DispForm->HideMaskSwatch();
    DispForm->SelectMode(ModeSpecies);
    InvalidateShownColours(s_);
    RedrawSurface();
    ConfigForm->SetNotesText("");
}

void MainWindow::LoadSpeedButtonClick() {
    StopIfRunning();
    EnableDisplayControls(false);
    LoadForm->show();
    LoadForm->raise();
    EnableDisplayControls(true);
    ConfigForm->hide();
}

void MainWindow::ShowFittedSurface(bool geometryChanged) {
    if (geometryChanged) {
        const PositionKeeper options(ConfigForm);
        hide();
        FitViewToSurface();
        ConfigForm->ResizeComboBox->setCurrentIndex(ResizePresetForColumns(w_.Columns));
        show();
        options.Restore();
        ConfigForm->raise();
    }
    if (s_.View.Settings.WindowMaximised) showMaximized();
}

bool MainWindow::LoadEntire(const std::string& path) {
    StopIfRunning();
    lastRefusal_.clear();
    StoreResult result;
    {
        const BusyScope busy(*this, QString("Loading %1 ...").arg(QString::fromStdString(path)));
        WorkerHold hold(*this);
        result = LoadSurfaceFile(w_, s_.View, path, ScreenWidth);
    }
    ShowStoreResult(result);
    if (result.Failed) {
        // A refused load changes no name and no status text; what was
        // refused and why is in the message box's detail, and in the status
        // bar where the refused file was the one to continue.
        lastRefusal_ = result.MessageWithDetail();
        EnableDisplayControls(true);
        return false;
    }
    saveTargets_.Loaded(path);
    // The loaded file becomes the one the load and save dialogs open on, so
    // that auto-saves go to it even when it was reached by continuing. A
    // refused file has changed no name.
    LoadDialogFileName = path;
    SurfaceFileName = LoadDialogFileName;
    ShowFittedSurface(result.GeometryChanged);
    ShowReadSurface();
    SetStatus(0, QString::fromStdString(LoadDialogFileName));
    SetStatus(1, QString::asprintf("T %d", w_.Clock));
    SyncControlsWithSettings();
    ConfigForm->SetNotesText(QString::fromStdString(s_.View.Settings.SurfaceNotes));
    SaveDialogFileName = LoadDialogFileName;
    DispForm->ResetPanPositions();
    s_.MaskColour = s_.View.SelectedGenome[1];
    DispForm->SetMaskSwatchColour(s_.MaskColour);
    s_.RelatedRangeStale = true;
    UpdateRelatedRange(w_, s_);
    EnableDisplayControls(true);
    emit populationReplaced();
    emit surfaceFileTaken(QString::fromStdString(LoadDialogFileName));
    return true;
}

// After a load or a mix: the energy status, the display interval, the
// Species display without pan, and a full repaint.
void MainWindow::ShowReadSurface() {
    ShowEnergyStatus();
    ConfigForm->ApplyDisplayInterval();
    DispForm->SelectMode(ModeSpecies);
    s_.View.PanColumns = 0;
    s_.View.PanRows = 0;
    InvalidateShownColours(s_);
    RedrawSurface();
}

bool MainWindow::MixFile(const std::string& path, bool quarter) {
    StopIfRunning();
    StoreResult result;
    {
        const BusyScope busy(*this, QString("Mixing %1 ...").arg(QString::fromStdString(path)));
        WorkerHold hold(*this);
        s_.View.Settings.SurfaceNotes = ConfigForm->NotesText().toStdString();
        result = MixSurfaceFile(w_, s_.View, path, quarter);
    }
    ShowStoreResult(result);
    if (result.Failed) {
        EnableDisplayControls(true);
        return false;
    }
    if (s_.View.Settings.WindowMaximised) showMaximized();
    ShowReadSurface();
    SetStatus(1, QString::asprintf("T %d", w_.Clock));
    DispForm->ResetPanPositions();
    ConfigForm->SetNotesText(QString::fromStdString(s_.View.Settings.SurfaceNotes));
    return true;
}

void MainWindow::SaveSpeedButtonClick() {
    StopIfRunning();
    FileDialogRequest request{"Save Surface", SurfaceFileFilter, "qvf", SurfaceDialogStart(SaveDialogFileName),
                              true};
    const std::string path = ChooseFile(this, request).toStdString();
    if (path.empty()) return;
    s_.View.Settings.SurfaceNotes = ConfigForm->NotesText().toStdString();
    StoreResult result;
    {
        WorkerHold hold(*this);
        result = SaveSurfaceFile(w_, s_.View, path, PlacementForSave());
        InvalidateShownColours(s_);  // the pan is folded into the cells now
    }
    for (const std::string& notice : result.Notices) ShowMessage(this, QString::fromStdString(notice));
    if (result.Failed) {
        // Nothing names the file that was not written: status, dialogs and
        // the continued path keep the surface file in use.
        ShowMessage(this, QString("%1\n%2").arg(QString::fromStdString(path),
                                                 QString::fromStdString(result.Message)));
        return;
    }
    saveTargets_.Saved(path);
    SetStatus(0, QString::fromStdString(path));
    LoadDialogFileName = path;
    SaveDialogFileName = path;
    SurfaceFileName = path;
    s_.View.Settings.LastSurfacePath = SurfaceFileName;
    emit surfaceFileTaken(QString::fromStdString(path));
}

void MainWindow::SaveTimerTimer() {
    if (!Running() || !AutoSaveOn) return;
    DispTimer->stop();
    // A stop rather than a hold: the run after the save starts its
    // scheduler cycles afresh, as one continued from the saved file does.
    worker_->Stop();
    s_.View.Settings.SurfaceNotes = ConfigForm->NotesText().toStdString();
    // A file this run neither loaded nor saved is not written over: the
    // surface goes to the temporary file instead.
    if (!saveTargets_.MayOverwrite(SaveDialogFileName, TempFileName)) {
        SaveDialogFileName = TempFileName;
        SurfaceFileName = TempFileName;
    }
    const std::string target = SaveDialogFileName;
    const StoreResult result =
        SaveSurfaceFile(w_, s_.View, target, PlacementForSave(), saveTargets_.KeepPreviousFirst(target));
    InvalidateShownColours(s_);
    worker_->Start(Reseed::KeepSeed);
    DispTimer->start();
    if (result.Failed) {
        SetStatus(0, QString::fromStdString(result.MessageWithDetail()));
        return;
    }
    saveTargets_.Saved(target);
    SetStatus(0, QString("%1  auto-saved %2")
                     .arg(QString::fromStdString(target), QTime::currentTime().toString("HH:mm:ss")));
}

void MainWindow::RerunTimerTimer() {
    if (!s_.View.Settings.ContinueLast) return;
    RerunTimer->stop();
    if (LoadEntire(SurfaceFileName) && worker_) {
        ConfigForm->hide();
        worker_->Start(Reseed::KeepSeed);
        SetRunningLook(true);
        SetStatus(0, QString::fromStdString(SurfaceFolder));
        DispTimer->start();
        if (s_.View.Settings.WindowMaximised) showMaximized();
    } else {
        AfterRefusedContinue();
    }
}

// The continued file was refused (or could not be read): the surface in
// memory is not that file's, so the save target goes back to the temporary
// surface file, and the status bar goes on saying which file was refused.
void MainWindow::AfterRefusedContinue() {
    if (!lastRefusal_.empty()) SetStatus(0, QString::fromStdString(lastRefusal_));
    SurfaceFileName = TempFileName;
    SaveDialogFileName = TempFileName;
}

void MainWindow::ResizeButtonClick() {
    StopIfRunning();
    const PositionKeeper options(ConfigForm);
    EnableDisplayControls(false);
    StoreResult result;
    {
        // Said before the window hides, while the status bar still shows.
        const BusyScope busy(*this, "Resizing the surface ...");
        hide();
        WorkerHold hold(*this);
        result = ResizeSurface(w_, s_.View, ConfigForm->ResizeComboBox->currentIndex(), ScreenWidth);
    }
    if (result.Failed) {
        // The size and the arrays are as they were: show them again.
        show();
        ShowStoreResult(result);
        EnableDisplayControls(true);
        return;
    }
    ShowStoreResult(result);
    ConfigForm->ResizeUpDown->setValue(w_.BiotSize);
    FitViewToSurface();
    show();
    EnableDisplayControls(true);
    ConfigForm->show();
    options.Restore();
    ConfigForm->raise();
    ConfigForm->activateWindow();
}

void MainWindow::ResizeBiotsButtonClick() {
    StopIfRunning();
    const int size = ConfigForm->ResizeUpDown->value();
    if (size == w_.BiotSize) return;
    DispTimer->stop();
    hide();
    w_.BiotSize = size;
    FitViewToSurface();
    show();
    RedrawSurface();
    DispTimer->start();
}

bool MainWindow::StartHelpViewer(const QString& helpFile) {
    // The viewer beside the program first, then the one on the search path.
    const QStringList viewers = {QCoreApplication::applicationDirPath() + "/quilvane-help", "quilvane-help"};
    for (const QString& viewer : viewers)
        if (StartDetached(viewer, {helpFile}, QDir::currentPath())) return true;
    return false;
}

void MainWindow::SBHelpSpeedButtonClick() {
    DispTimer->stop();
    SurfaceFolder = QDir::currentPath().toStdString();
    QDir::setCurrent(QString::fromStdString(WorkingFolder));
    if (!StartHelpViewer("QUILVANE.HLP")) ShowMessage(this, "Help file QUILVANE.HLP not found");
    QDir::setCurrent(QString::fromStdString(SurfaceFolder));
    DispTimer->start();
}

void MainWindow::SnapShotSpeedButtonClick() {
    StopIfRunning();
    FileDialogRequest request{"Save Image as Bitmap", "Bitmap File (*.bmp)", "bmp", QDir::homePath(), true};
    const QString path = ChooseFile(this, request);
    if (path.isEmpty()) return;
    const char* format = path.endsWith(".png", Qt::CaseInsensitive) ? "PNG" : "BMP";
    if (!surfaceImage_.save(path, format)) ShowMessage(this, QString("Cannot create %1").arg(path));
}

}  // namespace qv::app
