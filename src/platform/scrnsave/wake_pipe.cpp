// SPDX-License-Identifier: MIT
// Implements the wake pipe with pipe2. SIGTERM, SIGINT and SIGHUP are blocked in the thread that
// opens it, before the run starts any other, so that every thread of the run (the drawing thread
// and the driver's own) inherits the block, and one thread of the pipe's own takes them with
// sigwait and writes the byte. A signal then wakes the run whichever thread the kernel would
// have handed it to, even one that never leaves a wait of the driver's. Their handler stays
// installed, for a process that looks at what the run catches, and is what takes them when the
// thread cannot be started.
#include "platform/scrnsave/wake_pipe.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

// Lets a signal or the frame limit end a run by writing a byte that wakes the event loop's poll.
// Opening creates the pipe and then installs the handlers; closing undoes this in reverse.
ScrnsaveWakePipe scrnsaveWakePipe;

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

pthread_t signalThread;
bool signalThreadRunning = false;
std::atomic<bool> closing{false};

void writeSignalled() {
    const char signalled = 'S';
    [[maybe_unused]] const ssize_t written = write(scrnsaveWakePipe.writeFd, &signalled, 1);
}

extern "C" void scrnsaveOnEndSignal(int) {
    writeSignalled();
}

sigset_t endSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signalNumber : kEndSignals)
        sigaddset(&signals, signalNumber);
    return signals;
}

void* takeEndSignals(void*) {
    const sigset_t signals = endSignals();
    for (;;) {
        int taken = 0;
        if (sigwait(&signals, &taken) != 0)
            continue;
        if (closing.load())
            return nullptr;
        writeSignalled();
    }
}

void setHandlers(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kEndSignals)
        sigaction(signalNumber, &action, nullptr);
}

} // namespace

bool scrnsaveOpenWakePipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    scrnsaveWakePipe = ScrnsaveWakePipe{fds[0], fds[1]};
    setHandlers(scrnsaveOnEndSignal);
    const sigset_t signals = endSignals();
    closing.store(false);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signalThreadRunning = pthread_create(&signalThread, nullptr, takeEndSignals, nullptr) == 0;
    if (signalThreadRunning)
        pthread_setname_np(signalThread, "quorvane-signal");
    else
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    return true;
}

void scrnsaveCloseWakePipe() {
    if (signalThreadRunning) {
        closing.store(true);
        pthread_kill(signalThread, SIGTERM);
        pthread_join(signalThread, nullptr);
        signalThreadRunning = false;
    }
    setHandlers(SIG_DFL);
    const sigset_t signals = endSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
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
