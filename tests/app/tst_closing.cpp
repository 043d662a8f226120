// Closing the program: with "Continue Last Surface on Startup" ticked,
// every ordinary way of closing saves the surface it continues from, to
// the auto-save's target, so the next start goes on from the moment of
// the quit; with nothing saved yet to continue, the status bar says so in
// words; and the help viewers the program started end with it.
#include <QCheckBox>
#include <QTest>
#include <csignal>

#include "app/options_dialog.h"
#include "app/shortcuts.h"
#include "app/signal_bridge.h"
#include "app_fixture.h"

namespace qv::app::test {

namespace {

enum class Closing { CtrlQ, CloseButton, Terminate, EndOfProgram };

void WriteConfig(Desk& desk, bool continueLast, const QString& lastSurface) {
    World w;
    ComputeGeometry(w);
    SetDefaultParameters(w);
    SurfaceView v;
    v.Settings.ContinueLast = continueLast ? 1 : 0;
    v.Settings.LastSurfacePath = lastSurface.toStdString();
    QVERIFY(!WriteConfigFile(w, v, desk.Folder().toStdString(), 534, 720).Failed);
}

// The clock a surface file holds, or -1 when it cannot be read.
int32_t ClockInFile(const QString& path) {
    World w;
    SurfaceView v;
    if (LoadSurfaceFile(w, v, path.toStdString(), 0).Failed) return -1;
    const int32_t clock = w.Clock;
    FreeSurface(w);
    return clock;
}

// A loaded surface brings the options of the run that saved it; the
// stand-in file was not saved by a run that continued, so the box is
// ticked again as its user had it.
void StillContinuing(MainWindow& form) {
    auto& box = Control<QCheckBox>(*form.options(), "RerunLastCheckBox");
    box.setChecked(false);
    box.setChecked(true);
    QVERIFY(form.session().view().Settings.ContinueLast);
}

void CloseBy(Desk& desk, MainWindow& form, Closing how) {
    switch (how) {
        case Closing::CtrlQ: form.keys()->Quit->trigger(); break;
        case Closing::CloseButton: form.close(); break;
        case Closing::Terminate:
            CloseOnSignals(form);
            std::raise(SIGTERM);  // the handler only writes to the pipe
            QTRY_VERIFY_WITH_TIMEOUT(!form.session().HasSurface(), 5000);
            break;
        case Closing::EndOfProgram: break;
    }
    desk.Close();
}

constexpr int32_t SavedClock = 4321;

// A surface at SavedClock in kept.qvf, which the configuration names as
// the last surface; returns its path.
QString StartedOn(Desk& desk, bool continueLast) {
    const QString surface = desk.Path("kept.qvf");
    SurfaceFileContents contents;
    contents.Clock = SavedClock;
    WriteSurfaceFile(surface, contents);
    WriteConfig(desk, continueLast, surface);
    return surface;
}

}  // namespace

class ClosingTest : public QObject {
    Q_OBJECT
private slots:
    void closingSavesTheContinuedSurface_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Ctrl+Q") << int(Closing::CtrlQ);
        QTest::newRow("close button") << int(Closing::CloseButton);
        QTest::newRow("SIGTERM") << int(Closing::Terminate);
        QTest::newRow("end of the program") << int(Closing::EndOfProgram);
    }
    // The run goes on past the file's clock; the file holds the clock of
    // the quit, and the next start continues from there.
    void closingSavesTheContinuedSurface() {
        QFETCH(int, how);
        Desk desk;
        const QString surface = StartedOn(desk, true);
        MainWindow& form = desk.Activated();
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(form.session().Running(), 3000);
        StillContinuing(form);
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > SavedClock + 3, 10000);
        const int32_t beforeQuit = ClockOf(form);
        CloseBy(desk, form, Closing(how));
        QVERIFY2(ClockInFile(surface) >= beforeQuit, qPrintable(QString::number(ClockInFile(surface))));
        QVERIFY(!QFile::exists(desk.Path("TEMP.qvf")));

        MainWindow& again = desk.Activated();
        QTRY_VERIFY_WITH_TIMEOUT(again.session().Running(), 3000);
        QVERIFY(ClockOf(again) >= beforeQuit);
    }

    // The targets are the auto-save's: a file neither loaded nor saved in
    // this run is not overwritten, the temporary surface file is written
    // instead; without continuing nothing is written at all.
    void theQuitSaveFollowsTheAutoSaveTargets_data() {
        QTest::addColumn<bool>("continueLast");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("written");
        QTest::newRow("continued file") << true << true << "kept.qvf";
        QTest::newRow("not loaded in this run") << true << false << "TEMP.qvf";
        QTest::newRow("continuing off") << false << true << "";
    }
    void theQuitSaveFollowsTheAutoSaveTargets() {
        QFETCH(bool, continueLast);
        QFETCH(bool, loaded);
        QFETCH(QString, written);
        Desk desk;
        const QString surface = StartedOn(desk, continueLast);
        MainWindow& form = desk.Activated();
        if (loaded && continueLast) {
            QTRY_VERIFY_WITH_TIMEOUT(form.session().Running(), 3000);
            StillContinuing(form);
        }
        if (loaded && !continueLast) {
            QVERIFY(form.LoadEntire(surface.toStdString()));
            form.StartStop();
        }
        if (!loaded) {
            // Before the continue timer fires: the stored file stays the
            // save target, but the surface run is not the one it holds.
            form.session().CancelContinue();
            form.StartStop();
        }
        const int32_t past = loaded ? SavedClock + 1 : 1;
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > past, 10000);
        desk.Close();
        QCOMPARE(ClockInFile(surface) == SavedClock, written != "kept.qvf");
        QCOMPARE(QFile::exists(desk.Path("TEMP.qvf")), written == "TEMP.qvf");
    }

    // A first close before any save leaves the stored path naming a file
    // that is not there: the next start says so in words.
    void nothingToContinueIsSaidInWords() {
        Desk desk;
        WriteConfig(desk, true, desk.Path("never-saved.qvf"));
        MainWindow& form = desk.Activated();
        QTRY_VERIFY_WITH_TIMEOUT(!TimerOf(form, "RerunTimer").isActive(), 3000);
        QVERIFY(!form.session().Running());
        const QString said = form.Status(0);
        QVERIFY2(said.startsWith("Nothing to continue yet: ") && said.contains("never-saved.qvf"), qPrintable(said));
        QVERIFY2(!said.contains("No such file"), qPrintable(said));
        QVERIFY(desk.Messages.isEmpty());
    }
};

}  // namespace qv::app::test

QTEST_MAIN(qv::app::test::ClosingTest)
#include "tst_closing.moc"
