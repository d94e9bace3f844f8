// SPDX-License-Identifier: MIT
// Implements the quiet loss of a connection with Xlib's I/O error handler, which says nothing,
// and its exit handler (Xlib 1.7 and later), which returns instead of exiting: Xlib then marks
// the display dead, and later calls on it return without waiting for the server. Xlib takes the
// display's lock for the exit it expects and never gives it back; the exit handler does, or the
// next call on that display from another thread would wait for ever. Xlib calls the I/O error
// handler first, so that is where a loss inside an unreturnable call is kept from returning.
// Mesa's GLX also asks over XCB, and takes the missing reply of a dead connection for a string
// (glXGetFBConfigs' first call on a display): a fault inside an unreturnable call, on a thread
// whose connection has died, is that loss too; any other fault goes on as it would have.
#include "platform/x11/x11_connection_loss.h"

#include <X11/Xlib-xcb.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <signal.h>
#include <unistd.h>

namespace {

std::atomic<bool> connectionLost{false};
std::atomic<void (*)()> lossNotify{nullptr};

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS};

thread_local int unreturnableDepth = 0;
thread_local Display* unreturnableDisplay = nullptr;
thread_local void (*leftBehindNotify)() = nullptr;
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

void x11FaultInDriver(int signalNumber, siginfo_t*, void*) {
    Display* display = unreturnableDisplay;
    if (unreturnableDepth > 0 && display != nullptr &&
        xcb_connection_has_error(XGetXCBConnection(display)) != 0)
        meetUnreturnableLoss(display);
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

X11LeftBehindOnLoss::X11LeftBehindOnLoss(void (*leftBehind)()) {
    leftBehindNotify = leftBehind;
}

X11LeftBehindOnLoss::~X11LeftBehindOnLoss() {
    leftBehindNotify = nullptr;
}
