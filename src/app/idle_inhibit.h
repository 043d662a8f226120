#pragma once
// Keeps the screen awake while the surface runs full screen (and, as an
// option, while it runs as the desktop's background): the session's
// org.freedesktop.ScreenSaver service is asked not to blank the screen
// (Inhibit), and let go (UnInhibit) when the run stops, full screen ends
// or the program closes. Without a session bus, or without that service on
// it, the program carries on and says nothing.
//
// Both options are remembered in QSettings: on for full screen, off for
// the desktop, where the user's own screensaver usually should still run.
#include <QObject>

class QAction;
class QMenu;
class QDBusPendingCallWatcher;
class QTimer;

namespace qv::app {

class MainWindow;

class IdleInhibit : public QObject {
    Q_OBJECT
public:
    // Its two options go at the end of menu.
    IdleInhibit(MainWindow& form, QMenu& menu);
    ~IdleInhibit() override;

    // The two options, checkable.
    QAction* InFullScreen = nullptr;
    QAction* OnDesktop = nullptr;

    // Desktop mode tells whether the window is the desktop's background.
    void SetDesktop(bool on);
    // Whether the session holds an inhibition of ours (its cookie is in).
    bool Held() const { return held_; }
    // Asks for or lets go of the inhibition as the state now wants.
    void Update();

    // How often the run's state is looked at in full screen and on the
    // desktop: a run starts and stops from the buttons, the keys, a load
    // and the worker itself.
    static constexpr int PollMs = 250;

private:
    bool Wanted() const;
    void Ask();
    void LetGo();

    MainWindow& form_;
    QTimer* poll_;
    bool desktop_ = false;
    bool asked_ = false;    // the state wants the screen kept awake
    QDBusPendingCallWatcher* pending_ = nullptr;  // an Inhibit whose answer is not yet in
    bool held_ = false;
    uint cookie_ = 0;
};

}  // namespace qv::app
