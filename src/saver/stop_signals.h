#pragma once
// SIGTERM and SIGINT end the saver from its event loop: the handler only
// writes a byte into a pipe (all a signal handler may safely do), and the
// loop, watching the pipe's other end, quits at once.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace qv::saver {

class StopSignals : public QObject {
public:
    // Installs the handlers; the application quits when one arrives.
    StopSignals();
    ~StopSignals() override;

private:
    void Arrived();
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qv::saver
