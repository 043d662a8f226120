// The program's refusals in one style: the message itself names what was
// refused and why, on the line under its caption, whichever way the file
// came; and a message box is wide enough for its whole title.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/surface_opening.h"
#include "app/text_fit.h"
#include "app_fixture.h"

namespace qv::app::test {

namespace {

// Feeds unusable files to the main window and checks the one message that results. A data row
// pairs a file name with a route (Way) and the expected caption; the test then writes its files
// afresh, opens the named one by that route and takes the recorded message apart. The last test
// shows a real message box instead and measures it from a timer while it is open.
enum class Way { LoadDialog, Named };

// The QFile closes when it goes out of scope, so the bytes are on disk before the caller opens the
// path.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class MessagesTest : public QObject {
    Q_OBJECT
private slots:
    void refusalsNameTheFileAndTheReason_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("caption");
        QTest::newRow("text file") << "notes.qvf" << int(Way::LoadDialog) << "Invalid QVF File";
        QTest::newRow("truncated surface") << "short.qvf" << int(Way::LoadDialog) << "Invalid QVF File";
        QTest::newRow("empty file") << "empty.qvf" << int(Way::LoadDialog) << "Invalid QVF File";
        QTest::newRow("a folder, loaded") << "folder.qvf" << int(Way::LoadDialog) << "Invalid QVF File";
        // The same folder gets a different caption by this route than through LoadEntire in the
        // row above.
        QTest::newRow("a folder, named") << "folder.qvf" << int(Way::Named) << CannotOpenCaption;
        // The test never creates missing.qvf, which is what makes this row work.
        QTest::newRow("missing, named") << "missing.qvf" << int(Way::Named) << CannotOpenCaption;
        QTest::newRow("truncated, named") << "short.qvf" << int(Way::Named) << "Invalid QVF File";
    }
    void refusalsNameTheFileAndTheReason() {
        QFETCH(QString, name);
        QFETCH(int, way);
        QFETCH(QString, caption);
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        WriteBytes(desk.Path("notes.qvf"), "These are my notes about the run.\n");
        // 2004 bytes in all: four letters, then zeros.
        WriteBytes(desk.Path("short.qvf"), QByteArray("QV3H") + QByteArray(2000, '\0'));
        WriteBytes(desk.Path("empty.qvf"), {});
        QDir(desk.Folder()).mkdir("folder.qvf");
        const QString path = desk.Path(name);
        if (Way(way) == Way::LoadDialog)
            QVERIFY(!form.LoadEntire(path.toStdString()));
        else
            QVERIFY(!OpenSurfaceFile(form, path, false));
        QCOMPARE(desk.Messages.size(), 1);
        const QStringList lines = desk.Messages.first().split('\n');
        // Two parts mean exactly one line break, so the reason may not wrap onto a third line.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], caption);
        // "path: reason", the reason in words.
        QVERIFY2(lines[1].startsWith(path + ": "), qPrintable(lines[1]));
        // The path and ": " take path.size() + 2 characters, so this demands a reason of at least
        // four.
        QVERIFY2(lines[1].size() > path.size() + 5, qPrintable(lines[1]));
    }

    // QMessageBox sizes itself by its text: a short one clipped the title.
    void aMessageBoxHasRoomForItsTitle() {
        Desk desk;
        testOnly_MessageBox = nullptr;
        int width = 0, wanted = 0;
        // Must be queued before ShowMessage, which blocks until the box closes; the timer fires
        // inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no box found, wanted stays 0 and the check after ShowMessage fails.
            if (!box) return;
            width = box->width();
            wanted = WidthForTitle(*box);
            box->accept();
        });
        ShowMessage(nullptr, "Short", "a.qvf: bad");
        QVERIFY(wanted > 0);
        QVERIFY2(width >= wanted, qPrintable(QString("%1 < %2").arg(width).arg(wanted)));
    }
};

}  // namespace qv::app::test

QTEST_MAIN(qv::app::test::MessagesTest)
#include "tst_messages.moc"
