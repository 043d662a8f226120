#pragma once
// Long work on the surface (initialising, resizing or loading a large one)
// shows it: a busy cursor, and what is being done in the status bar's
// first panel, painted at once since the event loop waits meanwhile.
#include <QString>

namespace qv::app {

class StatusStrip;

class BusyScope {
public:
    BusyScope(StatusStrip& status, const QString& doing);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    StatusStrip& status_;
    QString doing_, before_;
};

}  // namespace qv::app
