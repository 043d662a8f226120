// quilvane --desktop off X11 and the window's look as the desktop's
// background: the command line, the fallback to full screen with its
// message, and the fitted view without the strip, the status bar or a
// hidden pointer. (tests/app/desktop_mode_x11_test.cpp runs it on X11.)
#include <QAction>
#include <QMenu>
#include <QtTest>

#include "app/command_line.h"
#include "app/display_options_window.h"
#include "app/desktop_mode.h"
#include "app/full_screen.h"
#include "app/shortcuts.h"
#include "app/widgets.h"
#include "app_fixture.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

class DesktopModeTest : public QObject {
    Q_OBJECT
private slots:
    void commandLine() {
        const CommandLine desktop = ParseCommandLine({"quilvane", "--desktop", "world.qvf"});
        QCOMPARE(int(desktop.What), int(CommandLine::Action::Run));
        QVERIFY(desktop.Desktop);
        QVERIFY(!desktop.FullScreen);
        QVERIFY(desktop.SurfaceFile.endsWith("world.qvf"));
        QVERIFY(!ParseCommandLine({"quilvane"}).Desktop);
        QVERIFY(ParseCommandLine({"quilvane", "--help"}).Text.contains("--desktop"));
    }

    void fallbackMessage_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("named");
        QTest::newRow("wayland") << "wayland" << "This Wayland compositor offers no background layer (zwlr_layer_shell_v1";
        QTest::newRow("other") << "offscreen" << "The display (offscreen)";
    }
    void fallbackMessage() {
        QFETCH(QString, platform);
        QFETCH(QString, named);
        const QString message = DesktopMode::FallbackMessage(platform);
        QVERIFY2(message.contains(named), qPrintable(message));
        QVERIFY(message.contains("full screen instead"));
    }

    // Where no window can go beneath the others, full screen and one
    // message saying so; Escape then leaves full screen as it always does.
    void withoutX11ItGoesFullScreenAndSaysWhy() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        auto* desktop = new DesktopMode(form);
        desktop->Show();
        desktop->AfterActivation();
        QVERIFY(form.isVisible());
        QVERIFY(form.isFullScreen());
        QVERIFY(!desktop->IsOn());
        QTRY_COMPARE(desk.Messages, QStringList{DesktopMode::FallbackMessage("offscreen")});
        QVERIFY(form.keys()->FullScreen->isEnabled());
        desktop->Leave();
        QVERIFY(!form.isFullScreen());
        QVERIFY(Control(form, "Panel1").isVisible());
    }

    // The tray's menu, in its order; its commands reach the window.
    void trayMenuReachesTheControls() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        auto* desktop = new DesktopMode(form);
        desktop->Show();
        desktop->AfterActivation();
        QStringList texts;
        for (QAction* action : desktop->TrayMenu->actions())
            if (!action->isSeparator()) texts << action->text();
        QCOMPARE(texts, (QStringList{"Show the Controls", "Start / Stop", "Back to a Window", "Quit"}));
        const QList<QAction*> actions = desktop->TrayMenu->actions();
        actions[0]->trigger();
        QVERIFY(form.displayOptions()->isVisible());
        const bool running = form.session().Running();
        actions[1]->trigger();
        QCOMPARE(form.session().Running(), !running);
        actions[2]->trigger();  // off X11: leaves full screen
        QVERIFY(!form.isFullScreen());
    }

    // As the background the window is not in the full-screen state, yet it
    // shows as full screen does; the pointer stays, as the desktop's.
    void asTheBackgroundItLooksFullScreenWithThePointerKept() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        QCOMPARE(form.fullScreen().CellPixels(), 0);
        form.fullScreen().SetDesktop(true);
        QVERIFY(!form.isFullScreen());
        QVERIFY(!Control(form, "Panel1").isVisible());
        QVERIFY(!Control(form, "StatusBar1").isVisible());
        QVERIFY(form.fullScreen().CellPixels() > 0);
        QTest::qWait(2 * FullScreenView::CursorIdleMs);
        QVERIFY(form.cursor().shape() != Qt::BlankCursor);
        form.fullScreen().ToggleFit();  // F: the biot size in force
        QCOMPARE(form.fullScreen().CellPixels(), 0);
        QVERIFY(!form.fullScreen().FitsMaximised());
        form.fullScreen().ToggleFit();
        form.fullScreen().SetDesktop(false);
        QVERIFY(Control(form, "Panel1").isVisible());
        QVERIFY(Control(form, "StatusBar1").isVisible());
        QCOMPARE(form.fullScreen().CellPixels(), 0);
    }
};

QTEST_MAIN(DesktopModeTest)
#include "tst_desktop_mode.moc"
