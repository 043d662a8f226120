#pragma once
// quilvane --desktop: the main window as the desktop's background. On X11
// a frameless window over the whole screen, of the desktop window type,
// below every other window and in no taskbar or pager; the surface fills
// it as in full screen, and the program underneath is the usual one
// (auto-save, "TEMP20.QVC", continuing the last surface). A tray icon,
// where the desktop has a tray, and the window's keys, while it has the
// focus, reach the controls.
//
// On a Wayland compositor with the layer shell the picture goes to a
// background surface on each output instead (app/wayland_desktop.h) and
// the window stays hidden until the background is left. Elsewhere (GNOME's
// Wayland above all, where no client can put itself beneath the others)
// the window goes full screen instead and says why.
#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>

class QMenu;
class QSystemTrayIcon;

namespace qv::app {

class DesktopControl;
class DesktopScreens;
class FirstClickFocus;
class MainWindow;
class WaylandDesktop;

class DesktopMode : public QObject {
    Q_OBJECT
public:
    explicit DesktopMode(MainWindow& form);

    // Shows the window as the desktop's background: in place of show().
    void Show();
    // After the first activation: the fallback's full screen and message.
    void AfterActivation();
    // Back to an ordinary window, wholly on screen: as it stood before, or
    // maximised when it never was a window; nothing else opens.
    void Leave();
    bool IsOn() const { return on_; }
    // The monitors covered, and how (span, mirror, primary).
    DesktopScreens* Screens() const { return screens_; }

    // The tray icon's menu: Show the Controls, Start / Stop, Back to a
    // Window, Quit. The icon exists only where the desktop has a tray.
    QMenu* TrayMenu = nullptr;
    QSystemTrayIcon* Tray = nullptr;

    // What the fallback says, for the platform named (a Wayland session
    // whose compositor has no layer shell: "wayland").
    static QString FallbackMessage(const QString& platform);
    // The Wayland background, while it is on; nullptr on X11.
    WaylandDesktop* Wayland() const { return wayland_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeTrayIcon();
    void ShowControls();
    void CoverScreen();
    void KeepRunning();
    bool ShowOnWayland();
    void LeaveWayland();
    void BackToWindow();
    void OfferControl();
    void ShowRestInTray(const QString& text);

    MainWindow& form_;
    DesktopScreens* screens_;
    FirstClickFocus* firstClick_ = nullptr;
    WaylandDesktop* wayland_ = nullptr;
    DesktopControl* control_ = nullptr;  // on the session bus while the background is on
    QString fallbackMessage_;
    QPoint windowPosition_;     // where the window stood before it became the background
    QByteArray windowGeometry_;  // its normal geometry, when it was shown as a window before
    bool on_ = false;
    bool fallback_ = false;
};

}  // namespace qv::app
