#include "app/desktop_mode.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

#include "app/app_seams.h"
#include "app/engine_setting.h"
#include "app/full_screen.h"
#include "app/idle_inhibit.h"
#include "app/shortcuts.h"
#include "app/main_window.h"
#include "app/rest_keeper.h"
#include "app/x11_desktop_window.h"

namespace qv::app {

namespace {

constexpr Qt::WindowFlags DesktopFlags = Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint;

QRect ScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

}  // namespace

QString DesktopMode::FallbackMessage(const QString& platform) {
    if (platform == QLatin1String("wayland"))
        return "On Wayland no program can put its window beneath the others, so the surface cannot be the "
               "desktop's background: it is shown full screen instead (Escape leaves full screen).";
    return QString("The display (%1) cannot put a window beneath the others, so the surface is shown full "
                   "screen instead (Escape leaves full screen).")
        .arg(platform);
}

DesktopMode::DesktopMode(MainWindow& form) : QObject(&form), form_(form) {
    setObjectName("DesktopMode");
    MakeTrayIcon();
    // Escape leaves the desktop as it leaves full screen; F11 would put a
    // window of the desktop type in the full-screen layer, above the others.
    connect(form_.keys()->LeaveFullScreen, &QAction::triggered, this, [this] {
        if (on_) Leave();
    });
    // A screen resized or turned (xrandr) is covered again.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, [this] {
            if (on_) CoverScreen();
        });
}

void DesktopMode::Show() {
    fallback_ = !OnX11();
    // Unattended, full screen or beneath: the unattended budget and rests.
    form_.rest()->SetUnattended(true);
    if (fallback_) {
        form_.show();
        return;
    }
    on_ = true;
    // A background fills the screen: every core unless the user chose not.
    form_.session().UseAllCores(AllCoresWanted(true));
    form_.keys()->FullScreen->setEnabled(false);
    form_.setWindowFlags(form_.windowFlags() | DesktopFlags);
    CoverScreen();
    form_.fullScreen().SetDesktop(true);
    form_.awake()->SetDesktop(true);
    // The native window exists, unmapped, once winId is asked for: the
    // hints go on before the window manager first sees it.
    MarkAsDesktopWindow(form_.winId());
    form_.show();
    form_.installEventFilter(this);
}

void DesktopMode::AfterActivation() {
    if (!fallback_) return;
    const QString message = FallbackMessage(QGuiApplication::platformName());
    std::fprintf(stderr, "quilvane: %s\n", qPrintable(message));
    form_.fullScreen().Enter();
    // After full screen is in place, so the message shows over it.
    QTimer::singleShot(0, &form_, [this, message] { ShowMessage(&form_, message); });
}

void DesktopMode::Leave() {
    form_.rest()->SetUnattended(false);
    if (fallback_) {
        form_.fullScreen().Leave();
        return;
    }
    if (!on_) return;
    on_ = false;
    form_.removeEventFilter(this);
    form_.hide();
    UnmarkDesktopWindow(form_.winId());
    form_.setWindowFlags(form_.windowFlags() & ~DesktopFlags);
    form_.fullScreen().SetDesktop(false);
    form_.awake()->SetDesktop(false);
    form_.keys()->FullScreen->setEnabled(true);
    form_.showNormal();
    form_.FitViewToSurface();
}

// The program fits its window to the surface after a load or a resize;
// as the desktop's background it keeps covering the screen instead.
bool DesktopMode::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &form_ && on_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
         event->type() == QEvent::WindowStateChange))
        QTimer::singleShot(0, this, [this] {
            if (on_ && form_.geometry() != ScreenArea()) CoverScreen();
        });
    return QObject::eventFilter(watched, event);
}

void DesktopMode::CoverScreen() {
    form_.setWindowState(form_.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    form_.setGeometry(ScreenArea());
}

void DesktopMode::MakeTrayIcon() {
    TrayMenu = new QMenu(&form_);
    TrayMenu->setObjectName("DesktopTrayMenu");
    QAction* controls = TrayMenu->addAction("Show the Controls");
    connect(controls, &QAction::triggered, this, [this] { ShowControls(); });
    TrayMenu->addAction(form_.keys()->StartStop);
    QAction* window = TrayMenu->addAction("Back to a Window");
    connect(window, &QAction::triggered, this, [this] { Leave(); });
    TrayMenu->addSeparator();
    TrayMenu->addAction(form_.keys()->Quit);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    Tray = new QSystemTrayIcon(form_.windowIcon(), this);
    ShowRestInTray(form_.rest()->Text());
    connect(form_.rest(), &RestKeeper::textChanged, this, &DesktopMode::ShowRestInTray);
    Tray->setContextMenu(TrayMenu);
    connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) ShowControls();
    });
    Tray->show();
}

// The window's title, and on a line of its own why the run rests or the
// budget in force.
void DesktopMode::ShowRestInTray(const QString& text) {
    if (Tray) Tray->setToolTip(text.isEmpty() ? form_.windowTitle() : form_.windowTitle() + "\n" + text);
}

// The Display Control window, over the desktop, with the keys that reach
// everything else (Space, O, Ctrl+S and the rest work there too).
void DesktopMode::ShowControls() { form_.ShowDisplayOptions(); }

}  // namespace qv::app
