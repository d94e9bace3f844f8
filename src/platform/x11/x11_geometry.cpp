// SPDX-License-Identifier: MIT
// Implements the platform layer's size reads over XGetWindowAttributes and XGetGeometry.
#include "platform/x11/x11_geometry.h"

#include "platform/x11/x11_connection_loss.h"
#include "platform/x11/x11_error_trap.h"

// Both reads wait for the server's reply, and both give up first if any connection of the process
// is already lost, as that flag is shared by all displays.
bool x11WindowSize(Display* display, Window window, int* width, int* height) {
    if (x11ConnectionLost())
        return false;
    X11ErrorTrap trap(display);
    XWindowAttributes attributes{};
    const Status status = XGetWindowAttributes(display, window, &attributes);
    // check() also returns an error when the connection was lost during the read, so the outputs
    // stay untouched then too.
    if (trap.check() != 0 || status == 0)
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool x11GetGeometry(Display* display, Drawable drawable, X11Geometry& geometry) {
    if (x11ConnectionLost())
        return false;
    // With no trap set, the process's handler drops the X error, and the zero status alone tells
    // of it.
    return XGetGeometry(display, drawable, &geometry.root, &geometry.x, &geometry.y,
                        &geometry.width, &geometry.height, &geometry.border, &geometry.depth) != 0;
}
