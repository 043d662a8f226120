// The desktop around the main window: the window-wide keys, full screen
// and the fitted view, the command line, files from outside, windows kept
// on screen, and names kept when a file is refused.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include "app/command_line.h"
#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/engine_setting.h"
#include "app/full_screen.h"
#include "app/load_options_dialog.h"
#include "app/shortcuts.h"
#include "app/surface_opening.h"
#include "app/text_fit.h"
#include "app/widgets.h"
#include "app/window_placement.h"
#include "app_fixture.h"
#include "quilvane_version.h"
#include "picture/display_settings.h"
#include "render/key_legend.h"
#include "sim/engine.h"
#include "sim/initialise.h"
#include "sim/worker.h"
#include "store/surface_file.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

namespace {

// A surface file of columns x rows cells, each genome word 1 set to colour.
void WriteSurface(const QString& path, int32_t columns, int32_t rows, uint32_t colour) {
    // The contents are given by position, so this line must follow the member order of the struct
    // that WriteSurfaceFile takes; a member inserted there would silently shift the values here.
    WriteSurfaceFile(path, {columns, rows, 4, 700, true, colour, ""});
}

// Writes a file that the loader refuses: four letters followed by 2000 zero bytes. The tests that
// use it expect the words "bad signature" or "Invalid QVF File". A failing QVERIFY leaves just
// this helper, so the calling test would go on without a usable file.
void WriteTruncated(const QString& path) {
    QFile bad(path);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("QV3H") + QByteArray(2000, '\0'));
}

// Every name that says which file the window works on.
struct Names {
    // Text of the status bar's first panel, the name the user sees; the other members come from
    // the session's own record of files.
    QString Panel0;
    std::string Surface, LoadDialog, SaveDialog, Mix;
    // The defaulted comparison covers each member, so a name added to the struct is compared in
    // the refusal tests without further work, once NamesHeld fills it in.
    bool operator==(const Names&) const = default;
};
// Returns copies, so a snapshot taken before a refused load can be compared with one taken after
// it. The values follow the order of the members in Names.
Names NamesHeld(MainWindow& form) {
    const SurfaceFiles& files = form.session().Files();
    return {form.Status(0), files.SurfaceFile, files.LoadDialogFile, files.SaveDialogFile, files.MixFile};
}

QToolButton& Button(MainWindow& form, const char* name) { return Control<QToolButton>(form, name); }

// QIcon has no comparison of its own, so both icons are rendered at 16 pixels and the images
// compared. The expected icon comes from the button's own style, which keeps the check independent
// of the desktop theme.
bool ShowsIcon(const QToolButton* button, QStyle::StandardPixmap glyph) {
    return button->icon().pixmap(16).toImage() == button->style()->standardIcon(glyph).pixmap(16).toImage();
}

// Plays a drag onto the middle of the window and reports through accepted whether the window would
// take it. The events are sent directly and handled before sendEvent returns. The mime data lives
// on this stack frame, so a handler that loads later must have taken the addresses out of it by
// then.
void Drop(MainWindow& form, const QList<QUrl>& urls, bool* accepted) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(form.width() / 2, form.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    *accepted = enter.isAccepted();
    // Qt delivers no drop to a widget that refused the drag, so a refused drag ends here and the
    // window sees no drop event.
    if (!*accepted) return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
}

}  // namespace

// Qt Test runs the private slots in turn; a slot ending in _data supplies the rows for the slot of
// the same name without the ending. Tests that need a window build a Desk of their own, so they
// can run singly, and a new test should do the same.
class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    // --- keys

    void spaceAndReturnStartAndStopWhateverHasFocus_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    // The first press goes to the focused load button and the second to the window itself. Both
    // must reach the start/stop command, so the text and icon of the start button are checked
    // after each press.
    void spaceAndReturnStartAndStopWhateverHasFocus() {
        QFETCH(int, key);
        Desk desk;
        MainWindow& form = ActiveForm(desk);
        // A focused button would take Space as its own click.
        QToolButton& load = Button(form, "LoadSpeedButton");
        const QToolButton& start = Button(form, "StartSpeedButton");
        load.setFocus();
        QTest::keyClick(&load, Qt::Key(key));
        // Checked without waiting: the run has to count as started by the time the key event has
        // been handled.
        QVERIFY(form.session().Running());
        QVERIFY(!form.loadOptions()->isVisible());
        QCOMPARE(start.text(), QString("Stop"));
        QVERIFY(ShowsIcon(&start, QStyle::SP_MediaPause));
        QTest::keyClick(&form, Qt::Key(key));
        QVERIFY(!form.session().Running());
        QCOMPARE(start.text(), QString("Start"));
        QVERIFY(ShowsIcon(&start, QStyle::SP_MediaPlay));
    }

    // "Use All Processor Cores" is remembered, and the next run takes the
    // tiled engine: the surface goes on evolving and stops as it should.
    void allCoresTakeEffectAtTheNextStartAndAreRemembered() {
        Desk desk;
        MainWindow& form = ActiveForm(desk);
        // The worker is asked which engine it would take next, so the effect of the menu entry can
        // be seen before a run starts.
        const Worker& worker = *form.session().worker();
        QCOMPARE(worker.EngineForNextRun().Kind, Engine::Exact);
        auto* allCores = form.findChild<QAction*>("UseAllCoresAction");
        QVERIFY(allCores);
        allCores->trigger();
        QCOMPARE(worker.EngineForNextRun().Kind, Engine::Tiled);
        QCOMPARE(worker.EngineForNextRun().Threads, DefaultTiledThreads());
        // The argument is the opposite of the expected answer, here and in the last check of this
        // test, so a function that merely handed its argument back would fail.
        QVERIFY(AllCoresWanted(false));
        const int32_t clock = ClockOf(form);
        Button(form, "StartSpeedButton").click();
        // The clock has to pass its old value by more than two, which shows that the tiled engine
        // keeps stepping and does not stop after one step. The ten seconds are an upper limit; the
        // wait ends as soon as the clock is there.
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > clock + 2, 10000);
        Button(form, "StartSpeedButton").click();
        QVERIFY(!form.session().Running());
        allCores->trigger();
        QCOMPARE(worker.EngineForNextRun().Kind, Engine::Exact);
        QVERIFY(!AllCoresWanted(true));
    }

    // With the shortcut's reach widened to the whole application, Space typed in the options
    // window could start the run. The focused text box must still win: the run stays stopped and
    // the space lands in the text.
    void spaceInTheNotesIsText() {
        Desk desk;
        MainWindow& form = ActiveForm(desk);
        form.keys()->StartStop->setShortcutContext(Qt::ApplicationShortcut);  // as if reachable from there
        form.options()->show();
        QPlainTextEdit& notes = Control<QPlainTextEdit>(*form.options(), "Memo1");
        notes.setFocus();
        QTest::keyClick(&notes, Qt::Key_Space);
        QVERIFY(!form.session().Running());
        QCOMPARE(notes.toPlainText(), QString(" "));
    }

    // One window is taken through the keys in sequence. The surface is started first, because
    // otherwise the check that Ctrl+O stops it would prove nothing.
    void commandKeys() {
        Desk desk;
        MainWindow& form = ActiveForm(desk);
        form.StartStop();
        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(form.loadOptions()->isVisible());
        QVERIFY(!form.session().Running());  // commands stop first
        form.loadOptions()->hide();
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        // The save prompt is not shown on screen; the Desk records the request, and its title
        // tells which command the key reached.
        QCOMPARE(desk.Requests.last().Title, QString("Save Surface"));
        QTest::keyClick(&form, Qt::Key_F1);
        // The Desk records the program start as well. Taking the argument with value(0) gives an
        // empty string when there is none, so a wrong start fails the comparison and does not
        // crash the test.
        QCOMPARE(desk.Starts.last().Arguments.value(0), QString("QUILVANE.HLP"));
        // The same letter without Ctrl is a different command: Ctrl+O opened the load window
        // above, plain O opens the options.
        QTest::keyClick(&form, Qt::Key_O);
        QVERIFY(form.options()->isVisible());
        form.options()->hide();
        QTest::keyClick(&form, Qt::Key_D);
        QVERIFY(form.displayOptions()->isVisible());
        QVERIFY(form.session().display().KeyShown);
        // Ctrl+Q closes as the close button does: the configuration is written.
        QFile::remove(desk.Path(ConfigFileName));
        // The configuration file was removed just before, so finding it afterwards shows that this
        // close wrote it.
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!form.isVisible());
        QVERIFY(QFile::exists(desk.Path(ConfigFileName)));
    }

    // Walks the key table and presses each key in the main window. The radio group and the
    // session's display settings must both follow, since a key that changed one of them alone
    // would leave the window and the picture in disagreement.
    void letterKeysSelectTheDisplayModes() {
        Desk desk;
        MainWindow& form = ActiveForm(desk);
        QSet<char> letters;
        for (const DisplayModeKey& entry : DisplayModeKeys) {
            // Each key is a letter of the mode's own name, and none is taken twice.
            QVERIFY(QString(DisplayModeName(entry.Mode)).contains(QChar(entry.Key), Qt::CaseInsensitive));
            QVERIFY(!letters.contains(entry.Key));
            letters << entry.Key;
            QTest::keyClick(&form, Qt::Key(entry.Key));
            QCOMPARE(Control<RadioGroup>(*form.displayOptions(), "Display2RadioGroup").ItemIndex(), entry.Mode);
            QCOMPARE(form.session().display().DisplayMode, entry.Mode);
        }
        // With duplicates ruled out in the loop, this count ties the table to the list of modes: a
        // mode added without a key of its own fails here.
        QCOMPARE(letters.size(), DisplayModeCount);
    }

    void tooltipsNameTheKeys() {
        Desk desk;
        MainWindow& form = desk.Form();
        QCOMPARE(Button(form, "StartSpeedButton").toolTip(), QString("Start / Stop (Space)"));
        QCOMPARE(Button(form, "LoadSpeedButton").toolTip(), QString("Load a Surface (Ctrl+O)"));
        QCOMPARE(Button(form, "SBHelpSpeedButton").toolTip(), QString("Show Help File (F1)"));
    }

    // --- full screen and the fitted view

    void fittedCellPixels_data() {
        // The expected cell is the smaller of width / columns and height / rows, rounded down, and
        // at least 1. For the default surface 1920 / 177 gives 10 and 1080 / 113 gives 9, so the
        // height decides and the cell is 9.
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cell");
        QTest::newRow("default on 1920 x 1080") << QSize(1920, 1080) << 177 << 113 << 9;
        QTest::newRow("width decides") << QSize(1000, 1000) << 100 << 10 << 10;
        // 1000 / 10 would allow 100 pixels across, but 1000 / 300 allows just 3 down.
        QTest::newRow("height decides") << QSize(1000, 1000) << 10 << 300 << 3;
        QTest::newRow("largest preset on 1920 x 1080") << QSize(1920, 1080) << 1268 << 842 << 1;
        // 800 / 1268 rounds down to 0, which is raised to 1: the picture is then larger than the
        // area, but it still has a size.
        QTest::newRow("larger than the screen") << QSize(800, 600) << 1268 << 842 << 1;
        // Zero columns and rows must not lead to a division by zero; the answer is the same lower
        // limit of 1.
        QTest::newRow("no surface") << QSize(800, 600) << 0 << 0 << 1;
    }
    void fittedCellPixels() {
        QFETCH(QSize, area);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, cell);
        QCOMPARE(FittedCellPixels(area, columns, rows), cell);
    }

    // Follows one window into full screen and out again by both keys. What must change is the
    // scale of the view; the biot size and the picture held by the form have to stay as they were,
    // and leaving must bring the strip, the status bar and the old picture size back.
    void fullScreenHidesTheStripAndEscapeLeaves() {
        Desk desk;
        MainWindow& form = ActiveForm(desk);
        const QString path = desk.Path("small.qvf");
        WriteSurface(path, 60, 40, 0x102030);
        QVERIFY(OpenSurfaceFile(form, path, false));
        const int biotSize = form.session().Size().BiotSize;
        const QWidget& strip = Control(form, "Panel1");
        const QWidget& status = Control(form, "StatusBar1");
        const QWidget& panel = Control(form, "ImagePanel");
        QWidget& picture = Control(form, "SurfaceImage");
        // The load hid and showed the window to fit it to the new size.
        form.activateWindow();
        // Window shortcuts reach an active window only, so the F11 below could be lost if it were
        // sent before the window system has made the window active again.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F11);
        QVERIFY(form.isFullScreen());
        // The window system may apply the full-screen size some time after the state has changed,
        // so the size is polled. The geometry checks below depend on it and have to come after.
        QTRY_COMPARE(form.size(), form.screen()->size());
        QVERIFY(strip.isHidden());
        QVERIFY(status.isHidden());
        QCOMPARE(panel.geometry(), form.centralWidget()->rect());
        // The whole surface at the largest whole cell size, centred.
        const QSize area = panel.contentsRect().size();
        const int cell = FittedCellPixels(area, 60, 40);
        // The fitted cell must be larger than the biot size here; were they equal, the size checks
        // below could not tell the fitted view from the plain one.
        QVERIFY(cell > biotSize);
        QCOMPARE(picture.size(), QSize(60 * cell, 40 * cell));
        // Twice the left edge plus the picture's width equals the area's width when the picture is
        // centred. An odd remainder leaves a difference of 1: in an area 801 wide, a picture 600
        // wide at x = 100 gives 800.
        QVERIFY(std::abs(picture.x() * 2 + picture.width() - area.width()) <= 1);
        QCOMPARE(form.session().Size().BiotSize, biotSize);  // a view scale only
        QCOMPARE(form.Picture().size(), QSize(60 * biotSize, 40 * biotSize));
        // A click selects the biot under the pointer.
        QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(17 * cell + cell / 2, 23 * cell + 1));
        // The click position divides back to column 17 and row 23 at the fitted scale. With a cell
        // of 10 pixels it is (175, 231), while dividing by the smaller biot size would select
        // another cell.
        QCOMPARE(form.session().display().SelectedCell, Hold(form).world().SlotAt(17, 23));
        // F switches to the biot size in force and back.
        QTest::keyClick(&form, Qt::Key_F);
        QCOMPARE(picture.size(), QSize(60 * biotSize, 40 * biotSize));
        QTest::keyClick(&form, Qt::Key_F);
        QCOMPARE(picture.size(), QSize(60 * cell, 40 * cell));

        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isFullScreen());
        QVERIFY(!strip.isHidden());
        QVERIFY(!status.isHidden());
        QCOMPARE(picture.size(), QSize(60 * biotSize, 40 * biotSize));
        // F11 has to work as a switch: it enters full screen again after Escape has left it, and
        // the second press leaves.
        QTest::keyClick(&form, Qt::Key_F11);
        QVERIFY(form.isFullScreen());
        QTest::keyClick(&form, Qt::Key_F11);
        QVERIFY(!form.isFullScreen());
        QVERIFY(!strip.isHidden());
    }

    void cursorHidesAfterAMomentInFullScreen() {
        Desk desk;
        MainWindow& form = ActiveForm(desk);
        form.fullScreen().Enter();
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        // The cursor is hidden by a timer, so the test waits up to four times the idle time, which
        // leaves room for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(form.cursor().shape(), Qt::BlankCursor, 4 * FullScreenView::CursorIdleMs);
        form.fullScreen().Leave();
        // Leaving full screen must restore the arrow at once, without waiting for the pointer to
        // move.
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }

    void recentSurfacesFillTheMenu() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const QString path = desk.Path("world.qvf");
        WriteSurface(path, 96, 64, 0x405060);
        QVERIFY(OpenSurfaceFile(form, path, false));
        // The answer is queued before the click, because the save prompt takes it from the Desk
        // while the click is still being handled.
        desk.Answers << desk.Path("saved.qvf");
        Button(form, "SaveSpeedButton").click();
        // Saving puts a file on the list just as loading does, and the newest comes first, so the
        // saved file stands before the loaded one.
        QCOMPARE(RecentSurfaces(), (QStringList{desk.Path("saved.qvf"), path}));
        QMenu* recent = form.findChild<QMenu*>("RecentMenu");
        QVERIFY(recent);
        // The recent entries are made when the menu above them is about to open. The test opens no
        // menu, so it sends that signal itself; without it the count below would not be up to
        // date.
        emit form.findChild<QMenu*>("MoreMenu")->aboutToShow();
        QCOMPARE(recent->actions().size(), 2);
        QCOMPARE(recent->actions().last()->text(), path);
        // Choosing one loads it whole, once the menu has closed.
        recent->actions().last()->trigger();
        QTRY_COMPARE(form.session().Files().SurfaceFile, path.toStdString());
    }

    void fullScreenIsInTheMenuButton() {
        Desk desk;
        MainWindow& form = desk.Form();
        auto* button = form.findChild<QToolButton*>("MoreSpeedButton");
        QVERIFY(button && button->menu());
        // The menu must hold the very action that carries the shortcut, not a second one like it,
        // so that key and menu entry cannot drift apart.
        QVERIFY(button->menu()->actions().contains(form.keys()->FullScreen));
        QCOMPARE(form.keys()->FullScreen->shortcuts().first(), QKeySequence(Qt::Key_F11));
    }

    void maximisedWindowFitsOnlyWhenAsked() {
        Desk desk;
        MainWindow& form = ActiveForm(desk);
        form.showMaximized();
        QTRY_VERIFY(form.isMaximized());
        // Zero means that no fitted scale is in force: maximising alone leaves the view at its
        // biot size until fitting is switched on.
        QCOMPARE(form.fullScreen().CellPixels(), 0);
        form.fullScreen().SetFitMaximised(true);
        QVERIFY(form.fullScreen().CellPixels() > 0);
        // Remembered for the next window.
        form.showNormal();
        // Closing ends this window, and Form() then supplies the next one. The setting must
        // therefore have been stored outside the window. The reference form is not to be used
        // after this line.
        desk.Close();
        QVERIFY(desk.Form().fullScreen().FitsMaximised());
    }

    // --- the command line

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        using A = CommandLine::Action;
        // The parser turns a relative name into an absolute one, so the expected path is built
        // from the current folder in the same way.
        const QString here = QDir::current().absoluteFilePath("world.qvf");
        QTest::newRow("nothing") << QStringList{"quilvane"} << int(A::Run) << false << "" << "";
        QTest::newRow("file") << QStringList{"quilvane", "world.qvf"} << int(A::Run) << false << here << "";
        QTest::newRow("full screen and file")
            << QStringList{"quilvane", "--fullscreen", "world.qvf"} << int(A::Run) << true << here << "";
        QTest::newRow("help") << QStringList{"quilvane", "--help"} << int(A::ShowHelp) << false << ""
                              << "--fullscreen";
        QTest::newRow("version") << QStringList{"quilvane", "--version"} << int(A::ShowVersion) << false << ""
                                 << QString(qv::ProjectVersion);
        QTest::newRow("wrong option") << QStringList{"quilvane", "--bogus"} << int(A::Refuse) << false << ""
                                      << "Unknown option 'bogus'.";
        QTest::newRow("two files") << QStringList{"quilvane", "a.qvf", "b.qvf"} << int(A::Refuse) << false << ""
                                   << "Only one surface file";
        // A refused line reports FullScreen as false although the option was given, so a caller
        // cannot act on half of a contradictory request.
        QTest::newRow("full screen and desktop") << QStringList{"quilvane", "--fullscreen", "--desktop"}
                                                 << int(A::Refuse) << false << ""
                                                 << "--fullscreen and --desktop cannot be given together.";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(bool, fullScreen);
        QFETCH(QString, file);
        QFETCH(QString, text);
        const CommandLine line = ParseCommandLine(arguments);
        QCOMPARE(int(line.What), action);
        QCOMPARE(line.FullScreen, fullScreen);
        QCOMPARE(line.SurfaceFile, file);
        // The row needs to give just a telling part of the text, so the wording around it can
        // change without breaking the test.
        QVERIFY2(line.Text.contains(text), qPrintable(line.Text));
    }

    // --- files from outside

    void namedFileIsLoadedWholeAndStarted() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const QString path = desk.Path("world.qvf");
        WriteSurface(path, 96, 64, 0x405060);
        // With true as the last argument the surface is running when the call returns, so the next
        // line needs no wait.
        QVERIFY(OpenSurfaceFile(form, path, true));
        QVERIFY(form.session().Running());
        form.StartStop();
        QCOMPARE(form.session().Size().Columns, 96);
        QCOMPARE(form.session().Files().SurfaceFile, path.toStdString());
        // The name for the save dialog follows the loaded file too, not just the name of the
        // surface in use.
        QCOMPARE(form.session().Files().SaveDialogFile, path.toStdString());
        QCOMPARE(RecentSurfaces().first(), path);
        QVERIFY(desk.Messages.isEmpty());
    }

    // Three ways for a file to be unusable: it is not there, its contents are wrong, or the name
    // belongs to a folder. Each has its own words in the message.
    void refusedNamedFileChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing.qvf" << "no such file";
        QTest::newRow("truncated") << "bad.qvf" << "Invalid QVF File";
        QTest::newRow("a folder") << "folder.qvf" << "not a readable file";
    }
    void refusedNamedFileChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        WriteTruncated(desk.Path("bad.qvf"));
        QDir(desk.Folder()).mkdir("folder.qvf");
        const Names before = NamesHeld(form);
        // One genome word stands as a sample of the world's contents. It is read before and after
        // the refused load, to show that the old surface was not partly overwritten.
        const uint32_t word = Hold(form).world().GenomeOf(5)[1];
        QVERIFY(!OpenSurfaceFile(form, desk.Path(name), true));
        QCOMPARE(desk.Messages.size(), 1);
        QVERIFY2(desk.Messages.first().contains(message), qPrintable(desk.Messages.first()));
        QVERIFY(NamesHeld(form) == before);
        QCOMPARE(Hold(form).world().GenomeOf(5)[1], word);
        // The call asked for a start, but a refused file must not set the old surface running in
        // its place.
        QVERIFY(!form.session().Running());
        QVERIFY(RecentSurfaces().isEmpty());
    }

    // The first three drags are turned away when they enter the window: a text file, two files at
    // once, and an address that is not a local file. The last is a single local surface file,
    // whose ending in capitals must be recognised as well.
    void droppedSurfaceIsLoaded() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const QString path = desk.Path("dropped.QVF");
        WriteSurface(path, 96, 64, 0x405060);
        bool accepted = false;
        Drop(form, {QUrl::fromLocalFile(desk.Path("notes.txt"))}, &accepted);
        QVERIFY(!accepted);
        Drop(form, {QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}, &accepted);
        QVERIFY(!accepted);
        Drop(form, {QUrl("https://example.org/world.qvf")}, &accepted);
        QVERIFY(!accepted);
        Drop(form, {QUrl::fromLocalFile(path)}, &accepted);
        QVERIFY(accepted);
        // The load happens after the drop event has been handled, so the size is polled. Once it
        // has changed, the names are checked directly.
        QTRY_COMPARE(form.session().Size().Columns, 96);
        QCOMPARE(form.session().Files().SurfaceFile, path.toStdString());
        // A dropped surface waits for the user to start it, unlike a file opened with the start
        // argument set.
        QVERIFY(!form.session().Running());
    }

    // The drag is accepted on the strength of the name, and the contents are judged when the file
    // is loaded. The message therefore comes later and is polled, and the names are compared after
    // it has arrived.
    void droppedRefusedFileChangesNothing() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        WriteTruncated(desk.Path("bad.qvf"));
        const Names before = NamesHeld(form);
        bool accepted = false;
        Drop(form, {QUrl::fromLocalFile(desk.Path("bad.qvf"))}, &accepted);
        QTRY_COMPARE(desk.Messages, QStringList{"Invalid QVF File\n" + desk.Path("bad.qvf") + ": bad signature"});
        QVERIFY(NamesHeld(form) == before);
    }

    void recentSurfacesNewestFirstAndShort() {
        Desk desk;
        // Three more names than the list holds push out 0, 1 and 2. Adding 9 again moves it to the
        // front without lengthening the list, so 3 stays last. The numbers need a limit of at
        // least 7, or 9 would not be among the names added here.
        for (int i = 0; i < RecentSurfaceLimit + 3; ++i) AddRecentSurface(QString("/s/%1.qvf").arg(i));
        AddRecentSurface("/s/9.qvf");
        const QStringList recent = RecentSurfaces();
        QCOMPARE(recent.size(), RecentSurfaceLimit);
        QCOMPARE(recent.first(), QString("/s/9.qvf"));
        QCOMPARE(recent.count("/s/9.qvf"), 1);
        QCOMPARE(recent.last(), QString("/s/3.qvf"));
    }

    // --- a refused load through the Load Options window

    void refusedLoadOrMixLeavesPanelAndNames_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Load Entire") << int(LoadEntire);
        QTest::newRow("Mix Half") << int(LoadMixHalf);
    }
    // A good file is loaded first, so that there are real names to lose. The refused one then goes
    // through the same window and button, and the names must come out as they were, in both load
    // modes.
    void refusedLoadOrMixLeavesPanelAndNames() {
        QFETCH(int, mode);
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const QString good = desk.Path("good.qvf");
        WriteSurface(good, 177, 113, 0x405060);
        QToolButton& load = Button(form, "LoadSpeedButton");
        QPushButton& selectFile = Control<QPushButton>(*form.loadOptions(), "LoadButton");
        load.click();
        // Queued before the click, because the file prompt takes its answer while the click is
        // being handled.
        desk.Answers << good;
        selectFile.click();
        QCOMPARE(form.Status(0), good);
        WriteTruncated(desk.Path("bad.qvf"));
        const Names before = NamesHeld(form);
        load.click();
        Control<RadioGroup>(*form.loadOptions(), "LoadModeRadioGroup").SetItemIndex(mode);
        desk.Answers << desk.Path("bad.qvf");
        selectFile.click();
        // Comparing the whole list also checks that the refusal is reported once and that the good
        // load before it gave no message.
        QCOMPARE(desk.Messages, QStringList{"Invalid QVF File\n" + desk.Path("bad.qvf") + ": bad signature"});
        QVERIFY(NamesHeld(form) == before);
        // Later redraws name the file auto-save writes, not the refused one.
        form.Redraw();
        QVERIFY(form.Status(0).contains(good));
        QVERIFY(!form.Status(0).contains("bad.qvf"));
    }

    // --- windows on screen

    void clampedPosition_data() {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("placed");
        const QRect area(0, 0, 800, 500);
        QTest::newRow("inside") << QPoint(10, 20) << QSize(100, 100) << QPoint(10, 20);
        // The rightmost place that shows the whole frame is 800 - 169 = 631; the height fits, so y
        // stays at 115.
        QTest::newRow("off the right") << QPoint(856, 115) << QSize(169, 368) << QPoint(631, 115);
        QTest::newRow("off the bottom") << QPoint(100, 400) << QSize(200, 200) << QPoint(100, 300);
        QTest::newRow("negative") << QPoint(-58, -32) << QSize(300, 300) << QPoint(0, 0);
        // 800 - 869 is negative, so no place shows the whole frame. The top left corner wins,
        // which keeps the title bar within reach.
        QTest::newRow("larger than the screen") << QPoint(-58, -32) << QSize(869, 604) << QPoint(0, 0);
    }
    void clampedPosition() {
        QFETCH(QPoint, wanted);
        QFETCH(QSize, frame);
        QFETCH(QPoint, placed);
        QCOMPARE(ClampedPosition(wanted, frame, QRect(0, 0, 800, 500)), placed);
    }

    // Logical screens: 1600 x 1000 at scale 2 is 800 x 500 to the windows.
    void windowsOpenOnASmallScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("scale 1, 1024 x 600") << QSize(1024, 600);
        QTest::newRow("scale 2, 1600 x 1000") << QSize(800, 500);
    }
    void windowsOpenOnASmallScreen() {
        QFETCH(QSize, screen);
        // The screen size is given to the Desk before the window is made, because the opening
        // positions depend on it.
        Desk desk(screen);
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        Button(form, "DisplaySpeedButton").click();
        Button(form, "ConfigSpeedButton").click();
        const QRect area(QPoint(0, 0), screen);
        auto onScreen = [&](const QWidget* window) {
            // pos() includes the window's frame, so it has to be paired with the outer size; the
            // inner size would miss borders and title bar that stick out over the edge.
            const QRect frame(window->pos(), OuterFrameSize(window));
            // A window larger than the screen keeps its title bar on it.
            return area.contains(frame) || (frame.topLeft() == area.topLeft() && frame.width() >= area.width());
        };
        // The main window, larger than the scale 2 screen, is made to fit it.
        QVERIFY(area.contains(QRect(form.pos(), OuterFrameSize(&form))));
        QVERIFY(onScreen(form.displayOptions()));
        QVERIFY(onScreen(form.options()));
        Button(form, "LoadSpeedButton").click();
        QVERIFY(onScreen(form.loadOptions()));
    }

    // Positions are stored on a large screen and restored twice. On the same screen they must come
    // back exactly; on a smaller one a window that no longer fits is moved, while one that still
    // fits stays where it was.
    void rememberedPositionsOnlyWhereTheyFit() {
        Desk desk(QSize(1920, 1080));
        MainWindow& form = desk.StartedWithConfig();
        // Only windows that were shown have a position to remember.
        form.show();
        form.displayOptions()->show();
        form.displayOptions()->move(1600, 600);
        form.move(100, 100);
        RememberWindows(form);
        // The screen is set before Close, so that the next window is made and placed on it. From
        // here on the window is fetched through the Desk again, as the old reference ends with
        // Close.
        desk.SetScreen(QSize(1920, 1080));
        desk.Close();
        RestoreWindows(desk.Form());
        QCOMPARE(desk.Form().displayOptions()->pos(), QPoint(1600, 600));
        QCOMPARE(desk.Form().pos(), QPoint(100, 100));
        desk.SetScreen(QSize(1024, 768));
        desk.Close();
        RestoreWindows(desk.Form());
        // On a screen 1024 wide the stored x of 1600 lies outside. The test asks just that the
        // whole frame is visible and leaves the exact place open.
        const QRect frame(desk.Form().displayOptions()->pos(), OuterFrameSize(desk.Form().displayOptions()));
        QVERIFY(QRect(0, 0, 1024, 768).contains(frame));
        QCOMPARE(desk.Form().pos(), QPoint(100, 100));  // still fits
    }

    void displayWindowComesBackFromMinimised() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        DisplayOptionsWindow& display = *form.displayOptions();
        Button(form, "DisplaySpeedButton").click();
        display.showMinimized();
        QVERIFY(display.isMinimized());
        // The window still counts as open while minimised, so this second click has to restore it
        // and not merely show it again.
        Button(form, "DisplaySpeedButton").click();
        QVERIFY(!display.isMinimized());
        QVERIFY(display.isVisible());
    }

    void dialogBordersHaveOnlyAClose() {
        Desk desk;
        MainWindow& form = desk.Form();
        // The casts give the three pointers one common type, which the braced list needs for the
        // loop to compile.
        for (const QWidget* window : {static_cast<QWidget*>(form.displayOptions()), static_cast<QWidget*>(form.options()),
                                      static_cast<QWidget*>(form.loadOptions())}) {
            const Qt::WindowFlags flags = window->windowFlags();
            // This hint switches off the title bar's default buttons, so the flags checked next
            // decide which ones appear.
            QVERIFY(flags & Qt::CustomizeWindowHint);
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        }
    }

    // --- text that fits

    void keyTitleShowsEveryNameWhole() {
        Desk desk;
        MainWindow& form = desk.Form();
        const QLabel* title = &Control<QLabel>(*form.displayOptions(), "DMode2Label");
        QFont font = title->font();
        // The names are measured in bold, usually the wider form. The font is a copy, so the label
        // itself does not change.
        font.setBold(true);
        const QFontMetrics metrics(font);
        QStringList names = qv::app::NamesOf(DisplayModeCount, DisplayModeName);
        names += qv::app::NamesOf(ExtraOptionCount, ExtraOptionName);
        for (const QString& name : names)
            QVERIFY2(metrics.horizontalAdvance(name) <= title->contentsRect().width(), qPrintable(name));
    }

    void largestPresetSizeFitsItsPanel() {
        Desk desk;
        MainWindow& form = desk.Form();
        const StatusStrip& status = Control<StatusStrip>(form, "StatusBar1");
        const QFontMetrics metrics(status.font());
        // Panels are counted from 0, so this is the fourth. The text has to stay clear of the
        // panel's width by more than four pixels.
        QVERIFY(metrics.horizontalAdvance(" 1268 x 842  P1") < status.PanelWidth(3) - 4);
    }

    void reinitializeLeavesNoBusyCursor() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        Control<QPushButton>(*form.options(), "RandButton").click();
        // A null pointer means that no override cursor is left. Each setOverrideCursor needs its
        // own restoreOverrideCursor, and one missed on the way out would keep the busy cursor over
        // the whole program.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!form.Status(0).startsWith("Initializing"));
        // The clock panel must show the new surface's zero at once, with no further redraw asked
        // for.
        QCOMPARE(form.Status(1), QString("T 0"));
    }
};

// Makes the application object and runs the slots. The moc output is included below because a
// Q_OBJECT class defined in a .cpp file has no header from which it would be built separately.
QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
