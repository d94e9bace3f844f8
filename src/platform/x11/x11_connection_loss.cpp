// SPDX-License-Identifier: MIT
// Implements the quiet loss of a connection with Xlib's I/O error handler, which says nothing,
// and its exit handler (Xlib 1.7 and later), which returns instead of exiting: Xlib then marks
// the display dead, and later calls on it return without waiting for the server. Xlib takes the
// display's lock for the exit it expects and never gives it back; the exit handler does, or the
// next call on that display from another thread would wait for ever.
#include "platform/x11/x11_connection_loss.h"

#include <atomic>

namespace {

std::atomic<bool> connectionLost{false};
std::atomic<void (*)()> lossNotify{nullptr};

int x11QuietIOError(Display*) {
    return 0;
}

void x11KeepRunning(Display* display, void*) {
    XUnlockDisplay(display);
    if (connectionLost.exchange(true))
        return;
    if (void (*notify)() = lossNotify.load())
        notify();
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
