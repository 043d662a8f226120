// Keeping the screen awake: a stand-in screensaver service on the test's
// own session bus (the test runs under dbus-run-session) records each
// Inhibit and UnInhibit the main window sends as the run and full screen
// start and stop, and the options turn that off.
#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QtTest>

#include "app/app_settings.h"
#include "app/extra_menu.h"
#include "app/full_screen.h"
#include "app/idle_inhibit.h"
#include "app_fixture.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

namespace {

// The calls the service has seen, one a line, without the reason text.
QStringList Calls(const QString& log) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList calls;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) calls << QString::fromUtf8(line).section(' ', 0, 1);
    return calls;
}

// Waits for the calls to settle at what is expected.
#define EXPECT_CALLS(log, ...) QTRY_COMPARE_WITH_TIMEOUT(Calls(log), (QStringList{__VA_ARGS__}), 5000)

// Long enough for the poll to have seen a change that sends nothing.
void LetThePollRun() { QTest::qWait(4 * IdleInhibit::PollMs); }

}  // namespace

class AwakeTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: this test runs under dbus-run-session (package dbus-daemon)");
        log_ = logFolder_.filePath(QString("calls-%1.txt").arg(++count_));
        service_ = std::make_unique<QProcess>();
        service_->start(QV_FAKE_SCREENSAVER, {log_});
        QVERIFY(service_->waitForReadyRead(10000));
        QCOMPARE(service_->readAllStandardOutput().trimmed(), QByteArray("ready"));
    }
    void cleanup() {
        if (!service_) return;
        service_->kill();
        service_->waitForFinished();
        service_.reset();
    }

    void fullScreenRunHoldsTheScreenUntilTheRunStops() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        form.StartStop();
        LetThePollRun();
        EXPECT_CALLS(log_);  // running in a window keeps nothing awake
        form.fullScreen().Enter();
        EXPECT_CALLS(log_, "Inhibit 41");
        QTRY_VERIFY(form.awake()->Held());  // the answer reaches the window after the log
        form.StartStop();
        EXPECT_CALLS(log_, "Inhibit 41", "UnInhibit 41");
        LetThePollRun();
        QVERIFY(!form.awake()->Held());
        form.StartStop();
        EXPECT_CALLS(log_, "Inhibit 41", "UnInhibit 41", "Inhibit 42");
        form.fullScreen().Leave();
        EXPECT_CALLS(log_, "Inhibit 41", "UnInhibit 41", "Inhibit 42", "UnInhibit 42");
        QVERIFY(form.session().Running());
    }

    void closingInFullScreenLetsGo() {
        {
            Desk desk;
            MainWindow& form = desk.StartedWithConfig();
            form.show();
            form.fullScreen().Enter();
            form.StartStop();
            EXPECT_CALLS(log_, "Inhibit 41");
            form.close();
            form.Shutdown();
        }
        EXPECT_CALLS(log_, "Inhibit 41", "UnInhibit 41");
    }

    void theOptionTurnsItOffAndIsRemembered() {
        Desk desk;
        {
            MainWindow& form = desk.StartedWithConfig();
            form.show();
            QVERIFY(Control<QMenu>(form, "MoreMenu").actions().contains(form.awake()->InFullScreen));
            QVERIFY(form.awake()->InFullScreen->isChecked());
            form.fullScreen().Enter();
            form.StartStop();
            EXPECT_CALLS(log_, "Inhibit 41");
            form.awake()->InFullScreen->trigger();  // off: let go at once
            EXPECT_CALLS(log_, "Inhibit 41", "UnInhibit 41");
            QCOMPARE(OpenSettings()->value(AwakeInFullScreenKey).toBool(), false);
            desk.Close();
        }
        MainWindow& again = desk.StartedWithConfig();
        again.show();
        QVERIFY(!again.awake()->InFullScreen->isChecked());
        again.fullScreen().Enter();
        again.StartStop();
        LetThePollRun();
        EXPECT_CALLS(log_, "Inhibit 41", "UnInhibit 41");
    }

    // Off by default as the desktop's background, where the user's own
    // screensaver should still run; on when asked for.
    void onTheDesktopOnlyWhenAskedFor() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        QVERIFY(!form.awake()->OnDesktop->isVisible());
        form.awake()->SetDesktop(true);
        QVERIFY(form.awake()->OnDesktop->isVisible());
        QVERIFY(!form.awake()->OnDesktop->isChecked());
        form.StartStop();
        LetThePollRun();
        EXPECT_CALLS(log_);
        form.awake()->OnDesktop->trigger();
        EXPECT_CALLS(log_, "Inhibit 41");
        form.awake()->SetDesktop(false);
        EXPECT_CALLS(log_, "Inhibit 41", "UnInhibit 41");
    }

    // Nobody owns the name: the calls fail and the program goes on.
    void withoutTheServiceNothingHappens() {
        cleanup();
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.ScreenSaver"));
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        form.fullScreen().Enter();
        form.StartStop();
        LetThePollRun();
        QVERIFY(!form.awake()->Held());
        QVERIFY(form.session().Running());
        form.fullScreen().Leave();
        LetThePollRun();
        QVERIFY(desk.Messages.isEmpty());
    }

private:
    QTemporaryDir logFolder_;
    QString log_;
    int count_ = 0;
    std::unique_ptr<QProcess> service_;
};

QTEST_MAIN(AwakeTest)
#include "tst_awake.moc"
