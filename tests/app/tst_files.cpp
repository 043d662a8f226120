// Load, mix, save, auto-save, resize, snapshot and help of the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/load_options_dialog.h"
#include "app/widgets.h"
#include "app_fixture.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "sim/worker.h"
#include "store/allocation.h"
#include "store/config_file.h"
#include "store/surface_file.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

namespace {

// A surface file of the given size whose every genome word 1 is `colour`.
void WriteSurface(const QString& path, int32_t columns, int32_t rows, uint32_t colour, int32_t clock,
                  int32_t biotSize = 4) {
    // The values go in by position, so their order must follow the members of the struct. The last
    // one is the notes text that the load test expects to find in the options window.
    WriteSurfaceFile(path, {columns, rows, biotSize, clock, true, colour, "from the file"});
}

// Opens the load window through its button, as a user would, and leaves it open for
// ClickSelectFile. A failed QVERIFY returns from this helper only, so the calling test goes on
// with the mode not set.
void ChooseLoadMode(MainWindow& form, int mode) {
    Control<QToolButton>(form, "LoadSpeedButton").click();
    QVERIFY(form.loadOptions()->isVisible());
    Control<RadioGroup>(*form.loadOptions(), "LoadModeRadioGroup").SetItemIndex(mode);
}

// The file dialog is answered from desk.Answers, so a path must be queued before this call; with
// none queued the dialog counts as cancelled.
void ClickSelectFile(MainWindow& form) { Control<QPushButton>(*form.loadOptions(), "LoadButton").click(); }

}  // namespace

// Every test drives the real main window on a Desk of its own, which stands in for the user and
// the system: it answers file dialogs from Answers and records what was asked in Requests, what
// was said in Messages and what was launched in Starts. A test that reads or changes the world
// does so through Hold, which keeps the worker at rest for as long as the Held object lives.
class FilesTest : public QObject {
    Q_OBJECT
private slots:
    void loadEntireTakesTheFileWhole() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const QString path = desk.Path("small.qvf");
        WriteSurface(path, 96, 64, 0x405060, 5000);
        form.StartStop();
        ChooseLoadMode(form, LoadEntire);
        QVERIFY(!form.options()->isVisible());
        form.StartStop();  // the window is not modal: started meanwhile
        desk.Answers << path;
        ClickSelectFile(form);
        // The run was started again after the load window opened, so it is the file button that
        // must have stopped it.
        QVERIFY(!form.session().Running());
        QVERIFY(!form.loadOptions()->isVisible());
        QCOMPARE(desk.Requests.last().Title, QString("Load Surface"));
        const Session::Held held = Hold(form);
        const World& w = held.world();
        QCOMPARE(w.Columns, 96);
        QCOMPARE(w.Clock, 5000);
        QCOMPARE(form.Picture().size(), QSize(96 * 4, 64 * 4));
        // The shown colours follow the new size and the whole picture is the
        // loaded surface's, one colour throughout.
        const DisplaySettings& s = form.session().display();
        QCOMPARE(s.Shown.Colour.size(), size_t(w.SlotCount));
        // The far corner is pixel (383, 255), the last of a 384 x 256 picture, so a redraw still
        // using the old size would show here. The next check rules out a picture that is one
        // colour only because nothing was painted.
        QCOMPARE(form.Picture().pixel(95 * 4 + 3, 63 * 4 + 3), form.Picture().pixel(0, 0));
        QVERIFY(form.Picture().pixel(0, 0) != qRgb(0, 0, 0));
        // Item 1 is the 96 x 64 preset. It is matched on columns and rows alone, as the file has
        // cells of 4 pixels and the preset sets 7.
        QCOMPARE(Control<QComboBox>(*form.options(), "ResizeComboBox").currentIndex(), 1);
        QCOMPARE(form.Status(0), path);
        QCOMPARE(form.Status(1), QString("T 5000"));
        // Loading a whole surface makes its file the one in use and also the one the next save
        // dialog proposes; a mix, tested below, leaves the file in use alone.
        QCOMPARE(form.session().Files().SaveDialogFile, path.toStdString());
        QCOMPARE(form.session().Files().SurfaceFile, path.toStdString());
        QCOMPARE(form.options()->NotesText(), QString("from the file"));
        QCOMPARE(s.MaskColour, 0x405060u);
        QVERIFY(desk.Messages.isEmpty());
    }

    void loadRefusalsKeepTheSurface() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        QFile bad(desk.Path("bad.qvf"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Long enough to hold more than a signature, so the refusal comes from the first bytes and
        // not from an empty file.
        bad.write(QByteArray("QV3H") + QByteArray(2000, '\0'));
        bad.close();
        // The temporary hold lasts to the end of this statement and the word is copied out, so
        // nothing stays held while the load window is used.
        const uint32_t word = Hold(form).world().GenomeOf(5)[1];
        ChooseLoadMode(form, LoadEntire);
        desk.Answers << desk.Path("bad.qvf");
        ClickSelectFile(form);
        QCOMPARE(desk.Messages, QStringList{"Invalid QVF File\n" + desk.Path("bad.qvf") + ": bad signature"});
        QCOMPARE(Hold(form).world().GenomeOf(5)[1], word);
        QVERIFY(Control(form, "RunningPanel").isEnabled());
        // A cancelled dialog loads nothing and closes the window.
        ChooseLoadMode(form, LoadEntire);
        // The one queued answer went to the bad file, so this dialog gets none and is cancelled.
        ClickSelectFile(form);
        QVERIFY(!form.loadOptions()->isVisible());
        QCOMPARE(Hold(form).world().GenomeOf(5)[1], word);
    }

    // QTest calls the slot ending in _data first, to fill the table, and then runs the slot of the
    // same name once for each row.
    void loadFitsTheScreen_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("biotSize");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("columnsAfter");
        QTest::addColumn<int>("biotSizeAfter");
        // At 4 pixels, 394 columns need 1576 pixels and the screen has 1280; at 3 they need 1182
        // and fit. In the second row 1268 columns are wider than 1024 even at 1 pixel, so the file
        // is refused and the default 177 x 113 surface stays.
        QTest::newRow("reduced") << 394 << 4 << QSize(1280, 1024) << "Biot Size reduced to fit Screen" << 394 << 3;
        QTest::newRow("too big") << 1268 << 1 << QSize(1024, 768) << "Too Big to fit Screen" << 177 << 4;
    }
    void loadFitsTheScreen() {
        QFETCH(int, columns);
        QFETCH(int, biotSize);
        QFETCH(QSize, screen);
        QFETCH(QString, message);
        QFETCH(int, columnsAfter);
        QFETCH(int, biotSizeAfter);
        Desk desk(screen);
        MainWindow& form = desk.StartedWithConfig();
        const QString path = desk.Path("wide.qvf");
        WriteSurface(path, columns, 20, 0x112233, 10, biotSize);
        ChooseLoadMode(form, LoadEntire);
        desk.Answers << path;
        ClickSelectFile(form);
        // Only the first line of the message is compared, so text after a line break may change
        // freely.
        QCOMPARE(desk.Messages.first().section('\n', 0, 0), message);
        QCOMPARE(form.session().Size().Columns, columnsAfter);
        QCOMPARE(form.session().Size().BiotSize, biotSizeAfter);
        QCOMPARE(form.Picture().width(), columnsAfter * biotSizeAfter);
        QVERIFY(Control(form, "RunningPanel").isEnabled());
        QVERIFY(!form.session().Running());
    }

    void mixHalfAndQuarter_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lastMixedRow");
        // A mix fills columns 89 to 176. Half takes all 113 rows, 0 to 112; Quarter takes the
        // upper 56, so row 55 is its last.
        QTest::newRow("half") << int(LoadMixHalf) << 112;
        QTest::newRow("quarter") << int(LoadMixQuarter) << 55;
    }
    void mixHalfAndQuarter() {
        QFETCH(int, mode);
        QFETCH(int, lastMixedRow);
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const Session::Held held = Hold(form);  // the worker is stopped: the hold changes nothing
        World& w = held.world();
        const QString path = desk.Path("mix.qvf");
        // The file differs from the open surface in size, colour and clock, so the checks can tell
        // which of the two each value came from. It has only 64 rows, yet with Half row 112 must
        // be filled too.
        WriteSurface(path, 96, 64, 0x00ABCDEF, 5000);
        w.Clock = 20000;
        // Column 88 is the last one left of the mixed part, so an edge set one column too far left
        // would change this word.
        const uint32_t left = w.GenomeOf(w.SlotAt(88, 0))[1];
        form.options()->SetNotesText("mine");
        const std::string fileInUse = form.session().Files().SurfaceFile;
        ChooseLoadMode(form, mode);
        desk.Answers << path;
        ClickSelectFile(form);
        QCOMPARE(w.Columns, 177);
        QCOMPARE(w.Clock, 20000);
        QCOMPARE(w.GenomeOf(w.SlotAt(88, 0))[1], left);
        QCOMPARE(w.GenomeOf(w.SlotAt(89, 0))[1], 0x00ABCDEFu);
        QCOMPARE(w.GenomeOf(w.SlotAt(176, lastMixedRow))[1], 0x00ABCDEFu);
        // Half reaches the bottom row, so only Quarter has a row below it to check; row 113 does
        // not exist.
        if (lastMixedRow < 112) QVERIFY(w.GenomeOf(w.SlotAt(176, lastMixedRow + 1))[1] != 0x00ABCDEFu);
        const QString kind = mode == LoadMixQuarter ? "Quarter " : "Half ";
        // The mix is noted below the user's own text, on a line of its own, with the clock of the
        // surface and not the 5000 of the file.
        QCOMPARE(form.options()->NotesText(), "mine\r\nMix " + kind + "at T 20000");
        QCOMPARE(form.session().Files().SurfaceFile, fileInUse);
        QCOMPARE(form.session().Files().MixFile, path.toStdString());
        QCOMPARE(form.Status(1), QString("T 20000"));
        QCOMPARE(Control<RadioGroup>(*form.displayOptions(), "Display2RadioGroup").ItemIndex(), 0);
    }

    void saveNamesTheFileInUse() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.StartStop();
        const QString path = desk.Path("saved.qvf");
        desk.Answers << path;
        QToolButton& save = Control<QToolButton>(form, "SaveSpeedButton");
        save.click();
        QVERIFY(!form.session().Running());
        QCOMPARE(desk.Requests.last().Title, QString("Save Surface"));
        // No file has been named yet, so the dialog starts at the temporary file.
        QCOMPARE(desk.Requests.last().InitialPath, desk.Path("TEMP.qvf"));
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFileInfo(path).size(), qint64(3361192));
        QCOMPARE(form.Status(0), path);
        QCOMPARE(form.session().Files().SurfaceFile, path.toStdString());
        QCOMPARE(form.session().Files().LoadDialogFile, path.toStdString());
        QCOMPARE(form.session().view().Settings.LastSurfacePath, path.toStdString());
        // The file is read back into a world of its own, so the comparison cannot be met by the
        // surface already open. The clocks can be compared because saving has stopped the run.
        const std::unique_ptr<World> loaded = DefaultWorld();
        QVERIFY(loaded);
        World& back = *loaded;
        SurfaceView backView;
        QVERIFY(!LoadSurfaceFile(back, backView, path.toStdString(), 0).Failed);
        QCOMPARE(back.Clock, ClockOf(form));
        // A cancelled dialog writes nothing.
        const int before = desk.Requests.size();
        // The only answer has been used, so this dialog is cancelled; the count shows that it was
        // still opened.
        save.click();
        QCOMPARE(desk.Requests.size(), before + 1);
    }

    void failedSaveChangesNothing() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const QString path = desk.Path("missing-folder/x.qvf");
        desk.Answers << path;
        const QString status = form.Status(0);
        Control<QToolButton>(form, "SaveSpeedButton").click();
        QCOMPARE(desk.Messages.size(), 1);
        QVERIFY(desk.Messages[0].contains(path));
        QVERIFY(desk.Messages[0].contains("not saved"));
        QCOMPARE(form.Status(0), status);
        // The names may change only after a successful write. Had they been set beforehand, a
        // later auto-save would go on trying the missing folder.
        const SurfaceFiles& files = form.session().Files();
        QCOMPARE(files.SurfaceFile, files.TempFile);
        QCOMPARE(files.SaveDialogFile, files.TempFile);
        QVERIFY(form.session().view().Settings.LastSurfacePath != path.toStdString());
    }

    void autoSaveWritesWhileRunning() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        TimerOf(form, "SaveTimer").setInterval(300);
        // Longer than one interval of 300 ms, so the timer has had time to fire with the run
        // stopped.
        QTest::qWait(500);
        QVERIFY(!QFile::exists(desk.Path("TEMP.qvf")));  // stopped: no auto-save
        form.StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(desk.Path("TEMP.qvf")), 3000);
        // Existence and size are awaited separately, as a file can be there before all of it is
        // written. The size is that of the default surface, the same as in the save test.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(desk.Path("TEMP.qvf")).size() == 3361192, 3000);
        QVERIFY(form.session().Running());
        QCOMPARE(Control<QToolButton>(form, "StartSpeedButton").text(), QString("Stop"));
        // Stopped before the file is read back, so that no further auto-save rewrites it
        // meanwhile.
        form.StartStop();
        const std::unique_ptr<World> loaded = DefaultWorld();
        QVERIFY(loaded);
        World& back = *loaded;
        SurfaceView backView;
        QVERIFY(!LoadSurfaceFile(back, backView, desk.Path("TEMP.qvf").toStdString(), 0).Failed);
        QCOMPARE(back.Columns, 177);
        // A failed auto-save reports in the status bar and the run goes on.
        form.session().testOnly_SetSaveDialogFile(desk.Path("no-such-folder/a.qvf").toStdString());
        form.StartStop();
        // The auto-save follows the save dialog's file, which now points into a folder that does
        // not exist. The failure goes to the status bar because a message box would interrupt a
        // run nobody may be watching.
        QTRY_VERIFY_WITH_TIMEOUT(form.Status(0).contains("not saved"), 3000);
        QVERIFY(form.session().Running());
        QVERIFY(desk.Messages.isEmpty());
        // Auto-save switched off writes nothing.
        Control<QCheckBox>(*form.options(), "AutoSaveCheckBox").setChecked(false);
        QFile::remove(desk.Path("TEMP.qvf"));
        form.session().testOnly_SetSaveDialogFile(desk.Path("TEMP.qvf").toStdString());
        // The run is still going and 700 ms cover two intervals, so only the cleared check box can
        // keep the file from appearing.
        QTest::qWait(700);
        QVERIFY(!QFile::exists(desk.Path("TEMP.qvf")));
    }

    void resizeToPresets_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("biotSize");
        QTest::addColumn<QString>("message");
        QTest::newRow("FS 1280 8 px") << QSize(1280, 1024) << 12 << 154 << 105 << 8 << "";
        QTest::newRow("FS 800 2 px") << QSize(1280, 1024) << 5 << 394 << 245 << 2 << "";
        QTest::newRow("Quicker") << QSize(1280, 1024) << 1 << 96 << 64 << 7 << "";
        QTest::newRow("1 px large") << QSize(1280, 1024) << 17 << 1268 << 842 << 1 << "";
        QTest::newRow("blank item") << QSize(1280, 1024) << 18 << 177 << 113 << 4 << "";
        // Item 17 is 1268 columns wide at 1 pixel: it fits 1280 but not 1024, and a cell cannot be
        // smaller than 1 pixel. Item 16, in the next row, has 634 columns; 2 pixels each would
        // take 1268, so it is shown at 1.
        QTest::newRow("too big") << QSize(1024, 768) << 17 << 177 << 113 << 4 << "Too Big to fit Screen";
        QTest::newRow("reduced") << QSize(1024, 768) << 16 << 634 << 421 << 1 << "Biot Size reduced to fit Screen";
    }
    void resizeToPresets() {
        QFETCH(QSize, screen);
        QFETCH(int, item);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, biotSize);
        QFETCH(QString, message);
        Desk desk(screen);
        MainWindow& form = desk.StartedWithConfig();
        uint32_t corner = 0;
        {
            const Session::Held held = Hold(form);
            World& w = held.world();
            w.Clock = 321;
            // Cell (5, 7) lies inside even the smallest preset, 96 x 64, so its biot must keep
            // both place and colour through every resize in the table.
            corner = w.GenomeOf(w.SlotAt(5, 7))[1];
        }
        form.StartStop();
        {
            // Started, but held at rest until the resize has stopped it, so
            // that no step moves the clock or the corner biot meanwhile.
            const Session::Held still = Hold(form);
            Control<QComboBox>(*form.options(), "ResizeComboBox").setCurrentIndex(item);
            Control<QPushButton>(*form.options(), "ResizeButton").click();
        }
        QVERIFY(!form.session().Running());
        // A new hold is taken after the resize, and the size is read from its world rather than
        // from anything kept from before.
        const Session::Held held = Hold(form);
        const World& w = held.world();
        QCOMPARE(w.Columns, columns);
        QCOMPARE(w.Rows, rows);
        QCOMPARE(w.BiotSize, biotSize);
        QCOMPARE(w.Clock, 321);
        QCOMPARE(w.GenomeOf(w.SlotAt(5, 7))[1], corner);
        // Every string contains the empty one, so this line passes by itself for rows without a
        // message; the check below covers those, allowing only the notice about the visible part.
        QCOMPARE(desk.Messages.join('|').contains(message), true);
        if (message.isEmpty()) {
            QVERIFY(desk.Messages.isEmpty() || desk.Messages == QStringList{"Not all Surface will be Visible!"});
        }
        // The box shows the size in force and not the one the preset asked for, so it reads 1
        // after a reduction.
        QCOMPARE(Control<ArrowSpinBox>(*form.options(), "ResizeUpDown").value(), biotSize);
        QCOMPARE(form.Picture().size(), QSize(columns * biotSize, rows * biotSize));
        QVERIFY(form.isVisible());
        QVERIFY(Control(form, "RunningPanel").isEnabled());
        QVERIFY(Control(*form.displayOptions(), "Display2RadioGroup").isEnabled());
        QCOMPARE(form.session().Files().SurfaceFile, form.session().Files().TempFile);
    }

    void resizeWithoutMemoryKeepsTheSurface() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        uint32_t word = 0;
        {
            const Session::Held held = Hold(form);
            word = held.world().GenomeOf(held.world().SlotAt(100, 50))[1];
        }
        Control<QComboBox>(*form.options(), "ResizeComboBox").setCurrentIndex(5);
        testOnly_FailAllocationNumber = 1;  // no pan to commit: the new arrays are the first request
        Control<QPushButton>(*form.options(), "ResizeButton").click();
        // The switch is global and would reach later code, so it is reset before the first check,
        // where a failure would return from the test.
        testOnly_FailAllocationNumber = 0;
        QCOMPARE(desk.Messages, QStringList{"Not Enough Memory !!"});
        {
            const Session::Held held = Hold(form);
            const World& w = held.world();
            // Item 5 would have given 394 x 245 at 2 pixels; after the refusal all three values
            // and the biot's word are those from before.
            QCOMPARE(w.Columns, 177);
            QCOMPARE(w.Rows, 113);
            QCOMPARE(w.BiotSize, 4);
            QCOMPARE(w.GenomeOf(w.SlotAt(100, 50))[1], word);
        }
        QVERIFY(form.session().HasSurface());
        QVERIFY(form.isVisible());
        QVERIFY(Control(form, "RunningPanel").isEnabled());
        QVERIFY(TimerOf(form, "DispTimer").isActive());
        // Starting a run is the final proof that the kept surface is still usable after the
        // refusal.
        form.StartStop();
        QVERIFY(form.session().Running());
    }

    void quickerPresetFitsTheWindow() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        Control<QComboBox>(*form.options(), "ResizeComboBox").setCurrentIndex(1);
        Control<QPushButton>(*form.options(), "ResizeButton").click();
        // The picture is 96 x 7 = 672 by 64 x 7 = 448 pixels, which leaves 12 in width and 82 in
        // height for the rest of the window.
        QCOMPARE(form.OuterWidth(), 684);
        QCOMPARE(form.OuterHeight(), 530);
        QCOMPARE(form.Status(3), QString(" 96 x 64  P7"));
    }

    void snapWritesThePicture() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.StartStop();
        desk.Answers << desk.Path("snap.bmp");
        QToolButton& snap = Control<QToolButton>(form, "SnapShotSpeedButton");
        snap.click();
        QVERIFY(!form.session().Running());
        QCOMPARE(desk.Requests.last().Title, QString("Save Image as Bitmap"));
        QImage written(desk.Path("snap.bmp"));
        QCOMPARE(written.size(), QSize(708, 452));
        QCOMPARE(QImageReader(desk.Path("snap.bmp")).format(), QByteArray("bmp"));
        // Both sides are brought to one pixel format first, since an image read from a file may
        // come back in another and would then compare as different.
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), form.Picture().convertToFormat(QImage::Format_RGB32));
        desk.Answers << desk.Path("snap.png");
        snap.click();
        // The extension of the chosen path decides the format: the same button wrote a bitmap
        // before.
        QCOMPARE(QImageReader(desk.Path("snap.png")).format(), QByteArray("png"));
        desk.Answers << desk.Path("no-folder/snap.bmp");
        snap.click();
        // One message in all: the two successful snapshots said nothing, and the failed one names
        // its path.
        QCOMPARE(desk.Messages.size(), 1);
        QVERIFY(desk.Messages[0].contains("no-folder/snap.bmp"));
    }

    void helpStartsTheViewerInTheWorkingFolder() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        QDir(desk.Folder()).mkdir("elsewhere");
        // The current folder is moved away from the desk's folder, so that the two can be told
        // apart in the checks on where the viewer starts.
        QDir::setCurrent(desk.Path("elsewhere"));
        form.StartStop();
        Control<QToolButton>(form, "SBHelpSpeedButton").click();
        // Help leaves the run going, unlike saving and the snapshot.
        QVERIFY(form.session().Running());
        QCOMPARE(desk.Starts.size(), 1);
        QCOMPARE(desk.Starts[0].Arguments, QStringList{"QUILVANE.HLP"});
        // Canonical paths are compared so that a temporary folder reached through a symbolic link
        // still counts as the same one.
        QCOMPARE(QDir(desk.Starts[0].Folder).canonicalPath(), QDir(desk.Folder()).canonicalPath());
        QCOMPARE(QDir::currentPath(), desk.Path("elsewhere"));
        QCOMPARE(form.session().Files().SurfaceFolder, desk.Path("elsewhere").toStdString());
        QVERIFY(TimerOf(form, "DispTimer").isActive());
    }

    void helpWithoutViewer() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        desk.ViewerPresent = false;
        Control<QToolButton>(form, "SBHelpSpeedButton").click();
        QCOMPARE(desk.Messages, QStringList{"Help file QUILVANE.HLP not found"});
        // The display timer must be running after a failed start as well as after a successful
        // one, or the picture would stop following the surface.
        QVERIFY(TimerOf(form, "DispTimer").isActive());
    }
};

// The macro supplies main() with the application object that widgets need, and runs the private
// slots in the order they are declared.
QTEST_MAIN(FilesTest)
#include "tst_files.moc"
