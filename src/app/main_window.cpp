// The main window's construction, its controls and their layout, the
// windows and parts around it, the start-up and the shutdown.
#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "app/app_seams.h"
#include "app/display_options_window.h"
#include "app/extra_menu.h"
#include "app/rest_keeper.h"
#include "app/full_screen.h"
#include "app/full_screen_overlay.h"
#include "app/idle_inhibit.h"
#include "app/load_options_dialog.h"
#include "app/options_dialog.h"
#include "app/recording.h"
#include "app/shortcuts.h"
#include "app/statistics_window.h"
#include "app/text_fit.h"
#include "app/widgets.h"
#include "app/window_placement.h"
#include "render/image_renderer.h"
#include "store/config_file.h"

namespace qv::app {

namespace {

// These are outer sizes, frame included. SetOuterSize takes FrameWidth and FrameHeight off, so 861
// x 573 becomes a client area of 853 x 542.
constexpr int DesignWidth = 861;
constexpr int DesignHeight = 573;
// LayOutClient takes both heights off the client area to size the image panel: 542 - 26 - 21
// leaves 495.
constexpr int StripHeight = 26;
constexpr int StatusHeight = 21;
constexpr int DisplayMilliseconds = 2000;

// The geometry given here is provisional: ArrangeButtons moves and sizes the seven buttons, and
// also decides whether captions or icons alone are shown. The parent owns the button and supplies
// the style its icon comes from.
QToolButton* MakeStripButton(QWidget* parent, const char* name, const char* caption, const char* hint,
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

// Both panels start at the strip's left end. The left one stays there, and ArrangeButtons moves
// the right one to the other end.
ClickPanel* MakeRunningPanel(QWidget* parent, const char* name) {
    auto* panel = new ClickPanel(parent);
    panel->setObjectName(name);
    panel->setToolTip("Start / Stop");
    panel->setGeometry(7, 1, 25, 22);
    return panel;
}

}  // namespace

// Builds this window alone; the other windows come in Create. Until then options_ is null, which
// LayOutClient, Activate and Shutdown test before doing work that needs those windows.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), session_(this) {
    setObjectName("SurForm");
    setWindowTitle(" Quilvane Surface Wallpaper");
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
    // The controls come before any sizing, because a resize event leads to LayOutClient, which
    // uses the strip, image panel and status bar without a null check.
    BuildControls();

    const QSize screen = DesktopSize();
    session_.SetScreen(screen);
    SetOuterSize(DesignWidth, DesignHeight);
    KeepOnScreen(this);
    // Narrow enough for the smallest fitted surfaces, wide enough for the
    // strip's icons, the menu button and the running panels.
    setMinimumSize(77 + ExtraMenu::ButtonWidth + 7 + 7 * (IconButtonWidth + 7) - FrameWidth,
                   StripHeight + StatusHeight + 40);
    // Asks for the centre of the screen: with 1920 x 1080 that is (529, 253).
    FitOnScreen(this, QPoint((screen.width() - DesignWidth) / 2, (screen.height() - DesignHeight) / 2));
    // Made here and not in Create, which passes it on to the overlay and, through ConnectKeys, to
    // the full-screen keys.
    fullScreen_ = new FullScreenView(*this);
    connect(fullScreen_, &FullScreenView::changed, this, &MainWindow::PlaceSurfaceImage);

    displayTimer_ = new QTimer(this);
    displayTimer_->setObjectName("DispTimer");
    displayTimer_->setInterval(DisplayMilliseconds);
    connect(displayTimer_, &QTimer::timeout, this, &MainWindow::onDisplayTimer);
    displayTimer_->start();
    connect(&session_, &Session::autoSaveDue, this, &MainWindow::onAutoSaveDue);
    connect(&session_, &Session::continueDue, this, &MainWindow::onContinueDue);
}

// Covers a window destroyed without having been closed; after a close this does nothing. The
// session and the child windows still exist here, since members and child objects go only after
// this body.
MainWindow::~MainWindow() { Shutdown(); }

// The parts are placed by hand in LayOutClient and ArrangeButtons, not by a Qt layout, so a
// control added here needs its place there too.
void MainWindow::BuildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    strip_ = new QFrame(client);
    strip_->setObjectName("Panel1");
    strip_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    runningLeft_ = MakeRunningPanel(strip_, "RunningPanel");
    runningRight_ = MakeRunningPanel(strip_, "Running2Panel");
    startStopButton_ = MakeStripButton(strip_, "StartSpeedButton", " Start", "Start / Stop", QStyle::SP_MediaPlay,
                                       false);
    displayButton_ = MakeStripButton(strip_, "DisplaySpeedButton", " Display", "Show Display Control",
                                     QStyle::SP_DesktopIcon, false);
    optionsButton_ = MakeStripButton(strip_, "ConfigSpeedButton", "Options", "Configuration Settings",
                                     QStyle::SP_FileDialogDetailedView, false);
    helpButton_ = MakeStripButton(strip_, "SBHelpSpeedButton", " Help", "Show Help File",
                                  QStyle::SP_DialogHelpButton, false);
    snapButton_ = MakeStripButton(strip_, "SnapShotSpeedButton", " Snap", "Save Bitmap", QStyle::SP_DriveFDIcon,
                                  false);
    loadButton_ = MakeStripButton(strip_, "LoadSpeedButton", " Load", "Load a Surface", QStyle::SP_DialogOpenButton,
                                  true);
    saveButton_ = MakeStripButton(strip_, "SaveSpeedButton", " Save", "Save Surface", QStyle::SP_DialogSaveButton,
                                  true);
    // After the seven buttons in the focus chain; shown once it has a menu.
    moreButton_ = new QToolButton(strip_);
    moreButton_->setObjectName("MoreSpeedButton");
    moreButton_->setText(QString::fromUtf8("\u00bb"));
    moreButton_->setToolTip("More Commands");
    moreButton_->setPopupMode(QToolButton::InstantPopup);
    moreButton_->hide();

    imagePanel_ = new QFrame(client);
    imagePanel_->setObjectName("ImagePanel");
    imagePanel_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    imagePanel_->setLineWidth(2);
    // The black shows wherever the picture does not cover the panel. Without auto-fill the panel
    // would let its parent's background through.
    QPalette black = imagePanel_->palette();
    black.setColor(QPalette::Window, Qt::black);
    imagePanel_->setPalette(black);
    imagePanel_->setAutoFillBackground(true);
    surfaceView_ = new ImageView(imagePanel_);
    surfaceView_->setObjectName("SurfaceImage");

    // Five panels. The first carries file names and messages and is widened with the window by
    // AfterResize; the second shows the surface's time and the fourth its size.
    statusBar_ = new StatusStrip({436, 90, 70, 90, 50}, client);
    statusBar_->setObjectName("StatusBar1");
    FitStatusPanels(*statusBar_);
    // The recording's indicator: red while a video is written, then the
    // name of the file written.
    statusBar_->AddNote("RecordingIndicator");

    // The button and both running panels share one slot, so a click on any of them toggles the
    // same run.
    connect(startStopButton_, &QToolButton::clicked, this, &MainWindow::StartStop);
    connect(runningLeft_, &ClickPanel::clicked, this, &MainWindow::StartStop);
    connect(runningRight_, &ClickPanel::clicked, this, &MainWindow::StartStop);
    connect(displayButton_, &QToolButton::clicked, this, &MainWindow::ShowDisplayOptions);
    connect(optionsButton_, &QToolButton::clicked, this, &MainWindow::ShowOptions);
    connect(helpButton_, &QToolButton::clicked, this, &MainWindow::ShowHelp);
    connect(snapButton_, &QToolButton::clicked, this, &MainWindow::SaveSnapshot);
    connect(loadButton_, &QToolButton::clicked, this, &MainWindow::ShowLoadOptions);
    connect(saveButton_, &QToolButton::clicked, this, &MainWindow::Save);
    connect(statusBar_, &StatusStrip::clicked, this, &MainWindow::onStatusBarClicked);
    connect(surfaceView_, &ImageView::mouseDown, this, &MainWindow::onSurfacePressed);
    // The release position is dropped: a release redraws the picture wherever it happens.
    connect(surfaceView_, &ImageView::mouseUp, this, [this](int, int) { Redraw(); });
}

// The four windows after this one are null until Create has made them.
QList<const QWidget*> MainWindow::Windows() const {
    return {this, display_, options_, load_, statistics_};
}

void MainWindow::SetOuterSize(int width, int height) { resize(width - FrameWidth, height - FrameHeight); }

// The order follows what each part is handed: the keys need display_, the recording and the menu
// need the keys, and the last two parts need the menu. ConnectKeys comes after them because it
// also uses statistics_.
void MainWindow::Create() {
    options_ = new OptionsDialog(this, session_);
    display_ = new DisplayOptionsWindow(this, session_, &keyImage_);
    load_ = new LoadOptionsDialog(this, session_);
    ConnectWindows();
    keys_ = new Shortcuts(*this, display_);
    statistics_ = new StatisticsWindow(*this, session_);
    keys_->AlsoEverywhereIn(*statistics_);
    recorder_ = new Recording(*this, session_, keys_->Record);
    extras_ = new ExtraMenu(*this, *keys_);
    new FullScreenOverlay(*this, *fullScreen_, *keys_);
    awake_ = new IdleInhibit(*this, *extras_->Menu);
    rest_ = new RestKeeper(*this, *extras_->Menu);
    ConnectKeys();
    ArrangeButtons();

    if (const StoreResult allocated = session_.Create(QDir::currentPath().toStdString()); allocated.Failed) {
        ShowMessage(this, QString::fromStdString(allocated.Message));
        for (QToolButton* button : {displayButton_, optionsButton_, snapButton_, loadButton_, saveButton_})
            button->setEnabled(false);
        return;
    }
    // display_ was given the address of keyImage_ when it was made, so the image is filled in
    // place and RefreshKey has the window take it up.
    keyImage_ = CreateKeyImage();
    display_->RefreshKey();
    // Colours and seed are set before InitialiseSurface, which makes the population and draws it
    // at once.
    session_.SetUpColours(options_->ColourMode(), options_->ExtraOption());
    session_.SeedFromClock();
    InitialiseSurface(options_->InitMode());
    session_.PrepareFirstRun();
    // If the window was shown before Create, Activate found no surface and marked the start-up as
    // done. Clearing the flag leaves the start-up decision to the next activation.
    activated_ = false;
    summaryMode_ = 0;
    ApplyDefaults();
    // InitialiseSurface switched the mask off, in the settings as well as in the check box.
    // Reading the box back keeps the two in agreement after the defaults.
    session_.display().MaskOn = display_->MaskChecked();
    statusBar_->SetPanelWidth(0, OuterWidth() - 260);
    display_->ApplySelectedMode();
    ArrangeButtons();
    session_.RebuildBoostMap();
}

// The other windows ask through their signals; what they ask is done here.
void MainWindow::ConnectWindows() {
    connect(options_, &OptionsDialog::startStopRequested, this, &MainWindow::StartStop);
    connect(options_, &OptionsDialog::reinitialiseRequested, this, &MainWindow::Reinitialise);
    connect(options_, &OptionsDialog::saveRequested, this, &MainWindow::Save);
    connect(options_, &OptionsDialog::resizeRequested, this, &MainWindow::ResizeSurface);
    connect(options_, &OptionsDialog::resizeBiotsRequested, this, &MainWindow::ResizeBiots);
    connect(options_, &OptionsDialog::redrawWanted, this, &MainWindow::Redraw);
    connect(options_, &OptionsDialog::displayIntervalChanged, this, &MainWindow::ApplyDisplayInterval);
    connect(options_, &OptionsDialog::speciesColoursChanged, this, [this] {
        display_->SelectMode(ModeSpecies);
        display_->ApplySelectedMode();
    });
    connect(display_, &DisplayOptionsWindow::redrawWanted, this, &MainWindow::Redraw);
    // A change of Animate applies the interval the options dialog shows.
    connect(display_, &DisplayOptionsWindow::animateChanged, options_, &OptionsDialog::ApplyDisplayInterval);
    connect(load_, &LoadOptionsDialog::loadRequested, this, [this](const QString& path) {
        // The load window does not hold the simulation off while it is
        // open: a run started meanwhile is stopped before the file is read.
        StopIfRunning();
        LoadEntire(path.toStdString());
    });
    connect(load_, &LoadOptionsDialog::mixRequested, this, &MainWindow::onMixRequested);
}

// Keys lead to the same slots as the buttons, so both act alike. Call it once only: a second call
// would connect StartStop twice, and one key press would then start and stop the run.
void MainWindow::ConnectKeys() {
    connect(keys_->StartStop, &QAction::triggered, this, &MainWindow::StartStop);
    connect(keys_->Load, &QAction::triggered, this, &MainWindow::ShowLoadOptions);
    connect(keys_->Save, &QAction::triggered, this, &MainWindow::Save);
    connect(keys_->Help, &QAction::triggered, this, &MainWindow::ShowHelp);
    // The same orderly close as the window's close button.
    connect(keys_->Quit, &QAction::triggered, this, &MainWindow::close);
    connect(keys_->Display, &QAction::triggered, this, &MainWindow::ShowDisplayOptions);
    connect(keys_->Options, &QAction::triggered, this, &MainWindow::ShowOptions);
    connect(keys_->FullScreen, &QAction::triggered, fullScreen_, &FullScreenView::Toggle);
    connect(keys_->LeaveFullScreen, &QAction::triggered, fullScreen_, &FullScreenView::Leave);
    connect(keys_->FitView, &QAction::triggered, fullScreen_, &FullScreenView::ToggleFit);
    connect(keys_->Statistics, &QAction::triggered, statistics_, &StatisticsWindow::ShowWindow);
    for (int i = 0; i < keys_->DisplayModes.size(); ++i) {
        // The index pairs the two tables, so DisplayModes and DisplayModeKeys must keep the same
        // order, and the first may not be longer. The mode is captured by value because the loop's
        // variable is gone when the key is pressed.
        const int mode = DisplayModeKeys[i].Mode;
        connect(keys_->DisplayModes[i], &QAction::triggered, display_, [this, mode] { display_->SelectMode(mode); });
    }
    NameKeysInTooltips();
}

// Each button's tooltip names its key after the text it had.
void MainWindow::NameKeysInTooltips() {
    // Load and Save read their key from the action and show it in the platform's own form. The
    // other names are literals, to be changed by hand along with their keys.
    const std::pair<QToolButton*, QString> named[] = {
        {startStopButton_, "Space"},
        {displayButton_, "D"},
        {optionsButton_, "O"},
        {helpButton_, "F1"},
        {loadButton_, keys_->Load->shortcut().toString(QKeySequence::NativeText)},
        {saveButton_, keys_->Save->shortcut().toString(QKeySequence::NativeText)}};
    // Adds to the tooltip already there: "Start / Stop" becomes "Start / Stop (Space)". A second
    // pass would append the key again.
    for (const auto& [button, key] : named) button->setToolTip(QString("%1 (%2)").arg(button->toolTip(), key));
}

// The menu is set before the buttons are arranged, because ArrangeButtons keeps room for the menu
// button only when it has a menu. The tool button does not take ownership of the menu.
void MainWindow::SetMoreMenu(QMenu* menu) {
    moreButton_->setMenu(menu);
    moreButton_->show();
    ArrangeButtons();
}

void MainWindow::Activate() {
    // The first-run branch shows and hides the options dialog, which moves
    // the activation away and back: the start-up work must not run twice.
    // Without a surface there is nothing to start or continue.
    if (!session_.HasSurface()) {
        activated_ = true;
        return;
    }
    // activating_ stops a nested call while the start-up is under way, and activated_ stops later
    // ones. options_ is null before Create.
    if (!activated_ && !activating_ && options_) {
        activating_ = true;
        StartUpDecision();
        // Runs after each of the three outcomes of StartUpDecision, a refused settings file
        // included.
        ApplyDefaults();
        activated_ = true;
        activating_ = false;
        // The first run starts only now, so the worker never steps before
        // the defaults are in place.
        if (startAfterDefaults_) {
            // Cleared before the start, with activated_ already set, so an activation caused by
            // StartStop cannot start the run a second time.
            startAfterDefaults_ = false;
            StartStop();
        }
    }
    // Done at every activation with a surface, not just the first.
    if (options_) options_->ApplyDisplayInterval();
}

// A settings file that cannot be opened counts as a first run, so that case is tested before the
// general failure. A file that opens but is refused is reported, and the window waits with its
// defaults. Otherwise the notes and start-up settings are taken from it.
void MainWindow::StartUpDecision() {
    const StoreResult config = session_.ReadConfiguration();
    if (config.CannotOpen) {
        FirstRun();
    } else if (config.Failed) {
        ShowMessage(this, QString::fromStdString(config.Message),
                    QDir::current().filePath(ConfigFileName) + ": not a settings file (bad signature or too short)");
        return;
    } else {
        options_->SetNotesText(QString::fromStdString(session_.view().Settings.SurfaceNotes));
        session_.TakeStartUpSettings();
    }
    // The constructor already started this timer; starting it again begins a fresh interval, so no
    // tick falls due right after the start-up work.
    displayTimer_->start();
}

// Only prepares the run: StartStop is left to Activate, through startAfterDefaults_.
void MainWindow::FirstRun() {
    session_.view().Settings.DisplayInterval = options_->DisplayIntervalChosen();
    FitViewToSurface();
    // FitViewToSurface brings up the Surface Options unless told not to, so they are hidden again
    // here.
    options_->hide();
    fullScreen_->FitMaximisedOnFirstRun();
    showMaximized();
    // After the window is maximised, so that the viewer keeps clear of
    // the strip's buttons.
    StartHelpViewer("QUILVANEDEMOV2.HLP");
    startAfterDefaults_ = true;
    // Keeps onContinueDue from loading a saved surface over the first run.
    session_.CancelContinue();
}

// Does nothing if Create never made the other windows. A save that fails is reported, but the
// steps after it still run, so the surface is freed either way.
void MainWindow::Shutdown() {
    if (destroyed_ || !options_) return;
    // Set before the work, so that a close arriving during it, or the destructor after it, finds
    // nothing left to do.
    destroyed_ = true;
    // The timer stops first, so no display tick comes in while the session is being wound down.
    displayTimer_->stop();
    session_.Quiesce();
    // The video's index is written while the worker still exists to be
    // let go of its last frame.
    recorder_->End();
    const AutoSaveResult continued = session_.SaveForContinuing(PlacementForSave());
    if (continued.Result.Failed)
        ShowMessage(this, QString("%1 not saved: %2")
                              .arg(QString::fromStdString(continued.Target),
                                   QString::fromStdString(continued.Result.MessageWithDetail())));
    // Height comes before width here, as in PlacementForSave; both are outer sizes.
    const StoreResult written = session_.WriteConfiguration(OuterHeight(), OuterWidth());
    if (written.Failed)
        ShowMessage(this, QString("%1/%2 not written: %3")
                              .arg(QString::fromStdString(session_.Files().WorkingFolder), ConfigFileName,
                                   QString::fromStdString(written.Message)));
    // Comes after the recording and both saves, which still need the session's data.
    session_.Free();
    // The help viewers it started close with the program.
    EndChildren(this);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayOutClient();
}

// Runs on each resize and from ShowChrome. With a client of 853 x 542 and everything shown, the
// image panel starts at 26 and is 495 high.
void MainWindow::LayOutClient() {
    QWidget* client = centralWidget();
    const int width = client->width(), height = client->height();
    // In full screen the strip and the status bar are hidden and the image
    // panel takes the whole window.
    const int strip = strip_->isHidden() ? 0 : StripHeight;
    // isHidden() is true only for a part hidden on purpose. isVisible() would also be false before
    // the window's first showing, and the bars would then get no room.
    const int status = statusBar_->isHidden() ? 0 : StatusHeight;
    // Strip and status bar get their places even while hidden, so they are right when shown again.
    // The panel's height stops at 0 in a window too low for both bars.
    strip_->setGeometry(0, 0, width, StripHeight);
    imagePanel_->setGeometry(0, strip, width, std::max(height - strip - status, 0));
    statusBar_->setGeometry(0, height - StatusHeight, width, StatusHeight);
    if (options_) AfterResize();
}

// Reached only once options_ exists. The first status panel takes up the change in width: 861 -
// 278 gives 583.
void MainWindow::AfterResize() {
    PlaceSurfaceImage();
    ArrangeButtons();
    statusBar_->SetPanelWidth(0, OuterWidth() - 278);
}

// Shares the strip's width equally among the seven buttons. At 861 without a menu, row is 784,
// step 112 and margin 39: buttons 105 wide stand at 39, 151 and so on to 711, with gaps of 7.
void MainWindow::ArrangeButtons() {
    const int width = OuterWidth();
    // The menu button follows the seven buttons in the same row, 7 pixels
    // after the last one.
    const bool menu = moreButton_->menu() != nullptr;
    const int row = width - 77 - (menu ? ExtraMenu::ButtonWidth + 7 : 0);
    const int step = row / 7;
    // The pixels the division leaves over are split between the ends: at a width of 866, row is
    // 789, rest 5 and margin 41.
    const int rest = row - 7 * step;
    const int margin = rest / 2 + 39;
    QToolButton* buttons[] = {startStopButton_, displayButton_, optionsButton_, helpButton_,
                              snapButton_,      loadButton_,    saveButton_};
    for (int k = 0; k < 7; ++k) buttons[k]->setGeometry(margin + k * step, 2, step - 7, 22);
    // Too narrow for every caption, the buttons show their icons alone
    // rather than cut captions; the tooltips still name them.
    bool captionsFit = true;
    // All captions are measured before any style is set, so one caption that does not fit turns
    // the whole row to icons and the buttons stay alike.
    for (QToolButton* button : buttons) captionsFit &= CaptionWidth(*button, button->text()) <= step - 7;
    for (QToolButton* button : buttons)
        button->setToolButtonStyle(captionsFit ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    if (menu) moreButton_->setGeometry(margin + 7 * step, 2, ExtraMenu::ButtonWidth, 22);
    // The width includes the frame: at 861 the panel stands at 823 and ends at 848, inside a strip
    // 853 wide.
    runningRight_->move(width - 38, 1);
}

// Hiding the bars need not resize the window, so no resize event can be counted on to lay the
// client out again.
void MainWindow::ShowChrome(bool on) {
    strip_->setVisible(on);
    statusBar_->setVisible(on);
    imagePanel_->setFrameStyle(on ? QFrame::Box | QFrame::Sunken : QFrame::NoFrame);
    // The client area's layout depends on what is shown.
    LayOutClient();
}

// Leaves out the panel's frame, so the area also changes when ShowChrome takes the frame away.
QSize MainWindow::PictureArea() const { return imagePanel_->contentsRect().size(); }

// The timer of 0 lets the showing finish first. If a real activation comes before it, Activate's
// own flags keep the start-up from running twice.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Offscreen and some window managers never activate the window; the
    // first showing stands in for the first activation then.
    if (!activated_) QTimer::singleShot(0, this, [this] { Activate(); });
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // This event also comes when the window loses the activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
    if (event->type() == QEvent::WindowStateChange) session_.display().Minimised = isMinimized();
}

// The close is never refused. Shutdown comes first, while the window still has the size and
// maximised state that are saved with the surface.
void MainWindow::closeEvent(QCloseEvent* event) {
    Shutdown();
    // The casts give the list one element type. The pointers are null if the window closes before
    // Create.
    for (QWidget* window : {static_cast<QWidget*>(options_), static_cast<QWidget*>(display_),
                            static_cast<QWidget*>(load_)})
        if (window) window->hide();
    event->accept();
}

}  // namespace qv::app
