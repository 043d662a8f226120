// Where the program's windows open: beside each other where the screen
// has room, otherwise where they cover least (never the others' title
// bars when that can be helped), always wholly inside the available area;
// and which positions are remembered for the next run.
#include <QTest>

#include "app/app_settings.h"
#include "app/display_options_window.h"
#include "app/load_options_dialog.h"
#include "app/options_dialog.h"
#include "app/shortcuts.h"
#include "app/statistics_window.h"
#include "app/surface_opening.h"
#include "app/window_placement.h"
#include "app_fixture.h"

namespace qv::app::test {

namespace {

// The frames of the windows on show, as the program sees them.
QRect FrameOf(const QWidget* window) { return ShownFrames({window}).value(0); }

// Counts the times the watched window is hidden.
struct HideCounter : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) ++Count;
        return false;
    }
};

}  // namespace

class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    // The rule alone, mostly on a 1366 x 768 area, with the expected corners
    // worked out from it: beside on the right, level with the top edge and
    // 4 pixels apart; then left, below, above; then the place covering least.
    void placeBeside_data() {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QList<QRect>>("keep");
        QTest::addColumn<QPoint>("expected");
        QTest::addColumn<QRect>("area");
        const QRect screen(0, 0, 1366, 768);
        const QRect centred(252, 97, 861, 573);
        QTest::newRow("room on the right") << QSize(169, 368) << QList<QRect>{centred} << QPoint(1117, 97) << screen;
        QTest::newRow("nothing open: the top-left corner") << QSize(169, 368) << QList<QRect>{} << QPoint(0, 0) << screen;
        QTest::newRow("right just fits") << QSize(249, 368) << QList<QRect>{centred} << QPoint(1117, 97) << screen;
        QTest::newRow("one pixel too wide: left")
            << QSize(250, 368) << QList<QRect>{QRect(300, 97, 817, 573)} << QPoint(46, 97) << screen;
        QTest::newRow("no side has room: below")
            << QSize(300, 200) << QList<QRect>{QRect(0, 0, 1300, 400)} << QPoint(0, 404) << screen;
        QTest::newRow("below does not fit: above")
            << QSize(300, 200) << QList<QRect>{QRect(0, 300, 1300, 400)} << QPoint(0, 96) << screen;
        QTest::newRow("beside the second window")
            << QSize(100, 100) << QList<QRect>{QRect(0, 0, 1200, 700), QRect(1204, 0, 162, 300)}
            << QPoint(1204, 304) << screen;
        // Over a maximised window everything covers as much: the bottom
        // left corner leaves its title and button strip in view.
        QTest::newRow("maximised: clear of the top")
            << QSize(728, 671) << QList<QRect>{QRect(0, 0, 1366, 768)} << QPoint(0, 97) << screen;
        // Above the window would cover least (140000 square pixels at the
        // top right), but over its strip; the bottom right covers 210000.
        QTest::newRow("the strip counts many times over")
            << QSize(900, 300) << QList<QRect>{QRect(0, 100, 800, 500)} << QPoint(100, 300) << QRect(0, 0, 1000, 600);
        QTest::newRow("larger than the area keeps its corner inside")
            << QSize(1500, 900) << QList<QRect>{} << QPoint(0, 0) << screen;
    }
    void placeBeside() {
        QFETCH(QSize, frame);
        QFETCH(QList<QRect>, keep);
        QFETCH(QPoint, expected);
        QFETCH(QRect, area);
        const QPoint place = PlaceBeside(frame, keep, area);
        QCOMPARE(place, expected);
        if (frame.width() <= area.width() && frame.height() <= area.height())
            QVERIFY(area.contains(QRect(place, frame)));
    }

    void coveredArea() {
        const QList<QRect> keep{QRect(0, 0, 10, 10), QRect(20, 0, 10, 10)};
        QCOMPARE(CoveredArea(QRect(10, 0, 10, 10), keep), 0);
        QCOMPARE(CoveredArea(QRect(9, 0, 12, 1), keep), 2);
        QCOMPARE(CoveredArea(QRect(0, 0, 30, 10), keep), 200);
    }

    // D, then O, then T: no window covers another where the screen has
    // room; where it has none, the always-on-top Display Options window
    // still never covers the dialog, and every window is on the screen.
    void windowsOpenBesideEachOther_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("roomForAll");
        // The main window stands in the middle: even at 1920 x 1080 there is
        // no room beside it for the options dialog.
        QTest::newRow("2560 x 1440") << QSize(2560, 1440) << true;
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << false;
        QTest::newRow("1366 x 768") << QSize(1366, 768) << false;
    }
    void windowsOpenBesideEachOther() {
        QFETCH(QSize, screen);
        QFETCH(bool, roomForAll);
        Desk desk(screen);
        MainWindow& form = ActiveForm(desk);
        QTest::keyClick(&form, Qt::Key_D);
        QTest::keyClick(&form, Qt::Key_O);
        QTest::keyClick(&form, Qt::Key_T);
        const QWidget* windows[] = {&form, form.displayOptions(), form.options(), form.statistics()};
        const QRect area(QPoint(0, 0), screen);
        for (const QWidget* window : windows) {
            QVERIFY2(window->isVisible(), qPrintable(window->objectName()));
            QVERIFY2(area.contains(FrameOf(window)), qPrintable(window->objectName()));
        }
        QVERIFY(!FrameOf(form.displayOptions()).intersects(FrameOf(&form)));
        QVERIFY(!FrameOf(form.options()).intersects(FrameOf(form.displayOptions())));
        // Where they must cover the main window, never its title and strip.
        const QRect main = FrameOf(&form);
        const QRect strip(main.topLeft(), QSize(main.width(), 64));
        for (const QWidget* window : {static_cast<const QWidget*>(form.options()), static_cast<const QWidget*>(form.statistics())})
            QVERIFY2(!FrameOf(window).intersects(strip), qPrintable(window->objectName()));
        if (!roomForAll) return;
        // The statistics window, wider than the room left of the centred
        // main window, is not among them.
        for (const QWidget* a : {windows[0], windows[1], windows[2]})
            for (const QWidget* b : {windows[0], windows[1], windows[2]})
                if (a != b)
                    QVERIFY2(!FrameOf(a).intersects(FrameOf(b)),
                             qPrintable(a->objectName() + " over " + b->objectName()));
    }

    // A window moved by the user stays where it was put while it covers
    // nothing.
    void aPlaceOfTheUsersOwnIsKept() {
        Desk desk(QSize(1920, 1080));
        MainWindow& form = ActiveForm(desk);
        form.move(0, 0);
        QTest::keyClick(&form, Qt::Key_D);
        form.displayOptions()->hide();
        form.displayOptions()->move(1500, 600);
        QTest::keyClick(&form, Qt::Key_D);
        QCOMPARE(form.displayOptions()->pos(), QPoint(1500, 600));
    }

    // The help viewer is told which windows not to cover.
    void theHelpViewerIsToldWhereTheWindowsAre() {
        Desk desk(QSize(1920, 1080));
        MainWindow& form = ActiveForm(desk);
        QTest::keyClick(&form, Qt::Key_F1);
        QCOMPARE(desk.Starts.size(), 1);
        const QStringList arguments = desk.Starts[0].Arguments;
        QCOMPARE(arguments.value(0), QString("QUILVANE.HLP"));
        const QRect main = FrameOf(&form);
        QVERIFY2(arguments.contains(
                     QString("%1,%2,%3,%4").arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())),
                 qPrintable(arguments.join(' ')));
        QCOMPARE(arguments.count("--avoid"), 1);
    }

    // A larger surface from the recent ones resizes the window where it
    // stands: it is not hidden (the screen went black) nor moved.
    void aLargerSurfaceIsShownWhereTheWindowStands() {
        Desk desk(QSize(1920, 1080));
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        form.move(100, 100);
        const QString large = desk.Path("large.qvf");
        SurfaceFileContents contents;
        contents.Columns = 300;
        contents.Rows = 200;
        WriteSurfaceFile(large, contents);
        HideCounter hides;
        form.installEventFilter(&hides);
        QVERIFY(OpenSurfaceFile(form, large, false));
        QCOMPARE(hides.Count, 0);
        QCOMPARE(form.pos(), QPoint(100, 100));
        QCOMPARE(form.session().Size().Columns, 300);
        QVERIFY(form.width() >= 300 * 4);
    }

    // Only positions a window really had are remembered: not the (0,0) of
    // a dialog never shown, nor a frame pushed off the screen's corner.
    void onlyRealPositionsAreRemembered() {
        Desk desk(QSize(1920, 1080));
        {
            MainWindow& form = ActiveForm(desk);
            QTest::keyClick(&form, Qt::Key_D);
            form.displayOptions()->move(1500, 600);
            form.move(-1, -1);
            RememberWindows(form);
        }
        const auto settings = OpenSettings();
        QVERIFY(!settings->contains(LoadPositionKey));
        QVERIFY(!settings->contains(OptionsPositionKey));
        QVERIFY(!settings->contains(MainPositionKey));
        QCOMPARE(settings->value(DisplayPositionKey).toPoint(), QPoint(1500, 600));
    }
};

}  // namespace qv::app::test

QTEST_MAIN(qv::app::test::PlacementTest)
#include "tst_placement.moc"
