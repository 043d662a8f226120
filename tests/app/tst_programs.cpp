// The programs' command lines, run as a user runs them: the answers that
// need no window (--help, --version, a refusal) come without a display,
// as over ssh; quilvane-help takes one file; quilvane-launch makes every
// file argument absolute wherever it stands among the options.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "quilvane_version.h"

namespace qv::app::test {

namespace {

// The values before a run has finished: a program that never started or never ended keeps ExitCode
// at -1, which matches neither the 0 nor the 2 the tests expect.
struct Ran {
    int ExitCode = -1;
    bool Crashed = false;
    QString Out;
    QString Err;
};

// The environment of a terminal without a display.
QProcessEnvironment NoDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a platform such as offscreen, set for the test run, would let a
    // program open its GUI without a display and hide that it needed one. Only this copy changes,
    // not the test's own environment.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    return environment;
}

// Runs the program to its end and collects both output streams. An empty folder leaves the child
// in the test's own working directory.
Ran Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
        const QString& folder = QString()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Ran ran;
    // Also false when the program could not be started, so that case returns the untouched Ran as
    // well as a run longer than a minute.
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed child to be gone before the QProcess is destroyed.
        process.waitForFinished();
        return ran;
    }
    // Kept apart from the exit code, which means nothing after a crash.
    ran.Crashed = process.exitStatus() == QProcess::CrashExit;
    ran.ExitCode = process.exitCode();
    ran.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    ran.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return ran;
}

}  // namespace

class ProgramsTest : public QObject {
    Q_OBJECT
private slots:
    // An answer that was asked for exits with 0 and a refusal with 2. The out and err columns hold
    // fragments of the output, so the wording around them may change freely.
    void answersWithoutADisplay_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString quilvane = QV_QUILVANE_PATH, help = QV_HELP_VIEWER_PATH;
        const QString version = qv::ProjectVersion;
        QTest::newRow("quilvane --help") << quilvane << QStringList{"--help"} << 0 << "--fullscreen" << "";
        QTest::newRow("quilvane -h") << quilvane << QStringList{"-h"} << 0 << "--desktop" << "";
        QTest::newRow("quilvane --version") << quilvane << QStringList{"--version"} << 0 << "quilvane " + version
                                            << "";
        QTest::newRow("quilvane --fullscreen --desktop")
            << quilvane << QStringList{"--fullscreen", "--desktop"} << 2 << ""
            << "--fullscreen and --desktop cannot be given together";
        QTest::newRow("quilvane, a wrong option") << quilvane << QStringList{"--bogus"} << 2 << ""
                                                  << "Unknown option 'bogus'";
        QTest::newRow("quilvane, two files") << quilvane << QStringList{"a.qvf", "b.qvf"} << 2 << ""
                                             << "Only one surface file";
        QTest::newRow("quilvane-help --help") << help << QStringList{"--help"} << 0 << "FILE" << "";
        QTest::newRow("quilvane-help --version") << help << QStringList{"--version"} << 0
                                                 << "quilvane-help " + version << "";
        QTest::newRow("quilvane-help, two files")
            << help << QStringList{"QUILVANE.HLP", "extra"} << 2 << "" << "one help file at a time, not 2";
        // Three numbers where a rectangle takes four (x, y, width, height). The file argument is
        // in order, so the refusal can only concern the rectangle.
        QTest::newRow("quilvane-help, a bad rectangle")
            << help << QStringList{"--avoid", "1,2,3", "QUILVANE.HLP"} << 2 << "" << "--avoid 1,2,3";
    }
    void answersWithoutADisplay() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Ran ran = Run(program, arguments, NoDisplay());
        // Checked before the exit code, so that a crash is reported as one, together with what the
        // program wrote to its error stream.
        QVERIFY2(!ran.Crashed, qPrintable(ran.Err));
        QCOMPARE(ran.ExitCode, exitCode);
        QVERIFY2(ran.Out.contains(out), qPrintable(ran.Out));
        QVERIFY2(ran.Err.contains(err), qPrintable(ran.Err));
    }

    // The launcher's arguments reach the program with every file made
    // absolute against the folder it was started in, options untouched.
    void theLauncherMakesFilesAbsolute_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("passed");  // "HERE" stands for the starting folder
        QTest::newRow("a file alone") << QStringList{"world.qvf"} << QStringList{"HERE/world.qvf"};
        QTest::newRow("after an option") << QStringList{"--fullscreen", "world.qvf"}
                                         << QStringList{"--fullscreen", "HERE/world.qvf"};
        // Neither "sub" nor any of the surface files is created: the paths have to be worked out
        // from the names alone.
        QTest::newRow("before an option") << QStringList{"sub/world.qvf", "--desktop"}
                                          << QStringList{"HERE/sub/world.qvf", "--desktop"};
        QTest::newRow("absolute") << QStringList{"/data/world.qvf"} << QStringList{"/data/world.qvf"};
        QTest::newRow("with spaces") << QStringList{"my world.qvf"} << QStringList{"HERE/my world.qvf"};
        // After "--" a leading dash no longer marks an option, so this one is a file and gets the
        // folder in front.
        QTest::newRow("after --") << QStringList{"--", "-odd.qvf"} << QStringList{"--", "HERE/-odd.qvf"};
        QTest::newRow("nothing") << QStringList{} << QStringList{};
    }
    void theLauncherMakesFilesAbsolute() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, passed);
        QTemporaryDir desk;
        QVERIFY(QDir(desk.path()).mkpath("bin"));
        QVERIFY(QDir(desk.path()).mkpath("start"));
        // A stand-in for the program: its folder, then each argument.
        QFile standIn(desk.filePath("bin/quilvane"));
        QVERIFY(standIn.open(QIODevice::WriteOnly));
        // The quoted "$@" keeps an argument with spaces on one line, and printf writes one that
        // begins with a dash as it is, where echo might take it for an option.
        standIn.write("#!/bin/sh\npwd\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
        // Closed before the run: the text must be on disk, and Linux refuses to execute a file
        // still open for writing.
        standIn.close();
        standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = NoDisplay();
        environment.insert("PATH", desk.filePath("bin") + ":" + environment.value("PATH"));
        environment.insert("XDG_DATA_HOME", desk.filePath("data"));
        // Free of symbolic links, as the expected paths are compared as text and the temporary
        // folder may itself be reached through a link.
        const QString start = QDir(desk.filePath("start")).canonicalPath();
        // Handed to the shell as a script, so the launcher file needs no execute permission here.
        const Ran ran = Run("/bin/sh", QStringList{QV_LAUNCH_PATH} + arguments, environment, start);
        QCOMPARE(ran.ExitCode, 0);
        QStringList lines = ran.Out.split('\n');
        QCOMPARE(lines.takeLast(), QString());  // the last line's end
        // The program is expected to run in the quilvane folder under XDG_DATA_HOME, not in the
        // starting folder; this is why relative names would no longer find their files.
        QCOMPARE(QDir(lines.takeFirst()).canonicalPath(), QDir(desk.filePath("data/quilvane")).canonicalPath());
        passed.replaceInStrings(QRegularExpression("^HERE"), start);
        QCOMPARE(lines, passed);
    }
};

}  // namespace qv::app::test

// Without a GUI application the test itself needs no display either.
QTEST_GUILESS_MAIN(qv::app::test::ProgramsTest)
#include "tst_programs.moc"
