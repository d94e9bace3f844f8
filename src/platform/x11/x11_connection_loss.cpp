// SPDX-License-Identifier: MIT
// Implements the quiet loss of a connection with Xlib's I/O error handler, which says nothing,
// and its exit handler (Xlib 1.7 and later), which returns instead of exiting: Xlib then marks
// the display dead, and later calls on it return without waiting for the server. Xlib takes the
// display's lock for the exit it expects and never gives it back; the exit handler does, or the
// next call on that display from another thread would wait for ever. Xlib calls the I/O error
// handler first, so that is where a loss inside an unreturnable call is kept from returning.
// Mesa's GLX also asks over XCB, and takes the missing reply of a dead connection for a string
// (glXGetFBConfigs' first call on a display), and Mesa's EGL cleans up after a failed start on
// a dying server through a null pointer, as it does making a window surface: a fault inside an
// unreturnable call, or on the drawing thread, while the server of its connection hangs up, is
// that loss too; any other fault goes on as it would have.
#include "platform/x11/x11_connection_loss.h"

#include <X11/Xlib-xcb.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::atomic<bool> connectionLost{false};
std::atomic<void (*)()> lossNotify{nullptr};

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS};
constexpr int kHangUpGraceMilliseconds = 500;
constexpr int kHangUpStepMilliseconds = 10;

thread_local int unreturnableDepth = 0;
thread_local Display* unreturnableDisplay = nullptr;
thread_local void (*leftBehindNotify)() = nullptr;
thread_local bool drawingThread = false;
std::atomic<Display*> drawingDisplay{nullptr};
std::once_flag faultHandlerInstalled;
struct sigaction previousFaultAction[2];

void noteLoss() {
    if (connectionLost.exchange(true))
        return;
    if (void (*notify)() = lossNotify.load())
        notify();
}

[[noreturn]] void stopForGood() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;)
        pause();
}

[[noreturn]] void meetUnreturnableLoss(Display* display) {
    noteLoss();
    if (leftBehindNotify != nullptr) {
        leftBehindNotify();
        stopForGood();
    }
    std::fprintf(stderr, "quorvane: the X server %s went away; the run has ended\n",
                 DisplayString(display));
    _exit(1);
}

int x11QuietIOError(Display* display) {
    if (unreturnableDepth == 0)
        return 0;
    // Xlib holds the display's lock for the exit it expects: the library's own end, as the
    // process exits, takes it.
    XUnlockDisplay(display);
    meetUnreturnableLoss(display);
}

// Whether the server has hung up on the connection, or does within the grace: a server that
// ends may still answer a request or two with an error, which the driver's start does not
// survive either, before it closes its clients' sockets. Only what a signal handler may call.
bool serverHangsUp(xcb_connection_t* connection) {
    if (xcb_connection_has_error(connection) != 0)
        return true;
    const int fd = xcb_get_file_descriptor(connection);
    for (int waited = 0; waited < kHangUpGraceMilliseconds; waited += kHangUpStepMilliseconds) {
        char byte = 0;
        const ssize_t peeked = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return true;
        pollfd hangUp{fd, POLLRDHUP, 0};
        if (poll(&hangUp, 1, kHangUpStepMilliseconds) > 0 &&
            (hangUp.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
            return true;
    }
    return false;
}

void x11FaultInDriver(int signalNumber, siginfo_t*, void*) {
    const int savedErrno = errno;
    Display* display = unreturnableDepth > 0 ? unreturnableDisplay
                       : drawingThread         ? drawingDisplay.load()
                                               : nullptr;
    if (display != nullptr && serverHangsUp(XGetXCBConnection(display)))
        meetUnreturnableLoss(display);
    errno = savedErrno;
    // Returning runs the faulting instruction again, under the handler that was there before.
    sigaction(signalNumber, &previousFaultAction[signalNumber == SIGSEGV ? 0 : 1], nullptr);
}

void installFaultHandler() {
    struct sigaction action {};
    action.sa_sigaction = x11FaultInDriver;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i)
        sigaction(kFaultSignals[i], &action, &previousFaultAction[i]);
}

void x11KeepRunning(Display* display, void*) {
    XUnlockDisplay(display);
    noteLoss();
}

} // namespace

void x11WatchConnectionLoss(Display* display) {
    XSetIOErrorHandler(x11QuietIOError);
    XSetIOErrorExitHandler(display, x11KeepRunning, nullptr);
}

bool x11ConnectionLost() {
    return connectionLost.load();
}

void x11OnConnectionLost(void (*notify)()) {
    lossNotify.store(notify);
}

X11UnreturnableCall::X11UnreturnableCall(Display* display) : outerDisplay(unreturnableDisplay) {
    XSetIOErrorHandler(x11QuietIOError);
    std::call_once(faultHandlerInstalled, installFaultHandler);
    if (display != nullptr)
        unreturnableDisplay = display;
    ++unreturnableDepth;
}

X11UnreturnableCall::~X11UnreturnableCall() {
    --unreturnableDepth;
    unreturnableDisplay = outerDisplay;
}

void x11DrawOn(Display* display) {
    std::call_once(faultHandlerInstalled, installFaultHandler);
    drawingDisplay.store(display);
}

void x11StopDrawingOn(Display* display) {
    drawingDisplay.compare_exchange_strong(display, nullptr);
}

void x11TreatFaultsAsLoss() {
    drawingThread = true;
}

X11LeftBehindOnLoss::X11LeftBehindOnLoss(void (*leftBehind)()) {
    leftBehindNotify = leftBehind;
}

X11LeftBehindOnLoss::~X11LeftBehindOnLoss() {
    leftBehindNotify = nullptr;
}
