#include "app/desktop_mode.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

#include "app/app_seams.h"
#include "app/desktop_control.h"
#include "app/desktop_screens.h"
#include "app/first_click_focus.h"
#include "app/options_dialog.h"
#include "app/resize_offer.h"
#include "app/window_placement.h"
#include "app/engine_setting.h"
#include "app/full_screen.h"
#include "app/idle_inhibit.h"
#include "app/shortcuts.h"
#include "app/main_window.h"
#include "app/rest_keeper.h"
#include "app/wayland_desktop.h"
#include "app/x11_desktop_window.h"

namespace qv::app {

namespace {

constexpr Qt::WindowFlags DesktopFlags = Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint;

}  // namespace

QString DesktopMode::FallbackMessage(const QString& platform) {
    if (platform.startsWith(QLatin1String("wayland")))
        return "This Wayland compositor offers no background layer (zwlr_layer_shell_v1; GNOME has none), so the "
               "surface cannot be the desktop's background: it is shown full screen instead (Escape leaves full "
               "screen).";
    return QString("The display (%1) cannot put a window beneath the others, so the surface is shown full "
                   "screen instead (Escape leaves full screen).")
        .arg(platform);
}

DesktopMode::DesktopMode(MainWindow& form)
    : QObject(&form), form_(form), screens_(new DesktopScreens(form)) {
    setObjectName("DesktopMode");
    MakeTrayIcon();
    // Escape leaves the desktop as it leaves full screen; F11 would put a
    // window of the desktop type in the full-screen layer, above the others.
    connect(form_.keys()->LeaveFullScreen, &QAction::triggered, this, [this] {
        if (on_) Leave();
    });
    // Quit ends the program even while the window is hidden (the Wayland
    // background) or a message stands open over it: closing a window that
    // is not shown ends nothing. The settings are written after the event
    // loop, as at every end.
    connect(form_.keys()->Quit, &QAction::triggered, this, [] {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    // Monitors grown under the background: the question, where asked for.
    connect(screens_, &DesktopScreens::areaGrew, this, [this] {
        if (OffersResize()) OfferResize(form_);
    });
    if (auto* picture = form_.findChild<QWidget*>("SurfaceImage"))
        firstClick_ = new FirstClickFocus(form_, *picture);
}

void DesktopMode::Show() {
    OfferControl();
    if (OnWaylandSession() && ShowOnWayland()) return;
    fallback_ = !OnX11();
    // Unattended, full screen or beneath: the unattended budget and rests.
    form_.rest()->SetUnattended(true);
    if (fallback_) {
        if (fallbackMessage_.isEmpty()) fallbackMessage_ = FallbackMessage(QGuiApplication::platformName());
        form_.show();
        return;
    }
    on_ = true;
    windowPosition_ = form_.pos();
    if (form_.isVisible() && !form_.isMaximized() && !form_.isFullScreen()) windowGeometry_ = form_.saveGeometry();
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
    if (firstClick_) firstClick_->SetOn(true);
}

// The layer shell's background: the window stays hidden. Without it the
// fallback says it is Wayland's lack, whatever platform Qt itself runs on.
bool DesktopMode::ShowOnWayland() {
    QString reason;
    wayland_ = WaylandDesktop::Start(form_, screens_->Use(), reason);
    if (!wayland_) {
        std::fprintf(stderr, "quilvane: no Wayland background: %s\n", qPrintable(reason));
        fallbackMessage_ = FallbackMessage("wayland");
        return false;
    }
    on_ = true;
    form_.session().UseAllCores(AllCoresWanted(true));
    form_.keys()->FullScreen->setEnabled(false);
    form_.fullScreen().SetDesktop(true);
    form_.awake()->SetDesktop(true);
    connect(screens_, &DesktopScreens::useChanged, wayland_, &WaylandDesktop::SetUse);
    form_.installEventFilter(this);
    connect(wayland_, &WaylandDesktop::lost, this, [this](const QString& why) {
        std::fprintf(stderr, "quilvane: the Wayland background ended: %s\n", qPrintable(why));
        Leave();
    });
    return true;
}

void DesktopMode::AfterActivation() {
    KeepRunning();
    if (!fallback_) return;
    const QString message = fallbackMessage_;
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
    if (wayland_) {
        LeaveWayland();
        return;
    }
    form_.removeEventFilter(this);
    if (firstClick_) firstClick_->SetOn(false);
    screens_->Uncover();
    form_.hide();
    UnmarkDesktopWindow(form_.winId());
    form_.setWindowFlags(form_.windowFlags() & ~DesktopFlags);
    form_.fullScreen().SetDesktop(false);
    form_.awake()->SetDesktop(false);
    form_.keys()->FullScreen->setEnabled(true);
    BackToWindow();
}

void DesktopMode::OfferControl() {
    control_ = new DesktopControl(form_, this);
    if (!control_->Registered())
        std::fprintf(stderr, "quilvane: --desktop-control will not reach this background: %s\n",
                     qPrintable(control_->Problem()));
    connect(control_, &DesktopControl::leaveWanted, this, [this] { Leave(); });
}

void DesktopMode::LeaveWayland() {
    form_.removeEventFilter(this);
    delete wayland_;
    wayland_ = nullptr;
    form_.fullScreen().SetDesktop(false);
    form_.awake()->SetDesktop(false);
    form_.keys()->FullScreen->setEnabled(true);
    BackToWindow();
}

// Back as the window stood before it became the background; a window
// that was never shown comes back maximised, as a run's first window
// does, so every caption fits. Sized round the surface without the
// Surface Options that a fitting after a load brings up, and placed frame
// and all inside the screen: the background had its client area at the
// screen's corner, the title bar above it.
void DesktopMode::BackToWindow() {
    const bool optionsShown = form_.options()->isVisible();
    form_.FitViewToSurface(optionsShown);
    if (!windowGeometry_.isEmpty() && form_.restoreGeometry(windowGeometry_)) {
        FitOnScreen(&form_, form_.pos());
        form_.showNormal();
    } else {
        PlaceOnScreen(&form_, windowPosition_);
        form_.showMaximized();
    }
    form_.activateWindow();
}

// The background always moves: it goes on with the last surface when the
// configuration says so, and otherwise with the surface seeded at start,
// as it does when the last one cannot be read.
void DesktopMode::KeepRunning() {
    auto startIfStopped = [this] {
        if (!form_.session().Running()) form_.StartStop();
    };
    if (!form_.session().view().Settings.ContinueLast) {
        startIfStopped();
        return;
    }
    // After the main window's own answer, which loads the file and starts it.
    connect(&form_.session(), &Session::continueDue, this, startIfStopped, Qt::QueuedConnection);
}

// The program fits its window to the surface after a load or a resize;
// as the desktop's background it keeps covering the screen instead.
bool DesktopMode::eventFilter(QObject* watched, QEvent* event) {
    // On Wayland the window stays hidden: the start-up and a load show it.
    if (watched == &form_ && wayland_ && event->type() == QEvent::Show) {
        QTimer::singleShot(0, this, [this] {
            if (wayland_) form_.hide();
        });
        return QObject::eventFilter(watched, event);
    }
    if (watched == &form_ && on_ && !wayland_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
         event->type() == QEvent::WindowStateChange))
        QTimer::singleShot(0, this, [this] {
            if (on_ && form_.geometry() != screens_->MainArea()) CoverScreen();
        });
    return QObject::eventFilter(watched, event);
}

void DesktopMode::CoverScreen() { screens_->Cover(); }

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
