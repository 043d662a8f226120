#pragma once
// Private D-Bus daemons for one test program: one stands in for the
// session bus, one for the system bus, each a dbus-daemon of its own with
// the session's configuration. Set into the environment before the
// application starts, so the program under test talks only to them.
#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <string>

namespace qv::app::test {

class PrivateBus {
public:
    // False, with the reason, when dbus-daemon is missing or fails.
    bool Start(std::string& reason) {
        FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!out) {
            reason = "dbus-daemon cannot be started";
            return false;
        }
        char address[512] = {}, pid[64] = {};
        const bool read = std::fgets(address, sizeof address, out) && std::fgets(pid, sizeof pid, out);
        pclose(out);
        address_ = QByteArray(address).trimmed();
        pid_ = QByteArray(pid).trimmed().toInt();
        if (!read || address_.isEmpty() || pid_ <= 0) {
            reason = "dbus-daemon is not installed or did not start (scripts/install-deps.sh)";
            return false;
        }
        return true;
    }
    ~PrivateBus() {
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    const QByteArray& Address() const { return address_; }

private:
    QByteArray address_;
    pid_t pid_ = -1;
};

// Both buses, in DBUS_SESSION_BUS_ADDRESS and DBUS_SYSTEM_BUS_ADDRESS.
class PrivateBuses {
public:
    bool Start() {
        if (!session_.Start(reason_) || !system_.Start(reason_)) return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", session_.Address());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", system_.Address());
        return true;
    }
    QString Reason() const { return QString::fromStdString(reason_); }
    const QByteArray& Session() const { return session_.Address(); }
    const QByteArray& System() const { return system_.Address(); }

private:
    PrivateBus session_, system_;
    std::string reason_;
};

}  // namespace qv::app::test
