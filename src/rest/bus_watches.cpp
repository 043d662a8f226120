/*
 * Keeps a set of reason bits in step with the screen saver, the login session's lock and the
 * battery, as told over D-Bus. A watch subscribes to a change signal and also asks for the present
 * value without blocking; both answers end in Set, which updates seen_ and emits changed() when
 * the visible reasons differ. The screen saver is on the session bus, logind and UPower on the
 * system bus. Without a connection to its bus, a watch does nothing and its bit stays as it was.
 */
#include "rest/bus_watches.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace qv::rest {

namespace {

constexpr const char* PropertiesInterface = "org.freedesktop.DBus.Properties";

// Serves as both the service name and the interface name in the calls below, as PowerService does
// for UPower.
constexpr const char* ScreenSaverService = "org.freedesktop.ScreenSaver";
constexpr const char* ScreenSaverPath = "/org/freedesktop/ScreenSaver";

constexpr const char* LoginService = "org.freedesktop.login1";
constexpr const char* LoginManagerPath = "/org/freedesktop/login1";
constexpr const char* LoginManagerInterface = "org.freedesktop.login1.Manager";
constexpr const char* LoginSessionInterface = "org.freedesktop.login1.Session";

constexpr const char* PowerService = "org.freedesktop.UPower";
constexpr const char* PowerPath = "/org/freedesktop/UPower";

// Calls the method and hands its reply to answered once it comes; an error
// reply (no such service, no such method) is dropped.
template <class Answered>
void CallThen(QDBusConnection bus, const QDBusMessage& call, QObject* context, Answered answered) {
    // The context is the watcher's parent and the connection's receiver, so if it is destroyed
    // first, the reply is dropped and answered never runs on a dead object.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, answered] {
        // Deleted later, not at once, because this runs inside the watcher's own signal and still
        // reads the reply from it.
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        // A reply without arguments is dropped too, since first() needs a non-empty list.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            answered(reply.arguments().first());
    });
}

// One property, read once, through org.freedesktop.DBus.Properties.Get.
template <class Answered>
void GetProperty(QDBusConnection bus, const QString& service, const QString& path, const QString& interface,
                 const QString& name, QObject* context, Answered answered) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, PropertiesInterface, "Get");
    call << interface << name;
    CallThen(bus, call, context, [answered](const QVariant& value) {
        // Properties.Get wraps its result in a D-Bus variant, which is taken off here so that
        // callers can use toBool() directly.
        answered(value.value<QDBusVariant>().variant());
    });
}

}  // namespace

BusWatches::BusWatches(bool screen, QObject* parent) : QObject(parent) {
    if (screen) {
        WatchScreenSaver();
        WatchLogin();
    }
}

// UPower is asked only once being on battery counts.
void BusWatches::SetRestOnBattery(bool on) {
    if (on == restOnBattery_) return;
    restOnBattery_ = on;
    // The watch is started once and keeps running when the option is switched off, so seen_ stays
    // current and switching on again needs no new query.
    if (on && !powerWatched_) {
        powerWatched_ = true;
        WatchPower();
    }
    // Reasons() changes here only if the battery bit is already set. On the first switch-on it is
    // not yet known, and Set emits the signal when the reply arrives.
    if (seen_ & OnBattery) emit changed();
}

// The battery bit may be set while the option is off, so it is masked out here.
unsigned BusWatches::Reasons() const { return restOnBattery_ ? seen_ : seen_ & ~unsigned(OnBattery); }

void BusWatches::Set(unsigned reason, bool on) {
    const unsigned now = on ? seen_ | reason : seen_ & ~reason;
    // Stops repeats, such as a signal and the first query's reply both reporting the same state,
    // from emitting changed() twice.
    if (now == seen_) return;
    seen_ = now;
    // While the option is off, a battery change is recorded without a signal, because Reasons()
    // stays the same.
    if (reason != OnBattery || restOnBattery_) emit changed();
}

void BusWatches::WatchScreenSaver() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Subscribed before the present state is asked for, so a change between the two is not missed.
    // The slot is matched by its text at run time, so renaming it or changing its parameters
    // breaks the connection without a compile error.
    bus.connect(ScreenSaverService, ScreenSaverPath, ScreenSaverService, "ActiveChanged", this,
                SLOT(OnScreenSaverActive(bool)));
    const QDBusMessage call = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath,
                                                             ScreenSaverService, "GetActive");
    CallThen(bus, call, this, [this](const QVariant& active) { OnScreenSaverActive(active.toBool()); });
}

void BusWatches::OnScreenSaverActive(bool active) { Set(Blanked, active); }

// logind names this process's session; its LockedHint is read, then
// followed through the session's PropertiesChanged.
void BusWatches::WatchLogin() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(LoginService, LoginManagerPath, LoginManagerInterface, "GetSessionByPID");
    // The method takes an unsigned 32-bit number; a plain pid_t would be sent as a signed one and
    // not match its signature.
    call << uint(getpid());
    CallThen(bus, call, this, [this](const QVariant& path) {
        // The path comes as a D-Bus object path, not a string, so it is unpacked by that type. If
        // logind answers with an error, no session is watched and Locked stays clear.
        WatchLoginSession(path.value<QDBusObjectPath>().path());
    });
}

void BusWatches::WatchLoginSession(const QString& path) {
    if (path.isEmpty()) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    bus.connect(LoginService, path, PropertiesInterface, "PropertiesChanged", this,
                SLOT(OnLoginProperties(QString, QVariantMap, QStringList)));
    GetProperty(bus, LoginService, path, LoginSessionInterface, "LockedHint", this,
                [this](const QVariant& locked) { Set(Locked, locked.toBool()); });
}

void BusWatches::OnLoginProperties(const QString& interface, const QVariantMap& changed, const QStringList&) {
    // The signal carries only the properties that changed, so one without LockedHint must leave
    // the bit alone, not clear it.
    if (interface == LoginSessionInterface && changed.contains("LockedHint"))
        Set(Locked, changed.value("LockedHint").toBool());
}

void BusWatches::WatchPower() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    bus.connect(PowerService, PowerPath, PropertiesInterface, "PropertiesChanged", this,
                SLOT(OnPowerProperties(QString, QVariantMap, QStringList)));
    // The quoted name is UPower's property, while the OnBattery given to Set is this class's
    // reason bit.
    GetProperty(bus, PowerService, PowerPath, PowerService, "OnBattery", this,
                [this](const QVariant& on) { Set(OnBattery, on.toBool()); });
}

void BusWatches::OnPowerProperties(const QString& interface, const QVariantMap& changed, const QStringList&) {
    // Other UPower properties arrive through the same signal and are passed over.
    if (interface == PowerService && changed.contains("OnBattery")) Set(OnBattery, changed.value("OnBattery").toBool());
}

}  // namespace qv::rest
