/*
 * Holds both ends of the remote control. In the background, DesktopControl takes the name on the
 * session bus and offers its slots there; in the calling process, SendControl turns a word into a
 * method name through the same table and calls it. The slots only queue their work for the event
 * loop, so a reply means the call was taken, not that the work is done.
 */
#include "app/desktop_control.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QTimer>

#include "app/main_window.h"
#include "app/shortcuts.h"

namespace qv::app {

namespace {

// Each word and the method it calls: one table for both sides.
struct ControlWord {
    const char* Word;
    const char* Method;
};
constexpr ControlWord ControlWords[] = {{"start", "Start"}, {"stop", "Stop"}, {"quit", "Quit"}, {"leave", "Leave"}};

}  // namespace

QStringList ControlCommands() {
    QStringList words;
    for (const ControlWord& word : ControlWords) words << word.Word;
    return words;
}

DesktopControl::DesktopControl(MainWindow& form, QObject* parent) : QObject(parent), form_(form) {
    setObjectName("DesktopControl");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        problem_ = "no session bus: " + bus.lastError().message();
        return;
    }
    // The name comes before the object: it has one owner at a time, so a second background stops
    // here and offers nothing.
    if (!bus.registerService(ControlService)) {
        problem_ = QString("%1 is taken on the session bus (another background runs?)").arg(ControlService);
        return;
    }
    // Exports only the slots marked Q_SCRIPTABLE, under the interface named in Q_CLASSINFO. That
    // text must stay equal to ControlInterface, which SendControl puts in its calls.
    registered_ = bus.registerObject(ControlPath, this, QDBusConnection::ExportScriptableSlots);
    if (!registered_) problem_ = QString("cannot offer %1 on the session bus").arg(ControlPath);
}

DesktopControl::~DesktopControl() {
    if (!registered_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(ControlPath);
    bus.unregisterService(ControlService);
}

// Each answers the caller at once and acts afterwards, outside the call.
void DesktopControl::Start() {
    // StartStop() serves both directions, so the state is read when the timer fires, not when the
    // call arrives: a Start that finds the session running by then changes nothing.
    QTimer::singleShot(0, &form_, [this] {
        if (!form_.session().Running()) form_.StartStop();
    });
}

void DesktopControl::Stop() {
    QTimer::singleShot(0, &form_, [this] {
        if (form_.session().Running()) form_.StartStop();
    });
}

void DesktopControl::Quit() {
    QTimer::singleShot(0, &form_, [this] { form_.keys()->Quit->trigger(); });
}

void DesktopControl::Leave() {
    // Only a signal: the way back to a window is left to whoever is connected.
    QTimer::singleShot(0, this, [this] { emit leaveWanted(); });
}

int SendControl(const QString& command, QString& said) {
    const char* method = nullptr;
    for (const ControlWord& word : ControlWords)
        if (command == QLatin1String(word.Word)) method = word.Method;
    if (!method) {
        said = QString("--desktop-control takes %1, not \"%2\"").arg(ControlCommands().join(", "), command);
        return 1;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        said = "no session bus to reach the background: " + bus.lastError().message();
        return 1;
    }
    // Asked first, so that a background that is not there gets its own plain answer instead of a
    // bus error.
    if (!bus.interface()->isServiceRegistered(ControlService)) {
        said = QString("no background runs on this session (nothing owns %1)").arg(ControlService);
        return 1;
    }
    // Blocks until the reply comes; a call that fails or times out comes back as an ErrorMessage.
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(ControlService, ControlPath, ControlInterface, method));
    // A background that quits may leave before its answer is out: its name
    // gone from the bus says it took the call.
    if (reply.type() == QDBusMessage::ErrorMessage && command == QLatin1String("quit") &&
        !bus.interface()->isServiceRegistered(ControlService))
        return 0;
    // A failed quit also lands here while the name is still owned, since the background is then
    // still on the bus.
    if (reply.type() == QDBusMessage::ErrorMessage) {
        said = QString("the background did not take %1: %2").arg(command, reply.errorMessage());
        return 1;
    }
    return 0;
}

}  // namespace qv::app
