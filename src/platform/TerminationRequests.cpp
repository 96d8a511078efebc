/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Qt signal requested() through a socket pair. The
 * handler writes one byte to one end, and a socket notifier on the other end reads it on the event
 * loop and emits. The pair lives at file scope because a signal handler can reach no object.
 */
#include "platform/TerminationRequests.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

namespace tm2 {

namespace {
int signalPipe[2] = {-1, -1};

// Runs in signal context, so it does nothing but write(), which may be called there; its result is
// dropped because a handler has no way to report it.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}
} // namespace

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent) {
    // When no pair can be made, no handler is installed and the three signals keep their current
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    // Each activation reads one byte, so each signal that got through leads to one emission.
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
        Q_EMIT requested();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that the signal interrupts carry on instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // A hang-up (the terminal or the session gone) ends the program like a
    // termination request, unless whoever started it asked to ignore it.
    if (::sigaction(SIGHUP, nullptr, &previousHangUp_) == 0 &&
        previousHangUp_.sa_handler != SIG_IGN) {
        ::sigaction(SIGHUP, &action, nullptr);
        hangUpTaken_ = true;
    }
}

TerminationRequests::~TerminationRequests() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    if (hangUpTaken_)
        ::sigaction(SIGHUP, &previousHangUp_, nullptr);
    // Both ends are closed and reset to -1, so the file-scope pair no longer names descriptors
    // that may be reused.
    for (int& fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace tm2
