// What full screen and the maximised window tell the user: the overlay
// line over the surface (whether it runs, its clock, how to leave; a
// stopped surface keeps saying so), the fitted first run, F that does not
// change a remembered option, and "Use All Processor Cores" taken at once.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "app/app_settings.h"
#include "app/full_screen.h"
#include "app/full_screen_overlay.h"
#include "app/shortcuts.h"
#include "app_fixture.h"
#include "sim/engine.h"

namespace qv::app::test {

namespace {

FullScreenOverlay& OverlayOf(MainWindow& form) { return Control<FullScreenOverlay>(form, "FullScreenOverlay"); }

}  // namespace

class FullScreenTest : public QObject {
    Q_OBJECT
private slots:
    void overlayText_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("text");
        QTest::newRow("running") << true << QString::fromUtf8("Running \u00B7 T 120 \u00B7 Esc to leave");
        QTest::newRow("stopped") << false
                                 << QString::fromUtf8("Stopped \u00B7 T 120 \u00B7 Space to start \u00B7 Esc to leave");
    }
    void overlayText() {
        QFETCH(bool, running);
        QFETCH(QString, text);
        QCOMPARE(OverlayText(running, "T 120"), text);
    }

    // Stopped, the line stays; once running it goes after a few seconds,
    // and comes back with a key; out of full screen there is none.
    void theOverlayFollowsTheRun() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        FullScreenOverlay& overlay = OverlayOf(form);
        QVERIFY(!overlay.IsShown());
        form.fullScreen().Enter();
        QTRY_VERIFY(overlay.IsShown());
        QVERIFY2(overlay.Text().startsWith("Stopped") && overlay.Text().contains("Space to start"),
                 qPrintable(overlay.Text()));
        QTest::qWait(FullScreenOverlay::ShownMs + 500);
        QVERIFY(overlay.IsShown());  // a stopped surface keeps saying so
        form.keys()->StartStop->trigger();
        QTRY_VERIFY(overlay.Text().startsWith("Running"));
        QVERIFY(overlay.Text().contains("Esc to leave"));
        QTRY_VERIFY_WITH_TIMEOUT(!overlay.IsShown(), FullScreenOverlay::ShownMs + 3000);
        form.keys()->DisplayModes[1]->trigger();
        QTRY_VERIFY(overlay.IsShown());
        form.fullScreen().Leave();
        QTRY_VERIFY(!overlay.IsShown());
        form.keys()->DisplayModes[0]->trigger();
        QTest::qWait(50);
        QVERIFY(!overlay.IsShown());
        form.StartStop();
    }

    // A first run fills its maximised window at a whole-pixel scale; F
    // there changes the view, not the remembered option.
    void aFirstRunFillsTheMaximisedWindow() {
        Desk desk(QSize(1366, 768));
        MainWindow& form = desk.Activated();
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        QVERIFY(form.fullScreen().FitsMaximised());
        QTRY_VERIFY(form.fullScreen().CellPixels() > 0);
        form.keys()->FitView->trigger();
        QCOMPARE(form.fullScreen().CellPixels(), 0);
        QVERIFY(form.fullScreen().FitsMaximised());
        QVERIFY(OpenSettings()->value(FitMaximisedKey).toBool());
        form.keys()->FitView->trigger();
        QVERIFY(form.fullScreen().CellPixels() > 0);
    }

    // A choice the user made before stands on a first run.
    void aChoiceMadeBeforeStands() {
        Desk desk(QSize(1366, 768));
        OpenSettings()->setValue(FitMaximisedKey, false);
        MainWindow& form = desk.Activated();
        QVERIFY(!form.fullScreen().FitsMaximised());
        QCOMPARE(form.fullScreen().CellPixels(), 0);
    }

    // Taken between two time steps: the run goes on with the other engine.
    void allCoresTakeEffectAtOnce() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        auto* allCores = form.findChild<QAction*>("UseAllCoresAction");
        QVERIFY(allCores);
        QVERIFY(allCores->toolTip().contains("at once"));
        form.StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > 2, 10000);
        allCores->trigger();
        QVERIFY(form.session().Running());
        QCOMPARE(form.session().worker()->EngineForNextRun().Kind, Engine::Tiled);
        const int32_t clock = ClockOf(form);
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > clock + 2, 10000);
        allCores->trigger();
        QVERIFY(form.session().Running());
        QCOMPARE(form.session().worker()->EngineForNextRun().Kind, Engine::Exact);
        form.StartStop();
    }
};

}  // namespace qv::app::test

QTEST_MAIN(qv::app::test::FullScreenTest)
#include "tst_full_screen.moc"
