#include "app/idle_inhibit.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMenu>
#include <QTimer>

#include "app/app_settings.h"
#include "app/full_screen.h"
#include "app/main_window.h"

namespace qv::app {

namespace {

constexpr const char* ScreenSaverService = "org.freedesktop.ScreenSaver";
constexpr const char* ScreenSaverPath = "/org/freedesktop/ScreenSaver";
constexpr const char* ScreenSaverInterface = "org.freedesktop.ScreenSaver";
// The longest wait for the service's answer: the Inhibit's at exit, and
// the release's.
constexpr int AnswerMs = 2000;

QDBusMessage ScreenSaverCall(const char* method) {
    return QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath, ScreenSaverInterface, method);
}

QAction* AddOption(QMenu* menu, const QString& text, const char* name, const char* key, bool byDefault) {
    QAction* option = menu->addAction(text);
    option->setObjectName(name);
    option->setCheckable(true);
    option->setChecked(OpenSettings()->value(key, byDefault).toBool());
    QObject::connect(option, &QAction::toggled, option, [key](bool on) { OpenSettings()->setValue(key, on); });
    return option;
}

}  // namespace

IdleInhibit::IdleInhibit(MainWindow& form, QMenu& menu) : QObject(&form), form_(form), poll_(new QTimer(this)) {
    setObjectName("IdleInhibit");
    menu.addSeparator();
    InFullScreen = AddOption(&menu, "Keep the Screen Awake in Full Screen", "AwakeInFullScreenAction",
                             AwakeInFullScreenKey, true);
    OnDesktop = AddOption(&menu, "Keep the Screen Awake on the Desktop", "AwakeOnDesktopAction",
                          AwakeOnDesktopKey, false);
    OnDesktop->setVisible(false);
    connect(InFullScreen, &QAction::toggled, this, [this] { Update(); });
    connect(OnDesktop, &QAction::toggled, this, [this] { Update(); });
    connect(&form_.fullScreen(), &FullScreenView::changed, this, [this] { Update(); });
    poll_->setInterval(PollMs);
    connect(poll_, &QTimer::timeout, this, [this] { Update(); });
}

// At exit the release is waited for: the program is about to end and the
// message could otherwise be lost with the connection. An Inhibit still on
// its way is waited for first, so that its cookie is let go too.
IdleInhibit::~IdleInhibit() {
    if (pending_) {
        pending_->disconnect(this);
        pending_->waitForFinished();
        const QDBusPendingReply<uint> reply = *pending_;
        if (!reply.isError()) {
            cookie_ = reply.value();
            held_ = true;
        }
    }
    if (!held_) return;
    QDBusMessage release = ScreenSaverCall("UnInhibit");
    release << cookie_;
    QDBusConnection::sessionBus().call(release, QDBus::Block, AnswerMs);
}

void IdleInhibit::SetDesktop(bool on) {
    desktop_ = on;
    OnDesktop->setVisible(on);
    Update();
}

bool IdleInhibit::Wanted() const {
    if (!form_.session().Running()) return false;
    if (form_.isFullScreen()) return InFullScreen->isChecked();
    return desktop_ && OnDesktop->isChecked();
}

void IdleInhibit::Update() {
    // Only full screen and the desktop can want the screen kept awake: an
    // ordinary window is not woken up for it.
    const bool watched = form_.isFullScreen() || desktop_;
    if (watched && !poll_->isActive()) poll_->start();
    if (!watched) poll_->stop();
    const bool wanted = Wanted();
    if (wanted && !asked_) Ask();
    if (!wanted && asked_) LetGo();
}

// Asked without waiting, so that a slow or absent service never holds up
// the window; the cookie is kept when the answer comes.
void IdleInhibit::Ask() {
    asked_ = true;
    if (pending_ || held_) return;
    // The bus is opened only now, so a program never shown full screen
    // never connects to it.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage inhibit = ScreenSaverCall("Inhibit");
    inhibit << QStringLiteral("Quilvane Surface") << QStringLiteral("The surface is running as a living picture");
    pending_ = new QDBusPendingCallWatcher(bus.asyncCall(inhibit, AnswerMs), this);
    connect(pending_, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        pending_ = nullptr;
        const QDBusPendingReply<uint> reply = *answer;
        if (reply.isError()) return;
        cookie_ = reply.value();
        held_ = true;
        // The state may have changed while the answer was on its way.
        if (!asked_) LetGo();
    });
}

void IdleInhibit::LetGo() {
    asked_ = false;
    if (!held_) return;
    held_ = false;
    QDBusMessage release = ScreenSaverCall("UnInhibit");
    release << cookie_;
    QDBusConnection::sessionBus().asyncCall(release);
}

}  // namespace qv::app
