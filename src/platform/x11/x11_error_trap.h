// SPDX-License-Identifier: MIT
// X errors that never kill the process: a process-wide handler that records an error for the
// thread that asked for it and ignores every other one, and a trap around requests that can fail.
#pragma once

#include <X11/Xlib.h>

// Opens a display with the non-fatal error handler in place and its loss kept from ending the
// process (x11_connection_loss.h); nullptr when it cannot be opened.
Display* x11OpenDisplay(const char* name);

// Catches the errors raised by the requests made on display from construction to check().
// Traps may be set on several threads at once, each for its own display; they do not nest.
class X11ErrorTrap {
  public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();

    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits until the server has answered every request so far; the first error's code, or 0.
    int check();

  private:
    Display* display;
};
