// The Record command: the video it writes (read back with FFmpeg's own
// demuxer), each way a recording ends, the pacing by time steps, where the
// file goes and what the user is told when it cannot be written.
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTest>
#include <csignal>

#include "app/app_settings.h"
#include "app/options_dialog.h"
#include "app/recording.h"
#include "app/recording_options.h"
#include "app/recording_options_dialog.h"
#include "app/shortcuts.h"
#include "app/widgets.h"
#include "app_fixture.h"
#include "render/image_renderer.h"
#include "sim/random.h"
#include "sim/scheduler.h"
#include "video/video_probe.h"
#include "store/file_size_limit.h"

namespace qv::app::test {

namespace {

// The worker runs at a low priority and the encoder at the lowest: on a
// machine busy with other tests a few frames can take many seconds. A
// generous wait costs nothing when things go well.
constexpr int SlowMachineMilliseconds = 180000;

// The default surface, 177 x 113 cells of 4 pixels.
constexpr int PictureWidth = 708, PictureHeight = 452;

Recording& RecorderOf(MainWindow& form) { return *form.recorder(); }

// The recording's indicator over the status bar, and how long the saved
// file's name stays in it.
QLabel& IndicatorOf(MainWindow& form) { return Control<QLabel>(form, "RecordingIndicator"); }
QTimer& SavedNoteTimerOf(MainWindow& form) { return Control<QTimer>(form, "RecordingSavedNoteTimer"); }

void RecordInto(const QString& target, bool perSteps = false, int everySteps = 10) {
    RecordingOptions o;
    o.Target = target;
    o.PerSteps = perSteps;
    o.EverySteps = everySteps;
    SaveRecordingOptions(o);
}

// The geometry of each of the status bar's panels.
QList<QRect> PanelPlaces(MainWindow& form) {
    QList<QRect> places;
    for (int i = 0; i < 4; ++i)
        places << Control<QLabel>(form, qPrintable(QString("StatusPanel%1").arg(i))).geometry();
    return places;
}

// The detail of every message box, beside its text in Desk::Messages.
struct MessageDetails {
    MessageDetails() {
        testOnly_MessageDetail = [this](const QString&, const QString& detail) { Details << detail; };
    }
    ~MessageDetails() { testOnly_MessageDetail = nullptr; }
    QStringList Details;
};


// The worker's seed for a run started with Same Seed on Run.
constexpr uint32_t ReplaySeed = 5761;

enum Ending { EndToggle, EndStop, EndLoad, EndReInitialize, EndBiotSize, EndClose };

// Makes the target of a case unwritable; false when it cannot be done here.
bool MakeUnwritable(const Desk& d, const QString& kind) {
    if (kind == "file in the way") {
        QFile file(d.Path("plain.txt"));
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }
    if (kind == "full disk") return QFile::link("/dev/full", d.Path("full.mp4"));
    // the owner's permissions do not bind root
    return ::geteuid() != 0 && QDir(d.Folder()).mkdir("locked") &&
           QFile::setPermissions(d.Path("locked"), QFile::ReadOwner | QFile::ExeOwner);
}

}  // namespace

class RecordingTest : public QObject {
    Q_OBJECT
private slots:
    void isReachedByItsKeyAndTheMenu() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const QAction& record = *form.keys()->Record;
        QCOMPARE(record.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        QVERIFY(record.isCheckable());
        const QMenu& menu = Control<QMenu>(form, "MoreMenu");
        QVERIFY(menu.actions().contains(form.keys()->Record));
        QVERIFY(menu.actions().contains(&Control<QAction>(form, "RecordingOptionsAction")));
        // no other window-wide key is Ctrl+R
        int holders = 0;
        for (const QAction* action : form.actions()) holders += action->shortcuts().contains(record.shortcut());
        QCOMPARE(holders, 1);
    }

    void eachEndingFinishesAReadableVideo_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("drawnByTheEnding");  // frames the ending itself draws first
        QTest::newRow("Record again") << int(EndToggle) << true << 0;
        QTest::newRow("Stop") << int(EndStop) << true << 0;
        QTest::newRow("close while running") << int(EndClose) << true << 0;
        // stopped, so that the load or Re-Initialize itself ends it; the load
        // draws the loaded surface before its population takes over
        QTest::newRow("load") << int(EndLoad) << false << 1;
        QTest::newRow("Re-Initialize") << int(EndReInitialize) << false << 0;
        QTest::newRow("another biot size") << int(EndBiotSize) << false << 0;
    }
    void eachEndingFinishesAReadableVideo() {
        QFETCH(int, ending);
        QFETCH(bool, running);
        QFETCH(int, drawnByTheEnding);
        Desk desk;
        WriteSurfaceFile(desk.Path("other.qvf"), {});
        MainWindow& form = desk.StartedWithConfig();
        RecordInto(desk.Path("videos"));  // not there yet: made
        Recording& recorder = RecorderOf(form);
        const QList<QRect> panels = PanelPlaces(form);

        QLabel& indicator = IndicatorOf(form);
        TimerOf(form, "DispTimer").setInterval(40);
        if (running) form.StartStop();
        form.keys()->Record->trigger();
        QVERIFY(recorder.IsOn());
        QVERIFY(form.keys()->Record->isChecked());
        const QString path = recorder.Path();
        QCOMPARE(QFileInfo(path).absolutePath(), desk.Path("videos"));
        if (running) {
            QTRY_VERIFY_WITH_TIMEOUT(recorder.Frames() >= 4, SlowMachineMilliseconds);
        } else {
            for (int i = 0; i < 3; ++i) form.Redraw();  // the first frame is the picture as it was
            QCOMPARE(recorder.Frames(), 4);
        }
        QVERIFY(!indicator.isHidden());
        QVERIFY(indicator.text().startsWith(QString::fromUtf8("\u25CF REC ")));
        QCOMPARE(PanelPlaces(form), panels);
        QVERIFY(panels[0].contains(indicator.geometry()));

        // no redraw of the timer's between the count and the end
        TimerOf(form, "DispTimer").stop();
        const int64_t recorded = recorder.Frames() + drawnByTheEnding;
        switch (ending) {
            case EndToggle: form.keys()->Record->trigger(); break;
            case EndStop: form.StartStop(); break;
            case EndLoad: QVERIFY(form.LoadEntire(desk.Path("other.qvf").toStdString())); break;
            case EndReInitialize: Control<QPushButton>(*form.options(), "RandButton").click(); break;
            case EndBiotSize:
                Control<ArrowSpinBox>(*form.options(), "ResizeUpDown").setValue(5);
                Control<QPushButton>(*form.options(), "ResizeBiotsButton").click();
                break;
            case EndClose: desk.Close(); break;
        }
        if (ending != EndClose) {
            QVERIFY(!recorder.IsOn());
            QVERIFY(!form.keys()->Record->isChecked());
            QCOMPARE(recorder.Frames(), recorded);
            const QFileInfo saved(path);
            QTRY_VERIFY(form.Status(0).endsWith(QString("Video saved: %1 (%2 frames) in %3")
                                                    .arg(saved.fileName())
                                                    .arg(recorded)
                                                    .arg(saved.absolutePath())));
            // the next redraw gives the first panel back to its summary; the
            // file's name stays on in the indicator's place for a while
            QVERIFY(!indicator.isHidden());
            QCOMPARE(indicator.text().trimmed(),
                     QString("Video saved: %1 in %2").arg(saved.fileName(), saved.absolutePath()));
            QCOMPARE(indicator.toolTip(), path);
            SavedNoteTimerOf(form).setInterval(1);
            SavedNoteTimerOf(form).start();
            QTRY_VERIFY(indicator.isHidden());
        }
        QVERIFY(desk.Messages.isEmpty());
        const qv::test::VideoFacts facts = qv::test::Probe(path.toStdString());
        QVERIFY(facts.Opened);
        QCOMPARE(facts.Frames, int(recorded));
        QCOMPARE(facts.Width, PictureWidth);
        QCOMPARE(facts.Height, PictureHeight);
        QCOMPARE(facts.Rate.num, 25 * facts.Rate.den);
    }

    // Paced by time steps, the frames are those of the clocks that are
    // multiples of N, each once, from the clock the recording began at to
    // the one the run stopped at.
    void perStepsPacingTakesTheMultiplesOfN() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        constexpr int every = 3;
        RecordInto(desk.Path("videos"), true, every);
        Recording& recorder = RecorderOf(form);
        const int32_t first = ClockOf(form);
        form.keys()->Record->trigger();
        QVERIFY(recorder.IsOn());
        QCOMPARE(recorder.Frames(), 0);  // no frame before the first such clock
        const QString path = recorder.Path();
        form.StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(recorder.Frames() >= 6, SlowMachineMilliseconds);
        form.StartStop();
        QVERIFY(!recorder.IsOn());
        const int32_t last = ClockOf(form);
        const int64_t multiples = last / every - first / every;
        QVERIFY(multiples >= 6);
        QCOMPARE(recorder.Frames(), multiples);
        const qv::test::VideoFacts facts = qv::test::Probe(path.toStdString());
        QCOMPARE(facts.Frames, int(multiples));
        QCOMPARE(facts.Width, PictureWidth);
        QVERIFY(desk.Messages.isEmpty());
    }

    // The frames are the surface at exactly those clocks: the run is
    // replayed headless from the same surface and the worker's fixed seed,
    // drawn as the window draws it, and compared with the decoded frames
    // (the encoder's error is under one level; a frame one step off
    // differs by several).
    void perStepsFramesShowTheSurfaceAtTheirClocks() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        constexpr int every = 4;
        RecordInto(desk.Path("videos"), true, every);
        Control<QCheckBox>(*form.options(), "RSeedCheckBox").setChecked(true);
        World replay = Hold(form).world();
        DisplaySettings look = form.session().display();
        Recording& recorder = RecorderOf(form);
        form.keys()->Record->trigger();
        const QString path = recorder.Path();
        form.StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(recorder.Frames() >= 3, SlowMachineMilliseconds);
        form.StartStop();
        QVERIFY(replay.Clock % every == 0);

        int width = 0, height = 0;
        const auto lumas = qv::test::FrameLumas(path.toStdString(), 3, width, height);
        QCOMPARE(lumas.size(), size_t(3));
        // One run from the start, as the worker's: the periodic tasks keep
        // their cycles across the frames.
        struct Replay {
            DisplaySettings Look;
            QImage Picture, Key;
            std::vector<QImage> Taken;
            static void AtStepEnd(World& w, void* self) {
                auto* r = static_cast<Replay*>(self);
                if (w.Clock % every != 0) return;
                InvalidateShownColours(r->Look);
                RedrawSurface(w, r->Look, r->Picture, r->Key);
                r->Taken.push_back(r->Picture.copy());
            }
        } drawn{look, CreateSurfaceImage(replay), CreateKeyImage(), {}};
        drawn.Look.KeyShown = false;
        drawn.Look.SimulationRunning = true;
        RunControl control;
        control.Running.store(true);
        Seed(replay.WorkerRandom, ReplaySeed);
        RunSteps(replay, control, RunLimits{uint64_t(every * lumas.size()), 0, {}}, &Replay::AtStepEnd, &drawn);
        QCOMPARE(drawn.Taken.size(), lumas.size());
        for (size_t frame = 0; frame < lumas.size(); ++frame) {
            const double error = qv::test::MeanLumaError(lumas[frame], width, drawn.Taken[frame]);
            QVERIFY2(error < 2.0, qPrintable(QString("frame %1: %2").arg(frame).arg(error)));
            if (frame > 0)
                QVERIFY2(qv::test::MeanLumaError(lumas[frame], width, drawn.Taken[frame - 1]) > 2 * error,
                         qPrintable(QString("frame %1 is as close to the clock before").arg(frame)));
        }
    }

    void targetsThatCannotBeWrittenSayWhichAndLeaveRecordingOff_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file where the folder should be") << "plain.txt/videos" << "plain.txt/videos" << "file in the way";
        QTest::newRow("a full disk") << "full.mp4" << "full.mp4" << "full disk";
        QTest::newRow("a folder without write permission") << "locked" << "locked/Quilvane Surface " << "locked";
    }
    void targetsThatCannotBeWrittenSayWhichAndLeaveRecordingOff() {
        QFETCH(QString, target);
        QFETCH(QString, named);
        QFETCH(QString, kind);
        Desk desk;
        MessageDetails details;
        if (!MakeUnwritable(desk, kind)) QSKIP("this target cannot be made unwritable here");
        MainWindow& form = desk.StartedWithConfig();
        RecordInto(desk.Path(target));
        const QString clock = form.Status(1);
        form.keys()->Record->trigger();
        QVERIFY(!RecorderOf(form).IsOn());
        QVERIFY(!form.keys()->Record->isChecked());
        QVERIFY(IndicatorOf(form).isHidden());
        // The message names the file and the reason, and says where the
        // next recording goes: the target that failed is not kept.
        QCOMPARE(desk.Messages.size(), 1);
        const QStringList lines = desk.Messages[0].split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], "The video could not be recorded. The next recording goes to " + VideosFolder() + ".");
        QCOMPARE(details.Details.size(), 1);
        QCOMPARE(lines[1], details.Details[0]);
        QVERIFY2(details.Details[0].startsWith(desk.Path(named)), qPrintable(details.Details[0]));
        QVERIFY2(details.Details[0].size() > desk.Path(named).size() + 3, qPrintable(details.Details[0]));
        QVERIFY(LoadRecordingOptions().Target.isEmpty());
        QCOMPARE(form.Status(1), clock);
        // the run goes on as before
        form.StartStop();
        QVERIFY(form.session().Running());
        form.StartStop();
        QFile::setPermissions(desk.Path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A disk that fills up while recording: the recording ends with the
    // message, the broken file is removed and the run is untouched.
    void aDiskFillingUpEndsTheRecordingWithAMessage() {
        Desk desk;
        MessageDetails details;
        MainWindow& form = desk.StartedWithConfig();
        RecordInto(desk.Path("videos"));
        TimerOf(form, "DispTimer").setInterval(40);
        form.StartStop();
        {
            const qv::test::FileSizeLimit limit(16 * 1024);
            form.keys()->Record->trigger();
            QVERIFY(RecorderOf(form).IsOn());
            QTRY_VERIFY_WITH_TIMEOUT(!RecorderOf(form).IsOn(), SlowMachineMilliseconds);
        }
        const QString path = RecorderOf(form).Path();
        // A full disk is not the target's fault: the target is kept.
        QCOMPARE(desk.Messages, QStringList{"The video could not be recorded.\n" + details.Details.value(0)});
        QVERIFY2(details.Details.value(0).startsWith(path + ": "), qPrintable(details.Details.value(0)));
        QCOMPARE(LoadRecordingOptions().Target, desk.Path("videos"));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!form.keys()->Record->isChecked());
        QVERIFY(form.session().Running());
        form.StartStop();
    }

    // Without a choice the video goes into the Videos folder, made when it
    // is missing, under the date and time it began.
    void goesToTheVideosFolderUnderItsDate() {
        Desk desk;
        const QByteArray home = qgetenv("HOME"), configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", desk.Folder().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        MainWindow& form = desk.StartedWithConfig();
        RecordInto(QString());
        form.keys()->Record->trigger();
        const QString path = RecorderOf(form).Path();
        form.keys()->Record->trigger();
        qputenv("HOME", home);
        if (configHome.isNull()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", configHome);

        QCOMPARE(QFileInfo(path).absolutePath(), desk.Path("Videos"));
        QVERIFY2(QRegularExpression(R"(^Quilvane Surface \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.mp4$)")
                     .match(QFileInfo(path).fileName())
                     .hasMatch(),
                 qPrintable(path));
        QCOMPARE(qv::test::Probe(path.toStdString()).Frames, 1);  // the picture as it was shown
    }

    void namesTakenAreNotOverwritten() {
        Desk desk;
        const QDateTime when(QDate(2026, 12, 24), QTime(1, 2, 3));
        RecordingOptions o;
        o.Target = desk.Folder();
        const QString first = desk.Path("Quilvane Surface 2026-12-24 01-02-03.mp4");
        QCOMPARE(RecordingPath(o, when), first);
        QFile(first).open(QIODevice::WriteOnly);
        QCOMPARE(RecordingPath(o, when), desk.Path("Quilvane Surface 2026-12-24 01-02-03 (2).mp4"));
        // a file chosen is the file written, whatever its container
        o.Target = desk.Path("mine.webm");
        QCOMPARE(RecordingPath(o, when), o.Target);
    }

    void indicatorShowsTheTimeAndTheFrames_data() {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << qint64(0) << "0:00 \u00B7 0 frames";
        QTest::newRow("one frame") << qint64(999) << qint64(1) << "0:00 \u00B7 1 frame";
        QTest::newRow("six seconds") << qint64(6000) << qint64(12) << "0:06 \u00B7 12 frames";
        QTest::newRow("a minute and one") << qint64(61000) << qint64(31) << "1:01 \u00B7 31 frames";
        QTest::newRow("ten minutes") << qint64(600000) << qint64(300) << "10:00 \u00B7 300 frames";
    }
    void indicatorShowsTheTimeAndTheFrames() {
        QFETCH(qint64, milliseconds);
        QFETCH(qint64, frames);
        QFETCH(QString, text);
        QCOMPARE(IndicatorText(milliseconds, frames), QString::fromUtf8("\u25CF REC ") + text + " ");
    }

    // One frame per redraw: the note says how long a minute plays.
    void pacingNoteSaysHowLongTheVideoPlays_data() {
        QTest::addColumn<int>("redrawMilliseconds");
        QTest::addColumn<int>("fps");
        QTest::addColumn<QString>("note");
        const QString form = "The window redraws every %1: a minute recorded plays for %2 at %3 frames a second.";
        QTest::newRow("every 2 s at 25") << 2000 << 25 << form.arg("2 s", "1.2 s").arg(25);
        QTest::newRow("every 2 s at 1") << 2000 << 1 << form.arg("2 s", "30 s").arg(1);
        QTest::newRow("animated, 100 ms at 25") << 100 << 25 << form.arg("100 ms", "24 s").arg(25);
        QTest::newRow("40 ms at 25: as long as recorded") << 40 << 25 << form.arg("40 ms", "60 s").arg(25);
        QTest::newRow("no interval") << 0 << 25 << "";
    }
    void pacingNoteSaysHowLongTheVideoPlays() {
        QFETCH(int, redrawMilliseconds);
        QFETCH(int, fps);
        QFETCH(QString, note);
        QCOMPARE(RedrawPacingNote(redrawMilliseconds, fps), note);
        RecordingOptionsDialog dialog(nullptr, redrawMilliseconds);
        RecordingOptions o;
        o.Fps = fps;
        dialog.Show(o);
        QCOMPARE(Control<QLabel>(dialog, "PacingNote").text(), note);
    }

    void optionsDialogShowsAndReturnsTheChoices() {
        Desk desk;
        RecordingOptions o;
        o.EverySteps = 7;
        RecordingOptionsDialog dialog(nullptr);
        dialog.Show(o);
        QSpinBox& everySteps = Control<QSpinBox>(dialog, "EveryStepsSpin");
        QVERIFY(Control<QRadioButton>(dialog, "PerRedrawButton").isChecked());
        QVERIFY(!everySteps.isEnabled());  // only for the pacing by steps
        Control<QRadioButton>(dialog, "PerStepsButton").setChecked(true);
        QVERIFY(everySteps.isEnabled());
        everySteps.setValue(12);
        Control<QSpinBox>(dialog, "FpsSpin").setValue(30);
        desk.Answers << desk.Path("chosen.mkv");
        dialog.findChild<QPushButton*>("ChooseTargetButton")->click();
        QCOMPARE(desk.Requests.size(), 1);
        QVERIFY(desk.Requests[0].Save);
        const RecordingOptions chosen = dialog.Chosen();
        QCOMPARE(chosen.PerSteps, true);
        QCOMPARE(chosen.EverySteps, 12);
        QCOMPARE(chosen.Fps, 30);
        QCOMPARE(chosen.Target, desk.Path("chosen.mkv"));
        // the Videos folder again: no target of its own
        dialog.findChild<QPushButton*>("VideosFolderButton")->click();
        QVERIFY(dialog.Chosen().Target.isEmpty());
    }

    void optionsAreKeptInTheProgramsSettings() {
        Desk desk;
        RecordingOptions o;
        o.PerSteps = true;
        o.EverySteps = 250;
        o.Fps = 60;
        o.Target = desk.Path("somewhere");
        SaveRecordingOptions(o);
        const RecordingOptions back = LoadRecordingOptions();
        QCOMPARE(back.PerSteps, true);
        QCOMPARE(back.EverySteps, 250);
        QCOMPARE(back.Fps, 60);
        QCOMPARE(back.Target, o.Target);
        // out-of-range values read back within range
        OpenSettings()->setValue(RecordingEveryKey, 0);
        QCOMPARE(LoadRecordingOptions().EverySteps, 1);
    }
};

}  // namespace qv::app::test

QTEST_MAIN(qv::app::test::RecordingTest)
#include "tst_recording.moc"
