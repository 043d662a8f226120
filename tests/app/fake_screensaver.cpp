// A stand-in for the session's screensaver service for the idle-inhibit
// test: it owns org.freedesktop.ScreenSaver on the session bus and writes
// each Inhibit and UnInhibit it is sent, one line each, to the file named
// on its command line. "ready" on standard output says the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QTextStream>
#include <cstdio>

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit FakeScreenSaver(const QString& logPath) : log_(logPath) { log_.open(QIODevice::WriteOnly | QIODevice::Append); }

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        const uint cookie = next_++;
        Write(QString("Inhibit %1 %2 (%3)").arg(cookie).arg(application, reason));
        return cookie;
    }
    void UnInhibit(uint cookie) { Write(QString("UnInhibit %1").arg(cookie)); }

private:
    void Write(const QString& line) {
        log_.write((line + "\n").toUtf8());
        log_.flush();
    }

    QFile log_;
    uint next_ = 41;
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_screensaver LOG\n");
        return 2;
    }
    FakeScreenSaver service(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/freedesktop/ScreenSaver", &service, QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.freedesktop.ScreenSaver")) {
        std::fprintf(stderr, "fake_screensaver: cannot own org.freedesktop.ScreenSaver\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "fake_screensaver.moc"
