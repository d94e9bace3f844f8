// SPDX-License-Identifier: MIT
// Asks the X server for a window's attributes inside an error trap, so that a window id of no
// window cannot end the program.
#include "platform/dialogs/x11_window.h"

#include "platform/x11/x11_error_trap.h"

bool x11WindowExists(void* display, unsigned long windowId) {
    auto* x11Display = static_cast<Display*>(display);
    if (x11Display == nullptr || windowId == 0) {
        return false;
    }
    X11ErrorTrap trap(x11Display);
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(x11Display, windowId, &attributes);
    return trap.check() == 0 && found != 0;
}

bool x11DisplayOpens(const char* name) {
    Display* display = x11OpenDisplay(name);
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}
