// The main window's construction, creation step, first activation, layout
// and shutdown.
#include "app/main_window.h"

#include <filesystem>
#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QStyle>
#include <QToolButton>
#include <ctime>

#include "app/app_seams.h"
#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/engine_setting.h"
#include "app/extra_menu.h"
#include "app/full_screen.h"
#include "app/idle_inhibit.h"
#include "app/load_options_dialog.h"
#include "app/recording.h"
#include "app/shortcuts.h"
#include "app/text_fit.h"
#include "app/widgets.h"
#include "app/window_placement.h"
#include "picture/colour_tables.h"
#include "sim/parameters.h"
#include "sim/random.h"
#include "sim/worker.h"
#include "store/allocation.h"
#include "store/config_file.h"
#include "store/messages.h"

namespace qv::app {

namespace {

constexpr int DesignWidth = 861;
constexpr int DesignHeight = 573;
constexpr int StripHeight = 26;
constexpr int StatusHeight = 21;

QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                             QStyle::StandardPixmap glyph, bool flat) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(flat);
    button->setGeometry(0, 2, 105, 22);
    return button;
}

ClickPanel* MakeRunningPanel(QWidget* parent, const char* name) {
    auto* panel = new ClickPanel(parent);
    panel->setObjectName(name);
    panel->setToolTip("Start / Stop");
    panel->setGeometry(7, 1, 25, 22);
    return panel;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("SurForm");
    setWindowTitle(" Quilvane Surface Wallpaper");
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
    BuildControls();

    SurfaceAllocated = false;
    w_.Columns = 177;
    w_.Rows = 113;
    w_.BiotSize = 4;
    const QSize screen = DesktopSize();
    ScreenWidth = screen.width();
    ScreenHeight = screen.height();
    ComputeGeometry(w_);
    s_.View.Settings.ContinueLast = 0;

    SetOuterSize(DesignWidth, DesignHeight);
    KeepOnScreen(this);
    // Narrow enough for the smallest fitted surfaces, wide enough for the
    // strip's icons, the menu button and the running panels.
    setMinimumSize(77 + ExtraMenu::ButtonWidth + 7 + 7 * (IconButtonWidth + 7) - FrameWidth,
                   StripHeight + StatusHeight + 40);
    FitOnScreen(this, QPoint((ScreenWidth - DesignWidth) / 2, (ScreenHeight - DesignHeight) / 2));
    FullScreen = new FullScreenView(*this);

    DispTimer = new QTimer(this);
    DispTimer->setObjectName("DispTimer");
    DispTimer->setInterval(2000);
    connect(DispTimer, &QTimer::timeout, this, &MainWindow::DispTimerTimer);
    RerunTimer = new QTimer(this);
    RerunTimer->setObjectName("RerunTimer");
    RerunTimer->setInterval(1000);
    connect(RerunTimer, &QTimer::timeout, this, &MainWindow::RerunTimerTimer);
    SaveTimer = new QTimer(this);
    SaveTimer->setObjectName("SaveTimer");
    SaveTimer->setInterval(600000);
    connect(SaveTimer, &QTimer::timeout, this, &MainWindow::SaveTimerTimer);
    DispTimer->start();
    RerunTimer->start();
    SaveTimer->start();
}

MainWindow::~MainWindow() { FormDestroy(); }

void MainWindow::BuildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    Panel1 = new QFrame(client);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    RunningPanel = MakeRunningPanel(Panel1, "RunningPanel");
    Running2Panel = MakeRunningPanel(Panel1, "Running2Panel");
    StartSpeedButton = MakeSpeedButton(Panel1, "StartSpeedButton", " Start", "Start / Stop",
                                       QStyle::SP_MediaPlay, false);
    DisplaySpeedButton = MakeSpeedButton(Panel1, "DisplaySpeedButton", " Display", "Show Display Control",
                                         QStyle::SP_DesktopIcon, false);
    ConfigSpeedButton = MakeSpeedButton(Panel1, "ConfigSpeedButton", "Options", "Configuration Settings",
                                        QStyle::SP_FileDialogDetailedView, false);
    SBHelpSpeedButton = MakeSpeedButton(Panel1, "SBHelpSpeedButton", " Help", "Show Help File",
                                        QStyle::SP_DialogHelpButton, false);
    SnapShotSpeedButton = MakeSpeedButton(Panel1, "SnapShotSpeedButton", " Snap", "Save Bitmap",
                                          QStyle::SP_DriveFDIcon, false);
    LoadSpeedButton = MakeSpeedButton(Panel1, "LoadSpeedButton", " Load", "Load a Surface",
                                      QStyle::SP_DialogOpenButton, true);
    SaveSpeedButton = MakeSpeedButton(Panel1, "SaveSpeedButton", " Save", "Save Surface",
                                      QStyle::SP_DialogSaveButton, true);

    ImagePanel = new QFrame(client);
    ImagePanel->setObjectName("ImagePanel");
    ImagePanel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    ImagePanel->setLineWidth(2);
    QPalette black = ImagePanel->palette();
    black.setColor(QPalette::Window, Qt::black);
    ImagePanel->setPalette(black);
    ImagePanel->setAutoFillBackground(true);
    SurfaceImage = new ImageView(ImagePanel);
    SurfaceImage->setObjectName("SurfaceImage");

    StatusBar1 = new StatusStrip({436, 90, 70, 90, 50}, client);
    StatusBar1->setObjectName("StatusBar1");
    FitStatusPanels(*StatusBar1);

    connect(StartSpeedButton, &QToolButton::clicked, this, [this] { StartSpeedButtonClick(); });
    connect(RunningPanel, &ClickPanel::clicked, this, [this] { RunningPanelClick(); });
    connect(Running2Panel, &ClickPanel::clicked, this, [this] { Running2PanelClick(); });
    connect(DisplaySpeedButton, &QToolButton::clicked, this, [this] { DisplaySpeedButtonClick(); });
    connect(ConfigSpeedButton, &QToolButton::clicked, this, [this] { ConfigSpeedButtonClick(); });
    connect(SBHelpSpeedButton, &QToolButton::clicked, this, [this] { SBHelpSpeedButtonClick(); });
    connect(SnapShotSpeedButton, &QToolButton::clicked, this, [this] { SnapShotSpeedButtonClick(); });
    connect(LoadSpeedButton, &QToolButton::clicked, this, [this] { LoadSpeedButtonClick(); });
    connect(SaveSpeedButton, &QToolButton::clicked, this, [this] { SaveSpeedButtonClick(); });
    connect(StatusBar1, &StatusStrip::clicked, this, [this] { StatusBar1Click(); });
    connect(SurfaceImage, &ImageView::mouseDown, this, [this](int x, int y) { SurfaceImageMouseDown(x, y); });
    connect(SurfaceImage, &ImageView::mouseUp, this, [this](int, int) { SurfaceImageMouseUp(); });
}

void MainWindow::SetOuterSize(int width, int height) { resize(width - FrameWidth, height - FrameHeight); }

void MainWindow::FormCreate() {
    ConfigForm = new OptionsDialog(*this);
    DispForm = new DisplayOptionsWindow(*this);
    LoadForm = new LoadOptionsDialog(*this);
    Keys = new Shortcuts(*this);
    Extras = new ExtraMenu(*this, *Keys);
    Awake = new IdleInhibit(*this);
    ArrangeButtons();

    if (const StoreResult allocated = AllocateSurfaceArrays(w_); allocated.Failed) {
        SurfaceAllocated = false;
        FreeSurface(w_);
        ShowMessage(this, QString::fromStdString(allocated.Message));
        // Every command but Start and Help works on the surface: without
        // one they stay out of reach.
        for (QToolButton* button : {DisplaySpeedButton, ConfigSpeedButton, SnapShotSpeedButton,
                                    LoadSpeedButton, SaveSpeedButton})
            button->setEnabled(false);
        return;
    }
    SurfaceAllocated = true;
    worker_ = std::make_unique<Worker>(w_);
    UseAllCores(AllCoresWanted(false));

    WorkingFolder = QDir::currentPath().toStdString();
    SurfaceFolder = WorkingFolder;
    TakeSurfaceFolder(WorkingFolder);
    TempFileName = WorkingFolder + "/TEMP.qvf";
    SaveDialogFileName = TempFileName;
    SurfaceFileName = TempFileName;

    keyImage_ = CreateKeyImage();
    DispForm->RefreshKey();
    InitColourTables(s_.Colours);
    s_.ColourMode = ConfigForm->ColourMode();
    s_.ExtraOption = ConfigForm->ExtraOption();
    BuildPalette(s_);
    Seed(w_.MainRandom, uint32_t(std::time(nullptr)));
    InitialiseSurface(ConfigForm->InitMode());
    BuildFixedTables();

    Activated = false;
    AutoSaveOn = true;
    s_.KeyShown = false;
    s_.DeadVisible = false;
    s_.View.Settings.WindowMaximised = 0;
    SummaryMode = 0;
    w_.D.Congestion = 10000;
    w_.D.HDiff = 0;
    s_.KeyEveryRedraw = true;
    s_.View.Settings.Animate = 0;

    ApplyDefaults();
    s_.MaskOn = DispForm->Mask2CheckBox->isChecked();
    StatusBar1->SetPanelWidth(0, OuterWidth() - 260);
    DispForm->Display2RadioGroupClick();
    ArrangeButtons();
    BuildBoostMap(w_);
    s_.RelatedRangeStale = true;
}

void MainWindow::FormActivate() {
    // The first-run branch shows and hides the options dialog, which moves
    // the activation away and back: the start-up work must not run twice.
    // Without a surface there is nothing to start or continue.
    if (!SurfaceAllocated) {
        Activated = true;
        return;
    }
    if (!Activated && !activating_ && ConfigForm) {
        activating_ = true;
        StartUpDecision();
        ApplyDefaults();
        Activated = true;
        activating_ = false;
        // The first run starts only now, so the worker never steps before
        // the defaults are in place.
        if (startAfterDefaults_) {
            startAfterDefaults_ = false;
            StartStopToggle();
        }
    }
    if (ConfigForm) ConfigForm->ApplyDisplayInterval();
}

void MainWindow::StartUpDecision() {
    const StoreResult config = ReadConfigFile(w_, s_.View, ConfigFileName);
    if (config.CannotOpen) {
        FirstRun();
    } else if (config.Failed) {
        ShowMessage(this, QString::fromStdString(config.Message),
                    QDir::current().filePath(ConfigFileName) + ": not a settings file (bad signature or too short)");
        return;
    } else {
        ConfigForm->SetNotesText(QString::fromStdString(s_.View.Settings.SurfaceNotes));
        const std::string& last = s_.View.Settings.LastSurfacePath;
        if (!s_.View.Settings.ContinueLast) {
            // An empty stored path would put the temporary surface file at
            // the root of the file system; the folder then stays as it is.
            if (!last.empty()) SurfaceFolder = last;
            RerunTimer->stop();
        } else if (!last.empty()) {
            SurfaceFolder = last;
            SurfaceFileName = last;
            LoadDialogFileName = last;
            SaveDialogFileName = last;
        }
    }
    DispTimer->start();
}

void MainWindow::FirstRun() {
    s_.View.Settings.DisplayInterval = ConfigForm->DispTimerIntervalUpDown->value();
    StartHelpViewer("QUILVANEDEMOV2.HLP");
    FitViewToSurface();
    ConfigForm->hide();
    showMaximized();
    startAfterDefaults_ = true;
    RerunTimer->stop();
}

void MainWindow::FormResize() {
    PlaceSurfaceImage();
    ArrangeButtons();
    StatusBar1->SetPanelWidth(0, OuterWidth() - 278);
}

void MainWindow::ArrangeButtons() {
    const int width = OuterWidth();
    // The menu button follows the seven buttons in the same row, 7 pixels
    // after the last one.
    const int menu = Extras ? ExtraMenu::ButtonWidth : 0;
    const int row = width - 77 - (Extras ? menu + 7 : 0);
    const int step = row / 7;
    const int rest = row - 7 * step;
    const int margin = rest / 2 + 39;
    QToolButton* buttons[] = {StartSpeedButton, DisplaySpeedButton, ConfigSpeedButton, SBHelpSpeedButton,
                              SnapShotSpeedButton, LoadSpeedButton, SaveSpeedButton};
    for (int k = 0; k < 7; ++k) buttons[k]->setGeometry(margin + k * step, 2, step - 7, 22);
    // Too narrow for every caption, the buttons show their icons alone
    // rather than cut captions; the tooltips still name them.
    bool captionsFit = true;
    for (QToolButton* button : buttons) captionsFit &= CaptionWidth(*button, button->text()) <= step - 7;
    for (QToolButton* button : buttons)
        button->setToolButtonStyle(captionsFit ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    if (Extras) Extras->Button->setGeometry(margin + 7 * step, 2, menu, 22);
    Running2Panel->move(width - 38, 1);
}

// A file's path gives its folder; a folder's path is kept. Only the last
// part of a path that names no folder is taken for a file name: a dot in a
// folder's name ("release-2.0", "~/.local", the dotted names mktemp makes)
// would otherwise send the temporary surface file to the folder above, and
// one more folder up at each initialisation.
void MainWindow::TakeSurfaceFolder(const std::string& path) {
    if (path.empty() || WorkingFolder.empty() || path[0] != WorkingFolder[0]) return;
    std::string folder = path;
    std::error_code error;
    const size_t slash = folder.rfind('/');
    const bool namesFile = slash != std::string::npos && folder.find('.', slash) != std::string::npos;
    if (namesFile && !std::filesystem::is_directory(folder, error)) folder.erase(slash);
    SurfaceFolder = folder;
}

void MainWindow::FormDestroy() {
    if (destroyed_ || !ConfigForm) return;
    destroyed_ = true;
    DispTimer->stop();
    RerunTimer->stop();
    SaveTimer->stop();
    if (worker_) worker_->Pause();
    // The video's index is written while the worker still exists to be
    // let go of its last frame.
    if (Recorder) Recorder->End();
    QDir::setCurrent(QString::fromStdString(WorkingFolder));
    s_.View.Settings.SurfaceNotes = ConfigForm->NotesText().toStdString();
    const StoreResult written = WriteConfigFile(w_, s_.View, WorkingFolder, OuterHeight(), OuterWidth());
    if (written.Failed)
        ShowMessage(this, QString("%1/%2 not written: %3")
                              .arg(QString::fromStdString(WorkingFolder), ConfigFileName,
                                   QString::fromStdString(written.Message)));
    // The worker ends before the arrays go, so it can never see them freed.
    worker_.reset();
    FreeSurface(w_);
    SurfaceAllocated = false;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayOutClient();
}

void MainWindow::LayOutClient() {
    QWidget* client = centralWidget();
    const int width = client->width(), height = client->height();
    // In full screen the strip and the status bar are hidden and the image
    // panel takes the whole window.
    const int strip = Panel1->isHidden() ? 0 : StripHeight;
    const int status = StatusBar1->isHidden() ? 0 : StatusHeight;
    Panel1->setGeometry(0, 0, width, StripHeight);
    ImagePanel->setGeometry(0, strip, width, std::max(height - strip - status, 0));
    StatusBar1->setGeometry(0, height - StatusHeight, width, StatusHeight);
    if (ConfigForm) FormResize();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Offscreen and some window managers never activate the window; the
    // first showing stands in for the first activation then.
    if (!Activated) QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    if (event->type() == QEvent::WindowStateChange) s_.Minimised = isMinimized();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    FormDestroy();
    for (QWidget* window : {static_cast<QWidget*>(ConfigForm), static_cast<QWidget*>(DispForm),
                            static_cast<QWidget*>(LoadForm)})
        if (window) window->hide();
    event->accept();
}

void MainWindow::UseAllCores(bool on) {
    if (worker_) ApplyAllCores(*worker_, on);
}

}  // namespace qv::app
