#pragma once
// The background's remote control on the session bus, for where the
// compositor gives a background no keyboard and there is no tray: the
// running background owns the name org.quilvane.Surface and answers Start,
// Stop, Quit and Leave (back to a window) at /org/quilvane/Surface;
// `quilvane --desktop-control start|stop|quit|leave` calls them.
#include <QObject>
#include <QString>
#include <QStringList>

namespace qv::app {

class MainWindow;

inline constexpr const char* ControlService = "org.quilvane.Surface";
inline constexpr const char* ControlPath = "/org/quilvane/Surface";
inline constexpr const char* ControlInterface = "org.quilvane.Surface";

// The words --desktop-control takes, in the order the help lists them.
QStringList ControlCommands();

class DesktopControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quilvane.Surface")
public:
    DesktopControl(MainWindow& form, QObject* parent);
    ~DesktopControl() override;
    // Whether the name and the object are on the session bus; Problem()
    // says why not.
    bool Registered() const { return registered_; }
    const QString& Problem() const { return problem_; }

signals:
    // Leave was asked for.
    void leaveWanted();

public slots:
    Q_SCRIPTABLE void Start();
    Q_SCRIPTABLE void Stop();
    Q_SCRIPTABLE void Quit();
    Q_SCRIPTABLE void Leave();

private:
    MainWindow& form_;
    bool registered_ = false;
    QString problem_;
};

// Calls the running background's method for command; 0 when it answered,
// else 1 with what went wrong in `said`.
int SendControl(const QString& command, QString& said);

}  // namespace qv::app
