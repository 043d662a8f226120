#pragma once
// What the session's and the system's D-Bus services say about whether
// anyone can see the screen: the session's screensaver runs
// (org.freedesktop.ScreenSaver, ActiveChanged), the session is locked
// (logind's LockedHint on the system bus), the machine runs on battery
// (UPower's OnBattery on the system bus, asked only once it counts). A
// service that is missing, or a
// bus that is not there, gives no reason to rest, and nothing is said.
//
// The buses are those of the environment: DBUS_SESSION_BUS_ADDRESS and
// DBUS_SYSTEM_BUS_ADDRESS, when set, name them (the tests give private ones).
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "rest/rest_reasons.h"

class QDBusPendingCallWatcher;

namespace qv::rest {

class BusWatches : public QObject {
    Q_OBJECT
public:
    // screen: watch the screensaver and the lock (the desktop's
    // background; a screensaver is itself what they report).
    explicit BusWatches(bool screen, QObject* parent = nullptr);

    // Whether being on battery is a reason (the user's "Rest on Battery").
    void SetRestOnBattery(bool on);
    bool RestOnBattery() const { return restOnBattery_; }

    // Locked, Blanked and OnBattery as the services last said.
    unsigned Reasons() const;

signals:
    void changed();

private slots:
    void OnScreenSaverActive(bool active);
    void OnLoginProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void OnPowerProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void WatchScreenSaver();
    void WatchLogin();
    void WatchLoginSession(const QString& path);
    void WatchPower();
    void Set(unsigned reason, bool on);

    unsigned seen_ = NoReason;  // what the services say, whether it counts or not
    bool restOnBattery_ = false;
    bool powerWatched_ = false;
};

}  // namespace qv::rest
