/*
 * Carries a signal out of handler context through a pipe, whose read end a socket notifier turns
 * into an ordinary call on the event loop.
 */
#include "frame/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "frame/EndProgram.h"
#include "frame/FrameServices.h"

namespace {

int gSignalPipe[2] = {-1, -1};

// Runs inside the signal: write(2) is all it may safely do.
void OnTerminationSignal(int)
{
    // The write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void EndProgramOnTerminationSignals()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Tested in this order, no pipe is made without an application, and an open read end marks an
    // earlier call.
    if (app == nullptr || gSignalPipe[0] >= 0 || ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Owned by the application object, as Qt objects are.
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char drained[16];
        // The pipe is non-blocking, so the loop stops once it is empty.
        while (::read(gSignalPipe[0], drained, sizeof drained) > 0) {
        }
        if (const auto& end = GetFrameServices().endProgram)
            end();
        EndProgram();
    });
    // Handlers go in last, once the pipe they write to exists.
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
}
