/*
 * Turns a process signal into an ordinary Qt signal and then into a close of the main window.
 * OnSignal writes one byte to a socket pair, the notifier wakes ReadPipe on the event loop, and
 * Signalled carries the number on. The pair lives at file scope because a signal handler is given
 * no object to work with.
 */
#include "app/signal_bridge.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <iterator>

#include "app/main_window.h"

namespace qv::app {

namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};  // [0] read by the event loop, [1] written by the handler
struct sigaction previous[3];

void OnSignal(int signal) {
    const unsigned char number = static_cast<unsigned char>(signal);
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &number, 1);
    errno = saved;
}

}  // namespace

SignalBridge::SignalBridge(QObject* parent) : QObject(parent) {
    // Non-blocking at both ends: the handler cannot stall on a full buffer, and the loop in
    // ReadPipe ends once the bytes are used up. On failure notifier_ stays null, which tells the
    // destructor that no handler was installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalBridge::ReadPipe);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(HandledSignals); ++i) ::sigaction(HandledSignals[i], &action, &previous[i]);
}

SignalBridge::~SignalBridge() {
    if (!notifier_) return;
    // The earlier handlers come back before the ends are closed, so OnSignal cannot write to a
    // closed descriptor.
    for (size_t i = 0; i < std::size(HandledSignals); ++i) ::sigaction(HandledSignals[i], &previous[i], nullptr);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void SignalBridge::ReadPipe() {
    unsigned char number = 0;
    while (::read(pipeEnds[0], &number, 1) == 1) emit Signalled(number);
}

SignalBridge* CloseOnSignals(MainWindow& form) {
    auto* bridge = new SignalBridge(&form);
    QObject::connect(bridge, &SignalBridge::Signalled, &form, [&form](int) { form.close(); });
    // The session manager asks for the data to be saved before it ends the
    // session; the window's shutdown is that saving.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager&) { form.close(); });
    return bridge;
}

}  // namespace qv::app
