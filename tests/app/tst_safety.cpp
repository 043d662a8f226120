// The desktop program loses no surface: a refused continue is never written
// over, a loaded file is kept once before the auto-save first replaces it,
// and the three ending signals run the window's own shutdown.
#include <sys/stat.h>

#include <QFile>
#include <QtTest>
#include <csignal>
#include <functional>

#include "app/signal_bridge.h"
#include "app_fixture.h"
#include "sim/parameters.h"
#include "store/allocation.h"
#include "store/config_file.h"
#include "store/surface_file.h"

namespace qv::app::test {
namespace {

// Starts from the default world's default view, lets adjust change it and writes it as the default
// settings in the desk's folder. Call it before desk.Activated(), so that the start finds the
// file. A failed QVERIFY here returns from this helper only; the calling test goes on.
void WriteConfig(Desk& desk, const std::function<void(SurfaceView&)>& adjust) {
    const std::unique_ptr<World> w = DefaultWorld();
    QVERIFY(w);
    SurfaceView v;
    ApplyDefaultView(v, w->P);
    adjust(v);
    QVERIFY(!WriteDefaultConfig(desk.Folder(), v).Failed);
}

void WriteSurface(const QString& path, int32_t columns, int32_t rows, int32_t biotSize, int32_t clock) {
    WriteSurfaceFile(path, {columns, rows, biotSize, clock, false, std::nullopt, ""});
}


}  // namespace

// Each test makes its own Desk, but the testOnly_MessageDetail hook lives outside it, so the tests
// that set the hook also clear it.
class SafetyTest : public QObject {
    Q_OBJECT
private slots:
    void refusedContinueIsNeverWrittenOver_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too wide for the screen") << "wide" << "Too Big to fit Screen"
                                                 << "700 columns do not fit a screen 640 pixels wide";
        QTest::newRow("bad signature") << "spoiled" << "Invalid QVF File" << "bad signature";
        QTest::newRow("a FIFO") << "fifo" << "Invalid QVF File" << "not a regular file";
    }
    void refusedContinueIsNeverWrittenOver() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, reason);
        Desk desk(QSize(640, 480));
        QStringList details;
        // The hook holds a reference to the local list, so it is cleared once the start is over
        // and before the list goes out of scope.
        testOnly_MessageDetail = [&](const QString&, const QString& detail) { details << detail; };
        const QString stored = desk.Path("stored.qvf");
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(stored.toLocal8Bit().constData(), 0600), 0);
        } else {
            // At one pixel per biot, 700 columns need 700 pixels and the screen has 640. The
            // spoiled file is just as wide yet must be refused for its signature, so the signature
            // has to be judged before the size.
            WriteSurface(stored, 700, 10, 1, 555);
            if (kind == "spoiled") {
                QFile file(stored);
                QVERIFY(file.open(QIODevice::ReadWrite));
                // ReadWrite does not truncate: only the third byte changes and the rest of the
                // file stays as written.
                file.seek(2);
                file.write("3");
            }
        }
        // A FIFO has no bytes to compare, and reading one that nobody writes to could block, so
        // its content is left out here and in the last check.
        const QByteArray before = kind == "fifo" ? QByteArray() : FileBytes(stored);
        WriteConfig(desk, [&](SurfaceView& v) {
            v.Settings.ContinueLast = 1;
            v.Settings.LastSurfacePath = stored.toStdString();
        });
        MainWindow& form = desk.Activated();
        QTRY_VERIFY_WITH_TIMEOUT(!TimerOf(form, "RerunTimer").isActive(), 3000);
        testOnly_MessageDetail = nullptr;
        // Comparing whole lists also proves that the refusal was reported exactly once.
        QCOMPARE(details, QStringList{stored + ": " + reason});
        QCOMPARE(desk.Messages, QStringList{caption + "\n" + details.value(0)});
        QCOMPARE(form.Status(0), caption + ": " + stored + ": " + reason);
        const SurfaceFiles& files = form.session().Files();
        // Both names must have fallen back to the temporary file; a name still pointing at the
        // refused file would make it the target of a later save.
        QCOMPARE(files.SaveDialogFile, files.TempFile);
        QCOMPARE(files.SurfaceFile, files.TempFile);
        // The first auto-save goes to the temporary file.
        TimerOf(form, "SaveTimer").setInterval(200);
        form.StartStop();
        // The temporary file's appearance shows that an auto-save really took place; without it,
        // an unchanged stored file would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(desk.Path("TEMP.qvf")), 5000);
        form.StartStop();
        if (kind != "fifo") QCOMPARE(FileBytes(stored), before);
    }

    void autoSaveWritesOverNoFileThisRunDidNotLoadOrSave() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const QString other = desk.Path("other.qvf");
        WriteSurface(other, 20, 10, 4, 77);
        const QByteArray before = FileBytes(other);
        form.session().testOnly_SetSaveDialogFile(other.toStdString());  // as a stored path would set it
        TimerOf(form, "SaveTimer").setInterval(200);
        form.StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(desk.Path("TEMP.qvf")), 5000);
        form.StartStop();
        QCOMPARE(FileBytes(other), before);
        // The name itself must have been reset too, not just this one write diverted.
        QCOMPARE(form.session().Files().SaveDialogFile, form.session().Files().TempFile);
    }

    void aLoadedFileIsKeptOnceBeforeTheFirstAutoSave() {
        Desk desk;
        const QString kept = desk.Path("kept.qvf");
        WriteSurface(kept, 177, 113, 4, 4321);
        const QByteArray original = FileBytes(kept);
        WriteConfig(desk, [&](SurfaceView& v) {
            v.Settings.ContinueLast = 1;
            v.Settings.LastSurfacePath = kept.toStdString();
        });
        MainWindow& form = desk.Activated();
        // The continued run starts by itself, so StartStop here would stop it.
        QTRY_VERIFY_WITH_TIMEOUT(form.session().Running(), 3000);
        TimerOf(form, "SaveTimer").setInterval(200);
        QTRY_VERIFY_WITH_TIMEOUT(form.Status(0).contains("auto-saved"), 5000);
        QVERIFY(QRegularExpression("^" + QRegularExpression::escape(kept) + "  auto-saved \\d\\d:\\d\\d:\\d\\d$")
                    .match(form.Status(0))
                    .hasMatch());
        // The copy with "~" holds the bytes from before the run, while the file itself has moved
        // on.
        QCOMPARE(FileBytes(kept + "~"), original);
        QVERIFY(FileBytes(kept) != original);
        // Later auto-saves leave the kept version alone.
        const QString first = form.Status(0);
        // The status shows whole seconds, so saves 200 ms apart can read the same; a changed text
        // means a save in a later second.
        QTRY_VERIFY_WITH_TIMEOUT(form.Status(0) != first, 5000);
        form.StartStop();
        QCOMPARE(FileBytes(kept + "~"), original);
    }

    void anInvalidSettingsFileIsNamed() {
        Desk desk;
        QFile file(desk.Path("TEMP20.QVC"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("QVXH") + QByteArray(1020, '\0'));
        file.close();
        QStringList details;
        testOnly_MessageDetail = [&](const QString&, const QString& detail) { details << detail; };
        desk.Activated();
        testOnly_MessageDetail = nullptr;
        QCOMPARE(details, QStringList{desk.Path("TEMP20.QVC") + ": not a settings file (bad signature or too short)"});
        QCOMPARE(desk.Messages, QStringList{"Invalid File\n" + details.value(0)});
    }

    void anEndingSignalWritesTheSettingsAsClosingDoes_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void anEndingSignalWritesTheSettingsAsClosingDoes() {
        QFETCH(int, signal);
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        // With the file from the start removed, its return can only come from the shutdown.
        QVERIFY(QFile::remove(desk.Path("TEMP20.QVC")));
        // This must come before the raise: by default each of these signals would end the test
        // process.
        CloseOnSignals(form);
        form.show();
        form.StartStop();
        QVERIFY(form.session().Running());
        std::raise(signal);  // the handler only writes to the pipe
        // raise returns after the handler has run, so the settings must still be missing here;
        // they are written once the wait below lets the event loop run.
        QVERIFY(!QFile::exists(desk.Path("TEMP20.QVC")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(desk.Path("TEMP20.QVC")), 3000);
        QVERIFY(!form.isVisible());
        QVERIFY(!form.session().HasSurface());
    }
};

}  // namespace qv::app::test

QTEST_MAIN(qv::app::test::SafetyTest)
#include "tst_safety.moc"
