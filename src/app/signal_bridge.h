#pragma once
// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C, a closed terminal or a
// logout) and the session manager's end of session close the main window
// as the user would, so that the same shutdown runs ("TEMP20.QVC" written,
// the worker ended). The handler only writes the signal's number to a pipe;
// the event loop reads it (QSocketNotifier) and does the work, as almost
// nothing may be done inside a handler.
#include <QObject>

class QSocketNotifier;

namespace qv::app {

class SignalBridge : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one bridge at a time.
    explicit SignalBridge(QObject* parent = nullptr);
    ~SignalBridge() override;

signals:
    void Signalled(int signal);

private:
    void ReadPipe();

    QSocketNotifier* notifier_ = nullptr;
};

class MainWindow;

// A bridge that closes form on any of the three signals and at the end of
// the session; owned by form.
SignalBridge* CloseOnSignals(MainWindow& form);

}  // namespace qv::app
