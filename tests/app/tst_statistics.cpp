// The statistics window: what it collects from the worker, how it keeps a
// long run in bounded memory, when it starts afresh, and that its CSV is
// the one quilvane-cli run --stats writes for the same run.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <numeric>

#include "app/display_options_window.h"
#include "app/full_screen.h"
#include "app/options_dialog.h"
#include "app/recording.h"
#include "app/recording_options.h"
#include "app/shortcuts.h"
#include "app/statistics_window.h"
#include "charts/chart_sheet.h"
#include "app_fixture.h"
#include "sim/random.h"
#include "sim/scheduler.h"

namespace qv::app::test {

namespace {

StatisticsWindow& StatisticsOf(MainWindow& form) {
    return Control<StatisticsWindow>(form, "StatisticsWindow");
}

// Runs the window's run until the history holds at least count steps.
void RunUntilCollected(MainWindow& form, size_t count) {
    if (!form.session().Running()) form.StartStop();
    QTRY_VERIFY_WITH_TIMEOUT(StatisticsOf(form).History().Points().size() >= count, 20000);
    form.StartStop();
    QTRY_VERIFY_WITH_TIMEOUT(!form.session().Running(), 5000);
    StatisticsOf(form).Collect();
}

}  // namespace

class StatisticsTest : public QObject {
    Q_OBJECT
private slots:
    // The program's keys work while the statistics window has the focus,
    // as they do in the main window: each changes what it changes there.
    void theKeysWorkInTheStatisticsWindow_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << "runs";
        QTest::newRow("E") << int(Qt::Key_E) << int(Qt::NoModifier) << "Events";
        QTest::newRow("N") << int(Qt::Key_N) << int(Qt::NoModifier) << "Energy";
        QTest::newRow("F11") << int(Qt::Key_F11) << int(Qt::NoModifier) << "full screen";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "leaves full screen";
        QTest::newRow("T") << int(Qt::Key_T) << int(Qt::NoModifier) << "statistics";
        QTest::newRow("D") << int(Qt::Key_D) << int(Qt::NoModifier) << "display options";
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << "records";
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "closes";
    }
    void theKeysWorkInTheStatisticsWindow() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        if (effect == "leaves full screen") form.fullScreen().Enter();
        // A recording goes into the desk.
        bool recordToggled = false;
        connect(form.keys()->Record, &QAction::triggered, this, [&] { recordToggled = true; });
        RecordingOptions into;
        into.Target = desk.Path("videos");
        SaveRecordingOptions(into);
        StatisticsWindow& window = StatisticsOf(form);
        window.ShowWindow();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (effect == "runs") QVERIFY(form.session().Running());
        if (effect == "Events") QCOMPARE(form.session().display().DisplayMode, int(ModeEvents));
        if (effect == "Energy") QCOMPARE(form.session().display().DisplayMode, int(ModeEnergy));
        if (effect == "full screen") QTRY_VERIFY(form.isFullScreen());
        if (effect == "leaves full screen") QTRY_VERIFY(!form.isFullScreen());
        if (effect == "statistics") QVERIFY(window.isVisible());
        if (effect == "display options") QVERIFY(form.displayOptions()->isVisible());
        if (effect == "records") QVERIFY(recordToggled);
        if (effect == "closes") QVERIFY(!form.session().HasSurface());
        if (form.recorder()->IsOn()) form.recorder()->End();
    }

    void collectsEveryTimeStepOfTheRun() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        // reached by its key (and from the extra menu, which holds the same action)
        QVERIFY(Control<QMenu>(form, "MoreMenu").actions().contains(form.keys()->Statistics));
        form.keys()->Statistics->trigger();
        StatisticsWindow& window = StatisticsOf(form);
        QVERIFY(window.isVisible());
        RunUntilCollected(form, 5);

        const std::vector<StepStatistics>& points = window.History().Points();
        // from the run's first step on, none missed
        QCOMPARE(points.front().Clock, 1);
        for (size_t i = 1; i < points.size(); ++i) QCOMPARE(points[i].Clock, points[i - 1].Clock + 1);
        for (const StepStatistics& p : points)
            QCOMPARE(std::accumulate(p.ClassCells.begin(), p.ClassCells.end(), 0u), p.Living);
        // the last record is of the last step the worker finished (a stop
        // comes between two picks, not at a step's end)
        QCOMPARE(points.back().Clock, ClockOf(form));
        QCOMPARE(window.Handover().Dropped(), uint64_t(0));

        // every chart exports as a picture of the chart shown
        for (int tab = 0; tab < Control<QTabWidget>(window, "ChartTabs").count(); ++tab) {
            Control<QTabWidget>(window, "ChartTabs").setCurrentIndex(tab);
            const QString path = desk.Path(QString("chart%1.png").arg(tab));
            QVERIFY(window.ExportPng(path));
            const QImage picture(path);
            QCOMPARE(picture.size(), Control<QTabWidget>(window, "ChartTabs").currentWidget()->size());
        }
        // and all of them as the one picture quilvane-cli graph draws
        const QString sheet = desk.Path("charts.png");
        QVERIFY(window.ExportAllPng(sheet));
        const QImage all = QImage(sheet).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(all.size(), QSize(charts::DefaultSheetWidth, charts::DefaultSheetHeight));
        QVERIFY(all == charts::ChartSheet(points, all.size()).convertToFormat(QImage::Format_RGB32));
        QVERIFY(desk.Messages.isEmpty());
    }

    void comesBackWhereItWasLeft() {
        Desk desk;
        {
            MainWindow& form = desk.StartedWithConfig();
            form.keys()->Statistics->trigger();
            StatisticsOf(form).move(QPoint(310, 220));
            QTRY_COMPARE(StatisticsOf(form).pos(), QPoint(310, 220));
            desk.Close();
        }
        MainWindow& form = desk.StartedWithConfig();
        form.keys()->Statistics->trigger();
        QCOMPARE(StatisticsOf(form).pos(), QPoint(310, 220));
    }

    void thinningKeepsAMillionStepsWithinTheBound() {
        StatisticsHistory history;
        size_t most = 0;
        for (int32_t clock = 0; clock < 1000000; ++clock) {
            StepStatistics s;
            s.Clock = clock;
            history.Add(s);
            most = std::max(most, history.Points().size());
        }
        const std::vector<StepStatistics>& points = history.Points();
        QCOMPARE(most, StatisticsHistory::MaxPoints);
        QVERIFY(points.capacity() <= StatisticsHistory::MaxPoints);
        QCOMPARE(points.front().Clock, 0);
        QCOMPARE(points.back().Clock, 999999);
        for (size_t i = 1; i < points.size(); ++i) QVERIFY(points[i].Clock > points[i - 1].Clock);
        // the newest half of the bound is at full detail
        const size_t recent = StatisticsHistory::MaxPoints / 2;
        for (size_t i = points.size() - recent; i < points.size(); ++i) QCOMPARE(points[i].Clock, points[i - 1].Clock + 1);
        // and the steps before it evenly spaced over the whole run, not
        // only over its last few thousand steps
        const int32_t spacing = points[1].Clock;
        size_t older = 1;
        while (points[older].Clock == points[older - 1].Clock + spacing) ++older;
        QVERIFY2(older >= StatisticsHistory::MaxPoints / 8 && older <= StatisticsHistory::MaxPoints / 4,
                 qPrintable(QString("%1 older records %2 steps apart").arg(older).arg(spacing)));
        QVERIFY(int64_t(older) * spacing >= 990000);
        for (size_t i = older + 1; i < points.size(); ++i) QCOMPARE(points[i].Clock, points[i - 1].Clock + 1);
        // 1.4 MiB at most, whatever the length of the run
        QVERIFY(StatisticsHistory::MaxPoints * sizeof(StepStatistics) <= 1500u * 1024u);
    }

    void startsAfreshOnReInitializeAndOnLoad() {
        Desk desk;
        SurfaceFileContents other;
        other.Columns = 60;
        other.Rows = 40;
        other.Clock = 5000;
        WriteSurfaceFile(desk.Path("other.qvf"), other);
        MainWindow& form = desk.StartedWithConfig();
        StatisticsWindow& window = StatisticsOf(form);
        RunUntilCollected(form, 3);
        Control<QPushButton>(*form.options(), "RandButton").click();  // Re-Initialize
        QVERIFY(window.History().Points().empty());

        RunUntilCollected(form, 3);
        QVERIFY(window.History().Points().front().Clock < 100);
        QVERIFY(form.LoadEntire(desk.Path("other.qvf").toStdString()));
        QVERIFY(window.History().Points().empty());
        RunUntilCollected(form, 1);
        QVERIFY(window.History().Points().front().Clock > 5000);
    }

    void csvExportIsWhatRunStatsWritesForTheSameRun() {
        Desk desk;
        const QString surface = desk.Path("small.qvf");
        SurfaceFileContents small;
        small.Columns = 40;
        small.Rows = 30;
        WriteSurfaceFile(surface, small);
        const QString cliCsv = desk.Path("cli.csv");
        const std::string command = std::string(QV_CLI_PATH) + " run '" + surface.toStdString() +
                                    "' --steps 25 --seed 7 --stats '" + cliCsv.toStdString() +
                                    "' --every 1 -o '" + desk.Path("out.qvf").toStdString() + "' > /dev/null";
        QCOMPARE(std::system(command.c_str()), 0);

        MainWindow& form = desk.StartedWithConfig();
        StatisticsWindow& window = StatisticsOf(form);
        window.Clear();
        // the same run as the command line's, through the window's handover
        const std::unique_ptr<World> world = DefaultWorld();
        QVERIFY(world);
        World& w = *world;
        SurfaceView view;
        ApplyDefaultView(view, w.P);
        QVERIFY(!LoadSurfaceFile(w, view, surface.toStdString(), 0).Failed);
        Seed(w.WorkerRandom, 7);
        RunControl control;
        control.Running.store(true);
        RunLimits limits;
        limits.MaxSteps = 25;
        RunSteps(w, control, limits, &StatisticsHandover::AtStepEnd, &window.Handover());
        window.Collect();
        QCOMPARE(window.History().Points().size(), size_t(25));

        const QString exported = desk.Path("window.csv");
        QVERIFY(window.ExportCsv(exported));
        const QByteArray expected = FileBytes(cliCsv);
        QVERIFY(expected.count('\n') == 26);
        QCOMPARE(FileBytes(exported), expected);
        FreeSurface(w);
    }
};

}  // namespace qv::app::test

QTEST_MAIN(qv::app::test::StatisticsTest)
#include "tst_statistics.moc"
