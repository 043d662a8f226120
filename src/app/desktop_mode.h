#pragma once
// quilvane --desktop: the main window as the desktop's background. On X11
// a frameless window over the whole screen, of the desktop window type,
// below every other window and in no taskbar or pager; the surface fills
// it as in full screen, and the program underneath is the usual one
// (auto-save, "TEMP20.QVC", continuing the last surface). A tray icon,
// where the desktop has a tray, and the window's keys, while it has the
// focus, reach the controls.
//
// Elsewhere (Wayland above all, where no client can put itself beneath the
// others) the window goes full screen instead and says why.
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

namespace qv::app {

class MainWindow;

class DesktopMode : public QObject {
    Q_OBJECT
public:
    explicit DesktopMode(MainWindow& form);

    // Shows the window as the desktop's background: in place of show().
    void Show();
    // After the first activation: the fallback's full screen and message.
    void AfterActivation();
    // Back to an ordinary window.
    void Leave();
    bool IsOn() const { return on_; }

    // The tray icon's menu: Show the Controls, Start / Stop, Back to a
    // Window, Quit. The icon exists only where the desktop has a tray.
    QMenu* TrayMenu = nullptr;
    QSystemTrayIcon* Tray = nullptr;

    // What the fallback says, for the platform named.
    static QString FallbackMessage(const QString& platform);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeTrayIcon();
    void ShowControls();
    void CoverScreen();
    void ShowRestInTray(const QString& text);

    MainWindow& form_;
    bool on_ = false;
    bool fallback_ = false;
};

}  // namespace qv::app
