// SPDX-License-Identifier: MIT
// Implements the non-fatal X error handling of the platform layer (XSetErrorHandler once per
// process, per-thread traps). Errors outside a trap, such as a swap into a window that its host
// has just destroyed, are dropped: the saver's failures are silent.
#include "platform/x11/x11_error_trap.h"

#include "platform/x11/x11_connection_loss.h"

namespace {

struct TrapRecord {
    Display* display;
    int firstError;
};

thread_local TrapRecord* activeTrap = nullptr;
thread_local TrapRecord trapRecord{};

int x11RecordError(Display* display, XErrorEvent* event) {
    if (activeTrap != nullptr && activeTrap->display == display && activeTrap->firstError == 0)
        activeTrap->firstError = event->error_code;
    return 0;
}

} // namespace

Display* x11OpenDisplay(const char* name) {
    XSetErrorHandler(x11RecordError);
    Display* display = nullptr;
    {
        const X11UnreturnableCall opening(nullptr);
        display = XOpenDisplay(name);
    }
    if (display != nullptr)
        x11WatchConnectionLoss(display);
    return display;
}

// Once the connection is lost no request is made: each would only pile up in a buffer that Xlib
// can no longer empty. The trap then reports an error for whatever it was set around.
X11ErrorTrap::X11ErrorTrap(Display* trapDisplay) : display(trapDisplay) {
    XSetErrorHandler(x11RecordError);
    if (!x11ConnectionLost())
        XSync(display, False);
    trapRecord = TrapRecord{display, 0};
    activeTrap = &trapRecord;
}

// Errors that arrive after the trap have nobody to read them: they are dropped like any other
// outside a trap, so ending a trap costs no round trip.
X11ErrorTrap::~X11ErrorTrap() {
    activeTrap = nullptr;
}

int X11ErrorTrap::check() {
    if (x11ConnectionLost())
        return BadImplementation;
    XSync(display, False);
    return trapRecord.firstError;
}
