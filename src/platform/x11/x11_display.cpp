// SPDX-License-Identifier: MIT
// X11Connection, opened with the platform's non-fatal X error handler in place.
#include "platform/x11/x11_display.h"

#include "platform/x11/x11_error_trap.h"

#include <cstdlib>

X11Connection::X11Connection() {
    const char* name = std::getenv("DISPLAY");
    display = name != nullptr && *name != '\0' ? x11OpenDisplay(name) : nullptr;
}

X11Connection::~X11Connection() {
    if (display != nullptr)
        XCloseDisplay(display);
}
