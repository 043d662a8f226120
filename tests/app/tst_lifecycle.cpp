// Start-up, the first activation, run control, the status bar and
// shutdown of the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>

#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/widgets.h"
#include "app_fixture.h"
#include "sim/parameters.h"
#include "sim/worker.h"
#include "store/allocation.h"
#include "store/config_file.h"
#include "store/surface_file.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

namespace {

// Writes TEMP20.QVC into the desk's folder from a world and view set up by
// `adjust`.
void WriteConfig(Desk& desk, const std::function<void(World&, SurfaceView&)>& adjust) {
    // QVERIFY returns only from this helper, so a failure here is recorded but the calling test
    // goes on, perhaps without a configuration file. Call it before the window is made, as the
    // tests below do, because start-up looks for the file.
    const std::unique_ptr<World> world = DefaultWorld();
    QVERIFY(world);
    World& w = *world;
    SurfaceView v;
    adjust(w, v);
    const StoreResult written = WriteConfigFile(w, v, desk.Folder().toStdString(), 534, 720);
    QVERIFY(!written.Failed);
}

// The tests read run state off the panels this way: both are exactly this yellow during a run and
// some other colour once stopped.
bool IsYellow(const ClickPanel& panel) { return panel.Colour() == QColor(0xFF, 0xFF, 0x00); }

QToolButton& Button(MainWindow& form, const char* name) { return Control<QToolButton>(form, name); }
// A value of 1 gives the left panel; every other value gives the right one.
ClickPanel& RunningPanel(MainWindow& form, int which) {
    return Control<ClickPanel>(form, which == 1 ? "RunningPanel" : "Running2Panel");
}
StatusStrip& StatusBar(MainWindow& form) { return Control<StatusStrip>(form, "StatusBar1"); }

// The button strip as the user sees it: the seven buttons in one row at
// firstLeft, all of one width and 7 pixels apart, then the menu button,
// the row centred (to a pixel) between the two running panels, and the
// second running panel 5 pixels from the window's right edge.
void ExpectButtonStrip(MainWindow& form, int firstLeft, int buttonWidth) {
    // The order here is the order on screen from left to right. The loop below steps through it,
    // and buttons[0] later serves as the left end of the row.
    QToolButton* buttons[] = {&Button(form, "StartSpeedButton"),    &Button(form, "DisplaySpeedButton"),
                              &Button(form, "ConfigSpeedButton"),   &Button(form, "SBHelpSpeedButton"),
                              &Button(form, "SnapShotSpeedButton"), &Button(form, "LoadSpeedButton"),
                              &Button(form, "SaveSpeedButton")};
    // With firstLeft 41 and width 100 each step is 107, so the buttons stand at 41, 148, 255, 362,
    // 469, 576 and 683. After the loop left is 790, where the menu button must be.
    int left = firstLeft;
    for (QToolButton* button : buttons) {
        QCOMPARE(button->x(), left);
        QCOMPARE(button->width(), buttonWidth);
        QCOMPARE(button->y(), 2);
        left += buttonWidth + 7;
    }
    const QToolButton* menu = form.findChild<QToolButton*>("MoreSpeedButton");
    QVERIFY(menu);
    QCOMPARE(menu->x(), left);
    QCOMPARE(menu->y(), 2);
    // QRect::right() is left + width - 1, so two widgets that touch give a gap of 1 and an overlap
    // gives 0 or less. Both gaps are measured the same way and can be compared directly; an odd
    // number of spare pixels leaves them one apart.
    const QRect first = buttons[0]->geometry(), last = menu->geometry();
    const int gapLeft = first.left() - RunningPanel(form, 1).geometry().right();
    const int gapRight = RunningPanel(form, 2).geometry().left() - last.right();
    QVERIFY2(gapLeft > 0 && gapRight > 0, "the buttons overlap a running panel");
    QVERIFY(std::abs(gapLeft - gapRight) <= 1);
    QCOMPARE(form.width() - RunningPanel(form, 2).geometry().right() - 1, 5);
}

// The picture is centred in the image panel: equal margins (to a pixel)
// left and right and above and below, none negative while it fits.
void ExpectPictureCentred(MainWindow& form) {
    // The picture's geometry is taken as relative to the panel, so the panel's size alone gives
    // the far margins. For instance, a picture 708 wide at x 6 in a panel 720 wide has right()
    // 713, and 720 - 1 - 713 is again 6.
    const QRect picture = Control(form, "SurfaceImage").geometry();
    const QSize panel = Control(form, "ImagePanel").size();
    const int left = picture.left(), right = panel.width() - 1 - picture.right();
    const int top = picture.top(), bottom = panel.height() - 1 - picture.bottom();
    QVERIFY(left >= 0 && top >= 0);
    QVERIFY(std::abs(left - right) <= 1);
    QVERIFY(std::abs(top - bottom) <= 1);
}

}  // namespace

// Each test that needs a window makes its own Desk, which supplies the folder and records the
// messages shown and the programs started. Form() gives a window that is created but not
// activated; Activated() also goes through the first activation, where the start-up decides
// whether to run, wait or stay stopped. What a test puts in the folder or sets on the desk must
// therefore come before either call.
class LifecycleTest : public QObject {
    Q_OBJECT
private slots:
    void creationLaysOutTheWindow() {
        Desk desk;
        MainWindow& form = desk.Form();
        QVERIFY(form.session().HasSurface());
        QCOMPARE(form.windowTitle(), QString(" Quilvane Surface Wallpaper"));
        QCOMPARE(form.OuterWidth(), 861);
        QCOMPARE(StatusBar(form).PanelWidth(0), 601);
        ExpectButtonStrip(form, 41, 100);  // Start at 41, ..., Save at 683, the menu at 790
        QCOMPARE(RunningPanel(form, 1).x(), 7);
        QCOMPARE(RunningPanel(form, 2).x(), 823);
        // The text has a leading space at creation, but is "Start" without one after a run has
        // been stopped. noMemoryAtCreation relies on this difference to show that the button was
        // never switched.
        QCOMPARE(Button(form, "StartSpeedButton").text(), QString(" Start"));
        const SurfaceFiles& files = form.session().Files();
        // Before anything is loaded, the current surface, the temporary file and the save dialog's
        // suggestion are all TEMP.qvf in the working folder.
        QCOMPARE(files.SaveDialogFile, desk.Path("TEMP.qvf").toStdString());
        QCOMPARE(files.SurfaceFile, files.TempFile);
        QVERIFY(!form.session().Running());
    }

    void resizingSpreadsTheButtonsAndKeepsTheImageCentred() {
        Desk desk;
        WriteConfig(desk, [](World&, SurfaceView&) {});
        MainWindow& form = desk.Form();
        // A hidden widget gets its resize event only when it is shown, so the window is shown
        // before the new size is set.
        form.show();
        form.resize(form.width() + 40, form.height());
        QCOMPARE(form.OuterWidth(), 901);
        // The file name's status panel and the buttons take the new width.
        QTRY_COMPARE(StatusBar(form).PanelWidth(0), 623);
        // The seven buttons grow by 6 pixels each, 42 in all, while the row starts one pixel
        // further left. The menu button thus moves by 41, from 790 to 831, and the right running
        // panel by the full 40, from 823 to 863.
        ExpectButtonStrip(form, 40, 106);  // Start at 40, ..., Save at 718, the menu at 831
        QCOMPARE(RunningPanel(form, 1).x(), 7);
        QCOMPARE(RunningPanel(form, 2).x(), 863);
        QCOMPARE(Control(form, "SurfaceImage").size(), QSize(708, 452));
        ExpectPictureCentred(form);
        QVERIFY(!form.session().Running());  // a later start stays stopped
    }

    void surfaceFolderOf_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");  // empty: the folder unchanged
        // A last part with a dot that is not an existing folder counts as a file name and is cut
        // off, so "/data/v2.0" gives "/data". A last part without a dot counts as a folder itself.
        // Dots further up must not matter.
        QTest::newRow("file path") << "/data/surfaces/one.qvf" << "/data/surfaces";
        QTest::newRow("dotted name, no such folder") << "/data/v2.0" << "/data";
        QTest::newRow("folder without dot") << "/data/surfaces" << "/data/surfaces";
        QTest::newRow("dot in a parent folder") << "/data/v2.0/surfaces" << "/data/v2.0/surfaces";
        QTest::newRow("empty path") << "" << "";
        QTest::newRow("relative path") << "one.qvf" << "";
    }
    void surfaceFolderOf() {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        // The third argument is what comes back when the path names no folder, as for an empty or
        // a bare file name. No row expects "/working", so returning it by mistake would fail.
        const std::string taken = SurfaceFolderOf(path.toStdString(), "/working", "/unchanged");
        QCOMPARE(QString::fromStdString(taken), folder.isEmpty() ? QString("/unchanged") : folder);
    }

    // A dot in the working folder's name, or in one of the folders above
    // it, keeps the temporary surface file in the working folder, at start
    // and after each initialisation.
    void dottedWorkingFolderKeepsTheTemporaryFile() {
        Desk desk;
        QDir(desk.Folder()).mkpath("release-2.0/run");
        // The first pass has the dot in the working folder's own name, the second in its parent's.
        for (const char* name : {"release-2.0", "release-2.0/run"}) {
            // The current folder has to change before the window is made, since the session takes
            // its working folder from it then.
            QDir::setCurrent(desk.Path(name));
            MainWindow& form = desk.Form();
            const std::string inside = desk.Path(name).toStdString() + "/TEMP.qvf";
            QCOMPARE(form.session().Files().WorkingFolder, desk.Path(name).toStdString());
            QCOMPARE(form.session().Files().TempFile, inside);
            // Each click makes a new surface, which derives the temporary file's name again. Both
            // initialisation modes are gone through, as either could lose the folder.
            for (int mode : {0, 1}) {
                Control<RadioGroup>(*form.options(), "InitRadioGroup").SetItemIndex(mode);
                Control<QPushButton>(*form.options(), "RandButton").click();
            }
            QCOMPARE(form.session().Files().TempFile, inside);
            // The window is closed so that the next pass creates a new one in the other folder.
            desk.Close();
        }
    }

    // The desk's folder holds no TEMP20.QVC, and that is what makes this a first run: the help
    // viewer is started and the simulation runs at once, without waiting for RerunTimer.
    void firstRunShowsTheIntroductionAndRuns() {
        Desk desk;
        MainWindow& form = desk.Activated();
        QCOMPARE(desk.Starts.size(), 1);
        // value(0) gives an empty string when there are no arguments, so a missing one fails the
        // comparison instead of reading out of range. Starts[0] itself relies on the size check
        // above.
        QCOMPARE(desk.Starts[0].Arguments.value(0), QString("QUILVANEDEMOV2.HLP"));
        QVERIFY(desk.Starts[0].Program.endsWith("quilvane-help"));
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        QVERIFY(!form.options()->isVisible());
        QVERIFY(form.session().Running());
        QVERIFY(!TimerOf(form, "RerunTimer").isActive());
        QVERIFY(TimerOf(form, "DispTimer").isActive());
        QCOMPARE(Button(form, "StartSpeedButton").text(), QString("Stop"));
        QVERIFY(!form.session().view().Settings.ContinueLast);
        QVERIFY(!Control<QCheckBox>(*form.options(), "RerunLastCheckBox").isChecked());
        QVERIFY(desk.Messages.isEmpty());
        // A second activation does not run the start-up again.
        form.Activate();
        QCOMPARE(desk.Starts.size(), 1);
        desk.Close();
        // Closing leaves a configuration behind, so the next start in this folder is no longer a
        // first run.
        QVERIFY(QFile::exists(desk.Path("TEMP20.QVC")));
    }

    void firstRunWithoutViewerSaysNothing() {
        Desk desk;
        // This must be set before the activation, which is when the viewer is looked for. A
        // missing viewer neither brings up a message nor holds back the run.
        desk.ViewerPresent = false;
        MainWindow& form = desk.Activated();
        QVERIFY(desk.Messages.isEmpty());
        QVERIFY(form.session().Running());
    }

    void configurationStartIsStoppedWithDefaults() {
        Desk desk;
        WriteConfig(desk, [](World& w, SurfaceView& v) {
            // Parameters in the file are not taken over at a start without continuing: 999 is
            // written here, but the default is expected below. The view settings from the same
            // file do survive.
            w.P.RestGain = 999;
            v.Settings.DisplayInterval = 7;
            v.Settings.ContinueLast = 0;
            v.Settings.SurfaceNotes = "kept notes";
        });
        MainWindow& form = desk.Activated();
        World defaults;
        SetDefaultParameters(defaults);
        // The hold is a temporary that lasts for this comparison only, so the worker is free again
        // afterwards.
        QCOMPARE(Hold(form).world().P.RestGain, defaults.P.RestGain);
        QCOMPARE(form.session().view().Settings.DisplayInterval, 7);  // not a parameter default
        QCOMPARE(Control<ArrowSpinBox>(*form.options(), "DispTimerIntervalUpDown").value(), 7);
        // The setting of 7 becomes 7000 milliseconds on the timer.
        QCOMPARE(TimerOf(form, "DispTimer").interval(), 7000);
        QVERIFY(!form.session().Running());
        QVERIFY(!TimerOf(form, "RerunTimer").isActive());
        QVERIFY(desk.Starts.isEmpty());
        QCOMPARE(form.options()->NotesText(), QString("kept notes"));
    }

    void invalidConfigurationIsRefused() {
        Desk desk;
        QFile file(desk.Path("TEMP20.QVC"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is 4 + 1020 = 1024 bytes long. The message names both possible reasons
        // together, so this test does not tell which of them led to the refusal.
        file.write(QByteArray("QVXH") + QByteArray(1020, '\0'));
        file.close();
        MainWindow& form = desk.Activated();
        QCOMPARE(desk.Messages, QStringList{"Invalid File\n" + desk.Path("TEMP20.QVC") +
                                            ": not a settings file (bad signature or too short)"});
        QVERIFY(!form.session().Running());
        // A refused file is not treated as a missing one: the introduction is not shown and
        // nothing runs yet, but the rerun timer is armed.
        QVERIFY(TimerOf(form, "RerunTimer").isActive());
        QVERIFY(desk.Starts.isEmpty());
    }

    void continuingLoadsTheLastSurfaceAndRuns() {
        Desk desk;
        const QString surface = desk.Path("kept.qvf");
        {
            const std::unique_ptr<World> world = DefaultWorld();
            QVERIFY(world);
            World& w = *world;
            // A clock well away from zero marks the saved surface, so the check below can tell it
            // from a newly made one. That check uses >= because the run may already have moved on.
            w.Clock = 4321;
            SurfaceView v;
            QVERIFY(!SaveSurfaceFile(w, v, surface.toStdString(), WindowInfo{}).Failed);
        }
        WriteConfig(desk, [&](World&, SurfaceView& v) {
            v.Settings.ContinueLast = 1;
            v.Settings.LastSurfacePath = surface.toStdString();
        });
        MainWindow& form = desk.Activated();
        // Activation only arms the timer; the surface is loaded and the run started when it fires.
        QVERIFY(!form.session().Running());
        QVERIFY(TimerOf(form, "RerunTimer").isActive());
        QElapsedTimer clock;
        clock.start();
        // The wait allows more than the 2500 milliseconds checked next, so a start that is
        // slightly late is caught by the elapsed time.
        QTRY_VERIFY_WITH_TIMEOUT(form.session().Running(), 3000);
        QVERIFY(clock.elapsed() < 2500);
        QVERIFY(ClockOf(form) >= 4321);
        QCOMPARE(form.Status(0), surface);
        QCOMPARE(form.session().Files().SurfaceFile, surface.toStdString());
        QCOMPARE(form.session().Files().SaveDialogFile, surface.toStdString());
        // The timer has to stop after firing once, or the file would be loaded again over the
        // running surface.
        QVERIFY(!TimerOf(form, "RerunTimer").isActive());
        QCOMPARE(Button(form, "StartSpeedButton").text(), QString("Stop"));
        QVERIFY(IsYellow(RunningPanel(form, 1)));
    }

    void emptyStoredPathKeepsTheSurfaceFolder() {
        Desk desk;
        WriteConfig(desk, [](World&, SurfaceView& v) {
            v.Settings.ContinueLast = 0;
            // An empty path must not replace the surface folder, the same rule as the "empty path"
            // row of surfaceFolderOf.
            v.Settings.LastSurfacePath.clear();
        });
        MainWindow& form = desk.Activated();
        Control<QPushButton>(*form.options(), "RandButton").click();  // a new surface derives its file from the folder
        QCOMPARE(form.session().Files().TempFile, desk.Path("TEMP.qvf").toStdString());
        QCOMPARE(form.session().Files().SaveDialogFile, form.session().Files().TempFile);
    }

    void continuingWithoutStoredPathAutoSavesToTheTemporaryFile() {
        Desk desk;
        {
            const std::unique_ptr<World> world = DefaultWorld();
            QVERIFY(world);
            World& w = *world;
            // With no path stored, TEMP.qvf in the working folder is what gets loaded. The clock
            // of 99 shows that it was, rather than a new surface starting from 0.
            w.Clock = 99;
            SurfaceView v;
            QVERIFY(!SaveSurfaceFile(w, v, desk.Path("TEMP.qvf").toStdString(), WindowInfo{}).Failed);
        }
        WriteConfig(desk, [](World&, SurfaceView& v) {
            v.Settings.ContinueLast = 1;
            v.Settings.LastSurfacePath.clear();
        });
        MainWindow& form = desk.Activated();
        QTRY_VERIFY_WITH_TIMEOUT(form.session().Running(), 3000);
        QVERIFY(ClockOf(form) >= 99);
        // The loaded file stays the target of the auto-save.
        QCOMPARE(form.session().Files().SaveDialogFile, desk.Path("TEMP.qvf").toStdString());
    }

    void continuingAMissingFileStaysStopped() {
        Desk desk;
        WriteConfig(desk, [&](World&, SurfaceView& v) {
            v.Settings.ContinueLast = 1;
            v.Settings.LastSurfacePath = desk.Path("gone.qvf").toStdString();
        });
        MainWindow& form = desk.Activated();
        // Nothing runs before the timer fires, so checking at once would pass without testing
        // anything. The test first waits until the attempt to load is over.
        QTRY_VERIFY_WITH_TIMEOUT(!TimerOf(form, "RerunTimer").isActive(), 3000);
        QVERIFY(!form.session().Running());
        QVERIFY(desk.Messages.isEmpty());
    }

    void startStopToggle() {
        Desk desk;
        WriteConfig(desk, [](World&, SurfaceView&) {});
        MainWindow& form = desk.Activated();
        const Session& session = form.session();
        QToolButton& start = Button(form, "StartSpeedButton");
        ClickPanel& left = RunningPanel(form, 1);
        ClickPanel& right = RunningPanel(form, 2);
        QVERIFY(!session.Running());
        start.click();
        QVERIFY(session.Running());
        QCOMPARE(start.text(), QString("Stop"));
        QVERIFY(IsYellow(left) && IsYellow(right));
        // Running() tells only that a run was started; the clock moving shows that the worker
        // really takes steps.
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > 0, 5000);
        QTest::mouseClick(&left, Qt::LeftButton);
        QVERIFY(!session.Running());
        // There is no waiting here: when the click has been handled, the worker must already be at
        // rest.
        QVERIFY(session.worker()->IsResting());
        QCOMPARE(start.text(), QString("Start"));
        QVERIFY(!IsYellow(left) && !IsYellow(right));
        const int32_t stoppedAt = ClockOf(form);
        QTest::qWait(300);
        QCOMPARE(ClockOf(form), stoppedAt);
        QTest::mouseClick(&right, Qt::LeftButton);
        QVERIFY(session.Running());
        // Disabled indicator panels ignore clicks.
        left.setEnabled(false);
        QTest::mouseClick(&left, Qt::LeftButton);
        QVERIFY(session.Running());
        left.setEnabled(true);
        // The same click on the enabled panel does stop the run, which shows that the earlier one
        // failed only because the panel was disabled.
        QTest::mouseClick(&left, Qt::LeftButton);
        QVERIFY(!session.Running());
    }

    void commandsStopFirst() {
        Desk desk;
        WriteConfig(desk, [](World&, SurfaceView&) {});
        MainWindow& form = desk.Activated();
        // Each command's button, in the window it is in.
        const QList<QPair<QWidget*, const char*>> commands = {
            {&form, "ConfigSpeedButton"},     {&form, "SnapShotSpeedButton"}, {&form, "LoadSpeedButton"},
            {&form, "SaveSpeedButton"},       {form.options(), "RandButton"}, {form.options(), "ResizeBiotsButton"},
        };
        for (const auto& [window, name] : commands) {
            // StartStop toggles, so each pass depends on the previous command having left the run
            // stopped. The check that follows catches a pass that begins the wrong way round.
            form.StartStop();
            QVERIFY2(form.session().Running(), name);
            // QAbstractButton covers both the tool buttons of the main window and the push buttons
            // of the options window.
            Control<QAbstractButton>(*window, name).click();
            QVERIFY2(!form.session().Running(), name);
            QVERIFY2(form.session().worker()->IsResting(), name);
        }
        // The Display button does not stop the simulation.
        form.StartStop();
        Button(form, "DisplaySpeedButton").click();
        QVERIFY(form.session().Running());
        QVERIFY(form.displayOptions()->isVisible());
    }

    void statusBarCyclesSummaryLines() {
        Desk desk;
        WriteConfig(desk, [](World&, SurfaceView&) {});
        MainWindow& form = desk.Activated();
        // Values written through this hold appear in the summary the next time it is built. A
        // click moves on to the next line; Redraw builds the current one again without moving.
        const Session::Held held = Hold(form);  // the worker is stopped: the hold changes nothing
        World& w = held.world();
        StatusStrip& status = StatusBar(form);
        w.P.HormoneOn = 1;
        w.P.HDiffOn = 0;
        // The activity level runs opposite to the congestion: 10000 is shown as 1, and 0 as 10000.
        w.D.Congestion = 10000;
        QTest::mouseClick(&status, Qt::LeftButton);
        QVERIFY(form.Status(0).startsWith("Nursery:     Energy Tax "));
        QVERIFY(!form.Status(0).contains("HDiff"));
        w.P.HDiffOn = 1;
        w.D.HDiff = -3;
        form.Redraw();
        QVERIFY(form.Status(0).endsWith(", HDiff -3"));
        QTest::mouseClick(&status, Qt::LeftButton);
        // The limit is kept as a square and shown as its root, cut to a whole number and padded to
        // three places. A FightLimitSq of 150 has the root 12.2 and shows as " 12".
        QCOMPARE(form.Status(0), QString("Congestion: Activity Level   1, Fight Limit %1")
                                     .arg(int(std::sqrt(double(w.P.FightLimitSq))), 3));
        w.D.Congestion = 0;
        form.Redraw();
        QVERIFY(form.Status(0).startsWith("Congestion: Activity Level 10000"));
        QTest::mouseClick(&status, Qt::LeftButton);
        QVERIFY(form.Status(0).startsWith("Viscosity:    Move Cost "));
        QTest::mouseClick(&status, Qt::LeftButton);
        QCOMPARE(form.Status(0), "File:        " + QString::fromStdString(form.session().Files().SurfaceFile));
    }

    // The summary lines read what the worker's time-step tasks write (the
    // nursery's costs, the congestion, the Fight Limit, the viscosity):
    // clicked while the worker runs, each line is read with the worker at
    // rest. Under ThreadSanitizer a read without a hold is reported here.
    void statusBarClicksWhileRunningReadTheWorkersValuesAtRest() {
        Desk desk;
        WriteConfig(desk, [](World&, SurfaceView&) {});
        MainWindow& form = desk.Activated();
        form.StartStop();
        // The clicks begin only after some steps have passed, so the worker is at work by then.
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > 2, 10000);
        StatusStrip& status = StatusBar(form);
        const QStringList heads = {"Nursery:     Energy Tax ", "Congestion: Activity Level ", "Viscosity:    Move Cost ",
                                   "File:        "};
        // Spread over a couple of seconds, so that the clicks fall among
        // several of the time steps whose tasks write those values.
        for (int click = 0; click < 400; ++click) {
            QTest::mouseClick(&status, Qt::LeftButton);
            // The four lines come round in a fixed order: click 0 shows the nursery, click 3 the
            // file and click 4 the nursery again. The 400 clicks make 100 full rounds.
            QVERIFY2(form.Status(0).startsWith(heads[click % 4]), qPrintable(form.Status(0)));
            QTest::qWait(5);
        }
        // Reading a line may hold the worker only for a moment; it must not end the run.
        QVERIFY(form.session().Running());
        form.StartStop();
    }

    void displayTimerRedrawsOnlyWhileRunning() {
        Desk desk;
        WriteConfig(desk, [](World&, SurfaceView&) {});
        MainWindow& form = desk.Activated();
        Control<ArrowSpinBox>(*form.options(), "DispTimerIntervalUpDown").setValue(1);
        // With animation on, a setting of 1 gives 100 milliseconds, so the 350 waited below leave
        // time for about three ticks.
        form.displayOptions()->SetAnimateChecked(true);
        QCOMPARE(TimerOf(form, "DispTimer").interval(), 100);
        form.SetStatus(1, "x");
        QTest::qWait(350);
        QCOMPARE(form.Status(1), QString("x"));  // stopped: the timer does nothing
        form.StartStop();
        // The mark is set again because the start may itself have written this panel. Text
        // beginning with " T " must then come from a later redraw.
        form.SetStatus(1, "x");
        QTRY_VERIFY_WITH_TIMEOUT(form.Status(1).startsWith(" T "), 2000);
    }

    void noMemoryAtCreation() {
        Desk desk;
        // This makes the first allocation fail. It is a global, so it is set back directly after
        // the activation, before any check can return early and leave the failure to the tests
        // that follow.
        testOnly_FailAllocationNumber = 1;
        MainWindow& form = desk.Activated();
        testOnly_FailAllocationNumber = 0;
        QCOMPARE(desk.Messages, QStringList{"Not Enough Memory !!"});
        QVERIFY(!form.session().HasSurface());
        // There is no worker and no world in this state, so the test stays away from Hold and
        // ClockOf.
        QVERIFY(form.session().worker() == nullptr);
        form.StartStop();  // nothing to start
        QVERIFY(!form.session().Running());
        QCOMPARE(Button(form, "StartSpeedButton").text(), QString(" Start"));
        for (const char* command :
             {"DisplaySpeedButton", "ConfigSpeedButton", "SnapShotSpeedButton", "LoadSpeedButton", "SaveSpeedButton"})
            QVERIFY(!Button(form, command).isEnabled());
        QVERIFY(Button(form, "SBHelpSpeedButton").isEnabled());
        // The redraw and the auto-save find nothing to do; a click on the
        // picture selects nothing.
        for (const char* timer : {"DispTimer", "SaveTimer"}) TimerOf(form, timer).start(1);
        QTest::qWait(50);
        QTest::mouseClick(&Control(form, "SurfaceImage"), Qt::LeftButton, {}, QPoint(3, 3));
        desk.Close();  // shutdown copes without worker and arrays
        QVERIFY(QFile::exists(desk.Path("TEMP20.QVC")));
    }

    void shutdownWritesTheConfiguration() {
        Desk desk;
        WriteConfig(desk, [](World&, SurfaceView&) {});
        MainWindow& form = desk.Activated();
        Control<QCheckBox>(*form.options(), "RerunLastCheckBox").setChecked(true);
        form.options()->SetNotesText("line one\nline two");
        Control<ArrowSpinBox>(*form.options(), "DispTimerIntervalUpDown").setValue(5);
        // The new interval is applied explicitly, so that it is in the settings when the window
        // closes.
        form.options()->ApplyDisplayInterval();
        // With the earlier file gone, what is read back below can only have been written by
        // closing.
        QFile::remove(desk.Path("TEMP20.QVC"));
        desk.Close();
        const std::unique_ptr<World> world = DefaultWorld();
        QVERIFY(world);
        World& w = *world;
        // Reading into a new world and view keeps values of the closed window from passing for
        // stored ones.
        SurfaceView v;
        const StoreResult read = ReadConfigFile(w, v, desk.Path("TEMP20.QVC").toStdString());
        QVERIFY(!read.Failed);
        QCOMPARE(int(v.Settings.ContinueLast), 1);
        QCOMPARE(v.Settings.DisplayInterval, 5);
        // Line breaks in the notes are stored as carriage return and line feed, though they were
        // set with a line feed alone.
        QCOMPARE(v.Settings.SurfaceNotes, std::string("line one\r\nline two"));
    }
};

// QTEST_MAIN supplies main() with an application object and runs the slots in the order declared.
// Because the Q_OBJECT class is defined in a .cpp file, its moc file has to be included after it,
// or linking fails.
QTEST_MAIN(LifecycleTest)
#include "tst_lifecycle.moc"
