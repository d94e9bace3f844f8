// SPDX-License-Identifier: MIT
// A connection of its own to the X display that $DISPLAY names, closed when it goes out of
// scope, so that each grab or measurement may run on whichever thread asks.
#pragma once

#include <X11/Xlib.h>

struct X11Connection {
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display; // null when the display cannot be opened
};
