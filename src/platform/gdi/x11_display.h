// A connection of its own to the X display that $DISPLAY names, closed when it goes out of
// scope, and a trap for the X errors of the requests made while it is set.
#pragma once

#include <X11/Xlib.h>

struct X11Connection {
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display; // null when the display cannot be opened
};

// While it lives, X errors are counted instead of ending the process. Only for the window's
// thread during the snapshot, when no other thread talks to X through Xlib's error handler.
class X11ErrorTrap {
  public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to answer every request so far; true when any of them failed.
    bool failed();

  private:
    Display* display;
    int (*previousHandler)(Display*, XErrorEvent*);
};
