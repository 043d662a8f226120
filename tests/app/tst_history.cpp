// The History window over a real run: a clock gone back to is the state a
// direct run from the segment's start reaches; a branch run on from it
// keeps keyframes taken live that equal a direct run from the restored
// state; the earlier line stays in the "Branches" list and can be
// returned to; a saved history opens again.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <vector>

#include "app/history_keeper.h"
#include "app/history_window.h"
#include "app_fixture.h"
#include "sim/scheduler.h"
#include "store/history_replay.h"

namespace qv::app::test {

namespace {

HistoryWindow& OpenHistory(MainWindow& form) {
    QAction* action = Control<QMenu>(form, "MoreMenu").findChild<QAction*>("HistoryAction");
    if (!action) qFatal("the » menu has no HistoryAction");
    action->trigger();
    return Control<HistoryWindow>(form, "HistoryForm");
}

// Runs until the clock has reached at least clock, then stops.
void RunPast(MainWindow& form, int32_t clock) {
    if (!form.session().Running()) form.StartStop();
    QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) >= clock, 120000);
    form.StartStop();
    QTRY_VERIFY_WITH_TIMEOUT(!form.session().Running(), 5000);
}

// The World state as the next pick reads it, compared in full.
void ExpectSameState(const World& a, const World& b) {
    QCOMPARE(a.Clock, b.Clock);
    QCOMPARE(a.WorkerRandom.Low, b.WorkerRandom.Low);
    QCOMPARE(a.WorkerRandom.High, b.WorkerRandom.High);
    QCOMPARE(a.D.SpvrNow, b.D.SpvrNow);
    QCOMPARE(a.D.Congestion, b.D.Congestion);
    QCOMPARE(a.P.FightLimitSq, b.P.FightLimitSq);
    QCOMPARE(FirstDifferentCellArray(a, b), static_cast<const char*>(nullptr));
}

World Copy(MainWindow& form) { return Hold(form).world(); }

}  // namespace

class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    void aBranchRestoredAndContinuedEqualsTheDirectRun() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        WriteSurfaceFile(desk.Path("small.qvf"), {48, 32, 4, 0, true, {}, ""});
        QVERIFY(form.LoadEntire(desk.Path("small.qvf").toStdString()));
        HistoryWindow& window = OpenHistory(form);
        QVERIFY(window.isVisible());
        HistoryKeeper& keeper = *form.session().history();

        // A first run past two keyframes (500 and 1000 steps in).
        const int32_t start = ClockOf(form);
        RunPast(form, start + 1100);
        const uint32_t first = keeper.Line();
        const Segment run = *keeper.History().Find(first);
        QVERIFY(run.Keyframes.size() >= 3);

        // Going back to a clock between two keyframes gives the state the
        // segment's first keyframe, run on directly, reaches there.
        const int64_t back = start + 700;
        QVERIFY(window.GoBackTo(back));
        RunState direct;
        QVERIFY(!UnpackKeyframe(run.Keyframes.front(), direct).Failed);
        QVERIFY(!ReplaySteps(direct, run.Engine, 700).Failed);
        ExpectSameState(Copy(form), *direct.W);
        QCOMPARE(Control<QSlider>(window, "HistoryTimeline").maximum(), int(run.LastClock()));

        // Go on: a branch. Its keyframe 500 steps in is taken live by the
        // worker; it equals a direct run of 500 steps from the state gone
        // back to (a new start: its periodic tasks afresh).
        World restored = Copy(form);
        Control<QPushButton>(window, "GoOnButton").click();
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) >= back + 520, 120000);
        form.StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!form.session().Running(), 5000);
        const uint32_t branch = keeper.Line();
        QVERIFY(branch != first);
        const Segment b = *keeper.History().Find(branch);
        // The branch is known as far as it went (a stop ends between two
        // picks: the clock is that of the last step's end).
        QCOMPARE(b.LastClock(), int64_t(ClockOf(form)));
        QCOMPARE(b.Parent, first);
        QCOMPARE(int64_t(b.FirstClock), back);
        QVERIFY(b.Keyframes.size() >= 2);
        QCOMPARE(b.Keyframes[1].Steps, uint64_t(500));
        RunState live;
        QVERIFY(!UnpackKeyframe(b.Keyframes[1], live).Failed);
        RunState fromRestored{std::make_unique<World>(restored), {}, {}};
        QVERIFY(!ReplaySteps(fromRestored, b.Engine, 500).Failed);
        ExpectSameState(*live.W, *fromRestored.W);

        // The first line is still there, in the list, and can be returned to.
        auto& branches = Control<QListWidget>(window, "BranchesList");
        QTRY_COMPARE(branches.count(), 2);
        for (int i = 0; i < branches.count(); ++i)
            if (branches.item(i)->data(Qt::UserRole).toUInt() == first) branches.setCurrentRow(i);
        emit branches.itemActivated(branches.currentItem());
        QCOMPARE(int64_t(ClockOf(form)), run.LastClock());
        QCOMPARE(keeper.Line(), first);

        // Saved and opened again, the history serves the same clock.
        window.testOnly_ChooseFile = [&](bool) { return desk.Path("run.qvh"); };
        Control<QPushButton>(window, "SaveHistoryButton").click();
        QVERIFY(QFile::exists(desk.Path("run.qvh")));
        Control<QPushButton>(window, "OpenHistoryButton").click();
        QVERIFY(window.GoBackTo(back));
        ExpectSameState(Copy(form), *direct.W);
        QVERIFY(desk.Messages.isEmpty());
    }

    // The timeline shows the picture drawn at or before the clock dragged
    // to, never one drawn earlier filed under a later clock, and nothing
    // before the line's first picture.
    void aFrameIsThePictureOfTheClockItWasDrawnAt() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        WriteSurfaceFile(desk.Path("small.qvf"), {48, 32, 4, 0, true, {}, ""});
        QVERIFY(form.LoadEntire(desk.Path("small.qvf").toStdString()));
        HistoryWindow& window = OpenHistory(form);
        std::vector<int64_t> drawn;
        connect(&form, &MainWindow::pictureShown, this, [&] { drawn.push_back(form.PictureClock()); });
        form.StartStop();
        // Redraws a run of its own would make every few seconds, sooner.
        for (int i = 0; i < 4; ++i) {
            const int32_t before = ClockOf(form);
            QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) >= before + 40, 60000);
            form.Redraw();
        }
        form.StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!form.session().Running(), 5000);
        QCoreApplication::processEvents();  // the frames are filed after the redraws
        std::sort(drawn.begin(), drawn.end());
        drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
        QVERIFY(drawn.size() >= 3);
        auto& timeline = Control<QSlider>(window, "HistoryTimeline");
        auto& picture = Control<QLabel>(window, "HistoryPicture");
        QTRY_COMPARE_WITH_TIMEOUT(timeline.maximum(), ClockOf(form), 5000);  // the window's refresh
        timeline.setSliderDown(true);
        for (size_t i = 1; i + 1 < drawn.size(); ++i) {
            // Between two redraws: the earlier one's picture.
            const int between = int((drawn[i] + drawn[i + 1]) / 2);
            timeline.setValue(between);
            QCOMPARE(picture.toolTip(), QString("The surface at clock %1").arg(drawn[i]));
            QCOMPARE(Control<QLabel>(window, "HistoryClock").text(),
                     QString("Clock %1 (the picture: clock %2)").arg(between).arg(drawn[i]));
            QVERIFY(!picture.pixmap().isNull());
        }
        if (drawn.front() > timeline.minimum()) {
            timeline.setValue(int(drawn.front()) - 1);
            QCOMPARE(picture.text(), QString("No picture of this clock"));
        }
        timeline.setSliderDown(false);
    }

    void aClockOutsideIsRefusedNamingTheRange() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        WriteSurfaceFile(desk.Path("small.qvf"), {48, 32, 4, 100, true, {}, ""});
        QVERIFY(form.LoadEntire(desk.Path("small.qvf").toStdString()));
        RunPast(form, 120);
        RunState state;
        const StoreResult r = RestoreAt(form.session().history()->History(), 50, state);
        QVERIFY(r.Failed);
        QVERIFY2(r.Detail.find("clock 50 is outside clocks 100 to ") == 0, r.Detail.c_str());
    }
};

}  // namespace qv::app::test

QTEST_MAIN(qv::app::test::HistoryTest)
#include "tst_history.moc"
