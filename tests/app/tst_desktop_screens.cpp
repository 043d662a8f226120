// The background over several monitors, with the monitors given by the
// test: the windows each way lays out, the mirrors' fitted pictures,
// monitors that go and come back without a change to the surface, the »
// menu's choice, the first click that only gives the focus, the
// background that always runs, the command line and the fallback on a
// Wayland compositor without the layer shell.
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "../wayland/fake_compositor.h"
#include "app/background_mirror.h"
#include "app/command_line.h"
#include "app/desktop_mode.h"
#include "app/desktop_screens.h"
#include "app/display_options_window.h"
#include "app/first_click_focus.h"
#include "app/options_dialog.h"
#include "app/resize_offer.h"
#include "app/widgets.h"
#include "app_fixture.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

namespace {

// Two monitors of different sizes side by side, the first one primary.
const MonitorList TwoMonitors{{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}, 0};
const MonitorList LeftOnly{{QRect(0, 0, 1920, 1080)}, 0};

// The surface's cells and clock as a file would hold them, with the worker
// at rest; the window's placement is left out, as it follows the monitors.
// The file names itself: the same path each time.
QByteArray SurfaceBytes(MainWindow& form, const QString& path) {
    {
        const Session::Held held = Hold(form);
        SurfaceView view = form.session().view();
        if (SaveSurfaceFile(held.world(), view, path.toStdString(), WindowInfo{}).Failed) return {};
    }
    return FileBytes(path);
}

}  // namespace

class DesktopScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The default surface is 177 x 113 cells of 4 pixels.
    void eachWayLaysOutItsWindows_data() {
        QTest::addColumn<int>("use");
        QTest::addColumn<int>("primary");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QList<QRect>>("mirrors");
        QTest::newRow("span") << int(ScreenUse::Span) << 0 << QRect(0, 0, 3200, 1080) << QList<QRect>{};
        QTest::newRow("mirror") << int(ScreenUse::Mirror) << 0 << QRect(0, 0, 1920, 1080)
                                << QList<QRect>{QRect(1920, 0, 1280, 1024)};
        QTest::newRow("mirror, second primary") << int(ScreenUse::Mirror) << 1 << QRect(1920, 0, 1280, 1024)
                                                << QList<QRect>{QRect(0, 0, 1920, 1080)};
        QTest::newRow("primary") << int(ScreenUse::Primary) << 1 << QRect(1920, 0, 1280, 1024) << QList<QRect>{};
    }
    void eachWayLaysOutItsWindows() {
        QFETCH(int, use);
        QFETCH(int, primary);
        QFETCH(QRect, main);
        QFETCH(QList<QRect>, mirrors);
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        DesktopScreens screens(form);
        MonitorList monitors = TwoMonitors;
        monitors.Primary = primary;
        screens.testOnly_SetMonitors([monitors] { return monitors; });
        screens.SetUse(ScreenUse(use));
        screens.Cover();
        QCOMPARE(screens.MainArea(), main);
        QCOMPARE(form.geometry(), main);
        QList<QRect> shown;
        for (const BackgroundMirror* mirror : screens.Mirrors()) shown << mirror->geometry();
        QCOMPARE(shown, mirrors);
        screens.Uncover();
        QVERIFY(screens.Mirrors().empty());
    }

    // On the 1280 x 1024 monitor the picture is fitted at 7 pixels a cell
    // (1280 / 177): 1239 x 791, centred at (20, 116); black around it.
    void aMirrorShowsThePictureFittedToItsMonitor() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.Redraw();
        DesktopScreens screens(form);
        screens.testOnly_SetMonitors([] { return TwoMonitors; });
        screens.SetUse(ScreenUse::Mirror);
        screens.Cover();
        QCOMPARE(int(screens.Mirrors().size()), 1);
        BackgroundMirror* mirror = screens.Mirrors()[0];
        const auto& view = Control<ImageView>(*mirror, "MirrorImage");
        QCOMPARE(view.CellDevicePixels(), 7);
        QCOMPARE(view.geometry(), QRect(20, 116, 1239, 791));
        const QImage shown = mirror->grab().toImage();
        QCOMPARE(shown.pixel(5, 5), qRgb(0, 0, 0));
        // The cell at the picture's corner shows as the picture has it.
        QCOMPARE(shown.pixel(20 + 3, 116 + 3), form.Picture().pixel(1, 1));
        QCOMPARE(shown.pixel(20 + 7 * 10 + 3, 116 + 7 * 20 + 3), form.Picture().pixel(4 * 10 + 1, 4 * 20 + 1));
    }

    // A monitor unplugged and plugged in again: the windows follow within
    // a second and the surface is the same to the byte.
    void monitorsComingAndGoingLeaveTheSurfaceAlone() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        DesktopScreens screens(form);
        MonitorList now = TwoMonitors;
        screens.testOnly_SetMonitors([&now] { return now; });
        screens.SetUse(ScreenUse::Mirror);
        screens.Cover();
        const QByteArray before = SurfaceBytes(form, desk.Path("surface.qvf"));
        QVERIFY(!before.isEmpty());

        now = LeftOnly;
        screens.testOnly_MonitorsChanged();
        QTRY_VERIFY_WITH_TIMEOUT(screens.Mirrors().empty(), 1000);
        QCOMPARE(form.geometry(), QRect(0, 0, 1920, 1080));
        now = TwoMonitors;
        screens.testOnly_MonitorsChanged();
        QTRY_COMPARE_WITH_TIMEOUT(int(screens.Mirrors().size()), 1, 1000);
        screens.SetUse(ScreenUse::Span);
        QCOMPARE(form.geometry(), QRect(0, 0, 3200, 1080));
        QVERIFY(screens.Mirrors().empty());
        QCOMPARE(SurfaceBytes(form, desk.Path("surface.qvf")), before);
    }

    // The » menu's choice is stored and reaches the running background.
    void theMenuChoiceIsStoredAndApplied() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        auto* screens = new DesktopScreens(form);
        QCOMPARE(screens->Use(), ScreenUse::Span);
        QMenu& menu = Control<QMenu>(form, "ScreensMenu");
        QStringList texts;
        for (QAction* action : menu.actions())
            if (!action->isSeparator()) texts << action->text();
        QCOMPARE(texts, (QStringList{"Span All Monitors", "Mirror on Each Monitor", "Primary Monitor Only",
                                     "Offer to Resize for Larger Monitors"}));
        Control<QAction>(form, "ScreensMirrorAction").trigger();
        QCOMPARE(screens->Use(), ScreenUse::Mirror);
        QCOMPARE(StoredScreenUse(), ScreenUse::Mirror);
        emit menu.aboutToShow();
        QVERIFY(Control<QAction>(form, "ScreensMirrorAction").isChecked());
        QVERIFY(!Control<QAction>(form, "ScreensSpanAction").isChecked());
        // A later start begins with the stored choice.
        QCOMPARE(DesktopScreens(form).Use(), ScreenUse::Mirror);
    }

    // Monitors that grow under the background show black where no cell
    // lies; where the user asked for it, a question offers the Surface
    // Options, and Yes opens them. Shrinking or an equal area asks nothing.
    void aLargerAreaOffersToResizeWhereAsked() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        auto* desktop = new DesktopMode(form);
        DesktopScreens& screens = *desktop->Screens();
        MonitorList now = LeftOnly;
        screens.testOnly_SetMonitors([&now] { return now; });
        screens.Cover();
        now = TwoMonitors;
        screens.testOnly_MonitorsChanged();
        QTRY_COMPARE_WITH_TIMEOUT(form.geometry(), QRect(0, 0, 3200, 1080), 1000);
        QVERIFY(!form.findChild<QMessageBox*>("ResizeOffer"));  // not asked for: black only

        Control<QAction>(form, "ScreensOfferResizeAction").trigger();
        QVERIFY(OffersResize());
        now = LeftOnly;
        screens.testOnly_MonitorsChanged();
        QTRY_COMPARE_WITH_TIMEOUT(form.geometry(), QRect(0, 0, 1920, 1080), 1000);
        QVERIFY(!form.findChild<QMessageBox*>("ResizeOffer"));  // smaller: nothing to offer
        now = TwoMonitors;
        screens.testOnly_MonitorsChanged();
        QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QMessageBox*>("ResizeOffer"), 1000);
        auto* offer = form.findChild<QMessageBox*>("ResizeOffer");
        QCOMPARE(offer->text(), QString(ResizeOfferText));
        QVERIFY(!form.options()->isVisible());
        offer->button(QMessageBox::Yes)->click();
        QTRY_VERIFY(form.options()->isVisible());
        screens.Uncover();
    }

    // The first press on the background gives the focus and selects
    // nothing; the next one selects, as in a window.
    void theFirstClickOnlyGivesTheFocus() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget& picture = Control(form, "SurfaceImage");
        FirstClickFocus focus(form, picture);
        focus.SetOn(true);
        QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!form.displayOptions()->MaskChecked());
        QTRY_VERIFY(form.isActiveWindow());
        QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(form.displayOptions()->MaskChecked());
        // Off, as in a window: the first press selects.
        focus.SetOn(false);
        form.displayOptions()->SetMaskChecked(false);
        QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(24, 24));
        QVERIFY(form.displayOptions()->MaskChecked());
    }

    // A configuration that does not continue still gives a moving picture.
    void theBackgroundAlwaysRuns() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        QVERIFY(!form.session().Running());
        auto* desktop = new DesktopMode(form);
        desktop->Show();
        desktop->AfterActivation();
        QVERIFY(form.session().Running());
        form.session().Stop();
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("said");
        QTest::newRow("span") << QStringList{"--desktop", "--screens", "span"} << int(CommandLine::Action::Run) << "";
        QTest::newRow("mirror") << QStringList{"--desktop", "--screens=mirror"} << int(CommandLine::Action::Run) << "";
        QTest::newRow("bad screens") << QStringList{"--desktop", "--screens", "all"}
                                     << int(CommandLine::Action::Refuse)
                                     << "--screens takes span, mirror or primary, not \"all\"";
        QTest::newRow("control") << QStringList{"--desktop-control", "stop"} << int(CommandLine::Action::Control)
                                 << "";
        QTest::newRow("bad control") << QStringList{"--desktop-control", "pause"} << int(CommandLine::Action::Refuse)
                                     << "--desktop-control takes start, stop, quit, leave, not \"pause\"";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, said);
        const CommandLine line = ParseCommandLine(QStringList{"quilvane"} + arguments);
        QCOMPARE(int(line.What), action);
        if (!said.isEmpty()) QCOMPARE(line.Text, said);
        if (arguments.contains("mirror") || arguments.contains("--screens=mirror"))
            QCOMPARE(line.Screens, std::optional<ScreenUse>(ScreenUse::Mirror));
        if (action == int(CommandLine::Action::Control)) QCOMPARE(line.Control, QString("stop"));
    }

    // A Wayland compositor without the layer shell: full screen, and the
    // message says the compositor lacks it.
    void withoutTheLayerShellItGoesFullScreenAndSaysWhy() {
        Desk desk;
        qv::test::FakeCompositor compositor;
        QVERIFY(compositor.Start((desk.Folder() + "/run").toStdString()));
        const QByteArray previous = qgetenv("WAYLAND_DISPLAY");
        qputenv("WAYLAND_DISPLAY", QByteArray::fromStdString(compositor.Socket()));
        MainWindow& form = desk.StartedWithConfig();
        auto* desktop = new DesktopMode(form);
        desktop->Show();
        desktop->AfterActivation();
        qputenv("WAYLAND_DISPLAY", previous);
        QVERIFY(!desktop->IsOn());
        QVERIFY(form.isFullScreen());
        QTRY_COMPARE(desk.Messages, QStringList{DesktopMode::FallbackMessage("wayland")});
        QVERIFY(desk.Messages[0].contains("zwlr_layer_shell_v1"));
        form.session().Stop();
    }
};

QTEST_MAIN(DesktopScreensTest)
#include "tst_desktop_screens.moc"
