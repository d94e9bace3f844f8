// SPDX-License-Identifier: MIT
// Implements the wake pipe with pipe2 and sigaction; the handler only writes one byte.
#include "platform/scrnsave/wake_pipe.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// Lets a signal or the frame limit end a run by writing a byte that wakes the event loop's poll.
// Opening creates the pipe and then installs the handlers; closing undoes this in reverse.
ScrnsaveWakePipe scrnsaveWakePipe;

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void scrnsaveOnEndSignal(int) {
    const char signalled = 'S';
    [[maybe_unused]] const ssize_t written = write(scrnsaveWakePipe.writeFd, &signalled, 1);
}

} // namespace

bool scrnsaveOpenWakePipe() {
    int fds[2];
    // Non-blocking, so that a write to a full pipe fails instead of stalling the signal handler.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // Stored before the handlers are installed, since they write to this descriptor.
    scrnsaveWakePipe = ScrnsaveWakePipe{fds[0], fds[1]};
    struct sigaction action {};
    action.sa_handler = scrnsaveOnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kEndSignals)
        sigaction(signalNumber, &action, nullptr);
    return true;
}

void scrnsaveCloseWakePipe() {
    // Default handling returns before the descriptors close, so a late signal cannot write to a
    // closed one.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kEndSignals)
        sigaction(signalNumber, &action, nullptr);
    close(scrnsaveWakePipe.readFd);
    close(scrnsaveWakePipe.writeFd);
    scrnsaveWakePipe = ScrnsaveWakePipe{};
}

void scrnsaveEndRun() {
    if (scrnsaveWakePipe.writeFd < 0)
        return;
    const char reached = 'F';
    [[maybe_unused]] const ssize_t written = write(scrnsaveWakePipe.writeFd, &reached, 1);
}
